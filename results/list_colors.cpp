/*
 * Paints results list cells by hand: the selection or model fill, the elided text, then one-pixel
 * grey grid lines on the right and bottom edges. listCellSize() adds the room for those lines.
 * useListSelectionColors() puts the same selection blue into a view's palette.
 */
#include "results/list_colors.h"

#include <QPainter>

namespace vermilo {

namespace {

const QColor kGridColor(0xd4, 0xd4, 0xd4);
const QColor kSelectionColor(0x31, 0x69, 0xc6);
// The room left and right of a cell's text, as the styles keep it.
constexpr int kTextMargin = 3;

} // namespace

void paintListCell(QPainter* painter, const QStyleOptionViewItem& option) {
  const QRect& rect = option.rect;
  if (rect.isEmpty())
    return;
  // The cell's own ground stops at its grid lines.
  const QRect inner = rect.adjusted(0, 0, -1, -1);
  // A selected cell gets the fixed blue fill and white text, whatever the option's brush and
  // palette say.
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  if (selected)
    painter->fillRect(inner, kSelectionColor);
  else if (option.backgroundBrush.style() != Qt::NoBrush)
    painter->fillRect(inner, option.backgroundBrush);
  if (!option.text.isEmpty()) {
    const QRect textRect = inner.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
    // The clip keeps any overhanging glyphs off the grid lines.
    painter->setClipRect(inner, Qt::IntersectClip);
    const QString text =
        painter->fontMetrics().elidedText(option.text, option.textElideMode, textRect.width());
    painter->drawText(textRect, int(option.displayAlignment), text);
    painter->restore();
  }
  painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kGridColor);
  // One pixel shorter than the cell, since the right-hand line already covers the bottom-right
  // pixel.
  painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width() - 1, 1), kGridColor);
}

QSize listCellSize(const QSize& styled, int padding) {
  // For example, a styled 80x16 with padding 2 gives 81x21.
  return styled + QSize(1, 1 + 2 * padding);
}

void useListSelectionColors(QWidget* view) {
  QPalette palette = view->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, kSelectionColor);
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  view->setPalette(palette);
}

} // namespace vermilo
