// The settings dialog: checking its fields, storing the row and what the main window shows.
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/settings_update.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/widgets/toggle_switch.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

using vermilo::SettingsForm;
using vermilo::SettingsRefusal;
using vermilo::SettingsUpdate;
using vermilo::TF_Ustawienia;
using vermilo::TForm1;
using vermilo::ToggleSwitch;
using vermilo::test::ScriptedPrompts;

// Registers the enum with Qt's meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(SettingsRefusal::Field)

namespace {

// Status text after the deferred load, polled for once the dialog has closed.
const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();

// The settings row as stored in the file, by field name.
QVariantMap storedSettings(const QString& path) {
  QVariantMap row;
  {
    // A separate connection named "peek", opened with the SQLite driver, reads the file
    // independently of the program's own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    // If the file cannot be opened, the map stays empty.
    if (db.open()) {
      // The row the program reads: the first one, whatever its id.
      QSqlQuery query(QStringLiteral("SELECT * FROM Ustawienia ORDER BY rowid LIMIT 1"), db);
      // Field names become the keys, so two maps compare field by field.
      if (query.next())
        for (int i = 0; i < query.record().count(); ++i)
          row.insert(query.record().fieldName(i), query.value(i));
    }
  }
  // Removed only after the inner block ends: db and query are destroyed first, since removing a
  // connection still in use makes Qt warn.
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return row;
}

struct Fixture : vermilo::test::MainWindowFixture {
  // Same clock as the main window tests: 2026-12-14 07:45:10.
  Fixture() : MainWindowFixture(QDateTime(QDate(2026, 12, 14), QTime(7, 45, 10))) {}

  // This start waits for the active window and the finished load, so every dialog test begins from
  // loaded settings.
  void start() {
    create();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(status(), kLoaded);
  }

  // Opens the dialog through its action, lets `act` work on it while it is shown, and closes
  // it if `act` left it open. True when the dialog was still open after `act`.
  bool withDialog(const std::function<void(TF_Ustawienia&)>& act) {
    // Set inside the callback, which runs while the program is still waiting on the dialog.
    bool stayedOpen = false;
    bool came = false;
    // The callback runs when the program shows a dialog through the prompts; its return value is
    // handed back as the dialog's result.
    prompts.answerDialog([&](QDialog& shown) {
      // As on the desktop, the dialog has the focus before anyone works in it.
      std::ignore =
          QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == shown.windowHandle(); });
      auto* dialog = qobject_cast<TF_Ustawienia*>(&shown);
      // The dialog itself is the only prompt so far; what follows are the dialog's own.
      came = dialog != nullptr && prompts.calls().size() == 1 &&
             prompts.last().kind == ScriptedPrompts::Kind::Dialog &&
             prompts.last().title == QStringLiteral("Ustawienia");
      // Cleared so that, after withDialog, prompts.calls() holds only what the dialog itself
      // raised.
      prompts.clear();
      if (came) {
        act(*dialog);
        // Read before the cleanup below, which would hide the dialog anyway.
        stayedOpen = dialog->isVisible();
      }
      // A dialog left open is rejected, so the program's call returns.
      if (shown.isVisible())
        shown.reject();
      return shown.result();
    });
    // Runs the settings action, which shows the dialog through the prompts and so calls the
    // callback above.
    form->ustawieniaExecute();
    // QVERIFY returns from the enclosing function on failure, so it sits in a void lambda because
    // withDialog itself returns bool.
    [&] { QVERIFY(came); }();
    return stayedOpen;
  }
  // The deferred load that follows the dialog's closing, by the activation alone.
  void waitForLoad() { QTRY_COMPARE(status(), kLoaded); }
};

// Looks a child up by object name; null when there is none.
template <typename T> T* in(TF_Ustawienia& d, const char* name) {
  return d.findChild<T*>(QString::fromLatin1(name));
}

void click(TF_Ustawienia& d, const char* name) {
  QTest::mouseClick(in<QAbstractButton>(d, name), Qt::LeftButton);
}

} // namespace

class TestSettingsDialog : public QObject {
  Q_OBJECT

private slots:
  // The first three tests exercise only the preparation functions, without a window.
  void refusedFields_data();
  void refusedFields();
  void preparedRow();
  void coloursOffBlackUntilTheLoad();

  // From here on, the tests open the dialog on a running main window.
  void opensWithTheRecord();
  void emptyFieldsStoreNothing_data();
  void emptyFieldsStoreNothing();
  void coloursOffAndSave();
  void pickedColourIsStored();
  void simplifiedMode();
  void closedPanelAtSaveAndAfterLoads();
  void escapeClosesWithoutSaving();
  void failedStatementKeepsTheDialogOpen_data();
  void failedStatementKeepsTheDialogOpen();
};

void TestSettingsDialog::refusedFields_data() {
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<SettingsRefusal::Field>("field");
  QTest::addColumn<QString>("text");
  // Each field list gives the low level, the high level, the lower norm and the upper norm, in
  // that order.
  const QString low = QStringLiteral("Pole: Dolna granica poziomu... Musi być liczbą");
  QTest::newRow("low empty") << QStringList{"", "230", "80", "99"}
                             << SettingsRefusal::Field::LowLevel << low;
  // Blanks alone count as empty.
  QTest::newRow("low blanks") << QStringList{"  ", "230", "80", "99"}
                              << SettingsRefusal::Field::LowLevel << low;
  // With every field empty, the low level is the one reported.
  QTest::newRow("both thresholds empty: the low one first")
      << QStringList{"", "", "", ""} << SettingsRefusal::Field::LowLevel << low;
  QTest::newRow("high empty") << QStringList{"75", "", "80", "99"}
                              << SettingsRefusal::Field::HighLevel
                              << QStringLiteral("Pole: Górna granica poziomu... Musi być liczbą");
  QTest::newRow("norm lower empty")
      << QStringList{"75", "230", "", "99"} << SettingsRefusal::Field::NormLower
      << QStringLiteral("Pole: Dolna granica wyników w normie... Musi być liczbą");
  QTest::newRow("norm upper empty")
      << QStringList{"75", "230", "80", " "} << SettingsRefusal::Field::NormUpper
      << QStringLiteral("Pole: Górna granica wyników w normie... Musi być liczbą");
  // Eleven digits are refused with the same text as an empty field.
  QTest::newRow("too long for a number")
      << QStringList{"75", "99999999999", "80", "99"} << SettingsRefusal::Field::HighLevel
      << QStringLiteral("Pole: Górna granica poziomu... Musi być liczbą");
}

void TestSettingsDialog::refusedFields() {
  QFETCH(QStringList, fields);
  QFETCH(SettingsRefusal::Field, field);
  QFETCH(QString, text);
  SettingsForm form;
  form.lowLevel = fields[0];
  form.highLevel = fields[1];
  form.normLower = fields[2];
  form.normUpper = fields[3];
  // The result holds either a SettingsRefusal naming the bad field or a SettingsUpdate carrying
  // the row.
  const auto result = vermilo::prepareSettingsUpdate(form);
  QVERIFY(std::holds_alternative<SettingsRefusal>(result));
  QCOMPARE(std::get<SettingsRefusal>(result).field, field);
  QCOMPARE(std::get<SettingsRefusal>(result).text, text);
  // The title is the same for every refusal.
  QCOMPARE(SettingsRefusal::title(), QStringLiteral("Wpisz liczbę..."));
}

void TestSettingsDialog::preparedRow() {
  // In order: the four levels as typed, three colours, then five flags; " 70 " is trimmed to 70
  // below.
  SettingsForm form{QStringLiteral(" 70 "),
                    QStringLiteral("240"),
                    QStringLiteral("85"),
                    QStringLiteral("120"),
                    0x0000FF,
                    0x00FF00,
                    0xFF0000,
                    true,
                    false,
                    true,
                    false,
                    true};
  const auto result = vermilo::prepareSettingsUpdate(form);
  QVERIFY(std::holds_alternative<SettingsUpdate>(result));
  const vermilo::SettingsRecord& row = std::get<SettingsUpdate>(result).row;
  QCOMPARE(row.liczba_za_malo, 70);
  QCOMPARE(row.liczba_za_duzo, 240);
  QCOMPARE(row.Liczba_norma1, 85);
  QCOMPARE(row.Liczba_norma2, 120);
  QCOMPARE(row.Kolor_malo_krwi, 0x0000FF);
  QCOMPARE(row.Kolor_duzo_krwi, 0x00FF00);
  QCOMPARE(row.Kolor_norma_krwi, 0xFF0000);
  // The flags true, false, true, false, true give Pokazuj_kolory, auto_zwijanie, lista_zamknieta,
  // Grupuj_dane and Zapis the values 1, 0, 1, 0, 1.
  QCOMPARE(row.Pokazuj_kolory, 1);
  QCOMPARE(row.auto_zwijanie, 0);
  QCOMPARE(row.lista_zamknieta, 1);
  QCOMPARE(row.Grupuj_dane, 0);
  QCOMPARE(row.Zapis, 1);
  // The statement is the catalogue's, letter for letter.
  QCOMPARE(vermilo::settingsUpdateStatement(),
           QStringLiteral(
               "UPDATE Ustawienia SET Kolor_malo_krwi=:Kolor_malo_krwi,Kolor_duzo_krwi=:Kolor_"
               "duzo_krwi,liczba_za_malo=:liczba_za_malo,liczba_za_duzo=:liczba_za_duzo,Pokazuj_"
               "kolory=:Pokazuj_kolory,auto_zwijanie=:auto_zwijanie,lista_zamknieta=:lista_"
               "zamknieta,Grupuj_dane=:Grupuj_dane,Kolor_norma_krwi=:Kolor_norma_krwi,Liczba_"
               "norma1=:Liczba_norma1,Liczba_norma2=:Liczba_norma2,Zapis=:Zapis WHERE id=1;"));
}

void TestSettingsDialog::coloursOffBlackUntilTheLoad() {
  SettingsUpdate update;
  update.row.Kolor_malo_krwi = 1;
  update.row.Kolor_duzo_krwi = 2;
  update.row.Kolor_norma_krwi = 3;
  update.row.liczba_za_malo = 60;
  update.row.Pokazuj_kolory = 0;
  // With Pokazuj_kolory at 0, the record to show has its three colours at 0, while other fields
  // such as liczba_za_malo keep their values.
  const vermilo::SettingsRecord off = vermilo::recordAfterSave(update);
  QCOMPARE(off.Kolor_malo_krwi + off.Kolor_duzo_krwi + off.Kolor_norma_krwi, 0);
  QCOMPARE(off.liczba_za_malo, 60);
  update.row.Pokazuj_kolory = 1;
  // With the flag on, the colours pass through unchanged.
  const vermilo::SettingsRecord on = vermilo::recordAfterSave(update);
  QCOMPARE(on.Kolor_duzo_krwi, 2);
}

void TestSettingsDialog::opensWithTheRecord() {
  Fixture f;
  // Written to the file before start, so the dialog shows these values from the loaded record.
  vermilo::test::execOnFile(f.folder.databasePath(),
                            QStringLiteral("UPDATE Ustawienia SET liczba_za_malo=70, Zapis=0, "
                                           "Pokazuj_kolory=0, Grupuj_dane=0, Kolor_malo_krwi=255"));
  f.start();
  f.withDialog([](TF_Ustawienia& d) {
    // Fixed size of 458 by 623.
    QCOMPARE(d.size(), QSize(458, 623));
    // Everything fits at its natural size: nothing is squeezed or cut.
    QVERIFY(d.layout()->sizeHint().height() <= 623);
    QVERIFY(d.layout()->sizeHint().width() <= 458);
    QCOMPARE(d.windowTitle(), QStringLiteral("Ustawienia"));
    QCOMPARE(in<QLineEdit>(d, "edt_malo")->text(), QStringLiteral("70"));
    // Fields not set above come from the initial diary, here 99.
    QCOMPARE(in<QLineEdit>(d, "Liczba_norma2")->text(), QStringLiteral("99"));
    // Zapis=0 checks r_zap_okr and leaves et7 empty.
    QVERIFY(in<QRadioButton>(d, "r_zap_okr")->isChecked());
    QCOMPARE(in<QLabel>(d, "et1")->text(), QStringLiteral("  1) Na czczo - Przed śniadaniem"));
    QCOMPARE(in<QLabel>(d, "et3")->text(), QStringLiteral("  3) Przed kolacją"));
    QVERIFY(in<QLabel>(d, "et7")->text().isEmpty());
    auto* colours = in<ToggleSwitch>(d, "ch_pokazuj_kolory");
    QVERIFY(!colours->isChecked());
    QCOMPARE(colours->text(), QStringLiteral("Pokazuj kolory - NIE"));
    // With colours off, each sample is hidden and its change button disabled.
    QVERIFY(in<QFrame>(d, "box_malo")->isHidden());
    QVERIFY(!in<QPushButton>(d, "zmien_malo")->isEnabled());
    QCOMPARE(in<ToggleSwitch>(d, "ch_grupuj")->text(),
             QStringLiteral("Grupuj dane na liście wyników - NIE"));
    QCOMPARE(in<ToggleSwitch>(d, "ch_zwijanie")->text(),
             QStringLiteral("Autoukrywanie panelu nawigacyjnego - TAK"));
    // The hidden sample still holds the stored colour, 255.
    QCOMPARE(d.sampleColor(in<QFrame>(d, "box_malo")), 255);
    // The full mode fills all seven lines.
    click(d, "r_zap_full");
    QCOMPARE(in<QLabel>(d, "et7")->text(), QStringLiteral("  7) Noc"));
    QCOMPARE(in<QLabel>(d, "et2")->text(), QStringLiteral("  2) Po śniadaniu"));
    // Digits only; the field takes the tooltip colour while it has the focus.
    auto* low = in<QLineEdit>(d, "edt_malo");
    low->clear();
    // Letters and the comma are dropped as typed, leaving "85".
    QTest::keyClicks(low, QStringLiteral("8a,5"));
    QCOMPARE(low->text(), QStringLiteral("85"));
    low->setFocus();
    // Polled, because the colour follows the focus-in event.
    QTRY_COMPARE(low->palette().color(QPalette::Base), low->palette().color(QPalette::ToolTipBase));
  });
}

void TestSettingsDialog::emptyFieldsStoreNothing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::newRow("edt_malo") << QStringLiteral("edt_malo")
                            << QStringLiteral("Pole: Dolna granica poziomu... Musi być liczbą");
  QTest::newRow("edt_duzo") << QStringLiteral("edt_duzo")
                            << QStringLiteral("Pole: Górna granica poziomu... Musi być liczbą");
  QTest::newRow("Liczba_norma1") << QStringLiteral("Liczba_norma1")
                                 << QStringLiteral(
                                        "Pole: Dolna granica wyników w normie... Musi być liczbą");
  QTest::newRow("Liczba_norma2") << QStringLiteral("Liczba_norma2")
                                 << QStringLiteral(
                                        "Pole: Górna granica wyników w normie... Musi być liczbą");
}

void TestSettingsDialog::emptyFieldsStoreNothing() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  Fixture f;
  f.start();
  // Snapshot of the stored row, compared whole after the refusal.
  const QVariantMap before = storedSettings(f.folder.databasePath());
  const int navigation = f.panelWidth();
  const bool stayedOpen = f.withDialog([&](TF_Ustawienia& d) {
    // Changes that would show at once if anything were saved.
    click(d, "r_zap_okr");
    click(d, "ch_lista_zamknieta");
    auto* edit = d.findChild<QLineEdit*>(field);
    edit->clear();
    click(d, "Zapisz");
    // The refused field gets the focus back.
    QCOMPARE(d.focusWidget(), edit);
  });
  QVERIFY(stayedOpen);
  // Only one prompt remains, because withDialog dropped the dialog's own prompt, and it is the
  // refusal message with its information icon.
  QCOMPARE(f.prompts.calls().size(), 1);
  QCOMPARE(f.prompts.last().kind, ScriptedPrompts::Kind::Message);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Information));
  QCOMPARE(f.prompts.last().title, QStringLiteral("Wpisz liczbę..."));
  QCOMPARE(f.prompts.last().text, text);
  QCOMPARE(storedSettings(f.folder.databasePath()), before);
  // Neither the record nor the window changed: Zapis is still 1, the panel was not closed, and its
  // width is as before.
  QCOMPARE(f.diary->Ust.Zapis, 1);
  QCOMPARE(f.diary->Ust.lista_zamknieta, 0);
  QCOMPARE(f.child<QLabel>("et_zapis")->text(), QStringLiteral("Tryb zapisu: Rozszerzony - Pełny"));
  QCOMPARE(f.panelWidth(), navigation);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestSettingsDialog::coloursOffAndSave() {
  Fixture f;
  f.start();
  const QVariantMap before = storedSettings(f.folder.databasePath());
  f.withDialog([](TF_Ustawienia& d) {
    // Switching colours off hides all three samples and disables all three change buttons.
    click(d, "ch_pokazuj_kolory");
    for (const char* box : {"box_malo", "box_duzo", "Box_norma"})
      QVERIFY(in<QFrame>(d, box)->isHidden());
    for (const char* button : {"zmien_malo", "zmien_duzo", "zmien_norma"})
      QVERIFY(!in<QPushButton>(d, button)->isEnabled());
    click(d, "Zapisz");
  });
  const QVariantMap after = storedSettings(f.folder.databasePath());
  QCOMPARE(after.value(QStringLiteral("Pokazuj_kolory")).toInt(), 0);
  // The stored colours are the samples', only the record shows black until the load.
  for (const char* name : {"Kolor_malo_krwi", "Kolor_duzo_krwi", "Kolor_norma_krwi"})
    QCOMPARE(after.value(QString::fromLatin1(name)), before.value(QString::fromLatin1(name)));
  // Right after saving, the in-memory record shows the colours as 0.
  QCOMPARE(f.diary->Ust.Pokazuj_kolory, 0);
  QCOMPARE(f.diary->Ust.Kolor_malo_krwi, 0);
  QCOMPARE(f.diary->Ust.Kolor_norma_krwi, 0);
  // The load then reads the stored colours back from the file.
  f.waitForLoad();
  QCOMPARE(f.diary->Ust.Kolor_malo_krwi, before.value(QStringLiteral("Kolor_malo_krwi")).toInt());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestSettingsDialog::pickedColourIsStored() {
  Fixture f;
  f.start();
  const QVariantMap before = storedSettings(f.folder.databasePath());
  // Queued answers for the colour dialog, used in order: the first pick gets QColor(1, 2, 3), and
  // the second is cancelled.
  f.prompts.answerColor(QColor(1, 2, 3));
  f.prompts.answerColor(std::nullopt);
  f.withDialog([](TF_Ustawienia& d) {
    click(d, "zmien_malo");
    click(d, "zmien_norma"); // cancelled: the sample keeps its colour
    // The sample packs red in the lowest byte: 1 | 2 << 8 | 3 << 16 gives 0x030201.
    QCOMPARE(d.sampleColor(in<QFrame>(d, "box_malo")), 0x030201);
    // keyClicks appends to the stored 99, so the field reads 995.
    QTest::keyClicks(in<QLineEdit>(d, "Liczba_norma2"), QStringLiteral("5"));
    click(d, "Zapisz");
  });
  const QVariantMap after = storedSettings(f.folder.databasePath());
  QCOMPARE(after.value(QStringLiteral("Kolor_malo_krwi")).toInt(), 0x030201);
  // The cancelled pick leaves the norm colour as it was stored before.
  QCOMPARE(after.value(QStringLiteral("Kolor_norma_krwi")),
           before.value(QStringLiteral("Kolor_norma_krwi")));
  QCOMPARE(after.value(QStringLiteral("Liczba_norma2")).toInt(), 995);
  QCOMPARE(f.diary->Ust.Liczba_norma2, 995);
  QCOMPARE(f.diary->Ust.Kolor_malo_krwi, 0x030201);
}

void TestSettingsDialog::simplifiedMode() {
  Fixture f;
  f.start();
  f.withDialog([](TF_Ustawienia& d) {
    click(d, "r_zap_okr");
    QCOMPARE(in<QLabel>(d, "et2")->text(), QStringLiteral("  2) Przed obiadem"));
    QVERIFY(in<QLabel>(d, "et4")->text().isEmpty());
    click(d, "Zapisz");
  });
  // Right after saving, the label reads "Uproszczony"; once the load has run, it reads "Okrojony".
  QCOMPARE(f.child<QLabel>("et_zapis")->text(), QStringLiteral("Tryb zapisu: Uproszczony"));
  QCOMPARE(f.diary->Ust.Zapis, 0);
  QCOMPARE(storedSettings(f.folder.databasePath()).value(QStringLiteral("Zapis")).toInt(), 0);
  f.waitForLoad();
  QCOMPARE(f.child<QLabel>("et_zapis")->text(), QStringLiteral("Tryb zapisu: Okrojony"));
  QCOMPARE(f.child<QComboBox>("cmb_pora")->itemText(0),
           QStringLiteral("NA CZCZO - PRZED ŚNIADANIEM"));
}

void TestSettingsDialog::closedPanelAtSaveAndAfterLoads() {
  Fixture f;
  f.start();
  // The default settings leave the panel open.
  QCOMPARE(f.panelWidth(), 210);
  f.withDialog([](TF_Ustawienia& d) {
    // Closes the panel, switches grouping, then saves.
    click(d, "ch_lista_zamknieta");
    QCOMPARE(in<ToggleSwitch>(d, "ch_lista_zamknieta")->text(),
             QStringLiteral("Panel nawigacyjny zamknięty - TAK"));
    click(d, "ch_grupuj");
    click(d, "Zapisz");
  });
  // Applied at once on save: the panel closes and Grupowanie1 is disabled.
  QCOMPARE(f.panelWidth(), 58);
  QVERIFY(!f.form->findChild<QAction*>(QStringLiteral("Grupowanie1"))->isEnabled());
  QCOMPARE(f.diary->Ust.lista_zamknieta, 1);
  f.waitForLoad();
  QCOMPARE(f.panelWidth(), 58);
  // The panel opened by hand closes again at the next load.
  f.form->openNavigation();
  f.withDialog([](TF_Ustawienia& d) { click(d, "Anuluj"); });
  f.waitForLoad();
  QCOMPARE(f.panelWidth(), 58);
}

void TestSettingsDialog::escapeClosesWithoutSaving() {
  Fixture f;
  f.start();
  const QVariantMap before = storedSettings(f.folder.databasePath());
  const bool stayedOpen = f.withDialog([](TF_Ustawienia& d) {
    // Typed but never saved.
    in<QLineEdit>(d, "edt_malo")->setText(QStringLiteral("60"));
    QTest::keyClick(in<QLineEdit>(d, "edt_malo"), Qt::Key_Escape);
  });
  QVERIFY(!stayedOpen);
  QCOMPARE(storedSettings(f.folder.databasePath()), before);
  // Still the initial diary's 75, and no prompt asked about the unsaved change.
  QCOMPARE(f.diary->Ust.liczba_za_malo, 75);
  QVERIFY(f.prompts.calls().isEmpty());
}

void TestSettingsDialog::failedStatementKeepsTheDialogOpen_data() {
  QTest::addColumn<QString>("cause");
  QTest::newRow("connection closed") << "closed";
  // Another program gives the row another id after the load (a diary holding such a row is
  // refused at start): the save addresses id 1 and changes no row.
  QTest::newRow("settings row is not id 1") << "other id";
}

void TestSettingsDialog::failedStatementKeepsTheDialogOpen() {
  QFETCH(QString, cause);
  Fixture f;
  f.start();
  if (cause == QLatin1String("other id"))
    f.setSettings(QStringLiteral("id=2"));
  const QVariantMap before = storedSettings(f.folder.databasePath());
  QVERIFY(!before.isEmpty());
  // Closing Polacz makes the update statement fail.
  if (cause == QLatin1String("closed"))
    f.diary->Polacz.close();
  const bool stayedOpen = f.withDialog([](TF_Ustawienia& d) {
    click(d, "r_zap_okr");
    in<QLineEdit>(d, "edt_malo")->setText(QStringLiteral("60"));
    click(d, "Zapisz");
  });
  // After a failed statement the dialog stays open, with one error message and no busy cursor
  // left.
  QVERIFY(stayedOpen);
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Error));
  QVERIFY(!f.prompts.last().text.isEmpty());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The mode was applied before the statement ran; the levels were not.
  QCOMPARE(f.diary->Ust.Zapis, 0);
  QCOMPARE(f.diary->Ust.liczba_za_malo, 75);
  // In both cases the file keeps its previous row.
  QCOMPARE(storedSettings(f.folder.databasePath()), before);
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
