/*
 * Draws a checkable switch: a pill-shaped track, a round thumb and a caption that follows the
 * state. The toggled handler swaps the caption and moves position_ from 0 (off) to 1 (on). The
 * move is animated only for a user's click or Space while the switch is visible; a change from
 * code, or one while hidden, jumps straight to the end. paintEvent uses position_ both for the
 * thumb's place and for blending the thumb colours, and hiding the widget snaps any running
 * animation to its end.
 */
#include "platform/widgets/toggle_switch.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vermilo {

namespace {

constexpr int kFocusMargin = 3; // room for the focus ring around the track
constexpr int kSpacing = 8;     // between the track and the caption
constexpr int kAnimationMs = 140;

// Blends each channel, alpha included, in a straight line: t = 0 gives a, t = 1 gives b, and t =
// 0.5 the midpoint.
QColor mix(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(
      a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
      a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : ToggleSwitch(QStringLiteral("TAK"), QStringLiteral("NIE"), parent) {}

ToggleSwitch::ToggleSwitch(const QString& onCaption, const QString& offCaption, QWidget* parent)
    : QAbstractButton(parent), onCaption_(onCaption), offCaption_(offCaption),
      frameColor_(0x1E, 0x6F, 0xD9), thumbOn_(0x2E, 0xA0, 0x4F), thumbOff_(0x9A, 0xA0, 0xA6),
      animation_(new QVariantAnimation(this)) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setText(offCaption_);

  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step writes its value into position_ and repaints, so the thumb and colours
  // move together.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    position_ = value.toReal();
    update();
  });
  // toggled fires for changes by the user and from code alike; onToggled tells them apart by
  // userToggle_.
  connect(this, &QAbstractButton::toggled, this, &ToggleSwitch::onToggled);
}

void ToggleSwitch::setCaptions(const QString& onCaption, const QString& offCaption) {
  onCaption_ = onCaption;
  offCaption_ = offCaption;
  setText(isChecked() ? onCaption_ : offCaption_);
  updateGeometry();
}

void ToggleSwitch::setFrameColor(const QColor& color) {
  frameColor_ = color;
  update();
}

void ToggleSwitch::setThumbColors(const QColor& on, const QColor& off) {
  thumbOn_ = on;
  thumbOff_ = off;
  update();
}

// At least 18 px, else the font height plus 6; a 15 px font gives 21.
int ToggleSwitch::trackHeight() const { return qMax(18, fontMetrics().height() + 6); }

QRect ToggleSwitch::trackRect() const {
  const int h = trackHeight();
  // Twice the height less 2, so a 21 px track is 40 px wide.
  const int w = h * 2 - 2;
  return QRect(kFocusMargin, (height() - h) / 2, w, h);
}

QSize ToggleSwitch::sizeHint() const {
  const int h = trackHeight();
  const QFontMetrics fm = fontMetrics();
  // The wider caption, so that a change of state does not move what follows the switch.
  const int caption = qMax(fm.horizontalAdvance(onCaption_), fm.horizontalAdvance(offCaption_));
  // Example: h = 21 and a wider caption of 25 px give 3 + 40 + 8 + 25 + 3 = 79. With both captions
  // empty, the spacing is dropped as well.
  const int width =
      kFocusMargin + (h * 2 - 2) + (caption > 0 ? kSpacing + caption : 0) + kFocusMargin;
  return QSize(width, h + 2 * kFocusMargin);
}

// A layout may not squeeze the switch below its full size, so the caption is never cut.
QSize ToggleSwitch::minimumSizeHint() const { return sizeHint(); }

// The base call sets the new state and emits toggled synchronously, so onToggled runs while the
// flag is still true.
void ToggleSwitch::nextCheckState() {
  // Only a click or Space from the user comes through here; setChecked() from code does not.
  userToggle_ = true;
  QAbstractButton::nextCheckState();
  userToggle_ = false;
}

void ToggleSwitch::onToggled(bool checked) {
  setText(checked ? onCaption_ : offCaption_);
  const qreal target = checked ? 1.0 : 0.0;
  // Starting from the current position_ lets a reversal in mid-move carry on from where the thumb
  // is.
  animation_->stop();
  if (userToggle_ && isVisible()) {
    animation_->setStartValue(position_);
    animation_->setEndValue(target);
    animation_->start();
  } else {
    position_ = target;
    update();
  }
}

// Leaves the repaint to whoever shows the widget next.
void ToggleSwitch::finishAnimation() {
  animation_->stop();
  position_ = isChecked() ? 1.0 : 0.0;
}

void ToggleSwitch::hideEvent(QHideEvent* event) {
  finishAnimation();
  QAbstractButton::hideEvent(event);
}

void ToggleSwitch::changeEvent(QEvent* event) {
  // The track height and caption widths follow the font, so the size hint changes with it.
  if (event->type() == QEvent::FontChange)
    updateGeometry();
  QAbstractButton::changeEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);

  const bool enabled = isEnabled();
  const QPalette& pal = palette();
  const QRectF track = QRectF(trackRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = track.height() / 2;

  // The ring sits 2 px outside the track, in a half-transparent highlight colour.
  if (hasFocus()) {
    QColor ring = pal.color(QPalette::Highlight);
    ring.setAlphaF(0.45);
    p.setPen(QPen(ring, 2.0));
    p.setBrush(Qt::NoBrush);
    const QRectF r = track.adjusted(-2, -2, 2, 2);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }

  // Track: a light tint of the thumb colour, framed in the frame colour.
  const QColor thumbTarget = mix(thumbOff_, thumbOn_, position_);
  QColor frame = enabled ? frameColor_ : pal.color(QPalette::Disabled, QPalette::WindowText);
  // The track is the base colour tinted 16% toward the thumb colour, or 6% when disabled.
  QColor fill = mix(pal.color(QPalette::Base), thumbTarget, enabled ? 0.16 : 0.06);
  if (!enabled)
    frame.setAlphaF(0.45);
  p.setPen(QPen(frame, 1.5));
  p.setBrush(fill);
  p.drawRoundedRect(track, radius, radius);

  // Thumb.
  const qreal inset = 3.0;
  const qreal d = track.height() - 2 * inset;
  // The thumb travels from the left inset to the right inset. For a 40 × 21 track (39 × 20 after
  // the half-pixel inset), d = 14 and the travel is 39 - 6 - 14 = 19 px.
  const qreal x = track.left() + inset + (track.width() - 2 * inset - d) * position_;
  const QRectF thumb(x, track.top() + inset, d, d);
  QColor thumbColor = thumbTarget;
  // A disabled thumb is moved 55% of the way toward the base colour.
  if (!enabled)
    thumbColor = mix(thumbColor, pal.color(QPalette::Base), 0.55);
  p.setPen(Qt::NoPen);
  p.setBrush(thumbColor);
  p.drawEllipse(thumb);

  // Caption.
  if (!text().isEmpty()) {
    // QRect::right() is left + width - 1, hence the + 1 before the spacing.
    const QRect textRect(trackRect().right() + 1 + kSpacing, 0,
                         width() - trackRect().right() - 1 - kSpacing, height());
    p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }
}

} // namespace vermilo
