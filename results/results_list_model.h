// The results list as a tree model over the search's snapshot. Without day groups every row is at
// the top; with them each day is a header with the day's rows and its average line below. The
// view asks only for what it shows, so a twenty-year list costs no more to open than a week.
#pragma once

#include "data/results_snapshot.h"

#include <Qt>

#include <QAbstractItemModel>

#include <vector>

namespace vermilo {

class RegionalSettings;

class ResultsListModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum class Kind { Row, GroupHeader, GroupFooter };

  ResultsListModel(const RegionalSettings& regional, QObject* parent = nullptr);

  // Shows `snapshot`, which must outlive the model or be replaced first; nullptr shows nothing.
  // Call it again after the snapshot was filled anew.
  void setSnapshot(const ResultsSnapshot* snapshot);
  bool isGrouped() const;

  Kind kindOf(const QModelIndex& index) const;
  // The snapshot row an index shows; -1 for headers, footers and invalid indexes.
  int snapshotRowOf(const QModelIndex& index) const;
  // The index that shows a snapshot row in `column`; invalid when there is no such row.
  QModelIndex indexOfRow(int snapshotRow, int column = 0) const;

  // A row leaves the snapshot (after its deletion from the diary): told before the snapshot
  // changes, and after; `group` is the day group it is in. The group stays, even when emptied,
  // with its header and average line.
  void rowAboutToBeRemoved(int snapshotRow, int group);
  void rowRemoved(int snapshotRow, int group);
  // The snapshot row shows other values.
  void rowChanged(int snapshotRow);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  // Where each group's rows start in the snapshot; one more entry marks the end.
  void indexGroups();
  int groupSize(int group) const;

  const RegionalSettings& regional_;
  const ResultsSnapshot* snapshot_ = nullptr;
  // Where each group's rows start, and the rows without groups, as last shown.
  std::vector<int> groupStart_;
  int rowCount_ = 0;
  // A removal was announced to the view and waits for the snapshot to change.
  bool removing_ = false;
};

} // namespace vermilo
