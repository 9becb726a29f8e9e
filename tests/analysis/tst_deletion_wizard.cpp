// The deletion wizard: its statements, counting each choice, and deleting in bulk.
#include "analysis/deletion_logic.h"
#include "analysis/deletion_page.h"
#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/widgets/date_picker.h"
#include "entry/editor_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using vermilo::DeletionChoice;
using vermilo::DeletionScope;
using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

// Registering both types lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(DeletionChoice)
Q_DECLARE_METATYPE(DeletionScope)

namespace {

const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
// The fixture's day. The date pickers start on it, and no sample measurement falls on it.
const QDate kToday(2026, 12, 14);

// Builds one measurement. Code and result default to 0 and 100, since only the date matters for
// counting and deleting.
Measurement at(const QDate& date, int code = 0, int result = 100) {
  Measurement m;
  m.date = date;
  m.code = code;
  m.result = result;
  return m;
}

// Two measurements in 2025, three in 2026 (two of them on 10 December).
QList<Measurement> sampleDiary() {
  // Two rows fall in 2025 and three in 2026, which gives the counts 5, 2 and 3 used throughout.
  return {at(QDate(2025, 3, 1)), at(QDate(2025, 11, 30), 2), at(QDate(2026, 12, 10)),
          at(QDate(2026, 12, 10), 1), at(QDate(2026, 12, 12))};
}

struct Fixture : vermilo::test::MainWindowFixture {
  // Set to 14 December 2026, so 2026 is the current year and the pickers open on a day without
  // rows.
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(7, 45, 10))) {}

  // Writes the rows into the database file before the main window starts and loads it. An empty
  // list adds nothing, which leaves the diary without measurements.
  void start(const QList<Measurement>& rows = sampleDiary()) {
    if (!rows.isEmpty())
      vermilo::test::addMeasurements(folder.databasePath(), rows);
    MainWindowFixture::start();
  }
  // The hint panel shows the count text that covered() builds.
  QString hint() const { return child<QLabel>("panel_hint")->text(); }
  bool hintShown() const { return child<QLabel>("panel_hint")->isVisible(); }
  bool canDelete() const { return child<QPushButton>("usuwanie_wynikow")->isEnabled(); }
  // True when any of the three scope buttons is checked; after a reset none of them is.
  bool anyChecked() const {
    for (const char* name : {"r_wsz", "r_wsz_rok", "r_daty"})
      if (child<QRadioButton>(name)->isChecked())
        return true;
    return false;
  }
  // F4 opens the deletion page, which is page 5 of the main window.
  void open() {
    QTest::keyClick(form.get(), Qt::Key_F4);
    QCOMPARE(page(), 5);
  }
  void choose(const char* name) { QTest::mouseClick(child<QRadioButton>(name), Qt::LeftButton); }
  // Sets both pickers in turn. Each setDate can trigger a recount, so the count left shown is the
  // one for the full range.
  void setRange(const QDate& from, const QDate& to) {
    child<vermilo::DatePicker>("Data_usun1")->setDate(from);
    child<vermilo::DatePicker>("Data_usun2")->setDate(to);
  }
  // Counts rows straight from the database file, independently of what the window shows.
  int stored() const {
    return vermilo::test::rowCount(folder.databasePath(), QStringLiteral("Dane"));
  }
};

// The hint text for n rows to delete, including its leading space.
QString covered(int n) { return QStringLiteral(" Do usunięcia: [%1] wyników").arg(n); }

} // namespace

class TestDeletionWizard : public QObject {
  Q_OBJECT

private slots:
  void statements_data();
  void statements();
  void incompleteScopes_data();
  void incompleteScopes();

  void openingResetsThePage();
  void f4OnThePageKeepsTheChoice();
  void allOnAnEmptyDiary();
  void yearChoiceCountsTheSelectedYear();
  void ranges_data();
  void ranges();
  void declinedQuestion();
  void deletion_data();
  void deletion();
  void cancelGoesToTheStartPage();
  void backImageLeavesThePage_data();
  void backImageLeavesThePage();
  void failedDeletionKeepsTheChoice();
  void failedCountDisarmsTheButton_data();
  void failedCountDisarmsTheButton();
};

// Each choice yields a count statement and a delete statement with the same WHERE clause. The
// range uses #-delimited dates with BETWEEN.
void TestDeletionWizard::statements_data() {
  QTest::addColumn<DeletionChoice>("choice");
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("erase");
  QTest::newRow("all") << DeletionChoice::All
                       << QStringLiteral("SELECT COUNT(id) as ilosc FROM Dane;")
                       << QStringLiteral("DELETE * FROM Dane;");
  QTest::newRow("year") << DeletionChoice::Year
                        << QStringLiteral(
                               "SELECT COUNT(id) as ilosc FROM Dane WHERE YEAR(Data)=2025;")
                        << QStringLiteral("DELETE * FROM Dane WHERE YEAR(Data)=2025;");
  QTest::newRow("range")
      << DeletionChoice::Range
      << QStringLiteral("SELECT COUNT(id) as ilosc FROM Dane WHERE Data BETWEEN #2026-12-01# AND "
                        "#2026-12-10# ;")
      << QStringLiteral("DELETE * FROM Dane WHERE Data BETWEEN #2026-12-01# AND #2026-12-10# ;");
}

void TestDeletionWizard::statements() {
  QFETCH(DeletionChoice, choice);
  QFETCH(QString, count);
  QFETCH(QString, erase);
  // All three fields are filled, so every choice is complete. Each statement uses only the field
  // its own choice needs.
  const DeletionScope scope{choice, QStringLiteral("2025"), QStringLiteral("2026-12-01"),
                            QStringLiteral("2026-12-10")};
  QCOMPARE(vermilo::deletionCountStatement(scope), count);
  QCOMPARE(vermilo::deletionStatement(scope), erase);
  QVERIFY(vermilo::isCompleteScope(scope));
}

// A year choice needs a year that is a number ("20 25" is not one), and a range choice needs both
// ends.
void TestDeletionWizard::incompleteScopes_data() {
  QTest::addColumn<DeletionScope>("scope");
  QTest::newRow("no year") << DeletionScope{DeletionChoice::Year, {}, {}, {}};
  QTest::newRow("year not a number")
      << DeletionScope{DeletionChoice::Year, QStringLiteral("20 25"), {}, {}};
  QTest::newRow("range without its end")
      << DeletionScope{DeletionChoice::Range, {}, QStringLiteral("2026-12-01"), {}};
}

void TestDeletionWizard::incompleteScopes() {
  QFETCH(DeletionScope, scope);
  QVERIFY(!vermilo::isCompleteScope(scope));
}

void TestDeletionWizard::openingResetsThePage() {
  Fixture f;
  f.start();
  f.open();
  // Nothing is counted before a choice: no statement, no message.
  QVERIFY(f.prompts.calls().isEmpty());
  QVERIFY(!f.hintShown());
  QVERIFY(!f.anyChecked());
  QVERIFY(!f.canDelete());
  // The year list and the date pickers stay hidden until their choice is made.
  QVERIFY(f.child<QComboBox>("cmb_rok2")->isHidden());
  QVERIFY(f.child<vermilo::DatePicker>("Data_usun1")->isHidden());
  QCOMPARE(f.child<QRadioButton>("r_daty")->text(),
           QStringLiteral("Usuń wyniki według przedziału dat: "));
  QCOMPARE(f.child<QLabel>("et_laczenie")->text(), QString());
  // The hint panel keeps its pale red background even while it is hidden.
  QCOMPARE(f.child<QLabel>("panel_hint")->palette().color(QPalette::Window), QColor(255, 217, 217));
  // The year list is the search wizard's, with its selection.
  auto* years = f.child<QComboBox>("cmb_rok2");
  // Two years, 2025 and 2026, come from the sample diary, and the search wizard's current year is
  // selected.
  QCOMPARE(years->count(), 2);
  QCOMPARE(years->currentText(), QStringLiteral("2026"));

  // Choosing the range shows the pickers and pads the button text, so that "od:" and "do:" sit
  // beside them.
  f.choose("r_daty");
  QCOMPARE(f.child<QRadioButton>("r_daty")->text(),
           QStringLiteral("Usuń wyniki według przedziału dat: od:") +
               QString(34, QLatin1Char(' ')) + QStringLiteral("do:"));
  QVERIFY(f.child<vermilo::DatePicker>("Data_usun2")->isVisible());
  // Back to the start page and in again: the page is reset.
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  QCOMPARE(f.page(), 0);
  f.open();
  QVERIFY(!f.anyChecked());
  QVERIFY(!f.hintShown());
  QVERIFY(f.child<vermilo::DatePicker>("Data_usun1")->isHidden());
  QCOMPARE(f.child<QRadioButton>("r_daty")->text(),
           QStringLiteral("Usuń wyniki według przedziału dat: "));
}

void TestDeletionWizard::f4OnThePageKeepsTheChoice() {
  Fixture f;
  f.start();
  f.open();
  f.choose("r_wsz");
  // All five rows are counted on choosing. Pressing F4 again must not reset the page it is already
  // on.
  QCOMPARE(f.hint(), covered(5));
  QTest::keyClick(f.form.get(), Qt::Key_F4);
  QVERIFY(f.child<QRadioButton>("r_wsz")->isChecked());
  QVERIFY(f.hintShown());
  QCOMPARE(f.hint(), covered(5));
  QVERIFY(f.canDelete());
}

void TestDeletionWizard::allOnAnEmptyDiary() {
  Fixture f;
  f.start({});
  f.open();
  f.choose("r_wsz");
  // A zero count still shows the hint but disables the delete button. A click then does nothing:
  // no question, no message, and no cursor left behind.
  QCOMPARE(f.hint(), covered(0));
  QVERIFY(f.hintShown());
  QVERIFY(!f.canDelete());
  QTest::mouseClick(f.child<QPushButton>("usuwanie_wynikow"), Qt::LeftButton);
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDeletionWizard::yearChoiceCountsTheSelectedYear() {
  Fixture f;
  f.start();
  // The year selected in the search wizard when the page opens.
  f.child<QComboBox>("cmb_rok")->setCurrentText(QStringLiteral("2025"));
  f.open();
  f.choose("r_wsz_rok");
  auto* years = f.child<QComboBox>("cmb_rok2");
  QVERIFY(years->isVisible());
  QCOMPARE(years->currentText(), QStringLiteral("2025"));
  // 2025 holds two rows.
  QCOMPARE(f.hint(), covered(2));
  QVERIFY(f.canDelete());
  // With the year chosen, the range button's text has no trailing space; with no choice at all, it
  // has one.
  QCOMPARE(f.child<QRadioButton>("r_daty")->text(),
           QStringLiteral("Usuń wyniki według przedziału dat:"));
  // Under its button.
  const QRect button = f.child<QRadioButton>("r_wsz_rok")->geometry();
  // The hint panel sits 10 pixels right and 21 pixels down from the chosen button's top-left
  // corner.
  QCOMPARE(f.child<QLabel>("panel_hint")->pos(), button.topLeft() + QPoint(10, 21));
  // Changing the year recounts, and 2026 holds three rows.
  years->setCurrentText(QStringLiteral("2026"));
  QCOMPARE(f.hint(), covered(3));
  QVERIFY(f.canDelete());
}

void TestDeletionWizard::ranges_data() {
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<int>("count");
  // With the sample diary, 10 December holds 2 rows because both ends are included. 30 November
  // 2025 to 10 December 2026 holds 3, a reversed range matches none, and 1 January to 9 December
  // 2026 holds none.
  QTest::newRow("one day, both ends included") << QDate(2026, 12, 10) << QDate(2026, 12, 10) << 2;
  QTest::newRow("across the new year") << QDate(2025, 11, 30) << QDate(2026, 12, 10) << 3;
  QTest::newRow("reversed covers nothing") << QDate(2026, 12, 12) << QDate(2025, 1, 1) << 0;
  QTest::newRow("empty days") << QDate(2026, 1, 1) << QDate(2026, 12, 9) << 0;
}

void TestDeletionWizard::ranges() {
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(int, count);
  Fixture f;
  f.start();
  f.open();
  f.choose("r_daty");
  // Both pickers start on today: nothing on 14 December.
  QCOMPARE(f.hint(), covered(0));
  QVERIFY(!f.canDelete());
  f.setRange(from, to);
  QCOMPARE(f.hint(), covered(count));
  // The button is enabled only when the count is above zero.
  QCOMPARE(f.canDelete(), count != 0);
  // The count panel stays where the choice put it.
  const QRect button = f.child<QRadioButton>("r_daty")->geometry();
  QCOMPARE(f.child<QLabel>("panel_hint")->pos(), button.topLeft() + QPoint(10, 21));
}

void TestDeletionWizard::declinedQuestion() {
  Fixture f;
  f.start();
  f.open();
  f.choose("r_wsz_rok");
  QCOMPARE(f.hint(), covered(3));
  // Answer 0 declines the confirmation, so nothing is deleted.
  f.prompts.answerMessageWindow(0);
  QTest::mouseClick(f.child<QPushButton>("usuwanie_wynikow"), Qt::LeftButton);
  const auto windows = f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
  QCOMPARE(windows.size(), 1);
  QCOMPARE(windows[0].title, QStringLiteral("Usunięcie wyników..."));
  QCOMPARE(windows[0].text, QStringLiteral("Czy na pewno chcesz usunąć wybrane wynik?"));
  QCOMPARE(windows[0].detail, 4);
  QCOMPARE(f.stored(), 5);
  // Declining unchecks the choice but leaves the hint and the year list as they were.
  QVERIFY(!f.anyChecked());
  QCOMPARE(f.hint(), covered(3));
  QVERIFY(f.hintShown());
  QVERIFY(f.child<QComboBox>("cmb_rok2")->isVisible());
  // Nothing is chosen any more, so there is nothing to delete, even after a recount.
  QVERIFY(!f.canDelete());
  // The year list still recounts (2025 gives 2), but with no choice checked the button stays
  // disabled.
  f.child<QComboBox>("cmb_rok2")->setCurrentText(QStringLiteral("2025"));
  QCOMPARE(f.hint(), covered(2));
  QVERIFY(!f.canDelete());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDeletionWizard::deletion_data() {
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("remaining");
  QTest::addColumn<QString>("latest"); // the header's date line after the deletion
  // Deleting 2026 leaves 2 rows, the latest being 30 November 2025. Deleting 12 December leaves 4,
  // with 10 December latest. Deleting all leaves 0 and the header's no-data text.
  QTest::newRow("one year") << QStringLiteral("r_wsz_rok") << 2 << QStringLiteral("2025-11-30");
  QTest::newRow("one day") << QStringLiteral("r_daty") << 4 << QStringLiteral("2026-12-10");
  QTest::newRow("all") << QStringLiteral("r_wsz") << 0 << QStringLiteral("Brak danych");
}

void TestDeletionWizard::deletion() {
  QFETCH(QString, choice);
  QFETCH(int, remaining);
  QFETCH(QString, latest);
  Fixture f;
  f.start();
  // Before deleting, the header starts with the latest measurement, 12 December 2026.
  QVERIFY(f.child<QLabel>("et_data")->text().startsWith(QStringLiteral("2026-12-12")));
  f.open();
  f.choose(choice.toLatin1().constData());
  if (choice == QLatin1String("r_daty"))
    f.setRange(QDate(2026, 12, 12), QDate(2026, 12, 12));
  QVERIFY(f.canDelete());
  // Answer 1 confirms the question.
  f.prompts.answerMessageWindow(1);
  QTest::mouseClick(f.child<QPushButton>("usuwanie_wynikow"), Qt::LeftButton);
  QCOMPARE(f.stored(), remaining);
  QVERIFY(f.child<QLabel>("et_data")->text().startsWith(latest));
  // Reset, with the page still shown.
  QCOMPARE(f.page(), 5);
  QVERIFY(!f.anyChecked());
  QVERIFY(!f.hintShown());
  QVERIFY(!f.canDelete());
  QVERIFY(f.child<QComboBox>("cmb_rok2")->isHidden());
  QVERIFY(f.child<vermilo::DatePicker>("Data_usun1")->isHidden());
  QCOMPARE(f.child<QRadioButton>("r_daty")->text(),
           QStringLiteral("Usuń wyniki według przedziału dat: "));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDeletionWizard::cancelGoesToTheStartPage() {
  Fixture f;
  // With auto_zwijanie set, the side bar Listwa narrows from 210 to 58 pixels on the page and
  // widens again on leaving it.
  vermilo::test::execOnFile(f.folder.databasePath(),
                            QStringLiteral("UPDATE Ustawienia SET auto_zwijanie=1"));
  f.start();
  QCOMPARE(f.child<QFrame>("Listwa")->width(), 210);
  f.open();
  QCOMPARE(f.child<QFrame>("Listwa")->width(), 58);
  f.choose("r_wsz");
  QTest::mouseClick(f.child<QPushButton>("anuluj_usun"), Qt::LeftButton);
  QCOMPARE(f.page(), 0);
  QCOMPARE(f.child<QFrame>("Listwa")->width(), 210);
  QVERIFY(!f.anyChecked());
  QVERIFY(!f.canDelete());
  // Cancelling deletes nothing.
  QCOMPARE(f.stored(), 5);
}

void TestDeletionWizard::backImageLeavesThePage_data() {
  QTest::addColumn<QString>("backTo");
  QTest::addColumn<int>("expected");
  // An empty value means the start page (0); otherwise the given page number is used as the return
  // page.
  QTest::newRow("to the start page") << QString() << 0;
  QTest::newRow("to where the editor came from") << QStringLiteral("3") << 3;
}

void TestDeletionWizard::backImageLeavesThePage() {
  QFETCH(QString, backTo);
  QFETCH(int, expected);
  Fixture f;
  f.start();
  f.open();
  // The return page is set through the editor page's editing state, which the Image7 click
  // follows.
  auto* editor = f.form->findChild<vermilo::EditorPage*>();
  auto state = editor->editingState();
  // returnPage uses the main window's page numbers, where TForm1::PageStart is the start page.
  state.returnPage = backTo.isEmpty() ? TForm1::PageStart : backTo.toInt();
  editor->setEditingState(state);
  QTest::mouseClick(f.child<QLabel>("Image7"), Qt::LeftButton);
  QCOMPARE(f.page(), expected);
  // Leaving the page clears the cofnij_do field and restores the cursor.
  QVERIFY(f.child<QLineEdit>("cofnij_do")->text().isEmpty());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDeletionWizard::failedDeletionKeepsTheChoice() {
  Fixture f;
  f.start();
  f.open();
  f.choose("r_wsz");
  // Closing the database connection makes the delete fail after the question is confirmed.
  f.diary->Polacz.close();
  f.prompts.answerMessageWindow(1);
  QTest::mouseClick(f.child<QPushButton>("usuwanie_wynikow"), Qt::LeftButton);
  // One error message is shown, nothing is deleted and the cursor is restored.
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Error));
  QCOMPARE(f.stored(), 5);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The engine's refusal ends the handler: the page is not reset.
  QVERIFY(f.child<QRadioButton>("r_wsz")->isChecked());
  QCOMPARE(f.hint(), covered(5));
}

// Each row first counts one choice while the database works. It then closes the connection and
// changes something that triggers a recount: another choice, the year, or the start date.
void TestDeletionWizard::failedCountDisarmsTheButton_data() {
  QTest::addColumn<QString>("first");  // the choice counted well
  QTest::addColumn<QString>("change"); // what is counted when the engine fails
  QTest::addColumn<int>("counted");
  QTest::newRow("another choice") << "r_wsz"
                                  << "choice" << 5;
  QTest::newRow("another year") << "r_wsz_rok"
                                << "year" << 3;
  QTest::newRow("another date") << "r_daty"
                                << "date" << 2;
}

void TestDeletionWizard::failedCountDisarmsTheButton() {
  QFETCH(QString, first);
  QFETCH(QString, change);
  QFETCH(int, counted);
  Fixture f;
  f.start();
  f.open();
  // toLatin1 turns the row's name into the char pointer that choose() expects.
  f.choose(first.toLatin1().constData());
  if (first == QLatin1String("r_daty"))
    f.setRange(QDate(2026, 12, 10), QDate(2026, 12, 10));
  QCOMPARE(f.hint(), covered(counted));
  QVERIFY(f.canDelete());

  // From here on every count fails.
  f.diary->Polacz.close();
  if (change == QLatin1String("choice"))
    f.choose("r_wsz_rok");
  else if (change == QLatin1String("year"))
    f.child<QComboBox>("cmb_rok2")->setCurrentText(QStringLiteral("2025"));
  else
    f.child<vermilo::DatePicker>("Data_usun1")->setDate(QDate(2026, 12, 1));
  // The failed recount shows one error, disables the button, and hides and clears the hint, so the
  // earlier count can no longer be acted on.
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().detail, static_cast<int>(vermilo::Prompts::Icon::Error));
  QVERIFY(!f.canDelete());
  QVERIFY(!f.hintShown());
  QCOMPARE(f.hint(), QString());
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // Even asked directly, a range whose count was never shown is not deleted.
  f.diary->Polacz.open();
  f.prompts.answerMessageWindow(1);
  // The connection is open again, so a deletion would succeed if it ran. usuwanie_wynikowClick is
  // the button's handler, called directly to get past the disabled button; no confirmation is
  // asked and no row goes.
  f.form->findChild<vermilo::DeletePage*>()->usuwanie_wynikowClick();
  QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow).isEmpty());
  QCOMPARE(f.stored(), 5);
}

QTEST_MAIN(TestDeletionWizard)
#include "tst_deletion_wizard.moc"
