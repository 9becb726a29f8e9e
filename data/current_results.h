// The results of the last search, held once for the whole program: the list's rows with their
// day groups and averages, the column view's table, and the global average as a number. The
// results page, the column view, the analysis windows, the export and the report read it and
// follow its signals; none of them keeps a copy or reads the results back from a widget.
#pragma once

#include "data/column_view.h"
#include "data/results_search.h"
#include "data/results_snapshot.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vermilo {

class Diary;
class RegionalSettings;

class CurrentResults : public QObject {
  Q_OBJECT
public:
  // Both must outlive the results. A restore of the diary empties them.
  CurrentResults(Diary& diary, const RegionalSettings& regional, QObject* parent = nullptr);

  const ResultsSnapshot& snapshot() const { return snapshot_; }
  const ColumnViewSnapshot& columnView() const { return columnView_; }
  // The whole-number average of the last list search; none before one has ended, and after a
  // search for the highest or lowest result.
  std::optional<qint64> globalAverage() const { return snapshot_.average.globalAverage; }
  // The same as the hidden global average field holds it: the number, or empty.
  QString globalAverageText() const;
  // The header an export of these results carries: the description and the average line.
  QString exportHeader() const;
  // The list's rows as the export reads them: the texts of each row are made as it is read.
  ListTable listTable(const QList<ListColumn>& columns) const;

  // Runs the search the choices describe in place of the last one, on the diary's data sets,
  // which must be open. Emits searchStarted() as it starts (the results are then empty) and
  // replaced() once the rows are in place.
  // `progress` gets (done, total), and (0, -1) while the statement's rows are still read.
  // Returns false when the search for the highest or lowest result finds none. A database
  // failure is thrown once the rows read before it are in place.
  bool search(const SearchChoices& choices, const QString& orderBy,
              const std::function<void(int, int)>& progress = {});
  // Deletes the measurement that `row` shows from the diary, but only while the diary still
  // holds it as shown (Same); then the row leaves the results (aboutToRemove(), removed()).
  // Gone or Changed, with nothing deleted, when it does not. Throws DatabaseError.
  StoredRowState removeRow(int row);
  // The row with this id now shows the editor's texts (date, hour, time-of-day caption, result,
  // insulin, description); `position` is where the editor found it. Nothing when it is gone.
  void rewriteRow(int position, int id, const QStringList& subItems);
  // The column view built from these results.
  void setColumnView(ColumnViewSnapshot view);
  // Empties everything: what was shown belongs to a diary that is no longer there.
  void clear();

signals:
  // The results are empty, and stay so: the diary was replaced.
  void cleared();
  // A search has started and the results are empty until it ends; `description` is the caption
  // of what it looks for.
  void searchStarted(const QString& description);
  // A search has ended; its rows are in place.
  void replaced();
  // A row shows other values.
  void changed(int row);
  // A row is about to leave the results, and has left them; `group` is the day group it is in
  // (-1 without groups).
  void aboutToRemove(int row, int group);
  void removed(int row, int group);
  // The column view's table was built anew.
  void columnViewChanged();

private:
  void empty();

  Diary& diary_;
  const RegionalSettings& regional_;
  ResultsSnapshot snapshot_;
  ColumnViewSnapshot columnView_;
};

} // namespace vermilo
