/*
 * Builds the frameless author card from panels at fixed positions and runs all of its interaction.
 * The constructor creates the shadows, caption bar, body and menu. Only then does it map widgets
 * to hover spots and filter every widget of the card's window, since both steps need those widgets
 * to exist. Keys, presses and moves from any part reach eventFilter. It turns Esc into
 * terminateRequested and a press on the caption or body into a drag, and passes other moves to
 * trackHover, whose result setHoverState paints onto the links, picture frames and close mark.
 * Clicks on links and pictures hand addresses to the CardShell, and the window cuts itself to the
 * union of its visible direct children on show and on each activation.
 */
#include "authorcard/form1.h"

#include "authorcard/card_pictures.h"
#include "authorcard/card_shape.h"
#include "authorcard/card_shell.h"
#include "authorcard/card_widgets.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace authorcard {

namespace {

// Fixed RGB values for the hover tints, the name's navy and the shadows' aqua, independent of the
// palette.
const QColor kRed(0xff, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xff);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kAqua(0x00, 0xff, 0xff);

CardPanel* makePanel(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* panel = new CardPanel(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  return panel;
}

CardPanel* makeShadow(QWidget* parent, const QString& name, const QRect& geometry) {
  CardPanel* shadow = makePanel(parent, name, geometry);
  shadow->setColour(kAqua);
  return shadow;
}

QLabel* makeLine(QWidget* parent, const QString& text, const QRect& geometry) {
  auto* line = new QLabel(text, parent);
  line->setGeometry(geometry);
  return line;
}

// Underline and a pointing cursor mark the label as a link; its text colour is left to
// setHoverState.
ClickableLabel* makeLink(QWidget* parent, const QString& name, const QString& text,
                         const QString& hint, const QRect& geometry) {
  auto* link = new ClickableLabel(parent);
  link->setObjectName(name);
  link->setText(text);
  link->setToolTip(hint);
  link->setGeometry(geometry);
  link->setCursor(Qt::PointingHandCursor);
  QFont font = link->font();
  font.setUnderline(true);
  link->setFont(font);
  return link;
}

// The picture takes the frame's client rectangle at the time of the call, so the frame's bevels
// and border must be set first; scaled contents stretch the pixmap to fit.
ClickableLabel* makePicture(CardPanel* frame, const QString& name, const QPixmap& pixmap) {
  auto* picture = new ClickableLabel(frame);
  picture->setObjectName(name);
  picture->setGeometry(frame->clientRect());
  picture->setScaledContents(true);
  picture->setPixmap(pixmap);
  picture->setCursor(Qt::PointingHandCursor);
  return picture;
}

// Skips setPalette when the role already has the colour, so hover updates on every mouse move
// change nothing while no tint changes.
void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  if (palette.color(role) == colour)
    return;
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

} // namespace

Form1::Form1(const CardSettings& settings, CardShell& shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), settings_(settings), shell_(shell) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("O autorze"));
  QFont cardFont = font();
  cardFont.setPixelSize(11);
  setFont(cardFont);
  setFixedSize(485, 356);

  // Each shadow sits down and right of its panel: the body Panel1 at (5,47) has Panel1_S at
  // (11,53), six pixels off on both axes.
  Panel4_S = makeShadow(this, QStringLiteral("Panel4_S"), QRect(13, 12, 428, 24));
  Panel2_S = makeShadow(this, QStringLiteral("Panel2_S"), QRect(448, 12, 30, 24));
  Panel1_S = makeShadow(this, QStringLiteral("Panel1_S"), QRect(11, 53, 470, 300));
  buildCaptionBar();
  buildBody();

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Zamknij1 = PopupMenu1->addAction(QStringLiteral("Zamknij"));
  Zamknij1->setObjectName(QStringLiteral("Zamknij1"));
  connect(Zamknij1, &QAction::triggered, this, &Form1::Zamknij1Click);
  Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Panel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Panel1->mapToGlobal(at)); });

  // trackHover takes the nearest listed ancestor, so unlisted widgets count for their container: a
  // move over telephoneGroup counts as Body, over Panel3 as Window.
  hoverSpots_ = {{Label6, HoverSpot::EmailLink},
                 {Label14, HoverSpot::PageLink},
                 {addressGroup, HoverSpot::AddressGroup},
                 {Panel1, HoverSpot::Body},
                 {Image1, HoverSpot::Picture1},
                 {Image2, HoverSpot::Picture2},
                 {Zamknij, HoverSpot::CloseButton},
                 {Panel2_S, HoverSpot::CloseShadow},
                 {this, HoverSpot::Window}};
  setHoverState(hover_);
  // Runs last because findChildren sees only widgets already made; a widget added after this call
  // gets no filter and no mouse tracking.
  watchDescendants();

  // Moving by the difference of the centres puts the card's centre, (242,177) in its 485×356
  // rectangle, on the centre of the screen's free area.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

void Form1::buildCaptionBar() {
  Panel4 = makePanel(this, QStringLiteral("Panel4"), QRect(1, 7, 432, 26));
  Panel4->setBevels(CardPanel::Bevel::Raised, CardPanel::Bevel::None);
  Panel4->setBorderWidth(2);
  // Panel3 fills Panel4's client area: the raised bevel (1) plus the border (2) inset it by 3,
  // giving 426×20 at (3,3).
  Panel3 = makePanel(Panel4, QStringLiteral("Panel3"), Panel4->clientRect());
  // The Active colour group is read once, so the bar keeps the highlight colour even while the
  // card is inactive.
  Panel3->setColour(palette().color(QPalette::Active, QPalette::Highlight));
  QFont bold = font();
  bold.setBold(true);
  Panel3->setFont(bold);
  Panel3->setCaption(QStringLiteral("O autorze"), Qt::white);

  Panel2 = makePanel(this, QStringLiteral("Panel2"), QRect(446, 8, 25, 22));
  Panel2->setBevels(CardPanel::Bevel::Raised, CardPanel::Bevel::None);
  Zamknij = new QToolButton(Panel2);
  Zamknij->setObjectName(QStringLiteral("Zamknij"));
  Zamknij->setGeometry(Panel2->clientRect());
  Zamknij->setText(QStringLiteral("X"));
  Zamknij->setToolTip(QStringLiteral("Zamknij"));
  Zamknij->setAutoRaise(true);
  Zamknij->setFocusPolicy(Qt::NoFocus);
  Zamknij->setFont(bold);
  connect(Zamknij, &QToolButton::clicked, this, &Form1::ZamknijClick);
}

void Form1::buildBody() {
  Panel1 = makePanel(this, QStringLiteral("Panel1"), QRect(5, 47, 468, 298));
  Panel1->setBevels(CardPanel::Bevel::Raised, CardPanel::Bevel::Lowered);
  Panel1->setColour(Qt::white);

  nameLine = makeLine(Panel1, settings_.authorName, QRect(10, 8, 448, 20));
  nameLine->setObjectName(QStringLiteral("nameLine"));
  QFont nameFont = nameLine->font();
  nameFont.setBold(true);
  nameFont.setPixelSize(13);
  nameLine->setFont(nameFont);
  setRoleColour(nameLine, QPalette::WindowText, kNavy);
  // The steps are fixed, so the lines above fit only while they end before the divider at y 72:
  // two lines take y 32 and 50, the second ending at 66.
  int y = 32;
  for (const QString& line : settings_.profileAbove) {
    makeLine(Panel1, line, QRect(10, y, 448, 16));
    y += 18;
  }
  divider = new QFrame(Panel1);
  divider->setObjectName(QStringLiteral("divider"));
  divider->setGeometry(8, 72, 452, 2);
  divider->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  y = 80;
  for (const QString& line : settings_.profileBelow) {
    makeLine(Panel1, line, QRect(10, y, 448, 16));
    y += 17;
  }

  addressGroup = new QGroupBox(QStringLiteral(" Adresy e-mail "), Panel1);
  addressGroup->setObjectName(QStringLiteral("addressGroup"));
  addressGroup->setGeometry(264, 136, 196, 64);
  Label6 = makeLink(addressGroup, QStringLiteral("Label6"), settings_.email,
                    QStringLiteral("Kontakt z autorem na ") + settings_.mailService,
                    QRect(12, 20, 176, 16));
  Label14 = makeLink(addressGroup, QStringLiteral("Label14"), QStringLiteral("Odwiedź stronę WWW"),
                     settings_.authorPageHint, QRect(12, 40, 176, 16));
  connect(Label6, &ClickableLabel::clicked, this, &Form1::Label6Click);
  connect(Label14, &ClickableLabel::clicked, this, &Form1::Label14Click);

  telephoneGroup = new QGroupBox(QStringLiteral(" Telefon "), Panel1);
  telephoneGroup->setObjectName(QStringLiteral("telephoneGroup"));
  telephoneGroup->setGeometry(8, 136, 248, 64);
  telephoneLine = makeLine(telephoneGroup, settings_.telephone, QRect(12, 28, 228, 16));
  telephoneLine->setObjectName(QStringLiteral("telephoneLine"));

  pictureFrame1 = makePanel(Panel1, QStringLiteral("pictureFrame1"), QRect(24, 208, 241, 81));
  pictureFrame2 = makePanel(Panel1, QStringLiteral("pictureFrame2"), QRect(272, 208, 145, 81));
  // Raised and lowered bevels plus border 2 inset each frame by 4 on every side, and this is set
  // before makePicture reads clientRect.
  for (CardPanel* frame : {pictureFrame1, pictureFrame2}) {
    frame->setBevels(CardPanel::Bevel::Raised, CardPanel::Bevel::Lowered);
    frame->setBorderWidth(2);
  }
  // The banner is painted at the size it is shown, 241×81 less 8 on each axis, so 233×73; the
  // badge gets 137×73.
  Image1 = makePicture(pictureFrame1, QStringLiteral("Image1"),
                       authorBanner(pictureFrame1->clientRect().size(), settings_.authorName));
  Image2 = makePicture(pictureFrame2, QStringLiteral("Image2"),
                       toolBadge(pictureFrame2->clientRect().size(), settings_.toolMakerCaption));
  connect(Image1, &ClickableLabel::clicked, this, &Form1::Image1Click);
  connect(Image2, &ClickableLabel::clicked, this, &Form1::Image2Click);
}

// Every widget of the card reports its keys and mouse moves here first, so Esc works
// wherever the focus is and the hover colours follow the mouse over any part of the card.
void Form1::watchDescendants() {
  QList<QWidget*> watched = findChildren<QWidget*>();
  watched.prepend(this);
  for (QWidget* widget : watched) {
    if (widget->window() != this)
      continue; // the pop-up menu handles its own keys
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
  }
}

QRegion Form1::cardShape() const {
  // Any point outside every child is cut away, such as the strip from y 36 to 47 between the
  // caption row and the body.
  QList<QRect> rects;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // isWindow drops the pop-up menu, a child object with its own window; a hidden child leaves a
    // hole.
    if (widget && !widget->isWindow() && widget->isVisibleTo(this))
      rects << widget->geometry();
  }
  // The window has no frame, so the window and its client area are the same rectangle and
  // the mask, which Qt takes in client coordinates, needs no border or title offset.
  return cardRegion(rects, shapeOffset(size(), size()));
}

void Form1::FormActivate() {
  setMask(cardShape());
  repaint();
}

bool Form1::event(QEvent* event) {
  // Qt's own handling runs first and its result is returned unchanged; the outline is cut after
  // activation has been processed.
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate)
    FormActivate();
  return handled;
}

// Without a window manager the card may never be activated; cut it on showing as well so it
// never appears as a plain rectangle.
void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setMask(cardShape());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
  case QEvent::KeyPress:
    return handleKey(static_cast<QKeyEvent*>(event));
  case QEvent::MouseButtonPress:
    // Only the caption and the body start a drag; presses on links, pictures and the close button
    // reach their own widgets.
    if (watched == Panel3 || watched == Panel1)
      return handleDragPress(static_cast<QMouseEvent*>(event));
    break;
  case QEvent::MouseMove: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (manualDrag_ && (watched == Panel3 || watched == Panel1))
      return handleDragMove(mouse);
    if (widget)
      trackHover(widget, mouse);
    break;
  }
  case QEvent::MouseButtonRelease:
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      manualDrag_ = false;
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

bool Form1::handleKey(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape)
    return false;
  event->accept();
  emit terminateRequested();
  // Returning true keeps Esc from reaching the focused widget, so it is not also passed up to
  // parents where this filter would see it again.
  return true;
}

bool Form1::handleDragPress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return false;
  // dragStarted goes out before either way of moving is tried, so listeners hear of every left
  // press on the caption or body.
  emit dragStarted();
  // The window system moves the card itself where it can; otherwise follow the mouse here.
  if (QWindow* window = windowHandle(); window && window->startSystemMove())
    return true;
  manualDrag_ = true;
  // The cursor's offset from the window's corner: a cursor at (300,200) with the card at (100,150)
  // gives (200,50), and a later move to (310,220) places the card at (110,170).
  dragGrip_ = event->globalPosition().toPoint() - pos();
  return true;
}

bool Form1::handleDragMove(QMouseEvent* event) {
  // With the left button no longer held, a missed release is taken as the end of the drag.
  if (!(event->buttons() & Qt::LeftButton)) {
    manualDrag_ = false;
    return false;
  }
  move(event->globalPosition().toPoint() - dragGrip_);
  return true;
}

// The spot is the innermost reacting widget under the mouse: a move over a plain line of text
// counts for the panel it lies on. The answer does not depend on which widget got the event,
// so it may run again as the event passes up to the parents.
void Form1::trackHover(QWidget* receiver, QMouseEvent* event) {
  // position() is in the receiver's coordinates, as childAt expects; childAt gives the deepest
  // widget there, or null over the receiver's own area.
  QWidget* under = receiver->childAt(event->position().toPoint());
  for (QWidget* widget = under ? under : receiver; widget; widget = widget->parentWidget()) {
    if (const auto spot = hoverSpots_.constFind(widget); spot != hoverSpots_.constEnd()) {
      // hoverOver gets the current state and the spot found; its result becomes the new state and
      // is painted at once.
      setHoverState(hoverOver(hover_, *spot));
      return;
    }
    if (widget == this)
      return;
  }
}

void Form1::setHoverState(const HoverState& state) {
  hover_ = state;
  const auto colour = [this](Tint tint) {
    switch (tint) {
    case Tint::Red:
      return kRed;
    case Tint::Blue:
      return kBlue;
    case Tint::ButtonFace:
      break;
    }
    return palette().color(QPalette::Button);
  };
  // Five targets take tints: both link texts, both picture frame fills and the close button's
  // mark.
  setRoleColour(Label6, QPalette::WindowText, colour(state.emailLink));
  setRoleColour(Label14, QPalette::WindowText, colour(state.pageLink));
  pictureFrame1->setColour(colour(state.pictureFrame1));
  pictureFrame2->setColour(colour(state.pictureFrame2));
  setRoleColour(Zamknij, QPalette::ButtonText, colour(state.closeMark));
}

void Form1::Label6Click() {
  HoverState state = hover_;
  state.emailLink = Tint::Red;
  setHoverState(state);
  shell_.open(QStringLiteral("mailto:") + settings_.email);
}

void Form1::Label14Click() {
  // The e-mail link is the one marked, as with a click on it.
  HoverState state = hover_;
  state.emailLink = Tint::Red;
  setHoverState(state);
  shell_.open(settings_.authorPage);
}

// The banner leads to the author's page, with the same marking of the e-mail link as Label14.
void Form1::Image1Click() { Label14Click(); }

void Form1::Image2Click() { shell_.open(settings_.toolMakerPage); }

// Both close paths only emit terminateRequested; ending the program is left to whatever is
// connected.
void Form1::ZamknijClick() { emit terminateRequested(); }

void Form1::Zamknij1Click() { emit terminateRequested(); }

} // namespace authorcard
