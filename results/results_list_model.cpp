#include "results/results_list_model.h"

#include "data/results_search.h"
#include "results/list_colors.h"
#include "ui/window_style.h"

#include <QColor>

namespace vermilo {

namespace {

// A group's members carry their group + 1. Top-level indexes carry a mark in the top bit and
// their row scrambled: the view keeps every unfolded day as a persistent index, in a hash table
// that hashes an index as row * 16 + column + its number, and thousands of days with one equal
// number crowd that table so that unfolding twenty years took seconds' worth of probing.
constexpr quintptr kTopLevelMark = quintptr(1) << (sizeof(quintptr) * 8 - 1);

quintptr topLevelId(int row) {
  return kTopLevelMark | ((quintptr(row) * quintptr(0x9E3779B97F4A7C15ULL)) >> 1);
}

bool isTopLevel(const QModelIndex& index) { return (index.internalId() & kTopLevelMark) != 0; }

const QList<ListColumn>& listColumns() {
  static const QList<ListColumn> columns = resultsListColumns();
  return columns;
}

} // namespace

ResultsListModel::ResultsListModel(const RegionalSettings& regional, QObject* parent)
    : QAbstractItemModel(parent), regional_(regional) {}

void ResultsListModel::setSnapshot(const ResultsSnapshot* snapshot) {
  beginResetModel();
  snapshot_ = snapshot;
  indexGroups();
  endResetModel();
}

bool ResultsListModel::isGrouped() const { return snapshot_ != nullptr && snapshot_->grouped; }

void ResultsListModel::indexGroups() {
  groupStart_.clear();
  rowCount_ = snapshot_ == nullptr ? 0 : int(snapshot_->rows.size());
  if (!isGrouped())
    return;
  // Rows come day by day and groups are numbered as they first appear, so counting the rows of
  // each group gives where it starts; a group emptied by deletions simply counts none.
  std::vector<int> sizes(std::size_t(snapshot_->groups.size()), 0);
  for (const int group : snapshot_->rowGroup)
    if (group >= 0 && std::size_t(group) < sizes.size())
      ++sizes[std::size_t(group)];
  groupStart_.reserve(sizes.size() + 1);
  int start = 0;
  for (const int size : sizes) {
    groupStart_.push_back(start);
    start += size;
  }
  groupStart_.push_back(start);
}

int ResultsListModel::groupSize(int group) const {
  return groupStart_[std::size_t(group) + 1] - groupStart_[std::size_t(group)];
}

ResultsListModel::Kind ResultsListModel::kindOf(const QModelIndex& index) const {
  if (!index.isValid() || !isGrouped())
    return Kind::Row;
  if (isTopLevel(index))
    return Kind::GroupHeader;
  const int group = int(index.internalId() - 1);
  return index.row() == groupSize(group) ? Kind::GroupFooter : Kind::Row;
}

int ResultsListModel::snapshotRowOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || snapshot_ == nullptr)
    return -1;
  if (!isGrouped())
    return index.row();
  if (kindOf(index) != Kind::Row)
    return -1;
  return groupStart_[std::size_t(index.internalId() - 1)] + index.row();
}

QModelIndex ResultsListModel::indexOfRow(int snapshotRow, int column) const {
  if (snapshot_ == nullptr || snapshotRow < 0 || snapshotRow >= rowCount_ ||
      std::size_t(snapshotRow) >= snapshot_->rowGroup.size())
    return {};
  if (!isGrouped())
    return index(snapshotRow, column);
  const int group = snapshot_->rowGroup.at(std::size_t(snapshotRow));
  return createIndex(snapshotRow - groupStart_[std::size_t(group)], column, quintptr(group) + 1);
}

void ResultsListModel::rowAboutToBeRemoved(int snapshotRow, int group) {
  if (snapshot_ == nullptr || snapshotRow < 0 || snapshotRow >= rowCount_)
    return;
  if (!isGrouped()) {
    beginRemoveRows({}, snapshotRow, snapshotRow);
  } else {
    if (group < 0 || std::size_t(group) + 1 >= groupStart_.size())
      return;
    const int position = snapshotRow - groupStart_[std::size_t(group)];
    beginRemoveRows(createIndex(group, 0, topLevelId(group)), position, position);
  }
  removing_ = true;
}

void ResultsListModel::rowRemoved(int, int) {
  if (!removing_)
    return;
  removing_ = false;
  indexGroups();
  endRemoveRows();
}

void ResultsListModel::rowChanged(int snapshotRow) {
  const QModelIndex first = indexOfRow(snapshotRow);
  if (first.isValid())
    emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

QModelIndex ResultsListModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent))
    return {};
  if (!parent.isValid())
    return createIndex(row, column, topLevelId(row));
  return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ResultsListModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || isTopLevel(child))
    return {};
  const int group = int(child.internalId() - 1);
  return createIndex(group, 0, topLevelId(group));
}

int ResultsListModel::rowCount(const QModelIndex& parent) const {
  if (snapshot_ == nullptr || parent.column() > 0)
    return 0;
  if (!parent.isValid())
    return isGrouped() ? int(groupStart_.size()) - 1 : rowCount_;
  if (!isGrouped() || !isTopLevel(parent))
    return 0;
  return groupSize(parent.row()) + 1; // the day's rows and its average line
}

int ResultsListModel::columnCount(const QModelIndex&) const { return listColumns().size(); }

QVariant ResultsListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || snapshot_ == nullptr)
    return {};
  switch (kindOf(index)) {
  case Kind::Row: {
    const ResultRow& row = snapshot_->rows.at(snapshotRowOf(index));
    if (role == Qt::DisplayRole)
      return listText(row, index.column(), regional_);
    // The colour of the row is read from its number, never from its text.
    if (role == kResultValueRole && row.result)
      return *row.result;
    return {};
  }
  case Kind::GroupHeader:
    if (index.column() != 0)
      return {};
    if (role == Qt::DisplayRole)
      return snapshot_->groups.at(index.row()).header;
    if (role == Qt::BackgroundRole)
      return QColor(226, 234, 246);
    if (role == Qt::ForegroundRole)
      return style::titleBlue();
    return {};
  case Kind::GroupFooter:
    if (index.column() != 0)
      return {};
    if (role == Qt::DisplayRole)
      return snapshot_->groups.at(int(index.internalId() - 1)).footer;
    if (role == Qt::ForegroundRole)
      return QColor(0, 0, 128);
    return {};
  }
  return {};
}

QVariant ResultsListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= listColumns().size())
    return {};
  if (role == Qt::DisplayRole)
    return listColumns().at(section).caption;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(listColumns().at(section).alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ResultsListModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // Headers and average lines can be folded and looked at, never selected or opened.
  if (kindOf(index) != Kind::Row)
    return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vermilo
