// How the results lists draw their cells: each row in the colour of its result's level, read
// when it is painted, on a light grid.
#pragma once

#include "data/results_search.h"
#include "data/settings_record.h"
#include "ui/window_style.h"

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

// The role under which a results list gives a row's result as a number.
constexpr int kResultValueRole = Qt::UserRole + 1;

// Colours each cell of a row by the level of the result the row's model gives under
// kResultValueRole; rows without one (headers, footers, no result) keep the view's colour.
class ResultLevelDelegate : public ListCellDelegate {
public:
  ResultLevelDelegate(const SettingsRecord& ust, QObject* parent)
      : ListCellDelegate(parent), ust_(ust) {}

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ListCellDelegate::initStyleOption(option, index);
    if (ust_.Pokazuj_kolory != 1)
      return;
    const QVariant value = index.siblingAtColumn(kResultColumn).data(kResultValueRole);
    if (!value.isValid())
      return; // group headers and footers
    option->palette.setColor(QPalette::Text, style::colorFromBgr(resultColor(value.toInt(), ust_)));
  }

private:
  const SettingsRecord& ust_;
};

} // namespace vermilo
