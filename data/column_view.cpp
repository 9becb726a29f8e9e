/*
 * Builds the column view: one row per day, one column per time-of-day code, a day average, a row
 * of column averages and each cell's colour. Cells are read either per day and code through
 * Dodaj_do_listy, or over a date range through readRange, which keeps the lowest id per day and
 * code so both paths pick the same row. The table texts are then parsed back to form the column
 * sums.
 */
#include "data/column_view.h"
#include "data/diary_terms.h"

#include "data/database.h"
#include "data/normalize_date.h"
#include "data/regional_settings.h"

#include <QDate>

#include <algorithm>
#include <map>

namespace vermilo {

// Zapis 1 gets every code 0..6; any other value gets only 0, 2 and 4.
std::vector<int> columnViewCodes(int zapis) {
  if (zapis == 1)
    return {0, 1, 2, 3, 4, 5, 6};
  return {0, 2, 4};
}

QList<ListColumn> columnViewColumns(int zapis) {
  const auto centred = [](const QString& caption, int width) {
    return ListColumn{caption, width, Qt::AlignHCenter};
  };
  QList<ListColumn> columns{ListColumn{QStringLiteral("Data"), 80, Qt::AlignLeft}};
  if (zapis == 1) {
    columns << centred(QStringLiteral("Na czczo"), 90)
            << centred(QStringLiteral("Po śniadaniu"), 90)
            << centred(QStringLiteral("Przed obiadem"), 97)
            << centred(QStringLiteral("Po obiedzie"), 90)
            << centred(QStringLiteral("Przed kolacją"), 90)
            << centred(QStringLiteral("Po kolacji"), 90) << centred(QStringLiteral("Noc"), 90)
            << centred(QStringLiteral("Średnia"), 70);
  } else {
    columns << centred(QStringLiteral("Na czczo - Przed śniadaniem"), 180)
            << centred(QStringLiteral("Przed obiadem"), 120)
            << centred(QStringLiteral("Przed kolacją"), 120)
            << centred(QStringLiteral("Średnia"), 100);
  }
  return columns;
}

// Only consecutive repeats are dropped: ["a","a","b","a"] gives ["a","b","a"], so the list must
// already be grouped by date.
QStringList columnViewDays(const QStringList& listDates) {
  QStringList days;
  QString last;
  for (const QString& date : listDates) {
    if (date != last) {
      last = date;
      days << date;
    }
  }
  return days;
}

// One query per code, with the data set closed before each. The normalized date goes between #
// marks, the first row's Wynik is taken, and a code with no row gives nullopt.
std::vector<std::optional<int>> Dodaj_do_listy(DataSet& ado, const QString& day,
                                               const std::vector<int>& codes,
                                               const QString& todayText) {
  ado.close();
  const QString date = Normalizuj_date(day, todayText);
  std::vector<std::optional<int>> cells;
  cells.reserve(codes.size());
  for (const int code : codes) {
    ado.close();
    ado.setSql(QStringLiteral("SELECT Wynik FROM Dane WHERE Data=#") + date +
               QStringLiteral("# AND Pora=") + QString::number(code) + QLatin1Char(';'));
    ado.open();
    if (!ado.eof())
      cells.push_back(ado.field(QStringLiteral("Wynik")).toInt());
    else
      cells.push_back(std::nullopt);
  }
  ado.close();
  return cells;
}

namespace {

// One statement over the whole range; per day and code the row of the lowest id wins.
std::vector<std::vector<std::optional<int>>>
readRange(DataSet& ado, const std::vector<QDate>& dates, const std::vector<int>& codes,
          const RegionalSettings& regional, QDate first, QDate last) {
  struct Found {
    qint64 id;
    FieldValue result;
  };
  // Key: day number * 8 + code.
  std::map<qint64, Found> lowest;
  // Only codes 0..7 can be flagged; rows with any other Pora, or a null one, are skipped below.
  std::vector<bool> wanted(8, false);
  for (const int code : codes)
    if (code >= 0 && code < 8)
      wanted[std::size_t(code)] = true;
  ado.close();
  ado.setSql(QStringLiteral("SELECT * FROM Dane WHERE Data BETWEEN #") +
             regional.formatDate(first) + QStringLiteral("# AND #") + regional.formatDate(last) +
             QStringLiteral("#  ORDER BY Data,Godz,Pora ;"));
  ado.open();
  for (; !ado.eof(); ado.next()) {
    const FieldValue pora = ado.field(QStringLiteral("Pora"));
    if (pora.isNull())
      continue;
    const int code = pora.toInt();
    if (code < 0 || code >= 8 || !wanted[std::size_t(code)])
      continue;
    // Code is below 8, so day*8+code is unique per pair: Julian day 100 and code 3 give 803.
    const qint64 key = ado.field(QStringLiteral("Data")).toDate().toJulianDay() * 8 + code;
    const qint64 id = ado.field(QStringLiteral("id")).variant().toLongLong();
    // The lowest id wins whatever order the rows arrive in, matching the row the per-code
    // statement would return first.
    auto it = lowest.find(key);
    if (it == lowest.end())
      lowest.emplace(key, Found{id, ado.field(QStringLiteral("Wynik"))});
    else if (id < it->second.id)
      it->second = Found{id, ado.field(QStringLiteral("Wynik"))};
  }
  ado.close();
  std::vector<std::vector<std::optional<int>>> cells;
  cells.reserve(dates.size());
  for (const QDate& date : dates) {
    std::vector<std::optional<int>> row;
    row.reserve(codes.size());
    for (const int code : codes) {
      // A day and code with no row read gives nullopt, the same as an empty per-code query.
      const auto it = lowest.find(date.toJulianDay() * 8 + code);
      row.push_back(it == lowest.end() ? std::nullopt
                                       : std::optional<int>(it->second.result.toInt()));
    }
    cells.push_back(std::move(row));
  }
  return cells;
}

} // namespace

std::vector<std::vector<std::optional<int>>>
readColumnViewCells(DataSet& ado, const QStringList& days, const std::vector<int>& codes,
                    const RegionalSettings& regional, const QString& todayText,
                    const std::function<bool(int, int)>& progress) {
  const int total = int(days.size());
  // Dates as the per-day statement would read them; any that does not read goes day by day, so
  // it fails exactly as that statement does.
  std::vector<QDate> dates;
  dates.reserve(days.size());
  bool readable = true;
  for (const QString& day : days) {
    // One date that does not read sends the whole list down the per-day path.
    const std::optional<QDate> date = regional.parseDate(Normalizuj_date(day, todayText));
    if (!date) {
      readable = false;
      break;
    }
    dates.push_back(*date);
  }
  // A single day goes day by day: the range read only pays off with more than one.
  if (readable && total > 1) {
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    // A range much wider than the days asked for costs more than a query per day and code.
    const qint64 span = first->daysTo(*last) + 1;
    // Ten days spanning at most 4*10+62 = 102 days are read by range; ten days spread over 200
    // days go day by day.
    if (span <= 4 * qint64(total) + 62) {
      // Read in stretches of days, the data set closed between them, so that a long list
      // gives the window its turn (through `progress`) as often as a short one.
      constexpr int kStretch = 256;
      std::vector<std::vector<std::optional<int>>> cells;
      cells.reserve(dates.size());
      // Each stretch of 256 days queries its own first..last range, and progress hears after each
      // stretch with the days done so far.
      for (int start = 0; start < total; start += kStretch) {
        const std::vector<QDate> stretch(dates.begin() + start,
                                         dates.begin() + std::min(start + kStretch, total));
        const auto [from, to] = std::minmax_element(stretch.begin(), stretch.end());
        for (auto& row : readRange(ado, stretch, codes, regional, *from, *to))
          cells.push_back(std::move(row));
        // Stopping returns the days read so far, in list order.
        if (progress && !progress(int(cells.size()), total))
          break;
      }
      return cells;
    }
  }
  std::vector<std::vector<std::optional<int>>> cells;
  cells.reserve(days.size());
  // Fallback path: two calls per day and code, with progress after each day.
  for (int i = 0; i < total; ++i) {
    cells.push_back(Dodaj_do_listy(ado, days.at(i), codes, todayText));
    if (progress && !progress(i + 1, total))
      break;
  }
  return cells;
}

// The day average counts only present cells and is shown with one decimal. 100, none and 120 give
// 220/2 = 110; a day with no result shows 0.
QStringList dayRowTexts(const QString& day, const std::vector<std::optional<int>>& cells,
                        const RegionalSettings& regional) {
  QStringList texts{day};
  qint64 sum = 0;
  int count = 0;
  for (const std::optional<int>& value : cells) {
    if (value) {
      texts << regional.formatInteger(*value);
      sum += *value;
      ++count;
    } else {
      texts << kNoResult;
    }
  }
  texts << regional.formatNumber(count == 0 ? 0.0 : double(sum) / count, 1);
  return texts;
}

ListTable columnViewTable(int zapis, const QStringList& days,
                          const std::vector<std::vector<std::optional<int>>>& cells,
                          const RegionalSettings& regional,
                          const std::function<void(int)>& dayDone) {
  ListTable table;
  table.columns = columnViewColumns(zapis);
  // Every column but "Data" and "Średnia" is a code column.
  const int codes = int(table.columns.size()) - 2;
  std::vector<double> sums(std::size_t(codes), 0.0);
  table.rows.reserve(days.size() + 1);
  for (int d = 0; d < days.size(); ++d) {
    // texts[0] is the day, texts[1..codes] are the cells and the last text is the day average.
    // "<Brak wyniku>" does not parse, so it adds nothing, yet the column average below still
    // divides by every day: two days with 100 and none give 50.
    QStringList texts = dayRowTexts(days.at(d), cells.at(std::size_t(d)), regional);
    // The sums read the cells as the table shows them, in the system's number format.
    for (int c = 0; c < codes; ++c)
      if (const std::optional<double> v = regional.parseNumber(texts.at(c + 1)))
        sums[std::size_t(c)] += *v;
    table.rows.append(std::move(texts));
    if (dayDone)
      dayDone(d + 1);
  }
  if (days.isEmpty())
    return table;
  QStringList average{kAverageRowCaption};
  for (int c = 0; c < codes; ++c)
    average << regional.formatNumber(sums[std::size_t(c)] / double(days.size()), 1);
  // The row's last place, under the day-average column, stays empty.
  average << QString();
  table.rows.append(average);
  return table;
}

// Colours off gives nothing. A missing result is grey and italic, a text that does not parse is
// black and bold, and any number takes the colour of its level under the column-view rule.
std::optional<CellLook> columnCellLook(const QString& text, const SettingsRecord& ust,
                                       const RegionalSettings& regional) {
  if (ust.Pokazuj_kolory == 0)
    return std::nullopt;
  if (text == kNoResult)
    return CellLook{0x808080, true, false};
  const std::optional<double> v = regional.parseNumber(text);
  if (!v)
    return CellLook{0, false, true};
  return CellLook{levelColor(glucoseLevel(*v, ust, LevelRule::ColumnView), ust), false, true};
}

} // namespace vermilo
