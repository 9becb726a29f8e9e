// Counting a search's results for the distribution and the quick statistics: the bands, the
// level classes, the summary and the average, and agreement with the list they count.
#include "analysis/level_distribution.h"
#include "analysis/quick_stats.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "data/results_snapshot.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include "tests/support/snapshots.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace vermilo;

Q_DECLARE_METATYPE(vermilo::SettingsRecord)

namespace {

// Builds a SettingsRecord from a low threshold, a high threshold and a norm range; the defaults
// 70, 180, 80 and 120 are the ones most rows below rely on. The colours are fixed and not taken
// from the arguments.
SettingsRecord settings(int low = 70, int high = 180, int norm1 = 80, int norm2 = 120) {
  SettingsRecord ust;
  ust.liczba_za_malo = low;
  ust.liczba_za_duzo = high;
  ust.Liczba_norma1 = norm1;
  ust.Liczba_norma2 = norm2;
  // The three colours must differ from one another, because countedAsTheListColours maps a colour
  // back to its class and equal colours would merge two classes.
  ust.Kolor_malo_krwi = 0x0000FF;
  ust.Kolor_duzo_krwi = 0xFF00FF;
  ust.Kolor_norma_krwi = 0x008000;
  return ust;
}

using vermilo::test::snapshotOf;

// The four class counts as the list colours its rows, from the result each row holds.
LevelCounts countedAsTheListColours(const ResultsSnapshot& snapshot, const SettingsRecord& ust) {
  LevelCounts counts;
  for (const ResultRow& row : snapshot.rows) {
    // Rows without a result are skipped here, just as rowWithoutAResult requires of
    // countDistribution and countQuickStats.
    if (!row.result)
      continue;
    const int value = *row.result;
    // The class is read only from the colour resultColor picks. The colours are tried in the order
    // low, high, norm, and a colour matching none of them counts as other.
    const int color = resultColor(value, ust);
    if (color == ust.Kolor_malo_krwi)
      ++counts.low;
    else if (color == ust.Kolor_duzo_krwi)
      ++counts.high;
    else if (color == ust.Kolor_norma_krwi)
      ++counts.norm;
    else
      ++counts.other;
  }
  return counts;
}

// Each field is compared on its own so that a failure names the class that differs. A failed
// QCOMPARE returns only from this helper, not from the test that called it.
void compareCounts(const LevelCounts& actual, const LevelCounts& expected) {
  QCOMPARE(actual.low, expected.low);
  QCOMPARE(actual.high, expected.high);
  QCOMPARE(actual.norm, expected.norm);
  QCOMPARE(actual.other, expected.other);
}

} // namespace

class TestLevelCounting : public QObject {
  Q_OBJECT

private slots:
  // Values sit on both sides of each band edge. The first band "60 - 80" holds both 60 and 80, so
  // 81 starts the next band; above 300 every value falls in "> 300".
  void bands_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("band");
    QTest::newRow("0") << 0 << "< 60";
    QTest::newRow("59") << 59 << "< 60";
    QTest::newRow("60") << 60 << "60 - 80";
    QTest::newRow("80") << 80 << "60 - 80";
    QTest::newRow("81") << 81 << "81 - 100";
    QTest::newRow("100") << 100 << "81 - 100";
    QTest::newRow("101") << 101 << "101 - 120";
    QTest::newRow("180") << 180 << "161 - 180";
    QTest::newRow("181") << 181 << "181 - 200";
    QTest::newRow("281") << 281 << "281 - 300";
    QTest::newRow("300") << 300 << "281 - 300";
    QTest::newRow("301") << 301 << "> 300";
    QTest::newRow("999") << 999 << "> 300";
  }
  // One value is counted, and then every band row is checked. Column 1 of a band row holds its
  // text and column 2 its count. Only the row whose text equals the expected band may read "1",
  // and all the others must read "0". For example, 81 gives "1" on the "81 - 100" row and "0" on
  // the other thirteen.
  void bands() {
    QFETCH(int, value);
    QFETCH(QString, band);
    const LevelDistribution d = countDistribution(snapshotOf({value}), settings());
    const ListTable table = distributionTable(d, settings());
    for (int row = 0; row < kBandCount; ++row)
      QCOMPARE(table.text(row, 2), table.text(row, 1) == band ? "1" : "0");
  }

  // bandText for indexes 0 to kBandCount-1 must give the rows' texts in table order, fourteen in
  // all.
  void bandTextsInListOrder() {
    QStringList texts;
    for (int band = 0; band < kBandCount; ++band)
      texts << bandText(band);
    QCOMPARE(texts, QStringList({"< 60", "60 - 80", "81 - 100", "101 - 120", "121 - 140",
                                 "141 - 160", "161 - 180", "181 - 200", "201 - 220", "221 - 240",
                                 "241 - 260", "261 - 280", "281 - 300", "> 300"}));
  }

  // One table for both windows: the distribution's summary and the quick statistics.
  void classes_data() {
    // The four expected counts are given in the order low, high, norm, other.
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<SettingsRecord>("ust");
    QTest::addColumn<QList<int>>("lowHighNormOther");
    // Both thresholds are inclusive. 70 is too low, while 71 lies below the norm's start of 80 and
    // so counts as other.
    QTest::newRow("at the low threshold is too low")
        << QList<int>{70} << settings() << QList<int>{1, 0, 0, 0};
    QTest::newRow("just above the low threshold")
        << QList<int>{71} << settings() << QList<int>{0, 0, 0, 1};
    QTest::newRow("at the high threshold is too high")
        << QList<int>{180} << settings() << QList<int>{0, 1, 0, 0};
    QTest::newRow("between low and norm") << QList<int>{75} << settings() << QList<int>{0, 0, 0, 1};
    QTest::newRow("between norm and high")
        << QList<int>{150} << settings() << QList<int>{0, 0, 0, 1};
    QTest::newRow("the norm's edges")
        << QList<int>{80, 120} << settings() << QList<int>{0, 0, 2, 0};
    QTest::newRow("one of each") << QList<int>{40, 100, 130, 250} << settings()
                                 << QList<int>{1, 1, 1, 1};
    // A norm reaching into the thresholds: the thresholds are tested first.
    QTest::newRow("norm over the thresholds")
        << QList<int>{70, 180, 100} << settings(70, 180, 60, 200) << QList<int>{1, 1, 1, 0};
  }
  // The same expected counts are checked four ways: the distribution's levels, the quick
  // statistics' levels, the summary rows of the distribution table and the endings of the quick
  // statistics texts.
  void classes() {
    QFETCH(QList<int>, results);
    QFETCH(SettingsRecord, ust);
    QFETCH(QList<int>, lowHighNormOther);
    const LevelCounts expected{lowHighNormOther[0], lowHighNormOther[1], lowHighNormOther[2],
                               lowHighNormOther[3]};
    const ResultsSnapshot snapshot = snapshotOf(results);
    const LevelDistribution d = countDistribution(snapshot, ust);
    compareCounts(d.levels, expected);
    const QuickStats stats = countQuickStats(snapshot, ust);
    compareCounts(stats.levels, expected);
    // count() equals the number of results here only because every row holds a result.
    QCOMPARE(stats.count(), results.size());

    const ListTable table = distributionTable(d, ust);
    // When every row has a result, table rows 15 to 19 hold the total and then the low, high, norm
    // and other counts. totalsCountEveryRow shows an extra row after the total when some rows lack
    // one.
    QCOMPARE(table.text(15, 2), QString::number(results.size()));
    QCOMPARE(table.text(16, 2), QString::number(expected.low));
    QCOMPARE(table.text(17, 2), QString::number(expected.high));
    QCOMPARE(table.text(18, 2), QString::number(expected.norm));
    QCOMPARE(table.text(19, 2), QString::number(expected.other));
    const QuickStatsTexts texts = quickStatsTexts(stats, ust, RegionalSettings());
    // Only the number after ": " is checked here; the full wording is checked in
    // statisticsBarsAndSlices.
    QVERIFY(texts.low.endsWith(QStringLiteral(": ") + QString::number(expected.low)));
    QVERIFY(texts.high.endsWith(QStringLiteral(": ") + QString::number(expected.high)));
    QVERIFY(texts.norm.endsWith(QStringLiteral(": ") + QString::number(expected.norm)));
    QVERIFY(texts.other.endsWith(QStringLiteral(": ") + QString::number(expected.other)));
  }

  // With the norm at 80 to 120, 50 is low (at most 70), 200 is high (at least 180) and 100, 101
  // and 102 are in the norm, giving 1, 1, 3 and 0. The captions carry the thresholds and the norm
  // range taken from ust.
  void summaryRows() {
    const SettingsRecord ust = settings(70, 180, 80, 120);
    const ListTable table =
        distributionTable(countDistribution(snapshotOf({50, 100, 101, 102, 200}), ust), ust);
    QCOMPARE(table.rows.size(), 20);
    QCOMPARE(table.columns.size(), 3);
    // The hidden first column holds ">" on every filled row.
    QVERIFY(table.columns.at(0).isHidden());
    QCOMPARE(table.columns.at(1).caption, QStringLiteral("Poziom glukozy (mg/dL)"));
    QCOMPARE(table.columns.at(2).caption, QStringLiteral("Ilość wyników"));
    // Row 14 is left empty, between the fourteen band rows and the summary.
    QCOMPARE(table.rows.at(14), QStringList({"", "", ""}));
    QCOMPARE(table.rows.at(0), QStringList({">", "< 60", "1"}));
    QCOMPARE(table.rows.at(15), QStringList({">", "W sumie wyników", "5"}));
    QCOMPARE(table.rows.at(16), QStringList({">", "Hipoglikemi (< 70)", "1"}));
    QCOMPARE(table.rows.at(17), QStringList({">", "Hiperglikemi (> 180)", "1"}));
    QCOMPARE(table.rows.at(18), QStringList({">", "W normie (80 - 120)", "3"}));
    QCOMPARE(table.rows.at(19), QStringList({">", "Pozostałe", "0"}));
  }

  // The average is shown with one decimal and the regional decimal separator. For example, 100,
  // 100 and 101 give 301 / 3 = 100.33…, which reads "100,3", and 100 and 101 give "100.5" with a
  // point.
  void statisticsTexts_data() {
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("all");
    QTest::newRow("three results")
        << QList<int>{100, 101, 102} << QChar(',') << "Wszystkich wyników: 3.  Średnia: 101,0";
    QTest::newRow("decimal point")
        << QList<int>{100, 101} << QChar('.') << "Wszystkich wyników: 2.  Średnia: 100.5";
    QTest::newRow("a third") << QList<int>{100, 100, 101} << QChar(',')
                             << "Wszystkich wyników: 3.  Średnia: 100,3";
    // Nothing to divide by: the average reads 0 instead of failing.
    QTest::newRow("no results") << QList<int>{} << QChar(',')
                                << "Wszystkich wyników: 0.  Średnia: 0,0";
  }
  void statisticsTexts() {
    QFETCH(QList<int>, results);
    QFETCH(QChar, separator);
    QFETCH(QString, all);
    // The separator column sets the decimal sign that appears in the average text.
    const RegionalSettings regional(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                    separator);
    const QuickStatsTexts texts =
        quickStatsTexts(countQuickStats(snapshotOf(results), settings()), settings(), regional);
    QCOMPARE(texts.all, all);
  }

  // With the norm at 80 to 120, 100 and 110 are in the norm, 60 is low and 75 is other (above 70,
  // below 80), giving norm 2, low 1, high 0 and other 1. The slices come in the order norm, low,
  // high, other.
  void statisticsBarsAndSlices() {
    const SettingsRecord ust = settings(70, 180, 80, 120);
    const QuickStats stats = countQuickStats(snapshotOf({100, 110, 60, 75}), ust);
    const QuickStatsTexts texts = quickStatsTexts(stats, ust, RegionalSettings());
    QCOMPARE(texts.norm, QStringLiteral("Wyników w normie (od: 80 do: 120): 2"));
    QCOMPARE(texts.low, QStringLiteral("Za niskich wyników (hipoglikemia): 1"));
    QCOMPARE(texts.high, QStringLiteral("Za wysokich wyników (hiperglikemia): 0"));
    QCOMPARE(texts.other, QStringLiteral("Pozostałych wyników: 1"));
    const auto slices = quickStatsSlices(stats, ust);
    QCOMPARE(slices[0].label, QStringLiteral("W normie: 2"));
    QCOMPARE(slices[0].color, ust.Kolor_norma_krwi);
    QCOMPARE(slices[1].label, QStringLiteral("Hipoglikemia: 1"));
    QCOMPARE(slices[1].color, ust.Kolor_malo_krwi);
    // A class without results keeps its slice.
    QCOMPARE(slices[2].label, QStringLiteral("Hiperglikemia: 0"));
    QCOMPARE(slices[2].value, 0);
    QCOMPARE(slices[2].color, ust.Kolor_duzo_krwi);
    QCOMPARE(slices[3].label, QStringLiteral("Pozostałe: 1"));
    // The other slice takes the kBlueBgr constant instead of a colour from the settings.
    QCOMPARE(slices[3].color, kBlueBgr);
  }

  // A sum past 2^24 is no longer exact in single precision: with 16,800 results of 999 and then
  // 10,000 of 1 a float sum stops growing, and its average reads 626,2 instead of 626,6.
  void averageOfALargeSumIsExact() {
    // 16,800 × 999 = 16,783,200, which already passes 2^24 = 16,777,216. The exact sum is
    // 16,793,200, and divided over 26,800 results it gives 626.612.
    QList<int> results(16800, 999);
    results.append(QList<int>(10000, 1));
    float singleSum = 0;
    for (int v : results)
      singleSum += float(v);
    // This check proves that the float sum really drifts by more than 0.1, so a single-precision
    // accumulator in countQuickStats would make the text below fail.
    QVERIFY(qAbs(double(singleSum) / results.size() - 626.612) > 0.1);

    const QuickStats stats = countQuickStats(snapshotOf(results), settings());
    // The sum is compared as qint64, and the average text must show the exact 626,6.
    QCOMPARE(stats.sum, qint64(16800) * 999 + 10000);
    QCOMPARE(quickStatsTexts(stats, settings(), RegionalSettings()).all,
             QStringLiteral("Wszystkich wyników: 26800.  Średnia: 626,6"));
  }

  // A listed row without a result is not counted, as the list's own average leaves it out.
  void rowWithoutAResult() {
    ResultsSnapshot snapshot = snapshotOf({100, 200});
    // Resetting the optional leaves the row in the list but without a value. Only 100 is counted,
    // giving a total of 1 and a sum of 100.
    snapshot.rows[1].result.reset();
    const LevelDistribution d = countDistribution(snapshot, settings());
    QCOMPARE(d.total(), 1);
    QCOMPARE(countQuickStats(snapshot, settings()).sum, 100);
  }

  // The totals of both windows are the rows of the list, as the results page counts them; a row
  // without a result is named in a line of its own and kept out of the bands, the classes and
  // the average.
  void totalsCountEveryRow_data() {
    QTest::addColumn<QList<int>>("results"); // -1: a row without a result
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("withoutResult");
    QTest::addColumn<QString>("all");
    // There are eighteen results of 100, with index 5 changed to 130, and then a row without a
    // result inserted at index 7, making 19 rows. The sum is 17 × 100 + 130 = 1830, and the
    // average over the 18 results is 101.67, which reads "101,7", while the total shows all 19
    // rows.
    QList<int> eighteenAndOne(18, 100);
    eighteenAndOne[5] = 130;
    eighteenAndOne.insert(7, -1);
    QTest::newRow("one of nineteen without a result")
        << eighteenAndOne << 19 << 1 << "Wszystkich wyników: 19.  Średnia: 101,7";
    QTest::newRow("every row with a result")
        << QList<int>{100, 110} << 2 << 0 << "Wszystkich wyników: 2.  Średnia: 105,0";
    // 90 and 180 average to 270 / 2 = 135.0, but the total still reads 4.
    QTest::newRow("two without, first and last")
        << QList<int>{-1, 90, 180, -1} << 4 << 2 << "Wszystkich wyników: 4.  Średnia: 135,0";
    // With no result at all, the average reads 0,0, as it does for an empty list.
    QTest::newRow("none with a result")
        << QList<int>{-1} << 1 << 1 << "Wszystkich wyników: 1.  Średnia: 0,0";
  }
  void totalsCountEveryRow() {
    QFETCH(QList<int>, results);
    QFETCH(int, listed);
    QFETCH(int, withoutResult);
    QFETCH(QString, all);
    QList<int> values = results;
    // snapshotOf takes plain ints, so each -1 is first replaced by 0. Those rows then have their
    // results reset by index, so the placeholder 0 is never counted.
    std::replace(values.begin(), values.end(), -1, 0);
    ResultsSnapshot snapshot = snapshotOf(values);
    for (int i = 0; i < results.size(); ++i)
      if (results.at(i) < 0) {
        snapshot.rows[i].result.reset();
      }
    const SettingsRecord ust = settings();

    const LevelDistribution d = countDistribution(snapshot, ust);
    QCOMPARE(d.listed, listed);
    QCOMPARE(d.withoutResult(), withoutResult);
    int banded = 0;
    for (int count : d.bands)
      banded += count;
    // The bands hold only rows with a result, so their sum is the listed rows minus those without
    // one.
    QCOMPARE(banded, listed - withoutResult);
    const ListTable table = distributionTable(d, ust);
    QCOMPARE(table.rows.at(15), QStringList({">", "W sumie wyników", QString::number(listed)}));
    // A row named "w tym bez wyniku" is added after the total only when some row lacks a result.
    // It makes 21 rows and moves the class rows down by one.
    if (withoutResult > 0) {
      QCOMPARE(table.rows.size(), 21);
      QCOMPARE(table.rows.at(16),
               QStringList({">", "w tym bez wyniku", QString::number(withoutResult)}));
      QCOMPARE(table.rows.at(17).at(1), QStringLiteral("Hipoglikemi (< 70)"));
    } else {
      QCOMPARE(table.rows.size(), 20);
      QCOMPARE(table.rows.at(16).at(1), QStringLiteral("Hipoglikemi (< 70)"));
    }

    const QuickStats stats = countQuickStats(snapshot, ust);
    // The quick statistics split the listed rows into classed rows and rows without a result.
    QCOMPARE(stats.levels.total() + stats.withoutResult(), listed);
    const QuickStatsTexts texts = quickStatsTexts(stats, ust, RegionalSettings());
    QCOMPARE(texts.all, all);
    // The withoutResult text stays empty when every row has a result.
    QCOMPARE(texts.withoutResult, withoutResult > 0
                                      ? QStringLiteral("w tym bez wyniku: %1").arg(withoutResult)
                                      : QString());
  }

  // What the search leaves for three results, counted as the list shows them.
  void agreesWithTheListOfASearch() {
    test::ProgramFolder folder;
    // The three results, 70, 100 and 180, fall on the low threshold, inside the norm and on the
    // high threshold, which gives the expected counts 1, 1, 1 and 0.
    test::addMeasurements(folder.databasePath(), {test::measurement({2026, 12, 12}, 70),
                                                  test::measurement({2026, 12, 13}, 100),
                                                  test::measurement({2026, 12, 14}, 180)});
    RegionalSettings regional;
    // The connection needs its connection string for the program folder and must be opened before
    // the data sets read through it.
    Connection connection(regional);
    connection.setConnectionString(Connection::connectionTextFor(folder.path()));
    connection.open();
    DataSet ado(connection);
    DataSet ado2(connection);
    SearchChoices c;
    c.mode = ModeYear;
    // All three measurements lie in the chosen year, so the year search lists each of them.
    c.year = QStringLiteral("2026");
    c.today = QDate(2026, 12, 14);
    const SettingsRecord ust = settings();
    ResultsSnapshot snapshot;
    fetchListResults(ado, ado2,
                     searchStatement(c, regional, QStringLiteral(" ORDER BY Data,Godz,Pora ;")),
                     true, true, snapshot);
    QCOMPARE(snapshot.rows.size(), 3);

    const LevelDistribution d = countDistribution(snapshot, ust);
    // The distribution's total must equal the list's own count, and below, the statistics' sum
    // must equal the list's sum.
    QCOMPARE(d.total(), snapshot.count);
    compareCounts(d.levels, countedAsTheListColours(snapshot, ust));
    compareCounts(d.levels, LevelCounts{1, 1, 1, 0});
    const QuickStats stats = countQuickStats(snapshot, ust);
    QCOMPARE(stats.sum, snapshot.sum);
    // (70 + 100 + 180) / 3 = 116.67, shown as "116,7".
    QCOMPARE(quickStatsTexts(stats, ust, regional).all,
             QStringLiteral("Wszystkich wyników: 3.  Średnia: 116,7"));
  }

  // Twenty years of results: every row counted once, as the list colours it.
  void agreesWithAListOf51000Rows() {
    QList<int> results;
    results.reserve(51000);
    // A fixed seed makes the same 51,000 values on every run. bounded(30, 420) gives 30 to 419, so
    // values land both below 60 and above 300.
    QRandomGenerator random(20261214);
    for (int i = 0; i < 51000; ++i)
      results.append(int(random.bounded(30, 420)));
    const ResultsSnapshot snapshot = snapshotOf(results);
    // The norm ends at 140 here instead of the default 120.
    const SettingsRecord ust = settings(70, 180, 80, 140);

    const LevelDistribution d = countDistribution(snapshot, ust);
    QCOMPARE(d.total(), 51000);
    compareCounts(d.levels, countedAsTheListColours(snapshot, ust));
    int banded = 0;
    for (int count : d.bands)
      banded += count;
    QCOMPARE(banded, 51000);
    // The band counts are rebuilt from the result text the list shows: each row's text is parsed
    // back to an int and banded with bandOf. They must match the distribution's own bands.
    std::array<int, kBandCount> fromTexts{};
    for (const ResultRow& row : snapshot.rows)
      ++fromTexts[std::size_t(bandOf(listText(row, kResultColumn, RegionalSettings()).toInt()))];
    QVERIFY(fromTexts == d.bands);

    const QuickStats stats = countQuickStats(snapshot, ust);
    QCOMPARE(stats.sum, snapshot.sum);
    compareCounts(stats.levels, d.levels);
  }
};

// The tests run under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestLevelCounting)
#include "tst_level_counting.moc"
