// The two small widgets the card is built of: a bevelled panel and a label that can be clicked.
#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace authorcard {

// A filled rectangle with an optional outer and inner bevel and an optional caption,
// the space between the bevels being the border width.
class CardPanel : public QWidget {
  Q_OBJECT
public:
  enum class Bevel { None, Raised, Lowered };

  explicit CardPanel(QWidget* parent = nullptr);

  void setBevels(Bevel outer, Bevel inner);
  void setBorderWidth(int width);
  void setColour(const QColor& colour);
  QColor colour() const { return colour_; }
  void setCaption(const QString& caption, const QColor& textColour);
  QString caption() const { return caption_; }

  // The part inside both bevels and the border, where the panel's children go.
  QRect clientRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Bevel outer_ = Bevel::None;
  Bevel inner_ = Bevel::None;
  int borderWidth_ = 0;
  QColor colour_;
  QString caption_;
  QColor textColour_;
};

// A label that reports a left click, as a link does: pressed and released over it.
class ClickableLabel : public QLabel {
  Q_OBJECT
public:
  explicit ClickableLabel(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool pressed_ = false;
};

} // namespace authorcard
