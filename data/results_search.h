// The results search without its window: statements and captions by mode, the fetch into list
// rows and day groups, the averages, the row colours and the chart data.
#pragma once

#include "data/list_table.h"
#include "data/results_snapshot.h"
#include "data/settings_record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vermilo {

class Command;
class DataSet;
class RegionalSettings;

enum SearchMode {
  ModeToday = 0,
  ModeYesterday,
  ModeOtherDate,
  ModeLastWeek,
  ModeMonth,
  ModeDateRange,
  ModeYear,
  ModeHighest,
  ModeLowest,
  ModeTimeOfDay
};

// What the wizard's controls say when the search runs.
struct SearchChoices {
  int mode = ModeToday;
  QString modeText; // the selected item of the mode list
  QDate today;
  QDate from;    // Data1
  QDate to;      // Data2
  int month = 0; // 0..11
  QString monthName;
  QString year;
  int timeOfDay = 0; // 0..5
  QString timeOfDayText;
};

bool isExtremeMode(int mode);

// The month names of the wizard, January first.
QStringList monthNames();
// The six times of day the wizard offers; the position is the code searched for.
QStringList searchableTimesOfDay();
// Caption of a time-of-day code in the results list; codes outside 0..7 show the number.
QString listTimeOfDayCaption(int code);

// The list statement of a list mode (not 7 or 8).
QString searchStatement(const SearchChoices& c, const RegionalSettings& regional,
                        const QString& orderBy);
// The caption above the list.
QString searchCaption(const SearchChoices& c, const RegionalSettings& regional);
// The chart title after the fetch; `averageLine` is the average panel's caption.
QString chartTitle(const SearchChoices& c, const RegionalSettings& regional,
                   const QString& averageLine);

// Nearest whole number, an exact half going to the even neighbour.
int roundHalfEven(double value);
// The whole-number average of every result of the date (`d` a date text), read on `ado2`.
int Znajdz_srednia(DataSet& ado2, const QString& d);

// The average line after a list search.
AverageLine averageLine(qint64 sum, int count, int lowest, int highest);

// Text colour of a result (0x00BBGGRR): low, high, norm, else black (0).
int resultColor(int result, const SettingsRecord& ust);

// The results list's columns: id (1 px), Data, Godz., Pora dnia, Wynik, Jedn. Ins, Opis.
QList<ListColumn> resultsListColumns();
constexpr int kResultsListColumns = 7;
constexpr int kResultColumn = 4;
// The text a row shows in a column of the results list, and all of them in column order.
QString listText(const ResultRow& row, int column, const RegionalSettings& regional);
QStringList listTexts(const ResultRow& row, const RegionalSettings& regional);
// The list's rows in the one shape the export reads, `columns` giving captions and widths. The
// texts are made as each row is read: `snapshot` and `regional` must outlive the table.
ListTable resultsListTable(const ResultsSnapshot& snapshot, const QList<ListColumn>& columns,
                           const RegionalSettings& regional);

// Runs a list mode's statement on `ado` and fills `out` row by row, so that a failure leaves
// what was read so far. With groups, every new date opens a group whose footer is that date's
// average over all its measurements. `wholeDays` says the statement fetches every measurement
// of each date it returns; the footers are then computed from the fetched rows (identical to
// the average query) instead of one query per day on `ado2`. `progress` gets (done, total), and
// (0, -1) now and then while the statement's rows are still being read.
void fetchListResults(DataSet& ado, DataSet& ado2, const QString& statement, bool grouped,
                      bool wholeDays, ResultsSnapshot& out,
                      const std::function<void(int, int)>& progress = {});

// The highest ("MAX") or lowest ("MIN") result of a year as one row without a group. False
// when the year has no measurement.
bool fetchExtremeResult(DataSet& ado2, bool highest, const QString& year, ResultsSnapshot& out);

// A listed row rewritten from the list texts the editor gives after a change (date, hour,
// time-of-day caption, result, insulin, description); the id stays.
void rewriteResultRow(ResultRow& row, const QStringList& subItems,
                      const RegionalSettings& regional);

// True when the mode's statement returns whole days (all but the search by time of day).
bool fetchesWholeDays(int mode);

// What the diary holds under the id of a row that was read from it: the row as it was read (the
// same date, hour and result), nothing, or another measurement. Ids are handed out again after
// a restore, so an id alone may name another measurement by now.
enum class StoredRowState { Same, Gone, Changed };
StoredRowState storedRowState(DataSet& ado, const ResultRow& row);

// Deletes the measurement a list row shows, but only while the diary still holds it as shown
// (Same: then it is deleted). Gone or Changed, with nothing deleted, when it does not.
StoredRowState deleteShownRow(DataSet& ado, Command& adoi, const ResultRow& row);

} // namespace vermilo
