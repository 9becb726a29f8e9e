/*
 * Builds the navigation panel as a vertical stack of painted buttons grouped by colour. The panel
 * keeps one stretch at the bottom of its layout, and every category spacing and button goes in
 * just before that stretch, so the buttons stack from the top in the order they are added.
 * addCategory only records the colour that later buttons take; a button added before any category
 * gets a default-constructed QColor. Each CategoryButton paints its own gradient, icon and
 * caption, and tracks hovering through enter and leave events.
 */
#include "platform/widgets/category_buttons.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace vermilo {

namespace {
const QColor kButtonColor(255, 255, 255);
const QColor kSelectedColor(230, 230, 230);
const QColor kPanelColor(228, 228, 228);
constexpr int kIconSize = 24;
// Puts the icon in the middle of the closed (58 px) panel.
constexpr int kIconLeft = 15;
} // namespace

CategoryButton::CategoryButton(const QColor& categoryColor, QWidget* parent)
    : QAbstractButton(parent), categoryColor_(categoryColor) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(kIconSize, kIconSize));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
}

// The width of 200 is only a wish for the expanding policy; the height matches the fixed height
// addButton sets.
QSize CategoryButton::sizeHint() const { return {200, CategoryButtons::kButtonHeight}; }

void CategoryButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CategoryButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CategoryButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixels centre the 1 px antialiased frame on whole pixels, and the inset leaves a
  // small gap between neighbouring buttons.
  const QRectF r = QRectF(rect()).adjusted(2.5, 1.5, -2.5, -1.5);
  const QColor top = isDown() || hovered_ ? kSelectedColor : kButtonColor;
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  // A pressed button ends in a darker grey rather than in its category colour.
  fill.setColorAt(1, isDown() ? kSelectedColor.darker(104) : categoryColor_);
  p.setPen(QPen(isEnabled() ? QColor(200, 205, 210) : QColor(220, 220, 220), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);

  // Centres the icon vertically: with the 35 px height this gives (35 - 24) / 2 = 5.
  const int iconTop = (height() - kIconSize) / 2;
  icon().paint(&p, QRect(kIconLeft, iconTop, kIconSize, kIconSize), Qt::AlignCenter,
               isEnabled() ? QIcon::Normal : QIcon::Disabled);

  // Captions lead with blanks that once made room for the icon, and not all with as many
  // ("   Test zapisu" has three): every caption starts at the indent of four.
  const QString caption = text();
  qsizetype blanks = 0;
  while (blanks < caption.size() && caption.at(blanks) == QLatin1Char(' '))
    ++blanks;
  // The indent is the width of four blanks, whatever the number of leading blanks; a caption with
  // no blanks gets no indent. For "   Test zapisu", blanks is 3 and "Test zapisu" is drawn at 15 +
  // 24 + 2 + that width.
  const int indent = blanks > 0 ? fontMetrics().horizontalAdvance(QStringLiteral("    ")) : 0;
  const int textLeft = kIconLeft + kIconSize + 2 + indent;
  const QRect textRect(textLeft, 0, width() - textLeft - 6, height());
  // A panel too narrow for any caption shows the icon alone.
  if (textRect.width() <= 0)
    return;
  p.setFont(font());
  p.setPen(isEnabled() ? QColor(40, 48, 56) : QColor(150, 150, 150));
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(caption.mid(blanks), Qt::ElideRight, textRect.width()));
}

CategoryButtons::CategoryButtons(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(3, 4, 3, 4);
  layout_->setSpacing(1);
  // The trailing stretch keeps the buttons at the top; every insertion below goes at count() - 1,
  // before it.
  layout_->addStretch(1);
  setAutoFillBackground(false);
}

void CategoryButtons::addCategory(const QColor& color) {
  currentCategory_ = color;
  // Puts the 10 px gap between categories only, never above the first one.
  if (!firstCategory_)
    layout_->insertSpacing(layout_->count() - 1, 10);
  firstCategory_ = false;
}

CategoryButton* CategoryButtons::addButton(const QString& objectName, const QString& caption,
                                           const QString& hint, const QIcon& icon) {
  auto* button = new CategoryButton(currentCategory_, this);
  button->setObjectName(objectName);
  button->setText(caption);
  button->setToolTip(hint);
  button->setIcon(icon);
  button->setFixedHeight(kButtonHeight);
  layout_->insertWidget(layout_->count() - 1, button);
  // Kept in the order of addition, which is also their order from top to bottom.
  buttons_.append(button);
  return button;
}

void CategoryButtons::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The panel paints its own grey background, since auto-fill is off.
  p.fillRect(rect(), kPanelColor);
}

} // namespace vermilo
