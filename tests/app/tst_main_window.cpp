// The main window offscreen: start-up, the deferred load, keys, the panel and going back.
#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "entry/editor_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include "platform/widgets/date_picker.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using vermilo::TForm1;
using vermilo::test::ScriptedPrompts;

namespace {

// Status text the fixture reports once the deferred load has run; tests poll for it with
// QTRY_COMPARE because the load finishes after create() returns.
const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
// Fixed date given to the fixture's clock, so every date shown is predictable: the first choice
// reads 2026-12-14 and the second the day before, 2026-12-13.
const QDate kToday(2026, 12, 14);

// Starts the program's clock at kToday 07:45:10; passing false builds the program folder without
// its database file, as missingDatabase needs.
struct Fixture : vermilo::test::MainWindowFixture {
  explicit Fixture(bool withDatabase = true)
      : MainWindowFixture(QDateTime(kToday, QTime(7, 45, 10)), withDatabase) {}
  // Here the window is built without waiting: several tests look at the load as it runs.
  void start() { create(); }
};

// Runs `act` and tells what came up meanwhile: the title of a modal window (closed at once, so
// that a test cannot hang on it) or of a new top-level window; empty when nothing came.
QString windowOpenedBy(const std::function<void()>& act) {
  // Title found so far; once a modal's title is recorded, it wins over any new top-level window
  // found afterwards.
  QString opened;
  // Snapshot taken before `act`, so only windows that appear during it are reported.
  const QWidgetList before = QApplication::topLevelWidgets();
  QTimer watcher;
  // A zero-interval timer fires on every pass of any event loop, including the nested loop of a
  // modal exec() started inside `act`; closing the modal there lets `act` return.
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->windowTitle();
      modal->close();
    }
  });
  watcher.start();
  act();
  // Lets a non-modal window shown by `act` get its pending events, and lets the watcher fire at
  // least once before it stops.
  QCoreApplication::processEvents();
  watcher.stop();
  // A window counts only if it is new, visible and no modal was seen; with several, the first in
  // Qt's list is taken.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (!before.contains(top) && top->isVisible() && opened.isEmpty())
      opened = top->windowTitle();
  return opened;
}

// Reports the focus coming to `window`, as the desktop may, at the moment it is destroyed.
class FocusOnDestruction : public QObject {
public:
  // Parented to the window, so it is deleted by the window's QObject base destructor, after the
  // window's own members are already gone.
  FocusOnDestruction(QObject* parent, QWindow* window) : QObject(parent), window_(window) {}
  // The signal is emitted on the application object, so any handler the window connected to it
  // runs during that late stage of destruction.
  ~FocusOnDestruction() override { Q_EMIT qGuiApp->focusWindowChanged(window_); }

private:
  // Not owned; only passed along in the signal.
  QWindow* window_;
};

} // namespace

// Each slot builds its own Fixture, so no window, folder or prompt record carries over from one
// test to the next.
class TestMainWindow : public QObject {
  Q_OBJECT

private slots:
  void creationFillsTheChoices();
  void loadFillsHeaderSettingsAndYears();
  void escOnStartPageEndsTheProgram();
  void editorFromNavigationGoesBackWithEsc();
  void escByPage_data();
  void escByPage();
  void autoHideClosesAndReopensThePanel();
  void keysWaitWhileADropDownIsOpen_data();
  void keysWaitWhileADropDownIsOpen();
  void closedDialogRunsTheLoadAgain();
  void messageBoxIsNoActivation();
  void missingDatabase();
  void unreadableSettingsStopTheLoad();
  void creditLineFollowsTheMouse();
  void navigationButtons_data();
  void navigationButtons();
  void creditLineOpensTheAbout();
  void destroyedWhileTheFocusComesBack();
  void resizeSplitsTheResultsPage();
  void workingFolder_data();
  void workingFolder();
};

void TestMainWindow::creationFillsTheChoices() {
  Fixture f;
  f.start();
  QCOMPARE(f.form->windowTitle(), QStringLiteral("Glikaro 2.5 - MS JET"));
  QCOMPARE(f.form->minimumSize(), QSize(770, 530));
  auto* choices = f.child<QComboBox>("cmb_wyniki");
  // Ten choices; the first two carry dates derived from kToday, and the last one has none.
  QCOMPARE(choices->count(), 10);
  QCOMPARE(choices->itemText(0), QStringLiteral("Dzisiejszy dzień: 2026-12-14"));
  QCOMPARE(choices->itemText(1), QStringLiteral("Z wczoraj: 2026-12-13"));
  QCOMPARE(choices->itemText(9), QStringLiteral("Wyniki według pory dnia"));
  QCOMPARE(choices->currentIndex(), 0);
  // All five date pickers start on the clock's day.
  for (const char* name : {"Data_wyn", "Data1", "Data2", "Data_usun1", "Data_usun2"})
    QCOMPARE(f.child<vermilo::DatePicker>(name)->date(), kToday);
  // The clock's 07:45:10 is shown to the minute, with the seconds dropped.
  QCOMPARE(f.child<QLineEdit>("godz_wyn")->text(), QStringLiteral("07:45"));
  QCOMPARE(f.page(), 0);
  // Read before the load has finished: the navigation panel starts at its narrow 58 pixels.
  QCOMPARE(f.panelWidth(), 58);
  QTRY_COMPARE(f.status(), kLoaded);
}

void TestMainWindow::loadFillsHeaderSettingsAndYears() {
  Fixture f;
  vermilo::test::Measurement m;
  m.date = kToday;
  m.hour = QStringLiteral("07:30");
  m.result = 250;
  vermilo::test::Measurement old = m;
  old.date = QDate(2024, 3, 1);
  // One measurement today and one in 2024: the year list below gets one entry per year, two in
  // all.
  vermilo::test::addMeasurements(f.folder.databasePath(), {m, old});
  // Zapis=0 gives the et_zapis text checked below, Grupuj_dane=0 disables the Grupowanie1 action,
  // and lista_zamknieta=1 keeps the panel narrow after the load.
  f.setSettings(QStringLiteral("Zapis=0, Grupuj_dane=0, lista_zamknieta=1"));
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);

  // The header is built from today's 07:30 measurement.
  QCOMPARE(f.child<QLabel>("et_data")->text(),
           QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 07:30;  Pora dnia: Na czczo"));
  QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("250"));
  // 0x00A2127B: the initial diary's colour of high results.
  QCOMPARE(f.child<QLabel>("et_wynik")->palette().color(QPalette::WindowText),
           QColor(123, 31, 162));
  QCOMPARE(f.child<QLabel>("et_zapis")->text(), QStringLiteral("Tryb zapisu: Okrojony"));
  QCOMPARE(f.child<QComboBox>("cmb_pora")->itemText(0),
           QStringLiteral("NA CZCZO - PRZED ŚNIADANIEM"));
  QVERIFY(!f.form->findChild<QAction*>(QStringLiteral("Grupowanie1"))->isEnabled());
  QCOMPARE(f.panelWidth(), 58);
  auto* years = f.child<QComboBox>("cmb_rok");
  QCOMPARE(years->count(), 2);
  QCOMPARE(years->currentText(), QStringLiteral("2026"));
  // The load leaves no busy cursor behind.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestMainWindow::escOnStartPageEndsTheProgram() {
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // On the start page, Esc goes to the window itself.
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  QVERIFY(!f.form->isVisible());
  QVERIFY(f.prompts.calls().isEmpty()); // no question
}

void TestMainWindow::editorFromNavigationGoesBackWithEsc() {
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // The navigation button opens the editor on page 1.
  QTest::mouseClick(f.form->findChild<QWidget*>(QStringLiteral("btn_Nowe_badanie")),
                    Qt::LeftButton);
  QCOMPARE(f.page(), 1);
  // The hour field has the focus; the window still sees Esc first.
  auto* hour = f.child<QLineEdit>("godz_wyn");
  hour->setFocus();
  QTest::keyClick(hour, Qt::Key_Escape);
  QCOMPARE(f.page(), 0);
  QVERIFY(f.form->isVisible());
}

void TestMainWindow::escByPage_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("backTo");
  QTest::addColumn<int>("expected");
  QTest::newRow("results to search wizard") << 3 << QString() << 2;
  QTest::newRow("column view to results") << 4 << QString() << 3;
  QTest::newRow("editor opened from the list") << 1 << QStringLiteral("3") << 3;
  QTest::newRow("search wizard to start") << 2 << QString() << 0;
  QTest::newRow("deletion wizard to start") << 5 << QString() << 0;
}

void TestMainWindow::escByPage() {
  QFETCH(int, from);
  QFETCH(QString, backTo);
  QFETCH(int, expected);
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // The page is set directly, not through the window's navigation.
  f.child<QStackedWidget>("PC1")->setCurrentIndex(from);
  auto* editor = f.form->findChild<vermilo::EditorPage*>();
  auto state = editor->editingState();
  // Only the editor row sets a return page; the other rows use PageStart and still expect the page
  // their own starting page leads back to, 2, 3 or 0.
  state.returnPage = backTo.isEmpty() ? TForm1::PageStart : backTo.toInt();
  editor->setEditingState(state);
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  QCOMPARE(f.page(), expected);
  // Whatever page Esc leads to, the cofnij_do field ends empty.
  QVERIFY(f.child<QLineEdit>("cofnij_do")->text().isEmpty());
}

void TestMainWindow::autoHideClosesAndReopensThePanel() {
  Fixture f;
  // Auto-hide is on and the panel is left open, so the load widens the panel to 210 on the start
  // page.
  f.setSettings(QStringLiteral("auto_zwijanie=1, lista_zamknieta=0"));
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  QCOMPARE(f.panelWidth(), 210);
  auto* choices = f.child<QComboBox>("cmb_wyniki");
  // F2 sent to the choices combo still reaches the window and opens the editor, which narrows the
  // panel.
  QTest::keyClick(choices, Qt::Key_F2);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.panelWidth(), 58);
  // Back on the start page, the panel opens again.
  QTest::keyClick(f.child<QLineEdit>("godz_wyn"), Qt::Key_Escape);
  QCOMPARE(f.page(), 0);
  QCOMPARE(f.panelWidth(), 210);
  // F3 twice: the second press finds its page shown and changes nothing.
  QTest::keyClick(f.form.get(), Qt::Key_F3);
  QCOMPARE(f.page(), 2);
  QCOMPARE(f.panelWidth(), 58);
  f.form->findChild<QWidget*>(QStringLiteral("Image1"));
  // Clicking Image1 reopens the panel while page 2 stays shown.
  QTest::mouseClick(f.child<QLabel>("Image1"), Qt::LeftButton);
  QCOMPARE(f.panelWidth(), 210);
  QTest::keyClick(f.form.get(), Qt::Key_F3);
  QCOMPARE(f.panelWidth(), 210);
}

void TestMainWindow::keysWaitWhileADropDownIsOpen_data() {
  // On the search wizard, where its own F3 would change nothing anyway.
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("after");
  // Each row pairs a key with the page it must open once the drop-down list is closed: F2 the
  // editor, F4 page 5, Esc the start page.
  QTest::newRow("F2") << int(Qt::Key_F2) << 1;
  QTest::newRow("F4") << int(Qt::Key_F4) << 5;
  QTest::newRow("Esc") << int(Qt::Key_Escape) << 0;
}

void TestMainWindow::keysWaitWhileADropDownIsOpen() {
  QFETCH(int, key);
  QFETCH(int, after);
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // Starting from page 2 makes any page change visible.
  f.child<QStackedWidget>("PC1")->setCurrentIndex(2);
  auto* choices = f.child<QComboBox>("cmb_wyniki");
  choices->showPopup();
  // The popup may open only after pending events, so the test polls for it.
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  // While the popup is open, the key must neither switch pages nor close the window.
  QTest::keyClick(choices, static_cast<Qt::Key>(key));
  QCOMPARE(f.page(), 2);
  QVERIFY(f.form->isVisible());
  choices->hidePopup();
  // Polling again makes sure the popup is gone before the next key.
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  // Once the list is closed the same key is the window's again.
  QTest::keyClick(f.child<QComboBox>("cmb_rok"), static_cast<Qt::Key>(key));
  QCOMPARE(f.page(), after);
}

void TestMainWindow::closedDialogRunsTheLoadAgain() {
  Fixture f;
  vermilo::test::Measurement m;
  m.date = kToday;
  // One measurement today, so the year list holds a single year.
  vermilo::test::addMeasurements(f.folder.databasePath(), {m});
  f.start();
  // The window must be active first, so that its later return to focus is a real activation.
  QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
  QTRY_COMPARE(f.status(), kLoaded);
  // The default settings leave the panel open after the load.
  QCOMPARE(f.panelWidth(), 210);

  // What a dialog of the program would change; the status line is emptied as the settings
  // action does.
  f.setSettings(QStringLiteral("lista_zamknieta=1"));
  // Emptied so that the status can only read kLoaded again if the load runs a second time.
  f.child<QLabel>("et_laczenie")->clear();
  QWidget dialog(f.form.get(), Qt::Dialog);
  dialog.show();
  dialog.activateWindow();
  // Focus must reach the dialog before it closes; otherwise the window never loses its activation.
  QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
  dialog.close();
  // This return of focus is the activation that runs the deferred load again.
  f.form->activateWindow();
  QTRY_COMPARE(QGuiApplication::focusWindow(), f.form->windowHandle());
  QTRY_COMPARE(f.status(), kLoaded);
  // The second load read lista_zamknieta=1 from the file and closed the panel.
  QCOMPARE(f.panelWidth(), 58);
  QCOMPARE(f.child<QComboBox>("cmb_rok")->count(), 1); // not repeated by the second load
}

void TestMainWindow::messageBoxIsNoActivation() {
  Fixture f;
  f.start();
  QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
  QTRY_COMPARE(f.status(), kLoaded);
  auto* timer = f.form->findChild<QTimer*>(QStringLiteral("Timer1"));
  // Timer1 is idle once the first load is done.
  QVERIFY(!timer->isActive());

  // The box is on screen as the prompts show one.
  f.prompts.setPromptOpen(true);
  QMessageBox box(QMessageBox::Information, QStringLiteral("eGlikaro"), QStringLiteral("x"),
                  QMessageBox::Ok, f.form.get());
  box.show();
  box.activateWindow();
  // A dialog shares its parent's activation, so wait for the focus itself.
  QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
  box.close();
  f.prompts.setPromptOpen(false);
  f.form->activateWindow();
  QTRY_COMPARE(QGuiApplication::focusWindow(), f.form->windowHandle());
  // Focus coming back from the message box counts as no activation, so Timer1 stays idle.
  QVERIFY(!timer->isActive());
}

void TestMainWindow::missingDatabase() {
  // No database file in the program folder.
  Fixture f(false);
  f.start();
  const QString failure = QStringLiteral(
      "Błąd połączenia do bazy danych!\nSprawdź czy baza danych: [Vermilo_db.mdb] jest na dysku");
  // The failure appears only in the status line, in bold red, with no prompt.
  QTRY_COMPARE(f.status(), failure);
  auto* status = f.child<QLabel>("et_laczenie");
  QVERIFY(status->font().bold());
  QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::red));
  // The button panel is hidden and disabled, and the navigation panel stays narrow.
  auto* buttons = f.form->findChild<QWidget*>(QStringLiteral("Pnel_przyciskow"));
  QVERIFY(buttons->isHidden());
  QVERIFY(!buttons->isEnabled());
  QCOMPARE(f.panelWidth(), 58);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(f.prompts.calls().isEmpty());

  // F2 tries the connection again and shows the engine's own message.
  QTest::keyClick(f.form.get(), Qt::Key_F2);
  // Exactly one error message with a non-empty text; the page and the cursor are unchanged.
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Error));
  QVERIFY(!f.prompts.last().text.isEmpty());
  QCOMPARE(f.page(), 0);
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // The file comes back: the next activation loads, and the buttons stay hidden.
  QVERIFY(QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), f.folder.databasePath()));
  // The copy gets owner read and write, whatever permissions it took from its source.
  QFile::setPermissions(f.folder.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
  // Called directly instead of waiting for a real focus change.
  f.form->FormActivate();
  QTRY_COMPARE(f.status(), kLoaded);
  QVERIFY(buttons->isHidden());
  // Once loaded, the default settings open the panel, although the button panel stays hidden.
  QCOMPARE(f.panelWidth(), 210);
}

void TestMainWindow::unreadableSettingsStopTheLoad() {
  Fixture f;
  // With the settings table empty, the load stops at the settings step.
  vermilo::test::execOnFile(f.folder.databasePath(), QStringLiteral("DELETE FROM Ustawienia"));
  f.start();
  // The error message comes from the deferred load, hence the polling.
  QTRY_COMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Error));
  QVERIFY(!f.prompts.last().text.isEmpty());
  // The status still reads the settings step's text, and the date header keeps its placeholder
  // "-".
  QCOMPARE(f.status(), QStringLiteral("Odczyt ustawień..."));
  QCOMPARE(f.child<QLabel>("et_data")->text(), QStringLiteral("-"));
  // Neither the hourglass nor the moving bar stays behind.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // A QProgressBar with maximum 0 shows the busy animation; a positive maximum means it was reset.
  QVERIFY(f.form->findChild<QProgressBar*>(QStringLiteral("pasek"))->maximum() > 0);
}

void TestMainWindow::creditLineFollowsTheMouse() {
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  auto* credit = f.child<QLabel>("Label8");
  // The credit line is always italic; only the underline follows the mouse.
  QVERIFY(credit->font().italic());
  QVERIFY(!credit->font().underline());
  QTest::mouseMove(credit);
  QTRY_VERIFY(credit->font().underline());
  QVERIFY(credit->font().italic());
  // Moving onto Image4 takes the mouse off the credit line.
  QTest::mouseMove(f.child<QLabel>("Image4"));
  QTRY_VERIFY(!credit->font().underline());
  QVERIFY(credit->font().italic());
}

void TestMainWindow::navigationButtons_data() {
  // Each row names an action; its button carries the same name after "btn_".
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("new measurement") << "Nowe_badanie" << true;
  QTest::newRow("results") << "Wyniki_pocz" << true;
  QTest::newRow("deletion") << "Usun_wyniki" << true;
  QTest::newRow("settings") << "ustawienia" << true;
  QTest::newRow("close") << "Zamknij" << true;
  QTest::newRow("database dispatch") << "Wyslij_baze" << true;
  QTest::newRow("write test") << "Save_Test" << true;
  QTest::newRow("about") << "O_programie" << true;
  QTest::newRow("calculators") << "Obliczanie_WW" << true;
  QTest::newRow("dose table") << "Dawkowanie" << true;
}

void TestMainWindow::navigationButtons() {
  QFETCH(QString, name);
  QFETCH(bool, enabled);
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  auto* button = f.form->findChild<QAbstractButton*>(QStringLiteral("btn_") + name);
  auto* action = f.form->findChild<QAction*>(name);
  // Both the button and the action must exist for every row.
  QVERIFY(button != nullptr && action != nullptr);
  QCOMPARE(button->isEnabled(), enabled);
  QCOMPARE(action->isEnabled(), enabled);
  if (enabled)
    return;
  QCOMPARE(windowOpenedBy([&] { QTest::mouseClick(button, Qt::LeftButton); }), QString());
  QCOMPARE(windowOpenedBy([&] { action->trigger(); }), QString());
  QCOMPARE(f.page(), 0);
  QCOMPARE(f.status(), kLoaded);
  QVERIFY(f.prompts.calls().isEmpty());
}

void TestMainWindow::creditLineOpensTheAbout() {
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // Cleared so that only the prompts raised by the click are counted.
  f.prompts.clear();
  QTest::mouseClick(f.child<QLabel>("Label8"), Qt::LeftButton);
  // Clicking the credit line raises one dialog prompt, titled "O programie", and the window stays
  // open.
  QCOMPARE(f.prompts.calls().size(), 1);
  QCOMPARE(f.prompts.last().kind, ScriptedPrompts::Kind::Dialog);
  QCOMPARE(f.prompts.last().title, QStringLiteral("O programie"));
  QVERIFY(f.form->isVisible());
}

// Run under the address and undefined-behaviour checks: the window must not hear of focus
// changes once its parts are being destroyed.
void TestMainWindow::destroyedWhileTheFocusComesBack() {
  Fixture f;
  f.start();
  QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
  QTRY_COMPARE(f.status(), kLoaded);
  // Another window of the program takes the focus: its return would start the deferred load.
  QWidget other;
  other.show();
  other.activateWindow();
  // The window no longer has the focus, so focus coming back to it is what the late signal
  // reports.
  QTRY_COMPARE(QGuiApplication::focusWindow(), other.windowHandle());
  // Owned by the window, so it is deleted during the window's destruction below and emits
  // focusWindowChanged for the window's handle at that point.
  new FocusOnDestruction(f.form.get(), f.form->windowHandle());
  // There is nothing to compare: the test passes when this destruction completes.
  f.form.reset();
}

void TestMainWindow::workingFolder_data() {
  QTest::addColumn<bool>("existing");
  // The rows differ only in whether tmp_obj already exists, holding a saved report, before the
  // window starts.
  QTest::newRow("missing folder is created") << false;
  QTest::newRow("existing folder keeps its files") << true;
}

void TestMainWindow::workingFolder() {
  QFETCH(bool, existing);
  Fixture f;
  // tmp_obj lies inside the program folder.
  const QString folder = f.folder.filePath(QStringLiteral("tmp_obj"));
  const QString kept = folder + QStringLiteral("/report.htm");
  // The existing folder holds a file whose contents must survive start-up.
  if (existing) {
    QVERIFY(QDir().mkpath(folder));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html>zapisany raport</html>");
  }
  f.start();
  // Checked right after create(), before the load finishes, so the folder exists by then.
  QVERIFY(QFileInfo(folder).isDir());
  // Exports hold a person's measurements: a folder made here is the user's alone.
  if (!existing)
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
  if (existing) {
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes are unchanged.
    QCOMPARE(file.readAll(), QByteArray("<html>zapisany raport</html>"));
  }
  QTRY_COMPARE(f.status(), kLoaded);
}

void TestMainWindow::resizeSplitsTheResultsPage() {
  Fixture f;
  f.start();
  QTRY_COMPARE(f.status(), kLoaded);
  // Page 3, the results page, is shown before the resize.
  f.child<QStackedWidget>("PC1")->setCurrentIndex(3);
  // For height 700: (700 - 65) / 2 is 317 in integer division, 317 - 65 is 252, and 252 + 30 gives
  // 282 pixels.
  f.form->resize(1000, 700);
  // Half the page below the 65-pixel header, less the header, plus 30.
  QTRY_COMPARE(f.form->findChild<QWidget*>(QStringLiteral("Panel_gora"))->height(),
               (700 - 65) / 2 - 65 + 30);
}

// Creates the QApplication and runs each private slot, each _data slot feeding its test's rows.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
