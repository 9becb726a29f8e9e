// The column view page on the main window offscreen: opened from the list, its rows, colours,
// average line, back, and emptied by the next search.
#include "app/main_window.h"
#include "data/clock.h"
#include "data/column_view.h"
#include "data/regional_settings.h"
#include "results/column_view_page.h"
#include "results/search_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using vermilo::TForm1;
using vermilo::test::Measurement;

namespace {

// The hour follows the code: 06:00 for code 0, 16:00 for code 5, 20:00 for code 7.
Measurement m(QDate date, int result, int code) {
  Measurement row;
  row.date = date;
  row.result = result;
  row.code = code;
  row.hour = QStringLiteral("%1:00").arg(6 + code * 2, 2, 10, QLatin1Char('0'));
  return row;
}

struct Fixture : vermilo::test::MainWindowFixture {
  explicit Fixture(int zapis) : MainWindowFixture(QDateTime(QDate(2021, 3, 10), QTime(12, 0))) {
    // Settings, including Zapis, and the rows are written to the file before start(), so the
    // window reads them as it starts.
    vermilo::test::execOnFile(
        folder.databasePath(),
        QStringLiteral("UPDATE Ustawienia SET Grupuj_dane=1, Pokazuj_kolory=1, "
                       "lista_zamknieta=1, liczba_za_malo=70, liczba_za_duzo=180, "
                       "Liczba_norma1=80, Liczba_norma2=140, Zapis=%1")
            .arg(zapis));
    // Three days. March 2 has a code 0 and a code 2 row, and March 3 has only code 7, which has no
    // column in either mode.
    vermilo::test::addMeasurements(folder.databasePath(),
                                   {m({2021, 3, 1}, 100, 0), m({2021, 3, 1}, 150, 5),
                                    m({2021, 3, 2}, 181, 0), m({2021, 3, 2}, 180, 2),
                                    m({2021, 3, 3}, 90, 7)});
    start();
  }
  // The rows are all in 2021, so this search year covers every row.
  void search(int mode) { MainWindowFixture::search(mode, QStringLiteral("2021")); }
  // Lista2 is the column view's table.
  QTreeView* table() const { return child<QTreeView>("Lista2"); }
  int rowCount() const { return table()->model()->rowCount(); }
  int columnCount() const { return table()->model()->columnCount(); }
  // Texts of every column of top-level row `r`.
  QStringList row(int r) const {
    QStringList texts;
    for (int i = 0; i < columnCount(); ++i)
      texts << table()->model()->index(r, i).data().toString();
    return texts;
  }
};

} // namespace

class TestColumnViewPage : public QObject {
  Q_OBJECT

private slots:
  void opensFromTheListWithDayAndAverageRows_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("tool button") << false;
    QTest::newRow("menu item") << true;
  }
  void opensFromTheListWithDayAndAverageRows() {
    QFETCH(bool, fromMenu);
    Fixture f(1);
    // The column view is opened from the results list, so a search has to show that list first.
    f.search(6);
    QCOMPARE(f.page(), int(TForm1::PageResults));
    if (fromMenu)
      f.child<QAction>("Widoklisty1")->trigger();
    else
      QTest::mouseClick(f.child<QToolButton>("wykres2"), Qt::LeftButton);
    QCOMPARE(f.page(), int(TForm1::PageColumns));
    const QString no = vermilo::kNoResult;
    // Three day rows and one average row.
    QCOMPARE(f.rowCount(), 4);
    QCOMPARE(f.row(0), (QStringList{"2021-03-01", "100", no, no, no, no, "150", no, "125,0"}));
    // (181 + 180) / 2 = 180,5.
    QCOMPARE(f.row(1), (QStringList{"2021-03-02", "181", no, "180", no, no, no, no, "180,5"}));
    // The code 7 day shows no result in any column and averages 0,0.
    QCOMPARE(f.row(2), (QStringList{"2021-03-03", no, no, no, no, no, no, no, "0,0"}));
    // Column averages over three day rows: (100 + 181) / 3 = 93,666… gives 93,7; 180 / 3 = 60,0;
    // and 150 / 3 = 50,0.
    QCOMPARE(f.row(3),
             (QStringList{"Średnia:", "93,7", "0,0", "60,0", "0,0", "0,0", "50,0", "0,0", ""}));
    // The view may be wider than the column's set width of 97, but never narrower.
    QVERIFY(f.table()->columnWidth(3) >= 97);
    QCOMPARE(f.form->columnViewPage()->columnViewListTable().columns.at(3).width, 97);
    QCOMPARE(f.child<QLineEdit>("edt_srednia")->text(), f.child<QLabel>("panel_srednia")->text());
    // After the build ends, the et_odswiez label is hidden and the progress bar is back at 0.
    QVERIFY(f.child<QLabel>("et_odswiez")->isHidden());
    QCOMPARE(f.child<QProgressBar>("pasek")->value(), 0);
    QCOMPARE(f.form->columnViewPage()->columnViewListTable().rows.size(), 4);
    QCOMPARE(f.form->columnViewPage()->columnViewListTable().columns.size(), 9);

    QTest::mouseClick(f.child<QToolButton>("cofnij_lista2"), Qt::LeftButton);
    QCOMPARE(f.page(), int(TForm1::PageResults));
    QCOMPARE(f.rowCount(), 4); // stays until the next opening
  }

  void simplifiedModeHasThreeColumns() {
    Fixture f(0);
    f.search(6);
    f.form->columnViewPage()->wykres2Click();
    // Date, three result columns and the average.
    QCOMPARE(f.columnCount(), 5);
    QCOMPARE(f.table()->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Na czczo - Przed śniadaniem"));
    // In simplified mode code 2 moves into the second result column, and the code 0 result of 181
    // stays in the first.
    QCOMPARE(f.row(1), (QStringList{"2021-03-02", "181", "180", vermilo::kNoResult, "180,5"}));
  }

  void nextSearchEmptiesTheView() {
    Fixture f(1);
    f.search(6);
    f.form->columnViewPage()->wykres2Click();
    QVERIFY(f.rowCount() > 0);
    // Escape on the table goes back to the results page.
    QTest::keyClick(f.table(), Qt::Key_Escape);
    QCOMPARE(f.page(), int(TForm1::PageResults));
    QTest::keyClick(f.child<QTreeView>("Lista"), Qt::Key_Escape);
    // A new search leaves no rows from the earlier opening in the table.
    f.search(6);
    QCOMPARE(f.rowCount(), 0);
  }

  // The build lets pending events run: a search arriving then wins, and a second opening is
  // refused until the first is done.
  void eventsDuringTheBuild_data() {
    QTest::addColumn<bool>("searchMeanwhile");
    QTest::newRow("search meanwhile") << true;
    QTest::newRow("second opening meanwhile") << false;
  }
  void eventsDuringTheBuild() {
    QFETCH(bool, searchMeanwhile);
    Fixture f(1);
    f.search(6);
    int inner = 0;
    // singleShot with 0 only queues the call. Because inner is already 1 when wykres2Click
    // returns, the queued call ran inside the build while it let events run.
    QTimer::singleShot(0, f.form.get(), [&] {
      ++inner;
      if (searchMeanwhile)
        f.form->searchPage()->pokaz_wynikiClick();
      else
        f.form->columnViewPage()->wykres2Click();
    });
    f.form->columnViewPage()->wykres2Click();
    QCOMPARE(inner, 1);
    // A search during the build wins: the window is on the results page and the table is empty. A
    // second opening during the build is refused, so the first build finishes with its four rows.
    if (searchMeanwhile) {
      QCOMPARE(f.page(), int(TForm1::PageResults));
      QCOMPARE(f.rowCount(), 0);
    } else {
      QCOMPARE(f.page(), int(TForm1::PageColumns));
      QCOMPARE(f.rowCount(), 4);
    }
    // Either way the et_odswiez label does not stay shown.
    QVERIFY(f.child<QLabel>("et_odswiez")->isHidden());
    // Nothing is left half done: the next opening builds the whole table.
    f.form->columnViewPage()->wykres2Click();
    QCOMPARE(f.rowCount(), 4);
    QCOMPARE(f.page(), int(TForm1::PageColumns));
  }

  void openingTwiceBuildsTheSameTable() {
    Fixture f(1);
    f.search(6);
    f.form->columnViewPage()->wykres2Click();
    const auto first = f.form->columnViewPage()->columnViewListTable().rows;
    f.form->columnViewPage()->cofnij_lista2Click();
    // A second opening rebuilds the table, and its rows equal the first opening's: nothing is
    // added on top.
    f.form->columnViewPage()->wykres2Click();
    QCOMPARE(f.form->columnViewPage()->columnViewListTable().rows, first);
  }
};

QTEST_MAIN(TestColumnViewPage)
#include "tst_column_view_page.moc"
