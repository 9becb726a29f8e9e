// How the results lists draw their cells: each row in the colour of its result's level, read
// when it is painted, on a light grid.
#pragma once

#include "ui/window_style.h"
#include "data/settings_record.h"
#include "data/results_search.h"

#include <QStyledItemDelegate>

namespace vermilo {

// Paints one cell of a results list: the selection's ground or the model's, the text in the
// option's font, colour and alignment (cut with "…" when too wide), and the grid line at the
// cell's right and bottom edges. A style sheet could say the same, but the lists then paint
// several times slower, which a list of twenty years shows at every scroll.
void paintListCell(QPainter* painter, const QStyleOptionViewItem& option);

// The size of a cell: the style's measure of its text, `padding` pixels above and below it, and
// one pixel each way for the grid.
QSize listCellSize(const QSize& styled, int padding = 0);

// Gives `view` the selection colours the cells are painted in, for the parts the view paints
// itself (the fold marks of a selected row).
void useListSelectionColors(QWidget* view);

// A delegate whose cells look as paintListCell() paints them; `padding` as listCellSize() takes.
class ListCellDelegate : public QStyledItemDelegate {
public:
  explicit ListCellDelegate(QObject* parent, int padding = 0)
      : QStyledItemDelegate(parent), padding_(padding) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    paintListCell(painter, cell);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return listCellSize(QStyledItemDelegate::sizeHint(option, index), padding_);
  }

private:
  int padding_;
};

class ResultLevelDelegate : public ListCellDelegate {
public:
  ResultLevelDelegate(const SettingsRecord& ust, QObject* parent)
      : ListCellDelegate(parent), ust_(ust) {}

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ListCellDelegate::initStyleOption(option, index);
    if (ust_.Pokazuj_kolory != 1)
      return;
    bool ok = false;
    const int value = index.siblingAtColumn(kResultColumn).data().toString().trimmed().toInt(&ok);
    if (!ok)
      return; // group headers and footers
    option->palette.setColor(QPalette::Text, style::colorFromBgr(resultColor(value, ust_)));
  }

private:
  const SettingsRecord& ust_;
};

} // namespace vermilo
