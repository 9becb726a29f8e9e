// The dose table window: loading, editing a dose, its checks, Esc and export; and the whole way
// from a dose set here to the editor's suggestion.
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "platform/printing/printing.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/window_fixture.h"
#include "tools/dose_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using vermilo::ListTable;
using vermilo::TF_Dawkowanie;
using vermilo::test::ScriptedPrompts;

namespace {

// This is the exact message text the window shows when a typed dose is refused. savingADose
// compares against it word for word.
const QString kRefusal = QStringLiteral("Pole: Jednostek insuliny jest błędne. Oczekuje się "
                                        "liczby całkowitej lub rzeczywistej np. 3,5");
// A fixed clock time is passed to both fixtures, so nothing depends on the real time.
const QDateTime kNow(QDate(2026, 12, 14), QTime(7, 45, 10));

// The doses as stored, in the order of the rows' keys.
QList<double> storedDoses(const QString& path) {
  QList<double> doses;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery query(QStringLiteral("SELECT Dawka FROM Dawkowanie ORDER BY id"), db);
      while (query.next())
        doses.append(query.value(0).toDouble());
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return doses;
}

// Returns the bounds of the first row whose Krew matches exactly, as qlonglong or NULL values. It
// returns an empty list when no row matches or the file cannot be opened. The Krew value is bound,
// so quotes in it need no escaping.
QVariantList storedBounds(const QString& path, const QString& krew) {
  QVariantList bounds;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery query(db);
      query.prepare(QStringLiteral("SELECT Liczba_od, Liczba_do FROM Dawkowanie WHERE Krew=?"));
      query.addBindValue(krew);
      if (query.exec() && query.next())
        bounds << query.value(0) << query.value(1);
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return bounds;
}

// The window on its own, over a fresh diary.
struct Fixture : vermilo::test::WindowFixture {
  // Opens the diary's connection before any window is built over it.
  Fixture() : WindowFixture(kNow) { diary.Polacz.open(); }

  // Shows the window; it reads the table once it is active.
  void open() {
    // Each call builds a new window. The unique_ptr destroys any earlier one, so calling open
    // twice is a fresh load and not a reload of the same window.
    window = std::make_unique<TF_Dawkowanie>(services, diary);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The table is read only after activation, so this polls the event loop until the results page
    // is current.
    QTRY_COMPARE(pages()->currentWidget()->objectName(), QStringLiteral("A_Wyniki"));
  }
  // qFatal stops the whole run when a control name is missing. Without it, a null pointer would
  // crash later with less context.
  template <typename T> T* child(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
      qFatal("no control %s", name);
    return found;
  }
  QStackedWidget* pages() const { return child<QStackedWidget>("PC1"); }
  QTableWidget* list() const { return child<QTableWidget>("Lista"); }
  QLineEdit* dose() const { return child<QLineEdit>("Ilosc"); }
  QWidget* editPanel() const { return child<QWidget>("Panel_gora"); }
  QString cell(int row, int column) const { return list()->item(row, column)->text(); }
  // Selects a row and opens it for editing with the tool bar's "Edytuj".
  void edit(int row) {
    list()->selectRow(row);
    QTest::mouseClick(child<QToolButton>("edytuj"), Qt::LeftButton);
  }
  // Clearing and then using keyClicks sends the text through the line edit's key handling, just as
  // typing would.
  void type(const QString& text) {
    dose()->clear();
    QTest::keyClicks(dose(), text);
  }
  void save() { QTest::mouseClick(child<QPushButton>("Zapisz"), Qt::LeftButton); }
  QString path() const { return folder.databasePath(); }

  std::unique_ptr<TF_Dawkowanie> window;
};

} // namespace

class TestDoseWindow : public QObject {
  Q_OBJECT

private slots:
  // A window that has been built but never shown stays on A_Pocz with the busy cursor set.
  // Destroying it must remove that cursor. After a real open there are eleven rows. Column 1 holds
  // the band, column 2 the middle and column 3 the dose. Column 0, the id, is only 1 wide.
  void loadsTheDefaultBands() {
    Fixture f;
    f.window = std::make_unique<TF_Dawkowanie>(f.services, f.diary);
    // Until the table is read: the waiting page and the hourglass.
    QCOMPARE(f.pages()->currentWidget()->objectName(), QStringLiteral("A_Pocz"));
    QVERIFY(QApplication::overrideCursor() != nullptr);
    f.window.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    f.open();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(f.list()->rowCount(), 11);
    QCOMPARE(f.cell(0, 1), QStringLiteral("od: 80 do: 99"));
    QCOMPARE(f.cell(0, 2), QStringLiteral("89"));
    QCOMPARE(f.cell(0, 3), QStringLiteral("0"));
    QCOMPARE(f.cell(10, 1), QStringLiteral("od: 326 do: 350"));
    QCOMPARE(f.cell(10, 2), QStringLiteral("338"));
    QCOMPARE(f.list()->columnWidth(0), 1);
    QVERIFY(!f.editPanel()->isVisible());

    // A second opening adds nothing.
    f.open();
    QCOMPARE(f.list()->rowCount(), 11);
    // Opening a second window over the same diary must not insert the defaults again, either in
    // the list or in the file.
    QCOMPARE(vermilo::test::rowCount(f.path(), QStringLiteral("Dawkowanie")), 11);
  }

  // Editing disables the list and the tool bar and puts focus in the dose field. "poziom" shows
  // the full Krew text with the middle in brackets.
  void editingLocksTheList() {
    Fixture f;
    f.open();
    f.edit(1);
    QVERIFY(f.editPanel()->isVisible());
    QVERIFY(!f.list()->isEnabled());
    QVERIFY(!f.child<QToolBar>("ToolBar1")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.dose());
    QCOMPARE(f.child<QLineEdit>("poziom")->text(), QStringLiteral("od: 100 do: 124 (112)"));
    QCOMPARE(f.dose()->text(), QStringLiteral("0"));
  }

  // With no current row, "Edytuj" must leave the panel closed.
  void noRowNoEdit() {
    Fixture f;
    f.open();
    f.list()->clearSelection();
    f.list()->setCurrentItem(nullptr);
    QTest::mouseClick(f.child<QToolButton>("edytuj"), Qt::LeftButton);
    QVERIFY(!f.editPanel()->isVisible());
  }

  // Return on the focused list opens the selected row, here row 4, the 175..199 band.
  void enterAndDoubleClickEditToo() {
    Fixture f;
    f.open();
    f.list()->selectRow(4);
    f.list()->setFocus();
    QTest::keyClick(f.list(), Qt::Key_Return);
    QVERIFY(f.editPanel()->isVisible());
    QCOMPARE(f.child<QLineEdit>("poziom")->text(), QStringLiteral("od: 175 do: 199 (187)"));
  }

  // "3.5" saved with Zapisz is accepted, because clicking moves focus and the point becomes a
  // comma on leaving. Enter keeps focus, so "3.5" reaches the check as it is and is refused. The
  // list shows the text as typed ("3,50") while the value stored is 3.5.
  void savingADose_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("3.5 and Zapisz") << "3.5" << false << false << 3.5 << "3,5";
    QTest::newRow("3.5 and Enter") << "3.5" << true << true << 0.0 << "0";
    QTest::newRow("3,5 and Enter") << "3,5" << true << false << 3.5 << "3,5";
    QTest::newRow("3,50 shows as typed") << "3,50" << false << false << 3.5 << "3,50";
    QTest::newRow("whole") << "4" << true << false << 4.0 << "4";
    QTest::newRow("empty") << "" << false << true << 0.0 << "0";
    QTest::newRow("letters") << "abc" << false << true << 0.0 << "0";
    QTest::newRow("below 0") << "-2" << false << true << 0.0 << "0";
    QTest::newRow("twenty-two digits") << "1000000000000000000000" << true << true << 0.0 << "0";
    QTest::newRow("above the most") << "999,5" << false << true << 0.0 << "0";
    QTest::newRow("the most") << "999" << true << false << 999.0 << "999";
    QTest::newRow("hundredths") << "0,25" << false << false << 0.25 << "0,25";
    QTest::newRow("thousandths") << "2,125" << true << true << 0.0 << "0";
  }
  void savingADose() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(bool, refused);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    Fixture f;
    f.open();
    f.edit(1);
    f.type(typed);
    if (byEnter)
      QTest::keyClick(f.dose(), Qt::Key_Return);
    else
      f.save();
    // Row 1 is the 100..124 band. A refused save leaves its stored 0 and shown "0" unchanged.
    QCOMPARE(storedDoses(f.path()).at(1), stored);
    QCOMPARE(f.cell(1, 3), shown);
    QCOMPARE(f.editPanel()->isVisible(), refused);
    const QList<ScriptedPrompts::Call> windows =
        f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
    // Exactly one message window appears for a refusal and none for an accepted dose. After a
    // refusal, focus goes back to the dose field and the panel stays open.
    QCOMPARE(windows.size(), refused ? 1 : 0);
    if (refused) {
      QCOMPARE(windows.first().title, QStringLiteral("Błędny wynik..."));
      QCOMPARE(windows.first().text, kRefusal);
      QCOMPARE(windows.first().detail, 1);
      QCOMPARE(QApplication::focusWidget(), f.dose());
    } else {
      QVERIFY(f.list()->isEnabled());
    }
    // The busy cursor must be gone on both paths.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The cell keeps the typed "3,50" until Laduj_dawki reads the table again and formats the stored
  // 3.5 as "3,5".
  void theNextLoadShowsTheStoredDose() {
    Fixture f;
    f.open();
    f.edit(1);
    f.type(QStringLiteral("3,50"));
    f.save();
    QCOMPARE(f.cell(1, 3), QStringLiteral("3,50"));
    f.window->Laduj_dawki();
    QCOMPARE(f.cell(1, 3), QStringLiteral("3,5"));
  }

  // Moving focus away from the field is enough to turn the point into a comma. No save is needed.
  void pointBecomesCommaOnLeaving() {
    Fixture f;
    f.open();
    f.edit(1);
    f.type(QStringLiteral("1.25"));
    QCOMPARE(f.dose()->text(), QStringLiteral("1.25"));
    f.child<QPushButton>("anuluj")->setFocus();
    QCOMPARE(f.dose()->text(), QStringLiteral("1,25"));
  }

  // Cancel closes the panel, unlocks the list and stores nothing. It also clears the "id" and
  // "Item" fields.
  void cancelWritesNothing() {
    Fixture f;
    f.open();
    f.edit(2);
    f.type(QStringLiteral("7"));
    QTest::mouseClick(f.child<QPushButton>("anuluj"), Qt::LeftButton);
    QVERIFY(!f.editPanel()->isVisible());
    QVERIFY(f.list()->isEnabled());
    QCOMPARE(f.cell(2, 3), QStringLiteral("0"));
    QCOMPARE(storedDoses(f.path()).at(2), 0.0);
    QVERIFY(f.child<QLineEdit>("id")->text().isEmpty());
    QVERIFY(f.child<QLineEdit>("Item")->text().isEmpty());
  }

  // The first Esc, in the dose field, only closes the edit panel. The second, on the list, hides
  // the window.
  void escCancelsThenCloses() {
    Fixture f;
    f.open();
    f.edit(3);
    QTest::keyClick(f.dose(), Qt::Key_Escape);
    QVERIFY(!f.editPanel()->isVisible());
    QVERIFY(f.window->isVisible());
    QTest::keyClick(f.list(), Qt::Key_Escape);
    QVERIFY(!f.window->isVisible());
  }

  // The exported row carries the cell text as shown. That is "3,50" as typed, because the list was
  // not reloaded after the save. The id column goes along but is hidden, and the middle and dose
  // columns are centred. Exporting shows no prompt.
  void exportCarriesTheList() {
    Fixture f;
    f.open();
    f.edit(1);
    f.type(QStringLiteral("3,50"));
    f.save();
    ListTable carried;
    QString header;
    int requests = 0;
    QObject::connect(f.window.get(), &TF_Dawkowanie::exportRequested,
                     [&](const ListTable& table, const QString& heading) {
                       carried = table;
                       header = heading;
                       ++requests;
                     });
    QTest::mouseClick(f.child<QToolButton>("eksport"), Qt::LeftButton);
    QCOMPARE(requests, 1);
    QCOMPARE(header, QStringLiteral("Dawkowanie insuliny"));
    QCOMPARE(carried.columns.size(), 4);
    const QStringList captions = {"id", "Poziom glukozy (mg/dL)", "Średnia",
                                  "Ilość jednostek insuliny"};
    const QList<int> widths = {1, 180, 60, 170};
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(carried.columns.at(c).caption, captions.at(c));
      QCOMPARE(carried.columns.at(c).width, widths.at(c));
    }
    QVERIFY(carried.columns.at(0).isHidden());
    QCOMPARE(carried.columns.at(2).alignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(carried.columns.at(3).alignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(carried.rows.size(), 11);
    QCOMPARE(carried.rows.at(1), (QStringList{f.cell(1, 0), "od: 100 do: 124", "112", "3,50"}));
    QVERIFY(f.prompts.calls().isEmpty());
  }

  // The window is never shown, so the table is never read and the list stays empty. Export then
  // emits nothing and shows a single information prompt.
  void exportOfAnEmptyList() {
    Fixture f;
    f.window = std::make_unique<TF_Dawkowanie>(f.services, f.diary);
    int requests = 0;
    QObject::connect(f.window.get(), &TF_Dawkowanie::exportRequested,
                     [&](const ListTable&, const QString&) { ++requests; });
    f.window->eksportClick();
    QCOMPARE(requests, 0);
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
    QCOMPARE(f.prompts.last().text,
             QStringLiteral("Nie ma czego drukować - eksportować. Lista jest pusta"));
    QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Information));
  }

  // From the dose table to the editor: a dose set for 100 to 124 is what typing 110 suggests;
  // a dose of 0 leaves the editor's own units.
  void theEditorSuggestsTheDoseSetHere_data() {
    QTest::addColumn<QString>("dose");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("3,5 set") << "3,5"
                             << "3,5";
    QTest::newRow("0 falls back") << "0"
                                  << "4";
  }
  // The callback runs while the window is shown as a dialog. It sets a dose for row 1, then closes
  // the window with reject. Back in the main window, F2 opens the entry page, and typing 110 must
  // fill "Insulina" from the dose table.
  void theEditorSuggestsTheDoseSetHere() {
    QFETCH(QString, dose);
    vermilo::test::MainWindowFixture f(kNow);
    f.start();
    bool came = false;
    f.prompts.answerDialog([&](QDialog& shown) {
      auto* window = qobject_cast<TF_Dawkowanie*>(&shown);
      came = window != nullptr;
      if (came) {
        auto* list = window->findChild<QTableWidget*>(QStringLiteral("Lista"));
        // QTRY_COMPARE and QCOMPARE return from the enclosing function on failure. The callback
        // returns a value, so each check is wrapped in a void lambda that is called at once.
        [&] { QTRY_COMPARE(list->rowCount(), 11); }();
        [&] { QCOMPARE(list->item(1, 1)->text(), QStringLiteral("od: 100 do: 124")); }();
        list->selectRow(1);
        window->edytujClick();
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("Ilosc"));
        field->clear();
        QTest::keyClicks(field, dose);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Zapisz")),
                          Qt::LeftButton);
      }
      shown.reject();
      return shown.result();
    });
    QTest::mouseClick(f.child<QAbstractButton>("btn_Dawkowanie"), Qt::LeftButton);
    QVERIFY(came);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).first().title,
             QStringLiteral("Dawkowanie insuliny"));
    // Waits until the status shows the loaded text before pressing F2, so the editor works on
    // loaded data.
    QTRY_COMPARE(f.status(), f.loadedText());
    QTest::keyClick(f.form.get(), Qt::Key_F2);
    QCOMPARE(f.page(), 1);
    QTest::keyClicks(f.child<QLineEdit>("edt_wynik"), QStringLiteral("110"));
    QTEST(f.child<QLineEdit>("Insulina")->text(), "suggested");
  }

  // A diary whose dose rows never got their bounds has them from the first load on.
  void startUpFillsMissingBounds() {
    // The rows are inserted before start, with NULL bounds. Starting up fills the bounds for the
    // row whose text parses and leaves 'bez pasma' untouched. Typing 110 then suggests its 2.5,
    // shown with a comma.
    vermilo::test::MainWindowFixture f(kNow);
    vermilo::test::execOnFile(f.folder.databasePath(),
                              QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka) VALUES "
                                             "('od: 100 do: 124 (112)', 2.5), ('bez pasma', 1)"));
    f.start();
    QCOMPARE(storedBounds(f.folder.databasePath(), QStringLiteral("od: 100 do: 124 (112)")),
             (QVariantList{qlonglong(100), qlonglong(124)}));
    const QVariantList untouched =
        storedBounds(f.folder.databasePath(), QStringLiteral("bez pasma"));
    QVERIFY(untouched.at(0).isNull() && untouched.at(1).isNull());
    QTest::keyClick(f.form.get(), Qt::Key_F2);
    QTest::keyClicks(f.child<QLineEdit>("edt_wynik"), QStringLiteral("110"));
    QCOMPARE(f.child<QLineEdit>("Insulina")->text(), QStringLiteral("2,5"));
  }
};

// The widgets need a full QApplication, unlike the GUI-less logic test.
QTEST_MAIN(TestDoseWindow)
#include "tst_dose_window.moc"
