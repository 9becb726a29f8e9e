// The search wizard and the results page offscreen: modes, the search, the list and its menu.
#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/widgets/date_picker.h"
#include "results/find_group_dialog.h"
#include "results/list_colors.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

namespace {

using vermilo::test::measurement;

const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
const QString kNothing = QStringLiteral("We wskazanym przedziale nie znaleziono żadnych wyników");
const QDate kToday(2021, 3, 10);

struct Fixture : vermilo::test::MainWindowFixture {
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(12, 0))) {
    setSettings(QStringLiteral("Grupuj_dane=1, Pokazuj_kolory=1, lista_zamknieta=1, "
                               "liczba_za_malo=70, liczba_za_duzo=180, Liczba_norma1=80, "
                               "Liczba_norma2=140"));
  }
  void search(int mode, const QString& year = QStringLiteral("2021")) {
    MainWindowFixture::search(mode, year);
  }
  QTreeWidget* list() const { return child<QTreeWidget>("Lista"); }
  QString status() const { return child<QLabel>("StatusBar1")->text(); }
  QStringList groupHeaders() const {
    QStringList headers;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
      if (list()->topLevelItem(i)->childCount() > 0)
        headers << list()->topLevelItem(i)->text(0);
    return headers;
  }
  QStringList footers() const {
    QStringList texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = list()->topLevelItem(i);
      texts << top->child(top->childCount() - 1)->text(0);
    }
    return texts;
  }
  QTreeWidgetItem* row(int group, int index) const {
    return list()->topLevelItem(group)->child(index);
  }
};

} // namespace

class TestResultsPage : public QObject {
  Q_OBJECT

private slots:
  void modeShowsItsPickers_data();
  void modeShowsItsPickers();
  void yearSearchFillsGroupsAverageAndChart();
  void emptyResultStaysOnTheWizard_data();
  void emptyResultStaysOnTheWizard();
  void missingDateStopsTheSearch();
  void highestOfAYearIsOneRowWithoutGroups();
  void refreshRepeatsTheLastChoices();
  void refreshAfterAReloadKeepsTheYear_data();
  void refreshAfterAReloadKeepsTheYear();
  void singleDeletion_data();
  void singleDeletion();
  void failedDeletionKeepsTheRow();
  void findGroupUnfoldsExactlyTheChosenDay();
  void findGroupWithoutAChoiceChangesNothing_data();
  void findGroupWithoutAChoiceChangesNothing();
  void findGroupAfterHighestIsEmpty();
  void failingStatementCleansUp();
  void rowsWithEmptyFields_data();
  void rowsWithEmptyFields();
  void hidingListOrChart();
  void listTableAndSelectedRow();
  void rowColours_data();
  void rowColours();
  void editingFromTheList_data();
  void editingFromTheList();
  void entriesOfToolsToComeAreDisabled_data();
  void entriesOfToolsToComeAreDisabled();
};

void TestResultsPage::modeShowsItsPickers_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<int>("yearX");
  QTest::addColumn<QString>("prompt");
  QTest::addColumn<bool>("columnView");
  QTest::newRow("today") << 0 << QStringList() << -1 << QString() << true;
  QTest::newRow("other date") << 2 << QStringList({"ET_szukanie", "Data1"}) << -1
                              << "Wybierz datę: " << true;
  QTest::newRow("month") << 4 << QStringList({"ET_szukanie", "cmb_miesiac", "cmb_rok"}) << 512
                         << "Wybierz miesiąc: " << true;
  QTest::newRow("range") << 5 << QStringList({"ET_szukanie", "Data1", "et_do", "Data2"}) << -1
                         << "Przedział dat: " << true;
  QTest::newRow("year") << 6 << QStringList({"ET_szukanie", "cmb_rok"}) << 184
                        << "Wybierz rok: " << true;
  QTest::newRow("lowest") << 8 << QStringList({"ET_szukanie", "cmb_rok"}) << 184
                          << "Wybierz rok: " << true;
  QTest::newRow("time of day") << 9
                               << QStringList({"ET_szukanie", "cmb_rok", "et_pora", "cmb_pora2"})
                               << 184 << "Wybierz rok: " << false;
}

void TestResultsPage::modeShowsItsPickers() {
  QFETCH(int, mode);
  QFETCH(QStringList, shown);
  QFETCH(int, yearX);
  QFETCH(QString, prompt);
  QFETCH(bool, columnView);
  Fixture f;
  f.start();
  // From the search by time of day, so that every mode has to enable the column view again.
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(9);
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(4);
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(mode);
  for (const char* name :
       {"ET_szukanie", "Data1", "Data2", "et_do", "cmb_miesiac", "cmb_rok", "et_pora", "cmb_pora2"})
    QCOMPARE(!f.child<QWidget>(name)->isHidden(), shown.contains(QLatin1String(name)));
  if (yearX >= 0)
    QCOMPARE(f.child<QWidget>("cmb_rok")->x(), yearX);
  if (!prompt.isEmpty())
    QCOMPARE(f.child<QLabel>("ET_szukanie")->text(), prompt);
  QCOMPARE(f.child<QAction>("Widoklisty1")->isEnabled(), columnView);
  QCOMPARE(f.child<QToolButton>("wykres2")->isEnabled(), columnView);
  QCOMPARE(f.child<QComboBox>("cmb_miesiac")->currentText(), QStringLiteral("MARZEC"));
  if (mode == 9)
    QCOMPARE(f.child<QComboBox>("cmb_pora2")->currentText(), QStringLiteral("Na czczo"));
}

void TestResultsPage::yearSearchFillsGroupsAverageAndChart() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100),
                                  measurement({2021, 1, 5}, 205, 2, "12:00"),
                                  measurement({2021, 2, 7}, 70), measurement({2020, 5, 5}, 90)});
  f.start();
  f.search(6);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.groupHeaders(), QStringList({"2021-01-05", "2021-02-07"}));
  QCOMPARE(f.footers(), QStringList({"Średnia: 152", "Średnia: 70"})); // 152.5 to even
  QCOMPARE(f.row(0, 1)->text(4), QStringLiteral("205"));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [3]"));
  auto* average = f.child<QLabel>("panel_srednia");
  QCOMPARE(average->text(), QStringLiteral("Średnia: [125]; Max wart: [205]; Min wart: [70]"));
  QCOMPARE(average->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  QCOMPARE(f.child<QLineEdit>("global_srednia")->text(), QStringLiteral("125"));
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(),
           QStringLiteral("Poziom glukozy we krwi - 2021"));
  QCOMPARE(f.form->chartFeed().title,
           QStringLiteral("Poziom glukozy we krwi: 2021 - Średnia: [125]; Max wart: [205]; Min "
                          "wart: [70]"));
  QCOMPARE(f.form->chartFeed().series[1].size(), std::size_t(3));
  QVERIFY(f.list()->topLevelItem(0)->isExpanded());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
}

void TestResultsPage::emptyResultStaysOnTheWizard_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("list mode") << 6;
  QTest::newRow("highest") << 7;
  QTest::newRow("lowest") << 8;
}

void TestResultsPage::emptyResultStaysOnTheWizard() {
  QFETCH(int, mode);
  // An empty diary offers the current year alone.
  Fixture f;
  f.start();
  f.child<QStackedWidget>("PC1")->setCurrentIndex(2);
  f.search(mode, QStringLiteral("2021"));
  QCOMPARE(f.page(), 2);
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
  QCOMPARE(f.prompts.last().text, kNothing);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [0]"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestResultsPage::missingDateStopsTheSearch() {
  Fixture f;
  f.start();
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(5);
  f.child<vermilo::DatePicker>("Data2")->clear();
  QTest::mouseClick(f.child<QPushButton>("pokaz_wyniki"), Qt::LeftButton);
  QCOMPARE(f.prompts.last().title, QStringLiteral("Wybierz datę"));
  QCOMPARE(f.prompts.last().text, QStringLiteral("Wybierz parameter Data do..."));
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(), QString());
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
}

void TestResultsPage::highestOfAYearIsOneRowWithoutGroups() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 250), measurement({2021, 2, 5}, 250),
                                  measurement({2021, 3, 5}, 99)});
  f.start();
  f.search(7);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.list()->topLevelItemCount(), 1);
  QCOMPARE(f.list()->topLevelItem(0)->childCount(), 0);
  QCOMPARE(f.list()->topLevelItem(0)->text(4), QStringLiteral("250"));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
  QCOMPARE(f.child<QLabel>("panel_srednia")->text(), QString());
  QCOMPARE(f.child<QLineEdit>("global_srednia")->text(), QString());
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(),
           QStringLiteral("Maksymalny wynik pomiaru glukozy -2021"));
  QCOMPARE(f.form->chartFeed().title, QStringLiteral("Maksymalny wynik pomiaru glukozy - 2021"));
  // The next list search shows the groups again.
  f.search(6);
  QCOMPARE(f.groupHeaders().size(), 3);
}

void TestResultsPage::refreshRepeatsTheLastChoices() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 2, 1}, 100)});
  f.start();
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(2);
  f.child<vermilo::DatePicker>("Data1")->setDate(QDate(2021, 2, 1));
  QTest::mouseClick(f.child<QPushButton>("pokaz_wyniki"), Qt::LeftButton);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
  vermilo::test::addMeasurements(
      f.folder.databasePath(), {measurement({2021, 2, 1}, 120, 1), measurement({2021, 2, 2}, 130)});
  QTest::mouseClick(f.child<QToolButton>("odswiez_liste"), Qt::LeftButton);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [2]"));
  QCOMPARE(f.groupHeaders(), QStringList({"2021-02-01"}));
}

void TestResultsPage::refreshAfterAReloadKeepsTheYear_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("month") << 4;
  QTest::newRow("year") << 6;
  QTest::newRow("highest") << 7;
  QTest::newRow("lowest") << 8;
  QTest::newRow("time of day") << 9;
}

// Closing any window of the program runs the deferred load again, which reads the year list
// anew; the refresh must still search the year the caption names.
void TestResultsPage::refreshAfterAReloadKeepsTheYear() {
  QFETCH(int, mode);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2020, 3, 5}, 150), measurement({2021, 3, 5}, 100)});
  f.start();
  f.search(mode, QStringLiteral("2020"));
  QCOMPARE(f.page(), 3);
  const QString caption = f.child<QLabel>("et_wyniki_gora")->text();
  QVERIFY2(caption.contains(QStringLiteral("2020")), qPrintable(caption));

  f.child<QLabel>("et_laczenie")->clear();
  f.form->Timer1Timer();
  QCOMPARE(f.child<QLabel>("et_laczenie")->text(), kLoaded);
  QCOMPARE(f.child<QComboBox>("cmb_rok")->currentText(), QStringLiteral("2020"));

  QTest::mouseClick(f.child<QToolButton>("odswiez_liste"), Qt::LeftButton);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(), caption);
  const vermilo::ListTable table = f.form->resultsListTable();
  QCOMPARE(table.rows.size(), 1);
  QCOMPARE(table.rows.at(0).at(1), QStringLiteral("2020-03-05"));
}

void TestResultsPage::singleDeletion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("left");
  QTest::newRow("yes") << 1 << 2;
  QTest::newRow("no") << 0 << 3;
}

void TestResultsPage::singleDeletion() {
  QFETCH(int, answer);
  QFETCH(int, left);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 5}, 120, 1),
                                  measurement({2021, 1, 6}, 130)});
  f.start();
  f.search(6);
  f.list()->setFocus();
  f.list()->setCurrentItem(f.row(0, 1));
  f.prompts.answerMessageWindow(quint8(answer));
  QTest::keyClick(f.list(), Qt::Key_Delete);
  const auto window = f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
  QCOMPARE(window.size(), 1);
  QCOMPARE(window.at(0).title, QStringLiteral("Usunięcie wyniku..."));
  QCOMPARE(window.at(0).detail, 4);
  QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Dane")), left);
  QCOMPARE(f.form->resultsListTable().rows.size(), left);
  QCOMPARE(f.status(),
           answer == 1 ? QStringLiteral("Wyników: [2]") : QStringLiteral("W sumie wyników: [3]"));
  // The footers and the chart keep what the search gave them.
  QCOMPARE(f.footers().at(0), QStringLiteral("Średnia: 110"));
  QCOMPARE(f.form->chartFeed().series[1].size(), std::size_t(3));
  // A row after the deleted one is still read as itself, at its new place.
  f.list()->setCurrentItem(f.row(1, 0));
  const auto after = f.form->selectedListRow();
  QVERIFY(after);
  QCOMPARE(after->position, left - 1);
  QCOMPARE(after->subItems.at(3), QStringLiteral("130"));
  QCOMPARE(f.form->resultsSnapshot().rows.at(left - 1).result, std::optional<int>(130));
  // Nothing selected: Del asks nothing.
  f.list()->clearSelection();
  QTest::keyClick(f.list(), Qt::Key_Delete);
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::MessageWindow).size(), 1);
}

void TestResultsPage::failedDeletionKeepsTheRow() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  f.list()->setCurrentItem(f.row(0, 0));
  vermilo::test::execOnFile(f.folder.databasePath(), QStringLiteral("DROP TABLE Dane"));
  f.prompts.answerMessageWindow(1);
  QTest::keyClick(f.list(), Qt::Key_Delete);
  QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Error));
  QCOMPARE(f.form->resultsListTable().rows.size(), 1);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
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
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<vermilo::TF_Znajdz_grupe*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* days = dialog->findChild<QListWidget*>(QStringLiteral("Lista"));
    for (int i = 0; i < days->count(); ++i)
      offered << days->item(i)->text();
    days->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
  });
  f.child<QAction>("find_group")->trigger();
  QCOMPARE(offered, QStringList({"2021-01-05", "2021-01-06", "2021-01-07"}));
  QVERIFY(!f.list()->topLevelItem(0)->isExpanded());
  QVERIFY(f.list()->topLevelItem(1)->isExpanded());
  QVERIFY(!f.list()->topLevelItem(2)->isExpanded());
  f.child<QAction>("rozwin_gr")->trigger();
  QVERIFY(f.list()->topLevelItem(0)->isExpanded());
  f.child<QAction>("zwin_gr")->trigger();
  QVERIFY(!f.list()->topLevelItem(1)->isExpanded());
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
      days->selectionModel()->setCurrentIndex(days->model()->index(0, 0),
                                              QItemSelectionModel::NoUpdate);
      QCOMPARE(days->currentRow(), 0);
    } else {
      const QPoint at = days->visualItemRect(days->item(1)).center();
      QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(days->selectedItems().size(), 1);
      QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
      QCOMPARE(days->currentRow(), 1);
    }
    QVERIFY(days->selectedItems().isEmpty());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
    stayedOpen = dialog->isVisible();
    dialog->reject();
  });
  f.child<QAction>("find_group")->trigger();
  QVERIFY(stayedOpen);
  for (int i = 0; i < 3; ++i)
    QVERIFY(f.list()->topLevelItem(i)->isExpanded());
}

void TestResultsPage::findGroupAfterHighestIsEmpty() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(7);
  int offered = -1;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<vermilo::TF_Znajdz_grupe*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    offered = dialog->findChild<QListWidget*>(QStringLiteral("Lista"))->count();
    // "Zastosuj" without a choice does nothing; Esc closes.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Znajdz")), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  f.child<QAction>("find_group")->trigger();
  QCOMPARE(offered, 0);
  QCOMPARE(f.list()->topLevelItemCount(), 1);
}

void TestResultsPage::failingStatementCleansUp() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  QCOMPARE(f.page(), 3);
  f.child<QStackedWidget>("PC1")->setCurrentIndex(2);
  vermilo::test::execOnFile(f.folder.databasePath(), QStringLiteral("DROP TABLE Dane"));
  f.search(6);
  QCOMPARE(f.page(), 2);
  QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Error));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [0]"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
  QVERIFY(f.list()->updatesEnabled());
}

// Files written by other programs may leave a measurement's fields empty (null).
void TestResultsPage::rowsWithEmptyFields_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("field"); // emptied in the odd row (12:00, result 250)
  QTest::addColumn<int>("column");    // of the list where it shows
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("average"); // the average line
  QTest::addColumn<int>("points");      // on the chart's result line
  QTest::addColumn<QString>("footer");  // of the first day; none without groups
  const QString withOdd = QStringLiteral("Średnia: [183]; Max wart: [250]; Min wart: [100]");
  const QString withoutOdd = QStringLiteral("Średnia: [150]; Max wart: [200]; Min wart: [100]");
  QTest::newRow("Insulina") << 6 << "Insulina" << 5 << "0,0" << withOdd << 3 << "Średnia: 175";
  QTest::newRow("Opis") << 6 << "Opis" << 6 << "" << withOdd << 3 << "Średnia: 175";
  QTest::newRow("Pora") << 6 << "Pora" << 3 << "" << withOdd << 3 << "Średnia: 175";
  QTest::newRow("Wynik") << 6 << "Wynik" << 4 << "" << withoutOdd << 2 << "Średnia: 100";
  QTest::newRow("Wynik, by time of day")
      << 9 << "Wynik" << 4 << "" << withoutOdd << 2 << "Średnia: 100";
  QTest::newRow("Insulina, highest") << 7 << "Insulina" << 5 << "0,0"
                                     << "" << 1 << "";
  QTest::newRow("Pora, highest") << 7 << "Pora" << 3 << ""
                                 << "" << 1 << "";
}

void TestResultsPage::rowsWithEmptyFields() {
  QFETCH(int, mode);
  QFETCH(QString, field);
  QFETCH(int, column);
  QFETCH(QString, shown);
  QFETCH(QString, average);
  QFETCH(int, points);
  QFETCH(QString, footer);
  Fixture f;
  const QString path = f.folder.databasePath();
  vermilo::test::addMeasurements(path,
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 6}, 200)});
  vermilo::test::execOnFile(
      path, QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) "
                           "VALUES ('2021-01-05', '12:00', 250, 13.8, 0, 'obiad', 1.5)"));
  vermilo::test::execOnFile(path, QStringLiteral("UPDATE Dane SET ") + field +
                                      QStringLiteral("=NULL WHERE Godz='12:00'"));
  f.start();
  f.search(mode);
  QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Message).isEmpty());
  QCOMPARE(f.page(), 3);
  const vermilo::ListTable table = f.form->resultsListTable();
  QCOMPARE(table.rows.size(), mode == 7 ? 1 : 3);
  QStringList odd;
  for (const QStringList& row : table.rows)
    if (row.at(2) == QLatin1String("12:00"))
      odd = row;
  QCOMPARE(odd.value(column), shown);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [%1]").arg(table.rows.size()));
  QCOMPARE(f.child<QLabel>("panel_srednia")->text(), average);
  QCOMPARE(f.form->chartFeed().series[1].size(), std::size_t(points));
  if (!footer.isEmpty())
    QCOMPARE(f.footers().at(0), footer);
  QVERIFY(f.list()->updatesEnabled());
  // The last point still selects the last row, with or without a point for the odd row.
  f.form->wykresClickSeries(1, points - 1);
  const auto selected = f.form->selectedListRow();
  QVERIFY(selected);
  QCOMPARE(selected->subItems.at(3), mode == 7 ? QStringLiteral("250") : QStringLiteral("200"));
}

void TestResultsPage::hidingListOrChart() {
  Fixture f;
  f.start();
  f.child<QStackedWidget>("PC1")->setCurrentIndex(3);
  QApplication::processEvents();
  auto* splitter = f.child<QSplitter>("Splitter1");
  const int page = splitter->parentWidget()->height();
  auto* list = f.child<QToolButton>("gora_dol");
  auto* chart = f.child<QToolButton>("gora_dol2");
  QTest::mouseClick(list, Qt::LeftButton);
  QCOMPARE(splitter->sizes().at(0), 70);
  QCOMPARE(list->toolTip(), QStringLiteral("Pokaż listę"));
  QVERIFY(f.list()->isHidden());
  QVERIFY(f.child<QWidget>("StatusBar1")->isVisible());
  QTest::mouseClick(list, Qt::LeftButton);
  QCOMPARE(list->toolTip(), QStringLiteral("Ukryj listę"));
  QVERIFY(!f.list()->isHidden());
  QCOMPARE(splitter->sizes().at(0), page / 2);
  QTest::mouseClick(chart, Qt::LeftButton);
  QCOMPARE(chart->toolTip(), QStringLiteral("Pokaż wykres"));
  const int toolBar = f.child<QWidget>("ToolBar2")->sizeHint().height();
  QCOMPARE(splitter->sizes().at(0), std::min(page - 30, page - splitter->handleWidth() - toolBar));
  QVERIFY(chart->isVisibleTo(f.form.get()));
  QTest::mouseClick(chart, Qt::LeftButton);
  QCOMPARE(chart->toolTip(), QStringLiteral("Ukryj wykres"));
  QCOMPARE(splitter->sizes().at(0), page / 2);
  // Back to the wizard with the results kept.
  QTest::mouseClick(f.child<QToolButton>("Codnij_lista"), Qt::LeftButton);
  QCOMPARE(f.page(), 2);
}

void TestResultsPage::listTableAndSelectedRow() {
  Fixture f;
  Measurement row = measurement({2021, 1, 5}, 100, 3, "14:00");
  row.description = QStringLiteral("obiad");
  row.insulin = 2;
  const auto ids =
      vermilo::test::addMeasurements(f.folder.databasePath(), {row, measurement({2021, 1, 6}, 80)});
  f.start();
  f.search(6);
  const vermilo::ListTable table = f.form->resultsListTable();
  QCOMPARE(table.columns.size(), 7);
  QVERIFY(table.columns.at(0).isHidden());
  QCOMPARE(table.columns.at(3).caption, QStringLiteral("Pora dnia"));
  QCOMPARE(table.columns.at(6).width, 230);
  QCOMPARE(table.rows.size(), 2);
  QCOMPARE(table.wholeNumber(1, QStringLiteral("Wynik")), std::optional<int>(80));
  QVERIFY(!f.form->selectedListRow());
  f.list()->setCurrentItem(f.row(0, 0));
  const auto selected = f.form->selectedListRow();
  QVERIFY(selected);
  QCOMPARE(selected->position, 0);
  QCOMPARE(selected->id, QString::number(ids.at(0)));
  QCOMPARE(selected->subItems,
           QStringList({"2021-01-05", "14:00", "Po obiedzie", "100", "2,0", "obiad"}));
  vermilo::ListRow changed = *selected;
  changed.subItems[3] = QStringLiteral("190");
  f.form->rewriteListRow(changed);
  QCOMPARE(f.form->resultsListTable().wholeNumber(0, QStringLiteral("Wynik")),
           std::optional<int>(190));
  QCOMPARE(f.form->resultsSnapshot().rows.at(0).result, std::optional<int>(190));
  QCOMPARE(f.form->resultsSnapshot().rows.at(0).description, QStringLiteral("obiad"));
}

namespace {

// The text colour the list's delegate gives a row, read the way the view reads it.
struct ColourProbe : vermilo::ResultLevelDelegate {
  using ResultLevelDelegate::ResultLevelDelegate;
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
  const QColor low(255, 0, 0);
  const QColor high(0, 0, 255);
  const QColor norm(0, 128, 0);
  const QColor standard = QStyleOptionViewItem().palette.color(QPalette::Text);
  QTest::newRow("70 is low") << "70" << 1 << low;
  QTest::newRow("180 is high") << "180" << 1 << high;
  QTest::newRow("75 black") << "75" << 1 << QColor(Qt::black);
  QTest::newRow("150 black") << "150" << 1 << QColor(Qt::black);
  QTest::newRow("100 norm, blanks trimmed") << " 100 " << 1 << norm;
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
  model.setData(model.index(0, vermilo::kResultColumn), result);
  ColourProbe probe(ust, nullptr);
  for (int column = 0; column < 7; ++column)
    QCOMPARE(probe.textColour(model.index(0, column)), expected);
}

// Every way into the editor from the list opens the selected row; the save rewrites that row,
// stores the change and comes back to the results page.
void TestResultsPage::editingFromTheList_data() {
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
  QTRY_COMPARE(f.page(), 3);
  QTreeWidgetItem* second = f.row(0, 1);
  QCOMPARE(second->text(4), QStringLiteral("150"));
  f.list()->setCurrentItem(second);
  f.list()->setFocus();

  if (way == QLatin1String("double click")) {
    const QRect at = f.list()->visualItemRect(second);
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

  QTRY_COMPARE(f.page(), 1);
  auto* result = f.child<QLineEdit>("edt_wynik");
  QCOMPARE(result->text(), QStringLiteral("150"));
  QCOMPARE(f.child<QLineEdit>("cofnij_do")->text(), QStringLiteral("3"));
  QVERIFY(!f.child<QPushButton>("zapisz2")->isEnabled());

  result->setText(QStringLiteral("145"));
  QTest::mouseClick(f.child<QPushButton>("Zapisz1"), Qt::LeftButton);

  QTRY_COMPARE(f.page(), 3);
  QCOMPARE(f.row(0, 1)->text(4), QStringLiteral("145"));
  QCOMPARE(f.row(0, 0)->text(4), QStringLiteral("110"));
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
  probe = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("probe"));
}

// The statistics, distribution and export windows are still to come: their buttons and menu
// items stay disabled, with results on the page as without.
void TestResultsPage::entriesOfToolsToComeAreDisabled_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("quick statistics button") << "ToolButton10";
  QTest::newRow("quick statistics menu item") << "Szybkastatystyka1";
  QTest::newRow("export button") << "export_wyniki";
  QTest::newRow("export menu item") << "Drukujeksportujlist1";
  QTest::newRow("distribution button") << "progi";
  QTest::newRow("column view report wizard button") << "kreator_export";
  QTest::newRow("column view export button") << "ToolButton8";
  QTest::newRow("column view report wizard menu item") << "Kreatoreksportu1";
  QTest::newRow("column view export menu item") << "eksport_l2";
}

void TestResultsPage::entriesOfToolsToComeAreDisabled() {
  QFETCH(QString, name);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  QObject* entry = f.form->findChild<QObject*>(name);
  QVERIFY(entry != nullptr);
  QVERIFY(!entry->property("enabled").toBool());
  f.search(6);
  QCOMPARE(f.page(), int(TForm1::PageResults));
  QVERIFY(!entry->property("enabled").toBool());
}

QTEST_MAIN(TestResultsPage)
#include "tst_results_page.moc"
