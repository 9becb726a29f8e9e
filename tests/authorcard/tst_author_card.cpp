// The author card: its outline, hover colours, links, dragging, menu and closing.
#include "authorcard/card_hover.h"
#include "authorcard/card_shape.h"
#include "authorcard/card_shell.h"
#include "authorcard/card_widgets.h"
#include "authorcard/form1.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace authorcard;

// These declarations let QTest columns and QFETCH carry HoverState and lists of HoverSpot.
Q_DECLARE_METATYPE(authorcard::HoverState)
Q_DECLARE_METATYPE(QList<authorcard::HoverSpot>)

namespace {

// Opening a target is replaced by appending it to `opened`. Link tests compare that list instead
// of launching anything.
class RecordingShell : public CardShell {
public:
  void open(const QString& target) override { opened << target; }
  QStringList opened;
};

// The settings are fixed, so the link rows can compare exact targets.
CardSettings testSettings() {
  CardSettings s = defaultCardSettings();
  s.email = QStringLiteral("autor@mail.example.net");
  s.authorPage = QStringLiteral("https://author.example.net/projekty/");
  s.toolMakerPage = QStringLiteral("https://maker.example.com/");
  return s;
}

// A shown card with a shell that records what it was asked to open.
struct Card {
  RecordingShell shell;
  // `shell` is declared before `form`, so it is built before the form receives it and destroyed
  // after the form.
  Form1 form{testSettings(), shell};

  Card() {
    form.show();
    // QVERIFY inside a constructor records a failure, but the Card is still built and the test
    // body carries on.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
  }
  // The form is not among its own children. A name equal to the form's objectName, such as "Form1"
  // in the key rows, therefore falls back to the form itself.
  template <typename T = QWidget> T* find(const QString& name) {
    auto* widget = form.findChild<T*>(name);
    if (!widget && name == form.objectName())
      widget = qobject_cast<T*>(&form);
    return widget;
  }
  // The event is sent straight to the form. The outline tests rely on the mask being recomputed
  // when this activation arrives.
  void activate() {
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activation);
  }
};

// The panels of the card as they are laid out, in client coordinates.
QRegion expectedOutline(bool withCloseShadow) {
  QRegion region;
  region += QRect(13, 12, 428, 24);  // Panel4_S
  region += QRect(11, 53, 470, 300); // Panel1_S
  region += QRect(1, 7, 432, 26);    // Panel4
  region += QRect(446, 8, 25, 22);   // Panel2
  region += QRect(5, 47, 468, 298);  // Panel1
  // Panel2_S belongs in the outline only when it was visible at the last activation.
  if (withCloseShadow)
    region += QRect(448, 12, 30, 24); // Panel2_S
  return region;
}

// Hovered text, marks and frames turn red; the resting link text is blue.
const QColor kRed(0xff, 0, 0);
const QColor kBlue(0, 0, 0xff);

} // namespace

class TestAuthorCard : public QObject {
  Q_OBJECT

private slots:
  void shapeOffset_data();
  void shapeOffset();
  void outlineIsUnionOfVisiblePanels();
  void panelShownLaterJoinsOutlineOnNextActivation();
  void hoverTable_data();
  void hoverTable();
  void hoverColoursFollowTheMouse();
  void links_data();
  void links();
  void pressOnPanels_data();
  void pressOnPanels();
  void leftDragMovesCardWithoutWindowSystemHelp();
  void keys_data();
  void keys();
  void closeButtonAndMenuItemEndTheProgram();
};

// Border is half the width difference and top is the rest of the height difference. Framed:
// (493-485)/2 = 4 and 383-356-4 = 23. Odd: (494-485)/2 rounds down to 4 and 384-356-4 = 24.
void TestAuthorCard::shapeOffset_data() {
  QTest::addColumn<QSize>("window");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<int>("border");
  QTest::addColumn<int>("top");
  QTest::newRow("frameless") << QSize(485, 356) << QSize(485, 356) << 0 << 0;
  QTest::newRow("framed") << QSize(493, 383) << QSize(485, 356) << 4 << 23;
  QTest::newRow("odd side border rounds down") << QSize(494, 384) << QSize(485, 356) << 4 << 24;
}

void TestAuthorCard::shapeOffset() {
  QFETCH(QSize, window);
  QFETCH(QSize, client);
  QFETCH(int, border);
  QFETCH(int, top);
  const ShapeOffset offset = authorcard::shapeOffset(window, client);
  QCOMPARE(offset.border, border);
  QCOMPARE(offset.top, top);
  // A panel rect is shifted by the border and top. In the framed row, (5, 47) becomes (9, 70).
  QCOMPARE(cardRegion({QRect(5, 47, 10, 10)}, offset), QRegion(5 + border, 47 + top, 10, 10));
}

void TestAuthorCard::outlineIsUnionOfVisiblePanels() {
  Card card;
  card.activate();
  QCOMPARE(card.form.mask(), expectedOutline(true));
  // Outside every panel the card is cut away; the shadows stay.
  QVERIFY(!card.form.mask().contains(QPoint(0, 0)));
  // (440, 40) is below Panel4, which ends at y 33, and Panel4_S, which ends at y 36. It is also
  // above Panel1, which starts at y 47.
  QVERIFY(!card.form.mask().contains(QPoint(440, 40)));
  // (478, 350) lies in Panel1_S (x 11–481, y 53–353) but outside Panel1, which ends at x 473 and y
  // 345.
  QVERIFY(card.form.mask().contains(QPoint(478, 350)));
}

void TestAuthorCard::panelShownLaterJoinsOutlineOnNextActivation() {
  Card card;
  card.find(QStringLiteral("Panel2_S"))->hide();
  card.activate();
  QCOMPARE(card.form.mask(), expectedOutline(false));

  card.find(QStringLiteral("Panel2_S"))->show();
  // Showing the panel alone leaves the mask as it was; only the next activation takes it in.
  QCOMPARE(card.form.mask(), expectedOutline(false));
  card.activate();
  QCOMPARE(card.form.mask(), expectedOutline(true));
}

// Each route is fed spot by spot through hoverOver from the resting state. Address group keeps
// only the close mark, body clears everything, and window clears only the close mark.
void TestAuthorCard::hoverTable_data() {
  QTest::addColumn<QList<HoverSpot>>("route");
  QTest::addColumn<HoverState>("expected");
  using S = HoverSpot;
  // The resting state is a default-constructed HoverState.
  const HoverState rest;
  HoverState s;

  s = rest;
  s.emailLink = Tint::Red;
  QTest::newRow("e-mail link") << QList<S>{S::EmailLink} << s;
  s = rest;
  s.pageLink = Tint::Red;
  QTest::newRow("page link after e-mail link") << QList<S>{S::EmailLink, S::PageLink} << s;
  QTest::newRow("e-mail group clears links and frames")
      << QList<S>{S::PageLink, S::Picture1, S::AddressGroup} << rest;
  s = rest;
  s.closeMark = Tint::Red;
  QTest::newRow("e-mail group leaves the close mark")
      << QList<S>{S::CloseButton, S::AddressGroup} << s;
  QTest::newRow("body clears everything")
      << QList<S>{S::EmailLink, S::Picture2, S::CloseShadow, S::Body} << rest;
  s = rest;
  s.pictureFrame1 = Tint::Red;
  QTest::newRow("first picture") << QList<S>{S::Picture2, S::Picture1} << s;
  s = rest;
  s.pictureFrame2 = Tint::Red;
  QTest::newRow("second picture") << QList<S>{S::Picture1, S::Picture2} << s;
  s = rest;
  s.closeMark = Tint::Red;
  QTest::newRow("close shadow") << QList<S>{S::CloseShadow} << s;
  s = rest;
  s.emailLink = Tint::Red;
  s.pictureFrame1 = Tint::Red;
  QTest::newRow("window clears only the close mark")
      << QList<S>{S::EmailLink, S::Picture1, S::CloseButton, S::Window} << s;
}

void TestAuthorCard::hoverTable() {
  QFETCH(QList<HoverSpot>, route);
  QFETCH(HoverState, expected);
  HoverState state;
  for (HoverSpot spot : route)
    state = hoverOver(state, spot);
  // States are compared whole with ==.
  QVERIFY(state == expected);
}

// Moves over the real widgets, where a move over a child also reaches its parents.
void TestAuthorCard::hoverColoursFollowTheMouse() {
  Card card;
  auto* label6 = card.find(QStringLiteral("Label6"));
  auto* label14 = card.find(QStringLiteral("Label14"));
  auto* frame1 = card.find<CardPanel>(QStringLiteral("pictureFrame1"));
  auto* frame2 = card.find<CardPanel>(QStringLiteral("pictureFrame2"));
  auto* close = card.find(QStringLiteral("Zamknij"));
  // The form's button colour is the resting colour of a picture frame.
  const QColor face = card.form.palette().color(QPalette::Button);
  const auto text = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
  const auto mark = [close] { return close->palette().color(QPalette::ButtonText); };

  QTest::mouseMove(label6, QPoint(5, 8));
  QCOMPARE(text(label6), kRed);
  QCOMPARE(text(label14), kBlue);

  QTest::mouseMove(label14, QPoint(5, 8));
  QCOMPARE(text(label6), kBlue);
  QCOMPARE(text(label14), kRed);

  QTest::mouseMove(card.find(QStringLiteral("Image1")), QPoint(20, 20));
  QCOMPARE(frame1->colour(), kRed);
  QCOMPARE(frame2->colour(), face);
  // The page link keeps its red when the mouse moves onto the first picture.
  QCOMPARE(text(label14), kRed);

  QTest::mouseMove(card.find(QStringLiteral("Image2")), QPoint(20, 20));
  QCOMPARE(frame1->colour(), face);
  QCOMPARE(frame2->colour(), kRed);

  QTest::mouseMove(close, QPoint(5, 5));
  QCOMPARE(mark(), kRed);

  // The e-mail group's own background, below the links.
  QTest::mouseMove(card.find(QStringLiteral("addressGroup")), QPoint(100, 60));
  QCOMPARE(text(label14), kBlue);
  QCOMPARE(frame2->colour(), face);
  // Over the address group, links and frames go back to rest but the close mark stays red.
  QCOMPARE(mark(), kRed);

  // In card coordinates, (28, 20) in Panel2_S is (476, 32). That is past Panel2, which ends at x
  // 471 and y 30, so only the shadow is under the mouse.
  QTest::mouseMove(card.find(QStringLiteral("Panel2_S")), QPoint(28, 20));
  QCOMPARE(mark(), kRed);
  QTest::mouseMove(label6, QPoint(5, 8));
  QCOMPARE(text(label6), kRed);
  // A line of the profile lies on the body.
  QTest::mouseMove(card.find(QStringLiteral("Panel1")), QPoint(40, 100));
  QCOMPARE(text(label6), kBlue);
  // Over the body, both the link and the close mark return to blue.
  QCOMPARE(mark(), kBlue);
}

void TestAuthorCard::links_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("marksEmailLink");
  QTest::newRow("e-mail") << "Label6"
                          << "mailto:autor@mail.example.net" << true;
  QTest::newRow("page") << "Label14"
                        << "https://author.example.net/projekty/" << true;
  QTest::newRow("first picture") << "Image1"
                                 << "https://author.example.net/projekty/" << true;
  QTest::newRow("second picture") << "Image2"
                                  << "https://maker.example.com/" << false;
}

void TestAuthorCard::links() {
  QFETCH(QString, link);
  QFETCH(QString, target);
  QFETCH(bool, marksEmailLink);
  Card card;
  QWidget* widget = card.find(link);
  QVERIFY(widget);

  // A right click must open nothing. The popup menu it may bring up is hidden, so the left click
  // below reaches the widget.
  QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(5, 5));
  QCOMPARE(card.shell.opened, QStringList());
  if (auto* menu = card.find<QMenu>(QStringLiteral("PopupMenu1")))
    menu->hide();

  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(card.shell.opened, QStringList{target});
  // The `marksEmailLink` column states whether the e-mail link is red after the left click.
  QCOMPARE(card.form.hoverState().emailLink == Tint::Red, marksEmailLink);
}

void TestAuthorCard::pressOnPanels_data() {
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<bool>("drags");
  QTest::addColumn<bool>("opensMenu");
  // Left presses on the caption and body start a drag, even on a profile line. A right press opens
  // the menu only on the body. The close box edge and the shadow do neither.
  QTest::newRow("caption, left") << "Panel3" << QPoint(200, 10) << Qt::LeftButton << true << false;
  QTest::newRow("body, left") << "Panel1" << QPoint(440, 250) << Qt::LeftButton << true << false;
  QTest::newRow("profile line, left")
      << "Panel1" << QPoint(40, 100) << Qt::LeftButton << true << false;
  QTest::newRow("caption, right") << "Panel3" << QPoint(200, 10) << Qt::RightButton << false
                                  << false;
  QTest::newRow("body, right") << "Panel1" << QPoint(440, 250) << Qt::RightButton << false << true;
  QTest::newRow("body, middle") << "Panel1" << QPoint(440, 250) << Qt::MiddleButton << false
                                << false;
  QTest::newRow("close box edge, left")
      << "Panel2" << QPoint(0, 0) << Qt::LeftButton << false << false;
  QTest::newRow("shadow, left") << "Panel1_S" << QPoint(468, 150) << Qt::LeftButton << false
                                << false;
}

void TestAuthorCard::pressOnPanels() {
  QFETCH(QString, panel);
  QFETCH(QPoint, at);
  QFETCH(Qt::MouseButton, button);
  QFETCH(bool, drags);
  QFETCH(bool, opensMenu);
  Card card;
  auto* menu = card.find<QMenu>(QStringLiteral("PopupMenu1"));
  QSignalSpy dragSpy(&card.form, &Form1::dragStarted);
  QSignalSpy menuSpy(menu, &QMenu::aboutToShow);

  // Through the window, as the window system delivers it, so a right press also asks for
  // the context menu.
  QWindow* window = card.form.windowHandle();
  // The form is the top-level window, so a point mapped into the form is also a point in the
  // window.
  const QPoint inWindow = card.find(panel)->mapTo(&card.form, at);
  QTest::mousePress(window, button, {}, inWindow);
  // Counts are taken while the button is still down, before the release.
  QCOMPARE(dragSpy.count(), drags ? 1 : 0);
  QCOMPARE(menuSpy.count(), opensMenu ? 1 : 0);
  QTest::mouseRelease(window, button, {}, inWindow);
  // The menu is hidden so it does not outlive the row.
  menu->hide();
}

// The offscreen platform has no window manager to move windows, so the card follows the mouse.
void TestAuthorCard::leftDragMovesCardWithoutWindowSystemHelp() {
  Card card;
  auto* caption = card.find(QStringLiteral("Panel3"));
  const QPoint start = card.form.pos();
  QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(100, 10));
  QTest::mouseMove(caption, QPoint(130, 30));
  // The move is (130-100, 30-10) = (30, 20). QTRY_COMPARE waits in case the card is moved after
  // the event.
  QTRY_COMPARE(card.form.pos(), start + QPoint(30, 20));
  QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(100, 10));

  // Once released, moving the mouse leaves the card where it is.
  const QPoint dropped = card.form.pos();
  QTest::mouseMove(caption, QPoint(10, 5));
  // After the release, a move that would otherwise pull the card to (-90, -5) from the press point
  // leaves it unmoved.
  QCOMPARE(card.form.pos(), dropped);
}

void TestAuthorCard::keys_data() {
  QTest::addColumn<QString>("receiver");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<bool>("ends");
  // Escape ends the program from the card, the close button or a link; Enter and a letter do not.
  // "Form1" resolves to the form through the fallback in find.
  QTest::newRow("Esc on the card") << "Form1" << Qt::Key_Escape << true;
  QTest::newRow("Esc on the close button") << "Zamknij" << Qt::Key_Escape << true;
  QTest::newRow("Esc on a link") << "Label6" << Qt::Key_Escape << true;
  QTest::newRow("Enter") << "Form1" << Qt::Key_Return << false;
  QTest::newRow("a letter") << "Panel1" << Qt::Key_X << false;
}

void TestAuthorCard::keys() {
  QFETCH(QString, receiver);
  QFETCH(Qt::Key, key);
  QFETCH(bool, ends);
  Card card;
  QSignalSpy ending(&card.form, &Form1::terminateRequested);
  QTest::keyClick(card.find(receiver), key);
  QCOMPARE(ending.count(), ends ? 1 : 0);
}

void TestAuthorCard::closeButtonAndMenuItemEndTheProgram() {
  Card card;
  QSignalSpy ending(&card.form, &Form1::terminateRequested);
  QTest::mouseClick(card.find(QStringLiteral("Zamknij")), Qt::LeftButton);
  QCOMPARE(ending.count(), 1);
  card.form.findChild<QAction*>(QStringLiteral("Zamknij1"))->trigger();
  // The same spy counts both requests, so the menu item takes the count from 1 to 2.
  QCOMPARE(ending.count(), 2);
}

QTEST_MAIN(TestAuthorCard)
#include "tst_author_card.moc"
