// What the results page, its chart, the column view and the dose table open: the export dialog
// with the list shown and its header, the distribution, the quick statistics and the report
// wizard.
#include "export/export_dialog.h"
#include "export/report_wizard.h"
#include "results/column_view_page.h"
#include "tests/results/results_page_fixture.h"
#include "tools/dose_window.h"

#include <QTableWidget>

namespace {

struct Opened {
  QString window;
  QString header;
  int rows = -1;
};

// The header either export dialog shows; a dialog without one ends the test run.
QString headerOf(const QDialog& dialog) {
  // QVERIFY cannot return from a function that yields a QString, so a missing control is reported
  // through qFatal instead of failing one row.
  const auto* header = dialog.findChild<QLineEdit*>(QStringLiteral("naglowek"));
  if (header == nullptr)
    qFatal("no control naglowek in %s", qPrintable(dialog.objectName()));
  return header->text();
}

// Answers the next dialog by noting what it is and, for the export dialog, what it was given.
void noteNextDialog(Fixture& f, Opened& opened) {
  // The handler captures `opened` by reference, so `opened` must outlive the dialog; each test
  // keeps it as a local alive across the trigger. The int returned becomes the dialog's result.
  f.prompts.answerDialog([&opened](QDialog& dialog) {
    opened.window = dialog.objectName();
    if (auto* dialogExport = qobject_cast<vermilo::TF_Export*>(&dialog)) {
      opened.header = headerOf(*dialogExport);
      // This is the row count of the list the export dialog was handed. The test's `rows` column
      // is checked against it. Any other dialog leaves `rows` at -1.
      opened.rows = dialogExport->list().rowCount();
    }
    // The report wizard carries a header but no list, so only the header is noted for it.
    if (auto* wizard = qobject_cast<vermilo::TF_kreator_exp*>(&dialog))
      opened.header = headerOf(*wizard);
    return 0;
  });
}

// In the data rows, menu items are QActions and buttons are QToolButtons. Triggering or clicking
// them runs the same path a user's choice would.
void trigger(QObject* entry) {
  if (auto* action = qobject_cast<QAction*>(entry))
    action->trigger();
  else
    qobject_cast<QToolButton*>(entry)->click();
}

} // namespace

class TestWindowOpeners : public QObject {
  Q_OBJECT

private slots:
  void openers_data();
  void openers();
  void emptyListIsRefused_data();
  void emptyListIsRefused();
  void doseTableExportsItsList();
};

// The `rows` column is -1 for windows that are not the export dialog and is then not checked. The
// export dialog expects 3 rows on the results page and 2 in the column view.
void TestWindowOpeners::openers_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("columnView");
  QTest::addColumn<QString>("window");
  QTest::addColumn<int>("rows");
  QTest::newRow("export button") << "export_wyniki" << false << "F_Export" << 3;
  QTest::newRow("export menu item") << "Drukujeksportujlist1" << false << "F_Export" << 3;
  QTest::newRow("column view export button") << "ToolButton8" << true << "F_Export" << 2;
  QTest::newRow("column view export menu item") << "eksport_l2" << true << "F_Export" << 2;
  QTest::newRow("quick statistics button") << "ToolButton10" << false << "F_szybka_stat" << -1;
  QTest::newRow("quick statistics menu item")
      << "Szybkastatystyka1" << false << "F_szybka_stat" << -1;
  QTest::newRow("distribution button") << "progi" << false << "F_progi" << -1;
  QTest::newRow("doctor's statistics button")
      << "doctorStatisticsButton" << false << "DoctorViewWindow" << -1;
  QTest::newRow("doctor's statistics menu item")
      << "doctorStatisticsItem" << false << "DoctorViewWindow" << -1;
  QTest::newRow("column view report wizard button")
      << "kreator_export" << true << "F_kreator_exp" << -1;
  QTest::newRow("column view report wizard menu item")
      << "Kreatoreksportu1" << true << "F_kreator_exp" << -1;
}

void TestWindowOpeners::openers() {
  QFETCH(QString, name);
  QFETCH(bool, columnView);
  QFETCH(QString, window);
  QFETCH(int, rows);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 5}, 120, 1),
                                  measurement({2021, 1, 5}, 130, 2)});
  f.start();
  f.search(6);
  if (columnView) {
    // The page switch is confirmed before the entry is looked up, so column-view rows act on the
    // column view's own buttons and menu items.
    f.form->columnViewPage()->wykres2Click();
    QCOMPARE(f.page(), int(TForm1::PageColumns));
  }
  Opened opened;
  noteNextDialog(f, opened);
  QObject* entry = f.form->findChild<QObject*>(name);
  QVERIFY(entry != nullptr);
  // A disabled QAction ignores trigger() and a disabled QToolButton ignores click(). Without this
  // check, the window comparison below would fail without saying why.
  QVERIFY(entry->property("enabled").toBool());
  trigger(entry);
  QCOMPARE(opened.window, window);
  if (window == QLatin1String("F_Export")) {
    // The values come from the three measurements 100, 120 and 130. Their sum is 350, and 350 / 3
    // = 116.67 is shown as 116. The maximum is 130 and the minimum 100.
    QCOMPARE(opened.header, QStringLiteral("Poziom glukozy we krwi - 2021 Średnia: [116]; "
                                           "Max wart: [130]; Min wart: [100]"));
    QCOMPARE(opened.rows, rows);
  }
  if (window == QLatin1String("F_kreator_exp")) {
    // The wizard's header is built from the form's edt_srednia text, so it is read back rather
    // than written here. An empty average would let the comparison pass on the prefix alone.
    const QString average = f.form->findChild<QLineEdit*>(QStringLiteral("edt_srednia"))->text();
    QVERIFY(!average.isEmpty());
    QCOMPARE(opened.header, QStringLiteral("Średnia - ") + average);
  }
}

// Each row gives an entry and the message it must show, with no window opened, once the list holds
// nothing.
void TestWindowOpeners::emptyListIsRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  const QString nothingToExport =
      QStringLiteral("Nie ma czego drukować - eksportować. Lista jest pusta");
  QTest::newRow("export") << "export_wyniki" << nothingToExport;
  QTest::newRow("quick statistics")
      << "ToolButton10" << QStringLiteral("Nie ma czego pokazać. Lista jest pusta");
  QTest::newRow("distribution") << "progi"
                                << QStringLiteral("Nie ma czego pokazać. Lista jest pusta");
  QTest::newRow("doctor's statistics")
      << "doctorStatisticsButton" << QStringLiteral("Nie ma czego pokazać. Lista jest pusta");
  const QString nothingForReport = QStringLiteral("Nie ma czego eksportować. Lista jest pusta");
  QTest::newRow("report wizard button") << "kreator_export" << nothingForReport;
  QTest::newRow("report wizard menu item") << "Kreatoreksportu1" << nothingForReport;
}

void TestWindowOpeners::emptyListIsRefused() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  // The list is emptied by deleting its one row; a search that finds nothing stays where it was.
  Fixture f;
  // A single measurement, so one Delete leaves the list empty.
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  QCOMPARE(f.page(), int(TForm1::PageResults));
  f.list()->setFocus();
  f.list()->setCurrentIndex(f.row(0, 0));
  // This pre-answers the message window that comes with the Delete, so the key press below goes
  // through without waiting.
  f.prompts.answerMessageWindow(1);
  QTest::keyClick(f.list(), Qt::Key_Delete);
  QCOMPARE(f.form->resultsSnapshot().rows.size(), 0);
  Opened opened;
  noteNextDialog(f, opened);
  // Recorded prompts are cleared, so last() below is the refusal and not the message window
  // answered during the delete.
  f.prompts.clear();
  trigger(f.form->findChild<QObject*>(name));
  // No dialog reached the handler, so the entry opened no window.
  QVERIFY(opened.window.isEmpty());
  QCOMPARE(f.prompts.last().text, message);
  QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
}

void TestWindowOpeners::doseTableExportsItsList() {
  Fixture f;
  f.start();
  Opened opened;
  f.prompts.answerDialog([&](QDialog& shown) {
    auto* window = qobject_cast<vermilo::TF_Dawkowanie*>(&shown);
    // QVERIFY returns from the void lambda it sits in, not from the int-returning handler. A
    // failure is recorded, but execution goes on, hence the null check after it.
    [&] { QVERIFY(window != nullptr); }();
    if (window == nullptr)
      return 0;
    auto* list = window->findChild<QTableWidget*>(QStringLiteral("Lista"));
    // The dose table may fill after it is shown, so QTRY_COMPARE waits for its 11 rows. It sits in
    // a void lambda for the same reason as above.
    [&] { QTRY_COMPARE(list->rowCount(), 11); }();
    // The handler is registered only now, with the dose window already up, so the dialog it notes
    // is the one opened by that window's export button.
    noteNextDialog(f, opened);
    window->findChild<QToolButton*>(QStringLiteral("eksport"))->click();
    return 0;
  });
  f.form->findChild<QAction*>(QStringLiteral("Dawkowanie"))->trigger();
  // The outer trigger returns only after the dose window's handler has returned. By then the
  // nested export dialog has filled `opened`.
  QCOMPARE(opened.window, QStringLiteral("F_Export"));
  QCOMPARE(opened.header, QStringLiteral("Dawkowanie insuliny"));
  QCOMPARE(opened.rows, 11);
}

QTEST_MAIN(TestWindowOpeners)
#include "tst_window_openers.moc"
