// The About window: its texts, its links through the shell and the colours under the mouse.
#include "tests/support/main_window_fixture.h"
#include "tests/support/tools_fixture.h"
#include "tools/about_texts.h"
#include "tools/about_window.h"
#include "tools/producer_contacts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

using vermilo::TF_About;
using vermilo::test::ScriptedPrompts;
using vermilo::test::ScriptedShell;
using vermilo::test::ToolsFixture;

namespace {

// The hover colours the producer-link rows expect: red under the mouse, blue otherwise.
const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);

// Reads the palette's WindowText colour, which the window changes when the mouse enters or leaves
// a link.
QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

} // namespace

// Each test builds its own ToolsFixture and window, so the scripted shell's recorded calls start
// empty every time.
class TestAboutWindow : public QObject {
  Q_OBJECT

private slots:
  // Rows pair a label's object name with its expected text. The contact rows come from
  // producerContacts() and the engine row from sqlite3_libversion() at run time, so they follow
  // what the build provides.
  void texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label9") << "Label9" << QStringLiteral("Elektroniczny");
    QTest::newRow("Label1") << "Label1" << QStringLiteral("GLIKARO");
    QTest::newRow("Label2") << "Label2" << QStringLiteral("Wersja: 2.5");
    QTest::newRow("et_wersja") << "et_wersja" << QStringLiteral("Kompilacja (build): 318");
    QTest::newRow("Label3") << "Label3"
                            << QStringLiteral("Aplikacja w łatwy sposób pozwala zapisywać wyniki "
                                              "pomiaru stężenia glukozy we krwi.");
    QTest::newRow("Label4")
        << "Label4"
        << QStringLiteral("W szybki i przyjazny sposób potrafi prezentować wyniki w postaci "
                          "listy, raportu jak i wykresu. Możliwość eksportu wyników do róznych "
                          "formatów: (TXT, HTML, XML, MS Word, MS Excel).");
    QTest::newRow("Label11") << "Label11" << QStringLiteral("Pobierz program: Glikaro");
    QTest::newRow("Label6") << "Label6" << QStringLiteral("Kontakt...");
    QTest::newRow("Label7") << "Label7" << vermilo::producerContacts().authorLine;
    QTest::newRow("et_www") << "et_www" << vermilo::producerContacts().webSite;
    QTest::newRow("et_mail") << "et_mail"
                             << QStringLiteral("e-mail: ") +
                                    vermilo::producerContacts().contactAddress;
    QTest::newRow("Label10") << "Label10" << vermilo::producerContacts().creditLine;
    // The engine and the platform this program really runs on.
    QTest::newRow("Label8") << "Label8"
                            << QStringLiteral("RDBS: SQLite ") +
                                   QLatin1String(sqlite3_libversion());
  }

  // A fresh window per row checks the title on every row. A missing label fails the QVERIFY before
  // its text is read.
  void texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    ToolsFixture f;
    TF_About window(f.services);
    QCOMPARE(window.windowTitle(), QStringLiteral("O programie"));
    auto* label = window.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
  }

  // The system name is checked against QSysInfo's name for the running system rather than a fixed
  // string, and the line must not contain the word Windows.
  void platformLineNamesTheSystem() {
    const QString line = vermilo::platformLine();
    QVERIFY(line.startsWith(QStringLiteral("Platforma ")));
    QVERIFY(line.contains(QSysInfo::prettyProductName()));
    QVERIFY(!line.contains(QStringLiteral("Windows")));
  }

  // Each link asks the desktop to open its address; the mail link carries the subject.
  void links_data() {
    // Image3 is the logo and opens the web site, as et_www does. The mail target is compared
    // exactly as the shell receives it, percent-encoded subject included.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    const vermilo::ProducerContacts c = vermilo::producerContacts();
    QTest::newRow("download page") << "Label11" << c.downloadPage;
    QTest::newRow("producer logo") << "Image3" << c.webSite;
    QTest::newRow("producer site") << "et_www" << c.webSite;
    QTest::newRow("contact mail")
        << "et_mail"
        << QStringLiteral("mailto:kontakt@vermilo.example.org?subject=Glikaro%20-%20dziennik%20"
                          "samokontroli%20dla%20diabetyk%C3%B3w");
  }

  // The window is shown so the click is delivered. The label must show the pointing hand, and one
  // click must record exactly one Open call with the row's target.
  void links() {
    QFETCH(QString, name);
    QFETCH(QString, target);
    ToolsFixture f;
    TF_About window(f.services);
    window.show();
    auto* label = window.findChild<QLabel*>(name);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(f.shell.calls().size(), 1);
    QCOMPARE(f.shell.calls().first().kind, ScriptedShell::Kind::Open);
    QCOMPARE(f.shell.calls().first().target, target);
  }

  // Only one producer link is red at a time, and none once the mouse crossed the background.
  void oneRedLinkAtATime_data() {
    // path lists the object names the mouse visits in order, with F_About standing for the window
    // itself. www and mail are the colours each link must end with.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QColor>("www");
    QTest::addColumn<QColor>("mail");
    QTest::newRow("over the address") << QStringList{"et_www"} << kRed << kBlue;
    QTest::newRow("over the mail") << QStringList{"et_mail"} << kBlue << kRed;
    QTest::newRow("address, then mail") << QStringList{"et_www", "et_mail"} << kBlue << kRed;
    QTest::newRow("mail, then address") << QStringList{"et_mail", "et_www"} << kRed << kBlue;
    QTest::newRow("mail, then the group") << QStringList{"et_mail", "GroupBox2"} << kBlue << kBlue;
    QTest::newRow("address, then the author") << QStringList{"et_www", "Label7"} << kBlue << kBlue;
    QTest::newRow("mail, then the logo") << QStringList{"et_mail", "Image3"} << kBlue << kBlue;
    QTest::newRow("address, then the window") << QStringList{"et_www", "F_About"} << kBlue << kBlue;
  }

  // Only the final colours are checked, after the whole path has been walked.
  void oneRedLinkAtATime() {
    QFETCH(QStringList, path);
    QFETCH(QColor, www);
    QFETCH(QColor, mail);
    ToolsFixture f;
    TF_About window(f.services);
    window.show();
    // The wait for exposure lets the synthetic mouse moves land on mapped widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString& name : path) {
      // findChild searches only children, so the window's own name is matched against objectName
      // first.
      QWidget* over = name == window.objectName() ? &window : window.findChild<QWidget*>(name);
      // A point of the widget that no child covers.
      QTest::mouseMove(over, name == QLatin1String("GroupBox2") || name == window.objectName()
                                 ? QPoint(over->width() - 3, over->height() - 3)
                                 : over->rect().center());
    }
    // QTRY_COMPARE retries while the event loop delivers the enter and leave events; the mail link
    // is then compared once.
    QTRY_COMPARE(textColor(window.findChild<QLabel*>(QStringLiteral("et_www"))), www);
    QCOMPARE(textColor(window.findChild<QLabel*>(QStringLiteral("et_mail"))), mail);
  }

  void downloadLinkTurnsRedUnderTheMouse() {
    ToolsFixture f;
    TF_About window(f.services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* link = window.findChild<QLabel*>(QStringLiteral("Label11"));
    // At rest the download link is navy, (0, 0, 128), not the blue of the producer links. Moving
    // on to Label3 must bring that navy back.
    QCOMPARE(textColor(link), QColor(0x00, 0x00, 0x80));
    QTest::mouseMove(link);
    QTRY_COMPARE(textColor(link), kRed);
    QTest::mouseMove(window.findChild<QLabel*>(QStringLiteral("Label3")));
    QTRY_COMPARE(textColor(link), QColor(0x00, 0x00, 0x80));
  }

  void okAndEscapeClose_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Esc") << true;
  }

  // Either way must leave the window hidden; the OK button is found by its object name.
  void okAndEscapeClose() {
    QFETCH(bool, escape);
    ToolsFixture f;
    TF_About window(f.services);
    window.show();
    if (escape)
      QTest::keyClick(&window, Qt::Key_Escape);
    else
      QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
  }

  // The navigation button and the start page's credit line open the same window, and either
  // way the start page's status line is empty.
  void openedFromBothPlaces_data() {
    QTest::addColumn<bool>("fromCredit");
    QTest::newRow("navigation button") << false;
    QTest::newRow("credit line") << true;
  }

  // The main window runs at the same morning as ToolsFixture. answerDialog stands in for running
  // the modal dialog: it records the title only when the dialog is a TF_About, records the status
  // line at that moment, then accepts.
  void openedFromBothPlaces() {
    QFETCH(bool, fromCredit);
    vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    f.start();
    QString shownTitle;
    // The status starts non-empty, so a dialog that is never shown fails the compare instead of
    // passing with an empty status.
    QString statusWhileShown = QStringLiteral("not shown");
    f.prompts.answerDialog([&](QDialog& dialog) {
      shownTitle = qobject_cast<TF_About*>(&dialog) != nullptr ? dialog.windowTitle() : QString();
      statusWhileShown = f.status();
      dialog.accept();
      return int(QDialog::Accepted);
    });
    // Label8 is the start page's credit line and btn_O_programie is the navigation button.
    if (fromCredit)
      QTest::mouseClick(f.child<QLabel>("Label8"), Qt::LeftButton);
    else
      QTest::mouseClick(f.child<QAbstractButton>("btn_O_programie"), Qt::LeftButton);
    // The status must be empty both while the window is up and after it has closed.
    QCOMPARE(shownTitle, QStringLiteral("O programie"));
    QCOMPARE(statusWhileShown, QString());
    QCOMPARE(f.status(), QString());
  }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
