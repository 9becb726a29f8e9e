// The column view's table as a model: the view asks only for the cells it shows, so a table of
// twenty years of days costs no more to open than one of a month.
#pragma once

#include "data/list_table.h"

#include <QAbstractTableModel>

namespace vermilo {

class ColumnViewModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit ColumnViewModel(QObject* parent = nullptr);

  // Shows the rows of `table` under its columns; `table` must outlive the model or be replaced
  // first. nullptr empties the rows and keeps the last columns.
  void setTable(const ListTable* table);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  const ListTable* table_ = nullptr;
  QList<ListColumn> columns_;
};

} // namespace vermilo
