/*
 * Turns the wizard's choices into SQL text and captions, and reads the matching rows into a
 * SearchOutcome. fetchListResults runs one statement on ado and walks it once: for each row it
 * appends the seven list texts and its day group, and when the row has a result, it also updates
 * the sums, the extremes and the chart point. It uses ado2 for the side queries that give a day's
 * average. fetchExtremeResult instead asks ado2 for a year's highest or lowest result and lists
 * one row holding it. The shown paths close each data set they open before returning, so the same
 * data sets serve the next query.
 */
#include "results/results_search.h"
#include "data/diary_terms.h"

#include "data/database.h"
#include "data/regional_settings.h"

#include <cmath>
#include <optional>

namespace vermilo {

namespace {

// Puts the date, written in the regional format, between # signs, the literal form the statements
// below compare the Data column against.
QString dateLiteral(const QDate& date, const RegionalSettings& regional) {
  return QLatin1Char('#') + regional.formatDate(date) + QLatin1Char('#');
}

// The list texts of the current row of `data`, and its result. Files written by other programs
// may leave any field but the id and the date empty: an empty result or time of day shows an
// empty cell, no insulin reads 0,0, and none of them ends the search.
QStringList listTexts(const DataSet& data, const RegionalSettings& regional,
                      std::optional<int>& result) {
  const FieldValue wynik = data.field(QStringLiteral("Wynik"));
  const FieldValue pora = data.field(QStringLiteral("Pora"));
  const FieldValue insulina = data.field(QStringLiteral("Insulina"));
  // The result is kept apart from the texts so callers can tell a row with no result (nullopt)
  // from one whose result is 0.
  result = wynik.isNull() ? std::nullopt : std::optional<int>(wynik.toInt());
  QStringList texts;
  texts.reserve(7);
  // Seven texts in the order of resultsListColumns; index 1, the date text, is what
  // fetchListResults groups days by.
  texts << data.field(QStringLiteral("id")).toString()
        << data.field(QStringLiteral("Data")).toString()
        << data.field(QStringLiteral("Godz")).toString()
        << (pora.isNull() ? QString() : listTimeOfDayCaption(pora.toInt()))
        << (result ? QString::number(*result) : QString())
        << regional.formatNumber(insulina.isNull() ? 0.0 : insulina.toDouble(), 1)
        << data.field(QStringLiteral("Opis")).toString();
  return texts;
}

} // namespace

bool isExtremeMode(int mode) { return mode == ModeHighest || mode == ModeLowest; }

// Only the time-of-day search lists part of each day, so only it needs each day's average queried
// separately in fetchListResults.
bool fetchesWholeDays(int mode) { return mode != ModeTimeOfDay; }

// Index i stands for month i+1, as searchStatement turns the month combo's index back into a month
// number.
QStringList monthNames() {
  return {QStringLiteral("STYCZEŃ"),      QStringLiteral("LUTY"),     QStringLiteral("MARZEC"),
          QStringLiteral("KWIECIEŃ"),     QStringLiteral("MAJ"),      QStringLiteral("CZERWIEC"),
          QStringLiteral("LIPIEC"),       QStringLiteral("SIERPIEŃ"), QStringLiteral("WRZESIEŃ"),
          QStringLiteral("PAŹDZIRERNIK"), QStringLiteral("LISTOPAD"), QStringLiteral("GRUDZIEŃ")};
}

// The combo index is sent as the time-of-day code in the Pora condition, so the captions have to
// stay in code order.
QStringList searchableTimesOfDay() { return timeOfDayCaptions(CaptionStyle::Sentence, 6); }

// A code with no caption shows as the number itself rather than as an empty cell.
QString listTimeOfDayCaption(int code) {
  const QString caption = timeOfDayCaption(code, CaptionStyle::Sentence);
  return caption.isEmpty() ? QString::number(code) : caption;
}

// The mode picks the WHERE clause and orderBy is appended as given. For ModeLastWeek with today
// the 10th, the range runs from the 3rd to the 9th: seven days, today left out. Modes without a
// case here, the highest and lowest among them, get an empty statement.
QString searchStatement(const SearchChoices& c, const RegionalSettings& regional,
                        const QString& orderBy) {
  const QString head = QStringLiteral("SELECT * FROM Dane WHERE ");
  const auto oneDay = [&](const QDate& day) {
    return head + QStringLiteral("Data=") + dateLiteral(day, regional) + QLatin1Char(' ') + orderBy;
  };
  const auto range = [&](const QDate& from, const QDate& to) {
    return head + QStringLiteral("Data BETWEEN ") + dateLiteral(from, regional) +
           QStringLiteral(" AND ") + dateLiteral(to, regional) + QLatin1Char(' ') + orderBy;
  };
  switch (c.mode) {
  case ModeToday:
    return oneDay(c.today);
  case ModeYesterday:
    return oneDay(c.today.addDays(-1));
  case ModeOtherDate:
    return oneDay(c.from);
  case ModeLastWeek:
    return range(c.today.addDays(-7), c.today.addDays(-1));
  case ModeMonth:
    // The month combo index is 0-based, so index 2 asks for Month(Data)=3; the year is the combo's
    // text, pasted unquoted.
    return head + QStringLiteral("Month(Data)=") + QString::number(c.month + 1) +
           QStringLiteral(" AND YEAR(Data)=") + c.year + orderBy;
  case ModeDateRange:
    return range(c.from, c.to);
  case ModeYear:
    return head + QStringLiteral("YEAR(Data)=") + c.year + orderBy;
  case ModeTimeOfDay:
    return head + QStringLiteral("Pora=") + QString::number(c.timeOfDay) +
           QStringLiteral(" AND YEAR(Data)=") + c.year + orderBy;
  default:
    return QString();
  }
}

// The list's caption for each mode; today and yesterday reuse the wizard's own item text, which
// already carries the date.
QString searchCaption(const SearchChoices& c, const RegionalSettings& regional) {
  const QString level = QStringLiteral("Poziom glukozy we krwi - ");
  switch (c.mode) {
  case ModeToday:
  case ModeYesterday:
    return c.modeText;
  case ModeOtherDate:
    return level + regional.formatDate(c.from);
  case ModeLastWeek:
    return QStringLiteral("Ostatnie 7 dni - od: ") + regional.formatDate(c.today.addDays(-7)) +
           QStringLiteral(" do: ") + regional.formatDate(c.today.addDays(-1));
  case ModeMonth:
    return level + c.monthName + QLatin1Char(' ') + c.year;
  case ModeDateRange:
    return QStringLiteral("Poziom glukozy we krwi - od: ") + regional.formatDate(c.from) +
           QStringLiteral(" do: ") + regional.formatDate(c.to);
  case ModeYear:
    return level + c.year;
  case ModeHighest:
    return QStringLiteral("Maksymalny wynik pomiaru glukozy -") + c.year;
  case ModeLowest:
    return QStringLiteral("Minimalny wynik pomiaru glukozy - ") + c.year;
  case ModeTimeOfDay:
    return QStringLiteral("Wyniki według pory dnia: ") + c.timeOfDayText + QStringLiteral(" - ") +
           c.year;
  default:
    return QString();
  }
}

// Like searchCaption, but most date modes append the average line; the extreme and time-of-day
// titles go without it.
QString chartTitle(const SearchChoices& c, const RegionalSettings& regional,
                   const QString& averageLine) {
  const QString level = QStringLiteral("Poziom glukozy we krwi: ");
  const QString dash = QStringLiteral(" - ");
  switch (c.mode) {
  case ModeToday:
  case ModeYesterday:
    return level + c.modeText;
  case ModeOtherDate:
    return level + regional.formatDate(c.from) + dash + averageLine;
  case ModeLastWeek:
    return level + c.modeText + QStringLiteral(" [") + regional.formatDate(c.today.addDays(-7)) +
           QStringLiteral(" ; ") + regional.formatDate(c.today.addDays(-1)) +
           QStringLiteral("] - ") + averageLine;
  case ModeMonth:
    return level + c.monthName + QLatin1Char(' ') + c.year + dash + averageLine;
  case ModeDateRange:
    return QStringLiteral("Poziom glukozy we krwi od: ") + regional.formatDate(c.from) +
           QStringLiteral(" do: ") + regional.formatDate(c.to) + dash + averageLine;
  case ModeYear:
    return level + c.year + dash + averageLine;
  case ModeHighest:
    return QStringLiteral("Maksymalny wynik pomiaru glukozy - ") + c.year;
  case ModeLowest:
    return QStringLiteral("Minimalny wynik pomiaru glukozy - ") + c.year;
  case ModeTimeOfDay:
    return QStringLiteral("Wyniki według pory dnia: ") + c.timeOfDayText;
  default:
    return QString();
  }
}

// std::nearbyint rounds in the current floating-point mode; under the default one, halves go to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Averages every result of day d, whatever its time of day. d is pasted between # signs unchanged,
// so it has to be a date text the query accepts, such as the list's date cell.
int Znajdz_srednia(DataSet& ado2, const QString& d) {
  ado2.close();
  ado2.setSql(QStringLiteral("SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#") + d +
              QStringLiteral("#;"));
  ado2.open();
  const FieldValue value = ado2.field(QStringLiteral("Wyn"));
  // A day the list shows has at least one result; a null average can only follow a deletion
  // made meanwhile, and counts as 0 rather than ending the search.
  const int average = value.isNull() ? 0 : roundHalfEven(value.toDouble());
  ado2.close();
  return average;
}

// Integer division truncates: a sum of 163 over a count of 2 gives 81. An average from 76 to 160
// inclusive is Navy and anything outside is Red, so 150 is Navy and 161 Red. A count of 0 gives
// the fixed could-not-compute caption instead of dividing.
AverageLine averageLine(qint64 sum, int count, int lowest, int highest) {
  AverageLine line;
  if (count == 0) {
    line.globalAverage = QStringLiteral("0");
    line.caption = QStringLiteral("Średnia: Nie można obliczyć!");
    line.color = AverageColor::Black;
    return line;
  }
  const qint64 average = sum / count;
  line.globalAverage = QString::number(average);
  line.color = (average >= 76 && average <= 160) ? AverageColor::Navy : AverageColor::Red;
  line.caption = QStringLiteral("Średnia: [") + QString::number(average) +
                 QStringLiteral("]; Max wart: [") + QString::number(highest) +
                 QStringLiteral("]; Min wart: [") + QString::number(lowest) + QLatin1Char(']');
  return line;
}

// The level of a result under the list's rule, turned into that level's colour from the settings.
int resultColor(int result, const SettingsRecord& ust) {
  return levelColor(glucoseLevel(result, ust, LevelRule::List), ust);
}

// Headers, widths and alignments in the order listTexts fills each row; the id column is 1 pixel
// wide, so it stays out of sight while its text is kept in every row.
QList<ListColumn> resultsListColumns() {
  return {{QStringLiteral("id"), 1, Qt::AlignLeft},
          {QStringLiteral("Data"), 85, Qt::AlignHCenter},
          {QStringLiteral("Godz."), 50, Qt::AlignHCenter},
          {QStringLiteral("Pora dnia"), 150, Qt::AlignLeft},
          {QStringLiteral("Wynik"), 80, Qt::AlignHCenter},
          {QStringLiteral("Jedn. Ins"), 65, Qt::AlignHCenter},
          {QStringLiteral("Opis"), 230, Qt::AlignLeft}};
}

// Appends to out rather than replacing it, so several calls add up to one outcome. When set,
// progress gets (0, total) first and then (done, total) after each row. A new day group starts
// whenever the date text differs from the previous row's, so a day's rows form one group only if
// the statement's order keeps them together.
void fetchListResults(DataSet& ado, DataSet& ado2, const QString& statement, bool grouped,
                      bool wholeDays, const SettingsRecord& ust, const RegionalSettings& regional,
                      SearchOutcome& out, const std::function<void(int, int)>& progress) {
  const QString averageLabel = QStringLiteral("Średnia: ");
  ado.close();
  ado.setSql(statement);
  ado.open();
  const int total = ado.recordCount();
  if (progress)
    progress(0, total);
  // Room for every row is reserved up front from the record count, so the appends below do not
  // regrow the lists row by row.
  out.rows.reserve(out.rows.size() + total);
  out.rowGroup.reserve(out.rowGroup.size() + std::size_t(total));
  for (auto& points : out.chart.series)
    points.reserve(points.size() + std::size_t(total));
  out.chart.pointRows.reserve(out.chart.pointRows.size() + std::size_t(total));

  QString groupDate;
  bool groupOpen = false;
  qint64 groupSum = 0;
  int groupCount = 0;
  // With whole days fetched, a group's footer is the rounded mean of its own rows, known only once
  // the next date or the end arrives: a sum of 250 over 2 rows gives 125.
  const auto closeGroup = [&] {
    // A day without any result averages to 0, as the average query of a day gives it.
    if (wholeDays && groupOpen)
      out.groups.last().footer =
          averageLabel +
          QString::number(groupCount > 0 ? roundHalfEven(double(groupSum) / groupCount) : 0);
  };
  int done = 0;
  std::optional<int> result;
  while (!ado.eof()) {
    QStringList texts = listTexts(ado, regional, result);
    if (grouped) {
      const QString& date = texts.at(1);
      if (!groupOpen || date != groupDate) {
        closeGroup();
        groupDate = date;
        groupOpen = true;
        groupSum = 0;
        groupCount = 0;
        DayGroup group{date, QString()};
        // A time-of-day search lists only part of the day, so this footer comes from ado2's
        // average over the whole day, queried as the group opens.
        if (!wholeDays)
          group.footer = averageLabel + QString::number(Znajdz_srednia(ado2, date));
        out.groups.append(group);
      }
      if (result) {
        groupSum += *result;
        ++groupCount;
      }
    }
    out.rows.append(std::move(texts));
    // Each row records the index of its group, the one just opened or continued, or -1 when the
    // list is not grouped.
    out.rowGroup.push_back(grouped ? int(out.groups.size()) - 1 : -1);
    // A row without a result is listed, but has no part in the averages, the extremes or the
    // chart.
    if (result) {
      ++out.count;
      out.sum += *result;
      if (*result < out.lowest)
        out.lowest = *result;
      if (*result > out.highest)
        out.highest = *result;
      // The chart point carries the index of the row just appended, so a point leads back to its
      // list row.
      out.chart.addRow(*result, int(out.rows.size()) - 1, ust);
    }
    ++done;
    if (progress)
      progress(done, total);
    ado.next();
  }
  // The last group gets its footer here, since no following date closes it.
  closeGroup();
  ado.close();
}

// Runs two queries on ado2: first the year's MAX or MIN of Wynik, then the rows holding that
// value, of which only the first is listed. It returns false, with out untouched, when the year
// has no result.
bool fetchExtremeResult(DataSet& ado2, bool highest, const QString& year, const SettingsRecord& ust,
                        const RegionalSettings& regional, SearchOutcome& out) {
  ado2.close();
  ado2.setSql((highest ? QStringLiteral("SELECT Max(Wynik) as wyn FROM Dane WHERE YEAR(Data)=")
                       : QStringLiteral("SELECT Min(Wynik) as wyn FROM Dane WHERE YEAR(Data)=")) +
              year + QLatin1Char(';'));
  ado2.open();
  if (ado2.eof() || ado2.field(QStringLiteral("wyn")).isNull()) {
    ado2.close();
    return false;
  }
  const int value = ado2.field(QStringLiteral("wyn")).toInt();
  ado2.close();
  ado2.setSql(QStringLiteral("SELECT * FROM Dane WHERE Wynik=") + QString::number(value) +
              QStringLiteral(" AND YEAR(Data)=") + year + QLatin1Char(';'));
  ado2.open();
  if (!ado2.eof()) {
    std::optional<int> result;
    out.rows.append(listTexts(ado2, regional, result));
    out.rowGroup.push_back(-1);
  }
  out.chart.addExtreme(value, int(out.rows.size()) - 1, ust);
  ado2.close();
  return true;
}

} // namespace vermilo
