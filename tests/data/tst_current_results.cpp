// The results of the last search as one object: the search, what it announces, the rows it
// deletes and rewrites, and how it empties itself when the diary is replaced.
#include "data/current_results.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QSignalSpy>
#include <QTest>

using namespace vermilo;
using vermilo::test::measurement;

namespace {

const QString kOrderBy = QStringLiteral(" ORDER BY Data,Godz,Pora ;");

SearchChoices yearSearch(int mode = ModeYear) {
  SearchChoices c;
  c.mode = mode;
  c.today = QDate(2021, 12, 31);
  c.year = QStringLiteral("2021");
  return c;
}

struct Fixture {
  Fixture() {
    ids = vermilo::test::addMeasurements(
        folder.databasePath(), {measurement({2021, 3, 1}, 100, 0, QStringLiteral("07:00")),
                                measurement({2021, 3, 1}, 150, 1, QStringLiteral("09:30")),
                                measurement({2021, 3, 2}, 200, 0, QStringLiteral("07:15"))});
    diary.ensureOpen();
    diary.Ust.Grupuj_dane = 1;
  }
  int stored() const { return vermilo::test::rowCount(folder.databasePath(), "Dane"); }

  vermilo::test::ProgramFolder folder;
  RegionalSettings regional;
  Diary diary{regional, folder.path()};
  CurrentResults results{diary, regional};
  QList<qint64> ids;
};

} // namespace

class TestCurrentResults : public QObject {
  Q_OBJECT
private slots:
  // The rows are in place, with their groups and average, by the time replaced() is heard; the
  // listeners are first told (searchStarted) that the last results are gone.
  void searchReplacesAndAnnounces() {
    Fixture f;
    f.results.search(yearSearch(), kOrderBy);
    QStringList heard;
    int rowsWhenReplaced = -1;
    connect(&f.results, &CurrentResults::cleared, [&] { heard << "cleared"; });
    connect(&f.results, &CurrentResults::searchStarted, [&](const QString& description) {
      heard << "started: " + description;
      QVERIFY(f.results.snapshot().rows.isEmpty());
      QVERIFY(!f.results.globalAverage());
    });
    connect(&f.results, &CurrentResults::replaced, [&] {
      heard << "replaced";
      rowsWhenReplaced = int(f.results.snapshot().rows.size());
    });
    QVERIFY(f.results.search(yearSearch(), kOrderBy));
    QCOMPARE(heard, QStringList({"started: Poziom glukozy we krwi - 2021", "replaced"}));
    QCOMPARE(rowsWhenReplaced, 3);
    const ResultsSnapshot& s = f.results.snapshot();
    QCOMPARE(s.groups.size(), 2);
    QCOMPARE(s.groups.at(0).footer, QStringLiteral("Średnia: 125"));
    QCOMPARE(f.results.globalAverage(), std::optional<qint64>(150));
    QCOMPARE(f.results.globalAverageText(), QStringLiteral("150"));
    QCOMPARE(f.results.exportHeader(),
             QStringLiteral("Poziom glukozy we krwi - 2021 Średnia: [150]; Max wart: [200]; "
                            "Min wart: [100]"));
    QVERIFY(
        s.chartTitle.endsWith(QStringLiteral("Średnia: [150]; Max wart: [200]; Min wart: [100]")));
  }

  // The highest result of a year without one: nothing found, no average.
  void extremeOfAnEmptyYear() {
    Fixture f;
    SearchChoices c = yearSearch(ModeHighest);
    c.year = QStringLiteral("2019");
    QSignalSpy replaced(&f.results, &CurrentResults::replaced);
    QVERIFY(!f.results.search(c, kOrderBy));
    QCOMPARE(replaced.count(), 1);
    QVERIFY(f.results.snapshot().rows.isEmpty());
    QVERIFY(!f.results.globalAverage());
    QCOMPARE(f.results.globalAverageText(), QString());
  }

  // The export's table makes each row's texts when it is read, from the rows as they are then.
  void listTableMakesTextsWhenRead() {
    Fixture f;
    f.results.search(yearSearch(), kOrderBy);
    const ListTable table = f.results.listTable(resultsListColumns());
    QCOMPARE(table.rowCount(), 3);
    QVERIFY(table.rows.isEmpty());
    QCOMPARE(table.row(1).mid(1),
             QStringList({"2021-03-01", "09:30", "Po śniadaniu", "150", "0,0", ""}));
    f.results.rewriteRow(1, int(f.ids.at(1)),
                         {"2021-03-01", "09:45", "Po śniadaniu", "160", "2,0", "obiad"});
    QCOMPARE(table.row(1).mid(1),
             QStringList({"2021-03-01", "09:45", "Po śniadaniu", "160", "2,0", "obiad"}));
    QCOMPARE(table.wholeNumber(1, QStringLiteral("Wynik")), std::optional<int>(160));
  }

  // A row leaves the diary and the results only while the diary holds it as it is shown.
  void removeRow_data() {
    QTest::addColumn<QString>("meanwhile"); // a statement run on the file after the search
    QTest::addColumn<StoredRowState>("state");
    QTest::newRow("as shown") << QString() << StoredRowState::Same;
    QTest::newRow("result changed")
        << "UPDATE Dane SET Wynik=151 WHERE Wynik=150" << StoredRowState::Changed;
    QTest::newRow("hour changed") << "UPDATE Dane SET Godz='10:00' WHERE Wynik=150"
                                  << StoredRowState::Changed;
    QTest::newRow("day changed") << "UPDATE Dane SET Data='2021-03-02' WHERE Wynik=150"
                                 << StoredRowState::Changed;
    QTest::newRow("gone") << "DELETE FROM Dane WHERE Wynik=150" << StoredRowState::Gone;
  }
  void removeRow() {
    QFETCH(QString, meanwhile);
    QFETCH(StoredRowState, state);
    const bool removed = state == StoredRowState::Same;
    Fixture f;
    f.results.search(yearSearch(), kOrderBy);
    if (!meanwhile.isEmpty())
      vermilo::test::execOnFile(f.folder.databasePath(), meanwhile);
    const int before = f.stored();
    QSignalSpy spy(&f.results, &CurrentResults::removed);
    QCOMPARE(f.results.removeRow(1), state);
    QCOMPARE(f.stored(), removed ? before - 1 : before);
    QCOMPARE(f.results.snapshot().rows.size(), removed ? 2 : 3);
    QCOMPARE(spy.count(), removed ? 1 : 0);
    if (removed) {
      QCOMPARE(spy.at(0).at(0).toInt(), 1);
      QCOMPARE(spy.at(0).at(1).toInt(), 0); // the first day's group
      QCOMPARE(f.results.snapshot().rowGroup, std::vector<int>({0, 1}));
    }
  }

  // The editor names the row by its id; a position that no longer holds it is not trusted.
  void rewriteFindsTheRowByItsId() {
    Fixture f;
    f.results.search(yearSearch(), kOrderBy);
    QSignalSpy changed(&f.results, &CurrentResults::changed);
    f.results.rewriteRow(0, int(f.ids.at(2)), {"2021-03-02", "07:15", "Na czczo", "90", "0,0", ""});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(f.results.snapshot().rows.at(2).result, std::optional<int>(90));
    QCOMPARE(f.results.snapshot().rows.at(0).result, std::optional<int>(100));
    f.results.rewriteRow(0, 999, {"2021-03-02", "07:15", "Na czczo", "10", "0,0", ""});
    QCOMPARE(changed.count(), 1);
  }

  // A restored diary takes the results with it: their ids may name other measurements now.
  void replacedDiaryEmptiesTheResults() {
    Fixture f;
    f.results.search(yearSearch(), kOrderBy);
    ColumnViewSnapshot view;
    view.days = QStringList{QStringLiteral("2021-03-01")};
    f.results.setColumnView(view);
    QSignalSpy cleared(&f.results, &CurrentResults::cleared);
    f.diary.announceReplaced();
    QCOMPARE(cleared.count(), 1);
    QVERIFY(f.results.snapshot().rows.isEmpty());
    QVERIFY(f.results.columnView().days.isEmpty());
    QVERIFY(!f.results.globalAverage());
  }

  // A row keeps typed values only: a sensor's year of them stays small.
  void rowsAreCompact() { QVERIFY(sizeof(ResultRow) <= 56); }

  void hourOfTheDay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("morning") << "07:05" << 425 << "07:05";
    QTest::newRow("one digit") << "7:05" << 425 << "07:05";
    QTest::newRow("last minute") << "23:59" << 1439 << "23:59";
    QTest::newRow("midnight") << "00:00" << 0 << "00:00";
    QTest::newRow("none") << "" << -1 << "";
    QTest::newRow("hour 24") << "24:00" << -1 << "";
    QTest::newRow("minute 60") << "12:60" << -1 << "";
    QTest::newRow("one minute digit") << "12:5" << -1 << "";
    QTest::newRow("signed minute") << "12:-5" << -1 << "";
    QTest::newRow("words") << "ab:cd" << -1 << "";
  }
  void hourOfTheDay() {
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QFETCH(QString, shown);
    const DayTime time(text);
    QCOMPARE(time.minutes(), minutes);
    QCOMPARE(time.isNull(), minutes < 0);
    QCOMPARE(time.text(), shown);
  }
};

QTEST_GUILESS_MAIN(TestCurrentResults)
#include "tst_current_results.moc"
