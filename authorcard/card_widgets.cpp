/*
 * Paints the bevelled panels and makes labels into click targets. CardPanel's setters store its
 * look in fields and ask for a repaint. paintEvent fills the panel, draws the outer bevel, steps
 * in by the border width, then draws the inner bevel, so clientRect has to step in by the same
 * amounts. ClickableLabel arms itself on a left press and emits clicked only when the matching
 * left release lands inside it.
 */
#include "authorcard/card_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace authorcard {

CardPanel::CardPanel(QWidget* parent)
    : QWidget(parent), colour_(palette().color(QPalette::Button)) {}

void CardPanel::setBevels(Bevel outer, Bevel inner) {
  outer_ = outer;
  inner_ = inner;
  update();
}

void CardPanel::setBorderWidth(int width) {
  borderWidth_ = width;
  update();
}

void CardPanel::setColour(const QColor& colour) {
  // Returning early spares a repaint when the hover code sets the same colour again on each mouse
  // move.
  if (colour_ == colour)
    return;
  colour_ = colour;
  update();
}

void CardPanel::setCaption(const QString& caption, const QColor& textColour) {
  caption_ = caption;
  textColour_ = textColour;
  update();
}

QRect CardPanel::clientRect() const {
  // An outer raised bevel, border 2 and no inner bevel, as on Panel4, give an inset of 1 + 2 + 0 =
  // 3, so a 432×26 panel has a 426×20 client area.
  const int inset =
      (outer_ != Bevel::None ? 1 : 0) + borderWidth_ + (inner_ != Bevel::None ? 1 : 0);
  return rect().adjusted(inset, inset, -inset, -inset);
}

void CardPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colour_);
  QRect edge = rect();
  if (outer_ != Bevel::None) {
    qDrawShadePanel(&painter, edge, palette(), outer_ == Bevel::Lowered, 1);
    edge.adjust(1, 1, -1, -1);
  }
  edge.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  if (inner_ != Bevel::None)
    qDrawShadePanel(&painter, edge, palette(), inner_ == Bevel::Lowered, 1);
  if (!caption_.isEmpty()) {
    painter.setPen(textColour_);
    painter.setFont(font());
    painter.drawText(clientRect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     caption_);
  }
}

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  event->accept();
  if (rect().contains(event->position().toPoint()))
    emit clicked();
}

} // namespace authorcard
