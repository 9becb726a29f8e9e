// The column view without its window: days by time of day, the day and column averages and the
// colour of each cell.
#pragma once

#include "data/list_table.h"
#include "data/settings_record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vermilo {

class DataSet;
class RegionalSettings;

inline const QString kNoResult = QStringLiteral("<Brak wyniku>");
inline const QString kAverageRowCaption = QStringLiteral("Średnia:");

// The time-of-day codes with a column: 0..6 in the extended entry mode (Zapis 1), else 0, 2, 4.
std::vector<int> columnViewCodes(int zapis);
// "Data", one column per code, "Średnia", with their widths and alignments.
QList<ListColumn> columnViewColumns(int zapis);

// The dates of the results list (its "Data" column, in list order), one per run of equal dates.
QStringList columnViewDays(const QStringList& listDates);

// A day's first result per code (in the order of `codes`), as the engine returns it for
// "SELECT Wynik FROM Dane WHERE Data=#d# AND Pora=c;" run on `ado`. `todayText` is today's date
// text, the shape Normalizuj_date rewrites `day` into.
std::vector<std::optional<int>> Dodaj_do_listy(DataSet& ado, const QString& day,
                                               const std::vector<int>& codes,
                                               const QString& todayText);

// The same cells for every day at once. A list of many days is read with one statement over the
// date range of each stretch of its days, and the lowest id of each day and code kept, which is the
// row the per-code statement returns first; a list whose days are scattered over a long span (or
// whose dates do not read) goes day by day. `progress` gets (days done, days) and may be empty;
// when it returns false the reading stops there and the days read so far are returned.
std::vector<std::vector<std::optional<int>>>
readColumnViewCells(DataSet& ado, const QStringList& days, const std::vector<int>& codes,
                    const RegionalSettings& regional, const QString& todayText,
                    const std::function<bool(int, int)>& progress = {});

// Texts of one day row: the date, a result or "<Brak wyniku>" per code, the day's average.
QStringList dayRowTexts(const QString& day, const std::vector<std::optional<int>>& cells,
                        const RegionalSettings& regional);
// The whole table: day rows, then the average row. Without any day there is no row at all,
// rather than averages over nothing. `dayDone` (may be empty) gets the number of day rows made
// so far after each one.
ListTable columnViewTable(int zapis, const QStringList& days,
                          const std::vector<std::vector<std::optional<int>>>& cells,
                          const RegionalSettings& regional,
                          const std::function<void(int)>& dayDone = {});

// What one build of the column view gives: its days, their cells by code and the texts shown.
struct ColumnViewSnapshot {
  int zapis = 0;
  QStringList days;
  std::vector<std::vector<std::optional<int>>> cells;
  ListTable table; // day rows, then the average row

  // The table as the export reads it; `columns` gives the captions and widths laid out.
  ListTable listTable(const QList<ListColumn>& columns) const {
    ListTable out = table;
    out.columns = columns;
    return out;
  }
};

struct CellLook {
  int color = 0; // 0x00BBGGRR
  bool italic = false;
  bool bold = false;
};
// How a cell of a time-of-day or average column is drawn when colours are on; nothing when they
// are off. Unlike the results list, a value equal to the high threshold is not high here.
std::optional<CellLook> columnCellLook(const QString& text, const SettingsRecord& ust,
                                       const RegionalSettings& regional);

} // namespace vermilo
