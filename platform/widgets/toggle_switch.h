// ToggleSwitch: an on/off switch with a sliding thumb and a caption for each state.
#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

namespace vermilo {

// A checkable button drawn as a rounded track with a round thumb. The caption beside it
// follows the state ("TAK"/"NIE" by default). A click by the user slides the thumb; a change
// from code, or one while the switch is hidden, puts it at its end at once.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT

public:
  explicit ToggleSwitch(QWidget* parent = nullptr);
  ToggleSwitch(const QString& onCaption, const QString& offCaption, QWidget* parent = nullptr);

  void setCaptions(const QString& onCaption, const QString& offCaption);
  QString onCaption() const { return onCaption_; }
  QString offCaption() const { return offCaption_; }

  // Track frame (blue by default); the thumb is green when on and grey when off.
  void setFrameColor(const QColor& color);
  QColor frameColor() const { return frameColor_; }
  void setThumbColors(const QColor& on, const QColor& off);
  QColor thumbOnColor() const { return thumbOn_; }
  QColor thumbOffColor() const { return thumbOff_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void onToggled(bool checked);
  void finishAnimation();
  QRect trackRect() const;
  int trackHeight() const;

  QString onCaption_;
  QString offCaption_;
  QColor frameColor_;
  QColor thumbOn_;
  QColor thumbOff_;
  qreal position_ = 0.0; // 0 = off (thumb left), 1 = on (thumb right)
  bool userToggle_ = false;
  QVariantAnimation* animation_;
};

} // namespace vermilo
