/*
 * Serves a ListTable to a view as a read-only, flat table. Cell texts are asked for only when
 * drawn. The columns are copied at setTable(), while the rows are read live through the stored
 * pointer.
 */
#include "results/column_view_model.h"

namespace vermilo {

ColumnViewModel::ColumnViewModel(QObject* parent) : QAbstractTableModel(parent) {}

void ColumnViewModel::setTable(const ListTable* table) {
  beginResetModel();
  table_ = table;
  // The copied columns survive a nullptr table, so the headers stay while rowCount() drops to
  // zero.
  if (table != nullptr)
    columns_ = table->columns;
  endResetModel();
}

int ColumnViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || table_ == nullptr ? 0 : int(table_->rows.size());
}

int ColumnViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ColumnViewModel::data(const QModelIndex& index, int role) const {
  // checkIndex() rejects rows and columns out of range; with no table there are no rows, so table_
  // is never dereferenced as null.
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
    return {};
  return table_->text(index.row(), index.column());
}

QVariant ColumnViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
    return {};
  if (role == Qt::DisplayRole)
    return columns_.at(section).caption;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(columns_.at(section).alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ColumnViewModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vermilo
