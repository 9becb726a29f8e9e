/*
 * Turns the search choices of the results window into statements, captions and chart titles, then
 * reads the matching measurements into a ResultsSnapshot of typed rows, day groups with their
 * averages, and the count, sum and extremes of the results. RowReader turns each record of a data
 * set into a ResultRow; fetchListResults and fetchExtremeResult append what it reads to the
 * snapshot. resultsListTable later makes each row's cell texts on demand, and rewriteResultRow
 * reads edited cell texts back into a row. Deleting a shown row first checks that its stored date,
 * hour and result still match what the list shows.
 */
#include "data/results_search.h"
#include "data/diary_terms.h"

#include "data/database.h"
#include "data/regional_settings.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <array>
#include <memory>

#include <cmath>
#include <optional>

namespace vermilo {

namespace {

// The date goes into the statement in the short date format of the settings, between '#' marks, so
// the same settings must be used wherever such a literal is read.
QString dateLiteral(const QDate& date, const RegionalSettings& regional) {
  return QLatin1Char('#') + regional.formatDate(date) + QLatin1Char('#');
}

// A result as a row keeps it: the diary's check holds results to 0..5499, far inside.
std::optional<qint16> resultOf(int value) {
  // Never gives an empty result: values outside the qint16 range are clamped to its ends, so 40000
  // becomes 32767.
  return qint16(std::clamp(value, int(std::numeric_limits<qint16>::min()),
                           int(std::numeric_limits<qint16>::max())));
}

// Reads the rows of a search's data set as typed rows. The fields are found once; the date is
// read once per run of equal dates (rows come ordered by date), and equal descriptions share one
// text in memory: a diary repeats few notes many times.
class RowReader {
public:
  // The field indexes are looked up once here, and every read of a row uses them. Only the source
  // field may be absent; its index is then -1.
  explicit RowReader(const DataSet& data)
      : data_(data), id_(data.fieldIndex(QStringLiteral("id"))),
        date_(data.fieldIndex(QStringLiteral("Data"))),
        hour_(data.fieldIndex(QStringLiteral("Godz"))),
        timeOfDay_(data.fieldIndex(QStringLiteral("Pora"))),
        result_(data.fieldIndex(QStringLiteral("Wynik"))),
        insulin_(data.fieldIndex(QStringLiteral("Insulina"))),
        description_(data.fieldIndex(QStringLiteral("Opis"))),
        source_(optionalField(data, QStringLiteral("Zrodlo"))) {}

  // The current row. Files written by other programs may leave any field but the id and the
  // date empty: an empty result or time of day shows an empty cell, no insulin reads 0,0, and
  // none of them ends the search.
  ResultRow read() {
    const FieldValue wynik = data_.field(result_);
    const FieldValue pora = data_.field(timeOfDay_);
    const FieldValue insulina = data_.field(insulin_);
    readDate(data_.field(date_));
    ResultRow row;
    // The id is read as trimmed text; text that is no number gives 0.
    row.id = data_.field(id_).toString().trimmed().toInt();
    row.date = lastDate_;
    row.hour = DayTime(data_.field(hour_).toString());
    // The time of day is clamped to the qint8 range before narrowing, so a stored 300 becomes 127
    // rather than wrapping.
    if (!pora.isNull())
      row.timeOfDay = qint8(std::clamp(pora.toInt(), -128, 127));
    row.result = wynik.isNull() ? std::nullopt : resultOf(wynik.toInt());
    row.insulin = insulina.isNull() ? 0.0 : insulina.toDouble();
    // An unknown source code falls back to Typed.
    if (source_ >= 0)
      row.source = readingSourceOf(data_.field(source_).toInt()).value_or(ReadingSource::Typed);
    const QString description = data_.field(description_).toString();
    // An empty description leaves the row's default text and is never added to the shared set.
    if (!description.isEmpty()) {
      auto known = descriptions_.constFind(description);
      if (known == descriptions_.cend())
        known = descriptions_.insert(description);
      row.description = *known;
    }
    return row;
  }
  // The date text of the row read last, as the list shows it.
  const QString& dateText() const { return lastDateText_; }

private:
  // The typed date and the date text of a stored value, kept while the stored value repeats.
  void readDate(const FieldValue& value) {
    // The null flag is compared as well as the text, because a null value and an empty text both
    // turn into an empty string.
    const QString stored = value.variant().toString();
    if (dateRead_ && stored == lastStored_ && value.isNull() == lastNull_)
      return;
    dateRead_ = true;
    lastStored_ = stored;
    lastNull_ = value.isNull();
    try {
      // A date that cannot be converted becomes an invalid QDate rather than ending the search;
      // its stored text is still kept as the group key.
      lastDate_ = value.isNull() ? QDate() : value.toDate();
    } catch (const DatabaseError&) {
      lastDate_ = QDate();
    }
    lastDateText_ = value.toString();
  }

  // The index of a field a diary may lack, or -1.
  static int optionalField(const DataSet& data, const QString& name) {
    try {
      return data.fieldIndex(name);
    } catch (const DatabaseError&) {
      return -1;
    }
  }

  const DataSet& data_;
  // source_ is -1 when the diary has no source field, and read() then leaves the row's source as
  // it is.
  const int id_, date_, hour_, timeOfDay_, result_, insulin_, description_, source_;
  bool dateRead_ = false;
  QString lastStored_;
  bool lastNull_ = false;
  QDate lastDate_;
  QString lastDateText_;
  QSet<QString> descriptions_;
};

} // namespace

bool isExtremeMode(int mode) { return mode == ModeHighest || mode == ModeLowest; }

// Only the time-of-day search fetches part of each day, so only it must ask the diary for
// whole-day averages (see fetchListResults).
bool fetchesWholeDays(int mode) { return mode != ModeTimeOfDay; }

QStringList monthNames() {
  // Month names in list order; searchStatement adds 1 to c.month, so index 0 is the first month.
  return {QStringLiteral("STYCZEŃ"),      QStringLiteral("LUTY"),     QStringLiteral("MARZEC"),
          QStringLiteral("KWIECIEŃ"),     QStringLiteral("MAJ"),      QStringLiteral("CZERWIEC"),
          QStringLiteral("LIPIEC"),       QStringLiteral("SIERPIEŃ"), QStringLiteral("WRZESIEŃ"),
          QStringLiteral("PAŹDZIRERNIK"), QStringLiteral("LISTOPAD"), QStringLiteral("GRUDZIEŃ")};
}

QStringList searchableTimesOfDay() { return timeOfDayCaptions(CaptionStyle::Sentence, 6); }

// The captions are built once, on the first call, in a function-local static. A code outside
// 0..kTimeOfDayCodes-1 is shown as its number, for example -1 as "-1".
QString listTimeOfDayCaption(int code) {
  // Every row of a list shows one of these: they are made once.
  static const std::array<QString, kTimeOfDayCodes> captions = [] {
    std::array<QString, kTimeOfDayCodes> made;
    for (int c = 0; c < kTimeOfDayCodes; ++c)
      made[std::size_t(c)] = timeOfDayCaption(c, CaptionStyle::Sentence);
    return made;
  }();
  if (code >= 0 && code < kTimeOfDayCodes)
    return captions[std::size_t(code)];
  return QString::number(code);
}

// c.year is inserted as given. Last week covers the seven days before today and leaves today out:
// with today on the 10th, the range is the 3rd to the 9th. Highest, Lowest and unknown modes give
// an empty statement; fetchExtremeResult builds its own queries for the extremes.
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

// Today and yesterday are captioned with the mode's own text. The other modes add their date,
// range, month or year to a fixed prefix.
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

// Modes that list many rows add the caller's average line after a dash; the extreme modes and the
// time-of-day mode do not.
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

// std::nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
// even: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Closes ado2 before and after the query, so it can be reused between calls. `d` goes between '#'
// marks as given. Results 101 and 102 average 101.5, which gives 102; results 100 and 101 give
// 100.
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

// The overall average is truncated by integer division (sum 301 over 2 gives 150), unlike the day
// averages, which round half to even. It is navy inside 76..160 inclusive and red outside. With no
// results, the caption says the average cannot be computed and the colour is black.
AverageLine averageLine(qint64 sum, int count, int lowest, int highest) {
  AverageLine line;
  if (count == 0) {
    line.globalAverage = 0;
    line.caption = QStringLiteral("Średnia: Nie można obliczyć!");
    line.color = AverageColor::Black;
    return line;
  }
  const qint64 average = sum / count;
  line.globalAverage = average;
  line.color = (average >= 76 && average <= 160) ? AverageColor::Navy : AverageColor::Red;
  line.caption = QStringLiteral("Średnia: [") + QString::number(average) +
                 QStringLiteral("]; Max wart: [") + QString::number(highest) +
                 QStringLiteral("]; Min wart: [") + QString::number(lowest) + QLatin1Char(']');
  return line;
}

int resultColor(int result, const SettingsRecord& ust) {
  return levelColor(glucoseLevel(result, ust, LevelRule::List), ust);
}

QList<ListColumn> resultsListColumns() {
  // The order matches listText's column numbers 0..6. The id column is 1 pixel wide, so it is kept
  // in the row but barely shown.
  return {{QStringLiteral("id"), 1, Qt::AlignLeft},
          {QStringLiteral("Data"), 85, Qt::AlignHCenter},
          {QStringLiteral("Godz."), 50, Qt::AlignHCenter},
          {QStringLiteral("Pora dnia"), 150, Qt::AlignLeft},
          {QStringLiteral("Wynik"), 80, Qt::AlignHCenter},
          {QStringLiteral("Jedn. Ins"), 65, Qt::AlignHCenter},
          {QStringLiteral("Opis"), 230, Qt::AlignLeft}};
}

// Appends to `out` without clearing it, so counts, sums and extremes build on the values the
// caller set. Progress is reported as (0, -1) while the query opens and the total is not yet
// known, then (0, total), then once after each row.
void fetchListResults(DataSet& ado, DataSet& ado2, const QString& statement, bool grouped,
                      bool wholeDays, ResultsSnapshot& out,
                      const std::function<void(int, int)>& progress) {
  const QString averageLabel = QStringLiteral("Średnia: ");
  ado.close();
  ado.setSql(statement);
  if (progress)
    ado.open([&progress] { progress(0, -1); });
  else
    ado.open();
  const int total = ado.recordCount();
  if (progress)
    progress(0, total);
  out.rows.reserve(out.rows.size() + total);
  out.rowGroup.reserve(out.rowGroup.size() + std::size_t(total));

  QString groupDate;
  bool groupOpen = false;
  qint64 groupSum = 0;
  int groupCount = 0;
  // For whole days, the footer average comes from the rows read; otherwise it was set from the
  // diary when the group was opened.
  const auto closeGroup = [&] {
    // A day without any result averages to 0, as the average query of a day gives it.
    if (wholeDays && groupOpen) {
      DayGroup& group = out.groups.last();
      // Results 100 and 101 give 100.5, which rounds to 100. A day whose rows all lack a result
      // averages 0.
      group.average = groupCount > 0 ? roundHalfEven(double(groupSum) / groupCount) : 0;
      group.footer = averageLabel + QString::number(group.average);
    }
  };
  RowReader reader(ado);
  int done = 0;
  while (!ado.eof()) {
    ResultRow row = reader.read();
    const std::optional<int> result = row.result;
    if (grouped) {
      const QString& date = reader.dateText();
      // A group is keyed by the date text and ends when that text changes. A day whose rows are
      // not adjacent therefore makes two groups.
      if (!groupOpen || date != groupDate) {
        closeGroup();
        groupDate = date;
        groupOpen = true;
        groupSum = 0;
        groupCount = 0;
        DayGroup group{date, QString(), 0};
        // A time-of-day search sees only some of a day's rows, so the day's average over all its
        // results is queried through ado2.
        if (!wholeDays) {
          group.average = Znajdz_srednia(ado2, date);
          group.footer = averageLabel + QString::number(group.average);
        }
        out.groups.append(group);
      }
      if (result) {
        groupSum += *result;
        ++groupCount;
      }
    }
    out.rows.append(std::move(row));
    // Each row records the index of the group it belongs to, or -1 when the list is not grouped.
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
    }
    ++done;
    if (progress)
      progress(done, total);
    ado.next();
  }
  // The last day's group has no later date to close it, so it is closed here.
  closeGroup();
  ado.close();
}

QString listText(const ResultRow& row, int column, const RegionalSettings& regional) {
  switch (column) {
  case 0:
    return QString::number(row.id);
  case 1:
    return row.date.isValid() ? regional.formatDate(row.date) : QString();
  case 2:
    return row.hour.text();
  case 3:
    return row.timeOfDay ? listTimeOfDayCaption(*row.timeOfDay) : QString();
  case kResultColumn:
    return row.result ? QString::number(*row.result) : QString();
  case 5:
    // Insulin is shown with one decimal: 2.25 becomes "2,3" with the default comma.
    return regional.formatNumber(row.insulin, 1);
  case 6:
    return row.description;
  default:
    return QString();
  }
}

QStringList listTexts(const ResultRow& row, const RegionalSettings& regional) {
  QStringList texts;
  texts.reserve(kResultsListColumns);
  for (int column = 0; column < kResultsListColumns; ++column)
    texts << listText(row, column, regional);
  return texts;
}

// `snapshot` and `regional` are captured by reference and must outlive the table. The caches sit
// behind a shared pointer, so copies of makeRow share them.
ListTable resultsListTable(const ResultsSnapshot& snapshot, const QList<ListColumn>& columns,
                           const RegionalSettings& regional) {
  ListTable table;
  table.columns = columns;
  table.madeRowCount = int(snapshot.rows.size());
  // Rows are read in order: a day's rows share their date's text, made once per day; a diary
  // has few distinct doses, results and hours, whose texts are made once each.
  struct Made {
    QDate date;
    QString dateText;
    QHash<double, QString> doses;
    std::vector<QString> results = std::vector<QString>(std::size_t(kHighestResult) + 1);
    std::vector<QString> hours = std::vector<QString>(24 * 60);
  };
  auto made = std::make_shared<Made>();
  table.makeRow = [&snapshot, &regional, made](int index) {
    const ResultRow& row = snapshot.rows.at(index);
    // The null check forces the first row to build its text, even when that row's date is invalid
    // and so equals the default date.
    if (made->dateText.isNull() || row.date != made->date) {
      made->date = row.date;
      made->dateText = listText(row, 1, regional);
    }
    auto dose = made->doses.constFind(row.insulin);
    if (dose == made->doses.cend())
      dose = made->doses.insert(row.insulin, listText(row, 5, regional));
    // Values outside the cache, such as a negative result, are formatted on every call. Values
    // inside it are formatted once and then reused.
    const auto once = [&](std::vector<QString>& texts, int at, int column) {
      if (at < 0 || std::size_t(at) >= texts.size())
        return listText(row, column, regional);
      QString& text = texts[std::size_t(at)];
      if (text.isNull())
        text = listText(row, column, regional);
      return text;
    };
    QStringList texts;
    texts.reserve(kResultsListColumns);
    texts << listText(row, 0, regional) << made->dateText
          << (row.hour.isNull() ? QString() : once(made->hours, row.hour.minutes(), 2))
          << listText(row, 3, regional)
          << (row.result ? once(made->results, *row.result, kResultColumn) : QString()) << *dose
          << row.description;
    return texts;
  };
  return table;
}

void rewriteResultRow(ResultRow& row, const QStringList& subItems,
                      const RegionalSettings& regional) {
  // The sub-items leave out column 0 (the id), so column n is at n-1. The row's id is left
  // unchanged.
  const auto item = [&](int column) { return subItems.value(column - 1); };
  // Text that does not parse is stored as an empty value: an invalid date, no time of day, no
  // result, or 0.0 insulin.
  row.date = regional.parseDate(item(1)).value_or(QDate());
  row.hour = DayTime(item(2));
  row.timeOfDay.reset();
  const QString caption = item(3);
  // Codes 0 to 7 are tried; when two captions match, the later code wins.
  for (int code = 0; code < 8 && !caption.isEmpty(); ++code)
    if (listTimeOfDayCaption(code) == caption)
      row.timeOfDay = qint8(code);
  bool ok = false;
  const int result = item(kResultColumn).trimmed().toInt(&ok);
  row.result = ok ? resultOf(result) : std::nullopt;
  row.insulin = regional.parseNumber(item(5)).value_or(0.0);
  row.description = item(6);
}

// Returns false when the year has no result (a null aggregate). When the second query finds no
// row, it still returns true and marks the snapshot as extreme without a row. Only the first row
// holding the extreme value is taken.
bool fetchExtremeResult(DataSet& ado2, bool highest, const QString& year, ResultsSnapshot& out) {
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
    out.rows.append(RowReader(ado2).read());
    out.rowGroup.push_back(-1);
  }
  out.extreme = true;
  ado2.close();
  return true;
}

// Gone means no row has this id any more. Changed means its date, hour or result differ from the
// shown row. Other fields are not compared.
StoredRowState storedRowState(DataSet& ado, const ResultRow& row) {
  ado.close();
  ado.setSql(QStringLiteral("SELECT Data,Godz,Wynik FROM Dane WHERE id=") +
             QString::number(row.id) + QLatin1Char(';'));
  ado.open();
  StoredRowState state = StoredRowState::Gone;
  if (!ado.eof()) {
    const FieldValue result = ado.field(QStringLiteral("Wynik"));
    const std::optional<int> stored =
        result.isNull() ? std::nullopt : std::optional<int>(result.toInt());
    const bool same = ado.field(QStringLiteral("Data")).toDate() == row.date &&
                      DayTime(ado.field(QStringLiteral("Godz")).toString()) == row.hour &&
                      stored == row.result;
    state = same ? StoredRowState::Same : StoredRowState::Changed;
  }
  ado.close();
  return state;
}

// Deletes only a row that matches what the list shows. The result is Same only when exactly one
// row was removed, and Gone otherwise, for example when the row disappeared between the check and
// the delete.
StoredRowState deleteShownRow(DataSet& ado, Command& adoi, const ResultRow& row) {
  const StoredRowState state = storedRowState(ado, row);
  if (state != StoredRowState::Same)
    return state;
  adoi.close();
  adoi.clearSql();
  adoi.addSql(QStringLiteral("DELETE * FROM Dane WHERE id=") + QString::number(row.id) +
              QLatin1Char(';'));
  return adoi.execute() == 1 ? StoredRowState::Same : StoredRowState::Gone;
}

} // namespace vermilo
