// The author card window: caption bar, close box, body with the profile and links, shadows.
#pragma once

#include "authorcard/card_hover.h"
#include "authorcard/card_settings.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QToolButton;

namespace authorcard {

class CardPanel;
class CardShell;
class ClickableLabel;

class Form1 : public QWidget {
  Q_OBJECT
public:
  Form1(const CardSettings& settings, CardShell& shell, QWidget* parent = nullptr);

  // The outline the card cuts itself to: the visible direct children, in client coordinates.
  QRegion cardShape() const;
  HoverState hoverState() const { return hover_; }

  // Shadows, drawn first so that they lie under the panels they shadow.
  CardPanel* Panel4_S;
  CardPanel* Panel2_S;
  CardPanel* Panel1_S;
  // Caption bar and close box.
  CardPanel* Panel4;
  CardPanel* Panel3;
  CardPanel* Panel2;
  QToolButton* Zamknij;
  // Body.
  CardPanel* Panel1;
  QLabel* nameLine;
  QFrame* divider;
  QGroupBox* addressGroup;
  ClickableLabel* Label6;
  ClickableLabel* Label14;
  QGroupBox* telephoneGroup;
  QLabel* telephoneLine;
  CardPanel* pictureFrame1;
  ClickableLabel* Image1;
  CardPanel* pictureFrame2;
  ClickableLabel* Image2;
  QMenu* PopupMenu1;
  QAction* Zamknij1;

signals:
  // The program should end: "X", the menu item or Esc.
  void terminateRequested();
  // A drag of the card has begun, by the window system or by hand where it cannot.
  void dragStarted();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildCaptionBar();
  void buildBody();
  void FormActivate();
  void Label6Click();
  void Label14Click();
  void Image1Click();
  void Image2Click();
  void ZamknijClick();
  void Zamknij1Click();
  bool handleKey(QKeyEvent* event);
  bool handleDragPress(QMouseEvent* event);
  bool handleDragMove(QMouseEvent* event);
  void trackHover(QWidget* receiver, QMouseEvent* event);
  void setHoverState(const HoverState& state);
  void watchDescendants();

  CardSettings settings_;
  CardShell& shell_;
  HoverState hover_;
  QHash<const QWidget*, HoverSpot> hoverSpots_;
  bool manualDrag_ = false;
  QPoint dragGrip_;
};

} // namespace authorcard
