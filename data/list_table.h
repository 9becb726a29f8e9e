// The one shape every list hands to other windows: columns with caption, width and alignment,
// and rows of texts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vermilo {

struct ListColumn {
  QString caption;
  int width = 0;
  Qt::Alignment alignment = Qt::AlignLeft;
  // A column this narrow is not meant to be seen (the results list's id).
  bool isHidden() const { return width < 2; }
};

struct ListTable {
  QList<ListColumn> columns;
  QList<QStringList> rows; // one text per column
  // A long table makes its texts as its rows are read instead: so many rows, made by makeRow.
  int madeRowCount = 0;
  std::function<QStringList(int)> makeRow;

  int rowCount() const { return makeRow ? madeRowCount : int(rows.size()); }
  // The texts of a row, one per column.
  QStringList row(int index) const { return makeRow ? makeRow(index) : rows.at(index); }

  // Position of the column with this caption, or -1.
  int columnOf(const QString& caption) const {
    for (int i = 0; i < columns.size(); ++i)
      if (columns.at(i).caption == caption)
        return i;
    return -1;
  }
  QString text(int row, int column) const {
    const QStringList texts = this->row(row);
    return column >= 0 && column < texts.size() ? texts.at(column) : QString();
  }
  // A cell read as a whole number (trimmed); nothing when it is not one.
  std::optional<int> wholeNumber(int row, const QString& caption) const {
    bool ok = false;
    const int value = text(row, columnOf(caption)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
  }
};

} // namespace vermilo
