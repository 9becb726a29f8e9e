// The results page offscreen: the list, its menu, its colours and its two panels.
#include "entry/editor_page.h"
#include "tests/results/results_page_fixture.h"
#include "tests/support/diary_rows.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

// What happened to the listed row (id of the second row) behind the list's back, and whether
// the row is gone or the id names another measurement now.
void addStaleRowChanges() {
  // change is a SQL statement with %1 where the test puts the id of the second listed row; gone
  // says whether that statement removes the row.
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("gone");
  // Deleting the row leaves nothing under its id.
  QTest::newRow("deleted") << QStringLiteral("DELETE FROM Dane WHERE id=%1") << true;
  // A restore hands ids out again: the id now names another measurement.
  QTest::newRow("id given to another day")
      << QStringLiteral("UPDATE Dane SET Data='2021-02-01', Wynik=222 WHERE id=%1") << false;
  // The following rows keep the id but change what it holds, so each one must count as changed,
  // not as gone.
  QTest::newRow("other result") << QStringLiteral("UPDATE Dane SET Wynik=121 WHERE id=%1") << false;
  QTest::newRow("other hour") << QStringLiteral("UPDATE Dane SET Godz='09:30' WHERE id=%1")
                              << false;
  QTest::newRow("result emptied") << QStringLiteral("UPDATE Dane SET Wynik=NULL WHERE id=%1")
                                  << false;
}

} // namespace

class TestResultsPage : public QObject {
  Q_OBJECT

private slots:
  void singleDeletion_data();
  void singleDeletion();
  void failedDeletionKeepsTheRow();
  void staleRowIsNotDeleted_data();
  void staleRowIsNotDeleted();
  void findGroupUnfoldsExactlyTheChosenDay();
  void findGroupWithoutAChoiceChangesNothing_data();
  void findGroupWithoutAChoiceChangesNothing();
  void findGroupAfterHighestIsEmpty();
  void hidingListOrChart();
  void listTableAndSelectedRow();
  void rowColours_data();
  void rowColours();
  void editingFromTheList_data();
  void editingFromTheList();
  void staleRowIsNotOverwritten_data();
  void staleRowIsNotOverwritten();
  void restoreEndsAChange();
  void headersAndFootersReadAcrossTheRow();
};

void TestResultsPage::singleDeletion_data() {
  // answer is the scripted reply to the confirmation window, and left is how many of the three
  // measurements must remain.
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("left");
  // 1 confirms the deletion and leaves two rows; 0 declines it and keeps all three.
  QTest::newRow("yes") << 1 << 2;
  QTest::newRow("no") << 0 << 3;
}

void TestResultsPage::singleDeletion() {
  QFETCH(int, answer);
  QFETCH(int, left);
  Fixture f;
  // Two measurements share the first day (100 and 120) and one is on the next day (130).
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 5}, 120, 1),
                                  measurement({2021, 1, 6}, 130)});
  f.start();
  f.search(6);
  f.list()->setFocus();
  // f.row(0, 1) is the first day's second member, the 120 measurement.
  f.list()->setCurrentIndex(f.row(0, 1));
  // The reply is queued before Del is pressed because the window is answered from the script, not
  // by a click.
  f.prompts.answerMessageWindow(quint8(answer));
  QTest::keyClick(f.list(), Qt::Key_Delete);
  const auto window = f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
  QCOMPARE(window.size(), 1);
  // Exactly one confirmation is asked for, with this title.
  QCOMPARE(window.at(0).title, QStringLiteral("Usunięcie wyniku..."));
  QCOMPARE(window.at(0).detail, 4);
  // The stored table and the list table must agree on the count, whether or not the row was
  // deleted.
  QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Dane")), left);
  QCOMPARE(f.form->resultsPage()->resultsListTable().rowCount(), left);
  // The status line takes a different wording after a deletion than after a plain search.
  QCOMPARE(f.status(),
           answer == 1 ? QStringLiteral("Wyników: [2]") : QStringLiteral("W sumie wyników: [3]"));
  // The footers and the chart keep what the search gave them.
  QCOMPARE(f.footers().at(0), QStringLiteral("Średnia: 110"));
  // The first day's average stays (100+120)/2 = 110 even when the 120 is deleted, and the chart's
  // second series keeps its three points.
  QCOMPARE(f.form->resultsPage()->chartFeed().series[1].size(), std::size_t(3));
  // A row after the deleted one is still read as itself, at its new place.
  f.list()->setCurrentIndex(f.row(1, 0));
  const auto after = f.form->resultsPage()->selectedListRow();
  QVERIFY(after);
  // After a deletion it sits at snapshot position 1; when nothing is deleted it stays at 2, hence
  // left - 1 either way.
  QCOMPARE(after->position, left - 1);
  // subItems start with the date, so entry 3 is the result text.
  QCOMPARE(after->subItems.at(3), QStringLiteral("130"));
  QCOMPARE(f.form->resultsSnapshot().rows.at(left - 1).result, std::optional<int>(130));
  // Nothing selected: Del asks nothing.
  f.list()->clearSelection();
  // With nothing selected, Del must not open another window; the count stays at 1.
  QTest::keyClick(f.list(), Qt::Key_Delete);
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow).size(), 1);
}

void TestResultsPage::failedDeletionKeepsTheRow() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  f.list()->setCurrentIndex(f.row(0, 0));
  // Dropping the table makes the deletion fail after it has been confirmed.
  vermilo::test::execOnFile(f.folder.databasePath(), QStringLiteral("DROP TABLE Dane"));
  f.prompts.answerMessageWindow(1);
  QTest::keyClick(f.list(), Qt::Key_Delete);
  // The last prompt shown carries the error icon.
  QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Error));
  // The row stays listed, and the status keeps the wording of a search without a deletion.
  QCOMPARE(f.form->resultsPage()->resultsListTable().rowCount(), 1);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
  // No override cursor is left behind after the failure.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestResultsPage::staleRowIsNotDeleted_data() {
  // What happened to the listed row (id of the second row) behind the list's back.
  addStaleRowChanges();
}

// A row the diary no longer holds as the list shows it is not deleted: the measurement that now
// has its id survives, the person is told, and the list is read again.
void TestResultsPage::staleRowIsNotDeleted() {
  QFETCH(QString, change);
  Fixture f;
  const QList<qint64> ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {measurement({2021, 1, 5}, 100), measurement({2021, 1, 5}, 120, 1),
                                measurement({2021, 1, 6}, 130)});
  f.start();
  f.search(6);
  f.list()->setFocus();
  f.list()->setCurrentIndex(f.row(0, 1));
  // The change is applied after the row is selected, so the list still shows the row as it was
  // found.
  vermilo::test::execOnFile(f.folder.databasePath(), change.arg(ids.at(1)));
  // The count is taken after the change: 2 when the row was deleted, 3 otherwise.
  const int stored = vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Dane"));
  f.prompts.answerMessageWindow(1);
  QTest::keyClick(f.list(), Qt::Key_Delete);
  // The stored count is unchanged, so the delete touched no measurement.
  QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Dane")), stored);
  const auto warnings = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
  // Exactly one warning is given, and its wording depends on whether the row is gone or only
  // changed.
  QCOMPARE(warnings.size(), 1);
  QFETCH(bool, gone);
  QCOMPARE(warnings.at(0).text,
           gone ? QStringLiteral("Nie usunięto: tego wyniku nie ma już w bazie danych.")
                : QStringLiteral("Nie usunięto: ten wynik zmienił się w bazie danych od chwili "
                                 "wyszukania. Lista zostanie odczytana ponownie."));
  QCOMPARE(warnings.at(0).detail, int(vermilo::Prompts::Icon::Warning));
  // The list now shows the diary as it is.
  const auto& rows = f.form->resultsSnapshot().rows;
  // The snapshot is read again: it holds as many rows as the store does.
  QCOMPARE(rows.size(), stored);
  const auto shown = std::find_if(
      rows.begin(), rows.end(), [&](const vermilo::ResultRow& row) { return row.id == ids.at(1); });
  // The old id is listed again only when the row still exists, meaning it was changed rather than
  // deleted.
  QCOMPARE(shown != rows.end(), stored == 3);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestResultsPage::findGroupUnfoldsExactlyTheChosenDay() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 6}, 120),
                                  measurement({2021, 1, 7}, 130)});
  f.start();
  f.search(6);
  QStringList offered;
  // A zero-delay timer runs once the dialog's own event loop is going, because trigger below does
  // not return until the dialog closes.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<vermilo::TF_Znajdz_grupe*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* days = dialog->findChild<QListWidget*>(QStringLiteral("Lista"));
    for (int i = 0; i < days->count(); ++i)
      offered << days->item(i)->text();
    // The second day is chosen and confirmed with the button.
    days->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
  });
  f.child<QAction>("find_group")->trigger();
  // One entry is offered per day, in date order.
  QCOMPARE(offered, QStringList({"2021-01-05", "2021-01-06", "2021-01-07"}));
  // Only the chosen day is unfolded; the other two days are folded.
  QVERIFY(!f.list()->isExpanded(f.topLevel(0)));
  QVERIFY(f.list()->isExpanded(f.topLevel(1)));
  QVERIFY(!f.list()->isExpanded(f.topLevel(2)));
  // This action unfolds the days again, and the next one folds them back.
  f.child<QAction>("rozwin_gr")->trigger();
  QVERIFY(f.list()->isExpanded(f.topLevel(0)));
  f.child<QAction>("zwin_gr")->trigger();
  QVERIFY(!f.list()->isExpanded(f.topLevel(1)));
}

void TestResultsPage::findGroupWithoutAChoiceChangesNothing_data() {
  QTest::addColumn<QString>("way");
  // The list makes its first entry current when it takes the focus, without selecting it.
  QTest::newRow("first entry current, none selected") << "current";
  QTest::newRow("choice taken back with Ctrl+click") << "taken back";
}

void TestResultsPage::findGroupWithoutAChoiceChangesNothing() {
  QFETCH(QString, way);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 6}, 120),
                                  measurement({2021, 1, 7}, 130)});
  f.start();
  f.search(6);
  bool stayedOpen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<vermilo::TF_Znajdz_grupe*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* days = dialog->findChild<QListWidget*>(QStringLiteral("Lista"));
    if (way == QLatin1String("current")) {
      days->setFocus();
      // NoUpdate moves the current index without touching the selection.
      days->selectionModel()->setCurrentIndex(days->model()->index(0, 0),
                                              QItemSelectionModel::NoUpdate);
      QCOMPARE(days->currentRow(), 0);
    } else {
      const QPoint at = days->visualItemRect(days->item(1)).center();
      QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(days->selectedItems().size(), 1);
      // A Ctrl+click on the selected entry deselects it while leaving it current.
      QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
      QCOMPARE(days->currentRow(), 1);
    }
    // Both ways end with no selection, which is the case under test.
    QVERIFY(days->selectedItems().isEmpty());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
    // The dialog is still visible after the button is clicked, because no choice was made.
    stayedOpen = dialog->isVisible();
    // The dialog is closed here so that trigger can return.
    dialog->reject();
  });
  f.child<QAction>("find_group")->trigger();
  QVERIFY(stayedOpen);
  // Nothing was folded: all three days stay unfolded.
  for (int i = 0; i < 3; ++i)
    QVERIFY(f.list()->isExpanded(f.topLevel(i)));
}

void TestResultsPage::findGroupAfterHighestIsEmpty() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  // After this search the dialog offers no days, even though the list still has one top-level
  // entry.
  f.search(7);
  int offered = -1;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<vermilo::TF_Znajdz_grupe*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    offered = dialog->findChild<QListWidget*>(QStringLiteral("Lista"))->count();
    // "Zastosuj" without a choice does nothing; Esc closes.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
    // The button does nothing without a choice, so the dialog stays open until Esc is pressed.
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  f.child<QAction>("find_group")->trigger();
  QCOMPARE(offered, 0);
  QCOMPARE(f.topLevelCount(), 1);
}

void TestResultsPage::hidingListOrChart() {
  Fixture f;
  f.start();
  f.child<QStackedWidget>("PC1")->setCurrentIndex(3);
  // Pending events are handled so the page is laid out before any heights are read.
  QApplication::processEvents();
  auto* splitter = f.child<QSplitter>("Splitter1");
  // page is the height the splitter can share between the list and the chart.
  const int page = splitter->parentWidget()->height();
  auto* list = f.child<QToolButton>("gora_dol");
  auto* chart = f.child<QToolButton>("gora_dol2");
  QTest::mouseClick(list, Qt::LeftButton);
  // A hidden list leaves its pane 70 pixels tall while the status bar stays visible, and the
  // tooltip changes to the show wording.
  QCOMPARE(splitter->sizes().at(0), 70);
  QCOMPARE(list->toolTip(), QStringLiteral("Pokaż listę"));
  QVERIFY(f.list()->isHidden());
  QVERIFY(f.child<QWidget>("StatusBar1")->isVisible());
  QTest::mouseClick(list, Qt::LeftButton);
  QCOMPARE(list->toolTip(), QStringLiteral("Ukryj listę"));
  QVERIFY(!f.list()->isHidden());
  // Showing the list again splits the page in half.
  QCOMPARE(splitter->sizes().at(0), page / 2);
  QTest::mouseClick(chart, Qt::LeftButton);
  QCOMPARE(chart->toolTip(), QStringLiteral("Pokaż wykres"));
  const int toolBar = f.child<QWidget>("ToolBar2")->sizeHint().height();
  // Hiding the chart gives the list the smaller of page-30 and the page minus the handle and the
  // toolbar; for a 600 pixel page, a 5 pixel handle and a 30 pixel toolbar, that is min(570, 565)
  // = 565.
  QCOMPARE(splitter->sizes().at(0), std::min(page - 30, page - splitter->handleWidth() - toolBar));
  // The chart's button is still visible, so the chart can be shown again.
  QVERIFY(chart->isVisibleTo(f.form.get()));
  QTest::mouseClick(chart, Qt::LeftButton);
  QCOMPARE(chart->toolTip(), QStringLiteral("Ukryj wykres"));
  QCOMPARE(splitter->sizes().at(0), page / 2);
  // Back to the wizard with the results kept.
  QTest::mouseClick(f.child<QToolButton>("Codnij_lista"), Qt::LeftButton);
  // The back button returns to page 2.
  QCOMPARE(f.page(), 2);
}

void TestResultsPage::listTableAndSelectedRow() {
  Fixture f;
  // This row is given an hour, a description and insulin, so every column of the table has
  // something in it.
  Measurement row = measurement({2021, 1, 5}, 100, 3, "14:00");
  row.description = QStringLiteral("obiad");
  row.insulin = 2;
  const auto ids =
      vermilo::test::addMeasurements(f.folder.databasePath(), {row, measurement({2021, 1, 6}, 80)});
  f.start();
  f.search(6);
  const vermilo::ListTable table = f.form->resultsPage()->resultsListTable();
  // The table has seven columns with the first one hidden; column 3 is titled "Pora dnia" and
  // column 6 is 230 pixels wide.
  QCOMPARE(table.columns.size(), 7);
  QVERIFY(table.columns.at(0).isHidden());
  QCOMPARE(table.columns.at(3).caption, QStringLiteral("Pora dnia"));
  QCOMPARE(table.columns.at(6).width, 230);
  QCOMPARE(table.rowCount(), 2);
  // wholeNumber reads the "Wynik" column of list row 1 as a number: 80.
  QCOMPARE(table.wholeNumber(1, QStringLiteral("Wynik")), std::optional<int>(80));
  // Before anything is made current, no row counts as selected.
  QVERIFY(!f.form->resultsPage()->selectedListRow());
  f.list()->setCurrentIndex(f.row(0, 0));
  const auto selected = f.form->resultsPage()->selectedListRow();
  QVERIFY(selected);
  QCOMPARE(selected->position, 0);
  // The id comes back as text, and subItems hold the visible columns after the hidden one.
  QCOMPARE(selected->id, QString::number(ids.at(0)));
  QCOMPARE(selected->subItems,
           QStringList({"2021-01-05", "14:00", "Po obiedzie", "100", "2,0", "obiad"}));
  vermilo::ListRow changed = *selected;
  changed.subItems[3] = QStringLiteral("190");
  // Rewriting the row with a new result in entry 3 updates both the list table and the snapshot,
  // and leaves the other fields, such as the description, as they were.
  f.form->resultsPage()->rewriteListRow(changed);
  QCOMPARE(f.form->resultsPage()->resultsListTable().wholeNumber(0, QStringLiteral("Wynik")),
           std::optional<int>(190));
  QCOMPARE(f.form->resultsSnapshot().rows.at(0).result, std::optional<int>(190));
  QCOMPARE(f.form->resultsSnapshot().rows.at(0).description, QStringLiteral("obiad"));
}

namespace {

// The text colour the list's delegate gives a row, read the way the view reads it.
struct ColourProbe : vermilo::ResultLevelDelegate {
  using ResultLevelDelegate::ResultLevelDelegate;
  // initStyleOption is protected in the delegate, so this subclass reads it to get the text colour
  // exactly as the view would.
  QColor textColour(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.palette.color(QPalette::Text);
  }
};

} // namespace

void TestResultsPage::rowColours_data() {
  QTest::addColumn<QString>("result");
  QTest::addColumn<int>("showColours");
  QTest::addColumn<QColor>("expected");
  // The expected colours show that the settings store red in the lowest byte: 0x0000FF is expected
  // as (255,0,0).
  const QColor low(255, 0, 0);
  const QColor high(0, 0, 255);
  const QColor norm(0, 128, 0);
  const QColor standard = QStyleOptionViewItem().palette.color(QPalette::Text);
  // Limits 70 and 180 mark low and high, and 80–140 is the norm, so 70 and 180 fall on the limits
  // themselves.
  QTest::newRow("70 is low") << "70" << 1 << low;
  QTest::newRow("180 is high") << "180" << 1 << high;
  // 75 and 150 lie between a limit and the norm, and they are drawn black.
  QTest::newRow("75 black") << "75" << 1 << QColor(Qt::black);
  QTest::newRow("150 black") << "150" << 1 << QColor(Qt::black);
  QTest::newRow("100 norm, blanks trimmed") << " 100 " << 1 << norm;
  // With colours off, or with no numeric value as on a footer, the style's default text colour is
  // used.
  QTest::newRow("colours off") << "70" << 0 << standard;
  QTest::newRow("group footer") << "" << 1 << standard;
}

void TestResultsPage::rowColours() {
  QFETCH(QString, result);
  QFETCH(int, showColours);
  QFETCH(QColor, expected);
  vermilo::SettingsRecord ust;
  ust.Pokazuj_kolory = showColours;
  ust.liczba_za_malo = 70;
  ust.liczba_za_duzo = 180;
  ust.Liczba_norma1 = 80;
  ust.Liczba_norma2 = 140;
  ust.Kolor_malo_krwi = 0x0000FF;
  ust.Kolor_duzo_krwi = 0xFF0000;
  ust.Kolor_norma_krwi = 0x008000;
  QStandardItemModel model(1, 7);
  bool number = false;
  // The value role is set only when the trimmed text is a number, so " 100 " gives 100 and the
  // empty footer text gives none.
  const int value = result.trimmed().toInt(&number);
  model.setData(model.index(0, vermilo::kResultColumn), result);
  if (number)
    model.setData(model.index(0, vermilo::kResultColumn), value, vermilo::kResultValueRole);
  ColourProbe probe(ust, nullptr);
  // Every column of the row takes the colour that comes from the result column.
  for (int column = 0; column < 7; ++column)
    QCOMPARE(probe.textColour(model.index(0, column)), expected);
}

// Every way into the editor from the list opens the selected row; the save rewrites that row,
// stores the change and comes back to the results page.

void TestResultsPage::editingFromTheList_data() {
  // Each way is one entry into the editor: a double click, Enter, the menu action or the tool
  // button.
  QTest::addColumn<QString>("way");
  QTest::newRow("double click") << "double click";
  QTest::newRow("Enter") << "Enter";
  QTest::newRow("menu item") << "Edytujwynik1";
  QTest::newRow("tool button") << "edytuk_wynik";
}

void TestResultsPage::editingFromTheList() {
  QFETCH(QString, way);
  Fixture f;
  const QList<qint64> ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {measurement(QDate(2021, 3, 2), 110, 0, QStringLiteral("07:30")),
                                measurement(QDate(2021, 3, 2), 150, 1, QStringLiteral("09:30"))});
  f.start();
  f.search(6);
  // The search may finish asynchronously, so the test waits for the results page (3).
  QTRY_COMPARE(f.page(), 3);
  const QModelIndex second = f.row(0, 1);
  // Column 4 shows the result; the second row of the first day is the 150 measurement.
  QCOMPARE(f.text(second, 4), QStringLiteral("150"));
  f.list()->setCurrentIndex(second);
  f.list()->setFocus();

  if (way == QLatin1String("double click")) {
    const QRect at = f.list()->visualRect(second);
    // A view takes a double click only on the item its first press went to.
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {}, at.center());
  } else if (way == QLatin1String("Enter")) {
    QTest::keyClick(f.list(), Qt::Key_Return);
  } else if (way == QLatin1String("Edytujwynik1")) {
    f.child<QAction>("Edytujwynik1")->trigger();
  } else {
    QTest::mouseClick(f.child<QToolButton>("edytuk_wynik"), Qt::LeftButton);
  }

  // The editor is page 1; it opens with the selected row's result in the field.
  QTRY_COMPARE(f.page(), 1);
  auto* result = f.child<QLineEdit>("edt_wynik");
  QCOMPARE(result->text(), QStringLiteral("150"));
  // The field holds 3, the number f.page() gives for the results page the editor returns to.
  QCOMPARE(f.child<QLineEdit>("cofnij_do")->text(), QStringLiteral("3"));
  // The second save button stays disabled while a listed row is being edited.
  QVERIFY(!f.child<QPushButton>("zapisz2")->isEnabled());

  result->setText(QStringLiteral("145"));
  QTest::mouseClick(f.child<QPushButton>("Zapisz1"), Qt::LeftButton);

  QTRY_COMPARE(f.page(), 3);
  QCOMPARE(f.text(f.row(0, 1), 4), QStringLiteral("145"));
  // Only the edited row changes; its neighbour keeps 110.
  QCOMPARE(f.text(f.row(0, 0), 4), QStringLiteral("110"));
  // A separate named connection reads the file, so the application's own connection is left alone.
  QSqlDatabase probe =
      QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
  {
    probe.setDatabaseName(f.folder.databasePath());
    QVERIFY(probe.open());
    QSqlQuery query(probe);
    QVERIFY(query.exec(QStringLiteral("SELECT Wynik FROM Dane WHERE id=%1").arg(ids[1])));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 145);
    probe.close();
  }
  // The handle is dropped before removeDatabase, because Qt warns when a connection is removed
  // while a handle to it still exists.
  probe = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("probe"));
}

void TestResultsPage::staleRowIsNotOverwritten_data() { addStaleRowChanges(); }

// A row opened in the editor is written back only while the diary still holds it as it was
// opened: the measurement that has its id now is never overwritten. The person is told, and
// the list is read again.
void TestResultsPage::staleRowIsNotOverwritten() {
  QFETCH(QString, change);
  QFETCH(bool, gone);
  Fixture f;
  const QList<qint64> ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {measurement({2021, 1, 5}, 100), measurement({2021, 1, 5}, 120, 1),
                                measurement({2021, 1, 6}, 130)});
  f.start();
  f.search(6);
  QTRY_COMPARE(f.page(), 3);
  f.list()->setCurrentIndex(f.row(0, 1));
  f.list()->setFocus();
  QTest::keyClick(f.list(), Qt::Key_Return);
  QTRY_COMPARE(f.page(), 1);
  // The change is made after the editor has opened the row, so the save meets a diary that no
  // longer matches what the editor shows.
  vermilo::test::execOnFile(f.folder.databasePath(), change.arg(ids.at(1)));
  // Every stored row is captured, so the check below proves the save wrote nothing at all.
  const QStringList before = vermilo::test::storedRows(f.folder.databasePath());

  f.child<QLineEdit>("edt_wynik")->setText(QStringLiteral("145"));
  QTest::mouseClick(f.child<QPushButton>("Zapisz1"), Qt::LeftButton);

  QCOMPARE(vermilo::test::storedRows(f.folder.databasePath()), before);
  const auto warnings = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
  QCOMPARE(warnings.size(), 1);
  QCOMPARE(warnings.at(0).title, QStringLiteral("Nie zapisano zmian"));
  QCOMPARE(warnings.at(0).detail, int(vermilo::Prompts::Icon::Warning));
  // The warning's opening depends on whether the row is gone or now holds another measurement.
  QVERIFY2(warnings.at(0).text.startsWith(
               gone ? QStringLiteral("Tego wyniku nie ma już w bazie danych.")
                    : QStringLiteral("W bazie danych pod tym wynikiem zapisany jest teraz inny")),
           qPrintable(warnings.at(0).text));
  // The change is given up, and the list shows the diary as it is.
  QTRY_COMPARE(f.page(), 3);
  // The editor no longer holds a change, and the list is back on page 3.
  QCOMPARE(f.form->findChild<vermilo::EditorPage*>()->editingState().mode,
           vermilo::EditorPage::EditingState::Mode::None);
  const auto& rows = f.form->resultsSnapshot().rows;
  // The list is read again: two rows when the measurement was deleted, three otherwise, and none
  // of them shows the unsaved 145.
  QCOMPARE(rows.size(), gone ? 2 : 3);
  QVERIFY(std::none_of(rows.begin(), rows.end(), [](const vermilo::ResultRow& row) {
    return row.result == std::optional<int>(145);
  }));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A restore replaces every row the editor could have opened: a change under way is given up
// and its page closed, so that nothing of it can be saved onto the restored diary.
void TestResultsPage::restoreEndsAChange() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  QTRY_COMPARE(f.page(), 3);
  f.list()->setCurrentIndex(f.row(0, 0));
  f.list()->setFocus();
  QTest::keyClick(f.list(), Qt::Key_Return);
  QTRY_COMPARE(f.page(), 1);
  f.child<QLineEdit>("edt_wynik")->setText(QStringLiteral("145"));

  // A restore is announced while a change is typed but not yet saved.
  f.diary->announceReplaced();

  // The page switches to 0, the editor drops the change, and its fields are emptied.
  QCOMPARE(f.page(), 0);
  QCOMPARE(f.form->findChild<vermilo::EditorPage*>()->editingState().mode,
           vermilo::EditorPage::EditingState::Mode::None);
  QVERIFY(f.child<QLineEdit>("edt_wynik")->text().isEmpty());
  QVERIFY(f.child<QLineEdit>("flaga")->text().isEmpty());
}

// A day's header and its average line read across the row, though the first column is 1 pixel
// wide: their text lies where the row's other columns are.
void TestResultsPage::headersAndFootersReadAcrossTheRow() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  QTRY_COMPARE(f.page(), 3);
  // The first column is 1 pixel wide, so any text drawn only inside it would be invisible.
  QCOMPARE(f.list()->columnWidth(0), 1);
  const QImage shot = f.list()->viewport()->grab().toImage();
  // With one member, the first day's children are that row and then its footer, so f.row(0, 1) is
  // the footer.
  for (const QModelIndex& entry : {f.topLevel(0), f.row(0, 1)}) {
    const QRect row = f.list()->visualRect(entry);
    int inked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = 30; x < 200; ++x)
        inked += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(inked > 10, qPrintable(entry.data().toString()));
  }
}

// The statistics, distribution and export windows are still to come: their buttons and menu
// items stay disabled, with results on the page as without.

QTEST_MAIN(TestResultsPage)
#include "tst_results_page.moc"
