// The results search without its window: statements, captions, averages, colours and the fetch.
#include "data/chart_feed.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QTest>

using namespace vermilo;
using vermilo::test::Measurement;

namespace {

using vermilo::test::measurement;

// Appended to every statement and begins with a space, so the expected statements show two spaces
// after the date conditions and one after the month, year and time-of-day conditions.
const QString kOrderBy = QStringLiteral(" ORDER BY Data,Godz,Pora ;");

// Fills every choice whatever the mode, so each mode reads only its own fields and the others must
// not reach its statement or caption. Today is 2021-03-10, which fixes the today, yesterday and
// last-seven-days dates below.
SearchChoices choices(int mode) {
  SearchChoices c;
  c.mode = mode;
  c.modeText = QStringLiteral("Ostatnie 7 dni");
  c.today = QDate(2021, 3, 10);
  c.from = QDate(2021, 2, 1);
  c.to = QDate(2021, 2, 28);
  // The month is an index from zero: 2 gives Month(Data)=3, and 11 gives the December search
  // further down.
  c.month = 2;
  c.monthName = QStringLiteral("MARZEC");
  c.year = QStringLiteral("2021");
  // The code goes into the statement as Pora=5, while the text only reaches the captions.
  c.timeOfDay = 5;
  c.timeOfDayText = QStringLiteral("Po kolacji");
  return c;
}

// The low, high and both norm limits are inclusive, as the row colour cases show; the same four
// numbers appear in the chart legend.
SettingsRecord thresholds() {
  SettingsRecord ust;
  ust.liczba_za_malo = 70;
  ust.liczba_za_duzo = 180;
  ust.Liczba_norma1 = 80;
  ust.Liczba_norma2 = 140;
  ust.Kolor_malo_krwi = 0x0000FF;
  ust.Kolor_duzo_krwi = 0xFF00FF;
  ust.Kolor_norma_krwi = 0x008000;
  return ust;
}

// A diary on a fresh program folder, opened through the program's own data sets.
struct Diary {
  // Members are built in declaration order, so the folder and the regional settings exist before
  // the connection is built on the settings and pointed at the folder's database. Both data sets
  // share that one connection.
  Diary() : connection(regional), ado(connection), ado2(connection) {
    connection.setConnectionString(Connection::connectionTextFor(folder.path()));
  }
  // Rows go straight into the database file, and only then is the connection opened, before any
  // search runs.
  void add(const QList<Measurement>& rows) {
    vermilo::test::addMeasurements(folder.databasePath(), rows);
    connection.open();
  }
  // The second data set goes along because the fetch can work out day averages with it.
  // fetchesWholeDays tells the fetch whether the mode's rows cover whole days, which decides where
  // the group footers take their averages from, as the footer tests below show.
  ResultsSnapshot search(const SearchChoices& c, bool grouped) {
    ResultsSnapshot out;
    fetchListResults(ado, ado2, searchStatement(c, regional, kOrderBy), grouped,
                     fetchesWholeDays(c.mode), out);
    return out;
  }
  // Column 1 of a row's list texts is its date, written as 2021-03-03 by the default settings;
  // column 0 is the id and column 2 the hour.
  QStringList dates(const ResultsSnapshot& out) const {
    QStringList texts;
    for (const ResultRow& row : out.rows)
      texts << listText(row, 1, regional);
    return texts;
  }

  vermilo::test::ProgramFolder folder;
  RegionalSettings regional;
  Connection connection;
  DataSet ado;
  DataSet ado2;
};

} // namespace

class TestResultsSearch : public QObject {
  Q_OBJECT

private slots:
  void statementAndCaption_data();
  void statementAndCaption();
  void lastWeekLeavesTodayOut();
  void monthOfOneYearSorted();
  void yearFromFirstToLastDay();
  void timeOfDayFootersAverageTheWholeDay();
  void footersRoundHalfToEven_data();
  void footersRoundHalfToEven();
  void lowestStartsAt1000();
  void extremeOfAYear();
  void averageLine_data();
  void averageLine();
  void rowColours_data();
  void rowColours();
  void chartPointsAndLegend();
  void progressWhileReadingThenPerRow();
  void rowTexts();
  void rewrittenRow_data();
  void rewrittenRow();
  void removedRowLeavesItsGroup();
  void listTableHidesTheId();
};

// Each row gives the expected statement, the caption above the list and the chart title. The
// extremes expect no statement because they are fetched apart from the list, through
// fetchExtremeResult.
void TestResultsSearch::statementAndCaption_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("statement");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("title");
  // Handed to chartTitle as the average text; only the other date, last seven days, month, range
  // and year titles carry it.
  const QString avg = QStringLiteral("Średnia: [1]");
  // Today and yesterday echo modeText unchanged in both caption and title, and choices sets that
  // text to the same value for every mode.
  QTest::newRow("today") << 0
                         << "SELECT * FROM Dane WHERE Data=#2021-03-10#  ORDER BY Data,Godz,Pora ;"
                         << "Ostatnie 7 dni"
                         << "Poziom glukozy we krwi: Ostatnie 7 dni";
  QTest::newRow("yesterday")
      << 1 << "SELECT * FROM Dane WHERE Data=#2021-03-09#  ORDER BY Data,Godz,Pora ;"
      << "Ostatnie 7 dni"
      << "Poziom glukozy we krwi: Ostatnie 7 dni";
  QTest::newRow("other date")
      << 2 << "SELECT * FROM Dane WHERE Data=#2021-02-01#  ORDER BY Data,Godz,Pora ;"
      << "Poziom glukozy we krwi - 2021-02-01"
      << "Poziom glukozy we krwi: 2021-02-01 - " + avg;
  // Seven days ending the day before today: 2021-03-10 gives 2021-03-03 to 2021-03-09.
  QTest::newRow("last 7 days")
      << 3
      << "SELECT * FROM Dane WHERE Data BETWEEN #2021-03-03# AND #2021-03-09#  ORDER BY "
         "Data,Godz,Pora ;"
      << "Ostatnie 7 dni - od: 2021-03-03 do: 2021-03-09"
      << "Poziom glukozy we krwi: Ostatnie 7 dni [2021-03-03 ; 2021-03-09] - " + avg;
  // Month and year are compared separately, so March of any other year is left out, as
  // monthOfOneYearSorted checks.
  QTest::newRow("month")
      << 4 << "SELECT * FROM Dane WHERE Month(Data)=3 AND YEAR(Data)=2021 ORDER BY Data,Godz,Pora ;"
      << "Poziom glukozy we krwi - MARZEC 2021"
      << "Poziom glukozy we krwi: MARZEC 2021 - " + avg;
  QTest::newRow("range") << 5
                         << "SELECT * FROM Dane WHERE Data BETWEEN #2021-02-01# AND #2021-02-28#  "
                            "ORDER BY Data,Godz,Pora ;"
                         << "Poziom glukozy we krwi - od: 2021-02-01 do: 2021-02-28"
                         << "Poziom glukozy we krwi od: 2021-02-01 do: 2021-02-28 - " + avg;
  QTest::newRow("year") << 6 << "SELECT * FROM Dane WHERE YEAR(Data)=2021 ORDER BY Data,Godz,Pora ;"
                        << "Poziom glukozy we krwi - 2021"
                        << "Poziom glukozy we krwi: 2021 - " + avg;
  QTest::newRow("highest") << 7 << QString() << "Maksymalny wynik pomiaru glukozy -2021"
                           << "Maksymalny wynik pomiaru glukozy - 2021";
  QTest::newRow("lowest") << 8 << QString() << "Minimalny wynik pomiaru glukozy - 2021"
                          << "Minimalny wynik pomiaru glukozy - 2021";
  QTest::newRow("time of day")
      << 9 << "SELECT * FROM Dane WHERE Pora=5 AND YEAR(Data)=2021 ORDER BY Data,Godz,Pora ;"
      << "Wyniki według pory dnia: Po kolacji - 2021"
      << "Wyniki według pory dnia: Po kolacji";
}

// A default RegionalSettings writes the dates in the statements and captions. choices is rebuilt
// for each call, so one call cannot alter the next.
void TestResultsSearch::statementAndCaption() {
  QFETCH(int, mode);
  QFETCH(QString, statement);
  QFETCH(QString, caption);
  QFETCH(QString, title);
  const RegionalSettings regional;
  QCOMPARE(searchStatement(choices(mode), regional, kOrderBy), statement);
  QCOMPARE(searchCaption(choices(mode), regional), caption);
  QCOMPARE(chartTitle(choices(mode), regional, QStringLiteral("Średnia: [1]")), title);
}

// Rows sit on the day before the range, on both of its ends and on today. Only the two ends
// remain, and each date forms its own group.
void TestResultsSearch::lastWeekLeavesTodayOut() {
  Diary diary;
  diary.add({measurement({2021, 3, 2}, 100), measurement({2021, 3, 3}, 101),
             measurement({2021, 3, 9}, 102), measurement({2021, 3, 10}, 103)});
  const ResultsSnapshot out = diary.search(choices(ModeLastWeek), true);
  QCOMPARE(diary.dates(out), QStringList({"2021-03-03", "2021-03-09"}));
  QCOMPARE(out.groups.size(), 2);
}

// Rows are added out of order. The 2020, February and April rows fall outside March 2021, and the
// two rows of 2021-03-20 come back by hour, so 07:00 is second even though it was added after
// 13:00.
void TestResultsSearch::monthOfOneYearSorted() {
  Diary diary;
  diary.add({measurement({2021, 3, 20}, 100, 2, "13:00"),
             measurement({2021, 3, 20}, 101, 0, "07:00"), measurement({2021, 3, 1}, 102),
             measurement({2020, 3, 5}, 103), measurement({2021, 4, 1}, 104),
             measurement({2021, 2, 28}, 105)});
  const ResultsSnapshot out = diary.search(choices(ModeMonth), false);
  QCOMPARE(diary.dates(out), QStringList({"2021-03-01", "2021-03-20", "2021-03-20"}));
  QCOMPARE(listText(out.rows.at(1), 2, diary.regional), QStringLiteral("07:00"));
  // Without grouping there are no day groups, and every row's group index is -1.
  QVERIFY(out.groups.isEmpty());
  QCOMPARE(out.rowGroup, std::vector<int>({-1, -1, -1}));
}

// The year takes both its first and its last day and nothing on either side. The same last-day row
// then serves the December month search (index 11) and the time-of-day search on code 6.
void TestResultsSearch::yearFromFirstToLastDay() {
  Diary diary;
  diary.add({measurement({2020, 12, 31}, 100), measurement({2021, 1, 1}, 101),
             measurement({2021, 12, 31}, 102, 6), measurement({2022, 1, 1}, 103)});
  QCOMPARE(diary.dates(diary.search(choices(ModeYear), false)),
           QStringList({"2021-01-01", "2021-12-31"}));
  SearchChoices december = choices(ModeMonth);
  december.month = 11;
  QCOMPARE(diary.dates(diary.search(december, false)), QStringList({"2021-12-31"}));
  SearchChoices night = choices(ModeTimeOfDay);
  night.timeOfDay = 6; // not offered by the wizard, but the statement holds for any code
  QCOMPARE(diary.dates(diary.search(night, false)), QStringList({"2021-12-31"}));
}

// Only the two rows with time of day 0 are listed, yet each footer averages every row of its day.
// 2021-05-02 has no such row and gets no group.
void TestResultsSearch::timeOfDayFootersAverageTheWholeDay() {
  Diary diary;
  SearchChoices c = choices(ModeTimeOfDay);
  c.timeOfDay = 0;
  diary.add({measurement({2021, 5, 1}, 100, 0), measurement({2021, 5, 1}, 200, 3),
             measurement({2021, 5, 1}, 301, 6), measurement({2021, 5, 2}, 90, 7),
             measurement({2021, 5, 3}, 120, 0)});
  const ResultsSnapshot out = diary.search(c, true);
  QCOMPARE(out.rows.size(), 2);
  QCOMPARE(out.groups.size(), 2);
  QCOMPARE(out.groups.at(0).footer, QStringLiteral("Średnia: 200")); // (100+200+301)/3 = 200.33
  QCOMPARE(out.groups.at(1).footer, QStringLiteral("Średnia: 120"));
  // The six offered times of day never include the night or "no time of day".
  QCOMPARE(searchableTimesOfDay().size(), 6);
  // The check runs over exactly the six offered codes, 0 to 5.
  for (int code = 0; code < 6; ++code) {
    c.timeOfDay = code;
    QVERIFY(!searchStatement(c, diary.regional, kOrderBy).contains("Pora=6"));
  }
}

// Two results on one day, 100 and the given second one: 103 averages 101.5 and 105 averages 102.5,
// and both round to the even 102. The row names tell whether the year's fetched rows or the time
// of day's average query yields the footer.
void TestResultsSearch::footersRoundHalfToEven_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("second");
  QTest::addColumn<QString>("footer");
  for (int mode : {int(ModeYear), int(ModeTimeOfDay)}) {
    const QByteArray by = mode == ModeYear ? "fetched rows" : "average query";
    QTest::newRow((by + ", 101.5").constData()) << mode << 103 << "Średnia: 102";
    QTest::newRow((by + ", 102.5").constData()) << mode << 105 << "Średnia: 102";
  }
}

// timeOfDay 0 matches both rows in the time-of-day mode and is ignored by the year mode. The
// second row at 09:00 shares the day, so one group results.
void TestResultsSearch::footersRoundHalfToEven() {
  QFETCH(int, mode);
  QFETCH(int, second);
  QFETCH(QString, footer);
  Diary diary;
  SearchChoices c = choices(mode);
  c.timeOfDay = 0;
  diary.add({measurement({2021, 6, 1}, 100, 0), measurement({2021, 6, 1}, second, 0, "09:00")});
  const ResultsSnapshot out = diary.search(c, true);
  QCOMPARE(out.groups.size(), 1);
  QCOMPARE(out.groups.at(0).header, QStringLiteral("2021-06-01"));
  QCOMPARE(out.groups.at(0).footer, footer);
  // Skipping the nine characters of "Średnia: " leaves the number, which both the group's average
  // and Znajdz_srednia on the second data set must equal.
  QCOMPARE(out.groups.at(0).average, footer.mid(9).toInt());
  QCOMPARE(Znajdz_srednia(diary.ado2, QStringLiteral("2021-06-01")), footer.mid(9).toInt());
}

// Both results exceed 1000 and the lowest stays at 1000, so the minimum starts there and only a
// smaller result lowers it; highest and sum take the real values.
void TestResultsSearch::lowestStartsAt1000() {
  Diary diary;
  diary.add({measurement({2021, 1, 1}, 1200), measurement({2021, 1, 2}, 1500)});
  const ResultsSnapshot out = diary.search(choices(ModeYear), false);
  QCOMPARE(out.lowest, 1000);
  QCOMPARE(out.highest, 1500);
  QCOMPARE(out.sum, qint64(2700));
}

// 2021 holds a tie at 250 and a 60, while the 400 of 2020 lies outside the year.
void TestResultsSearch::extremeOfAYear() {
  Diary diary;
  diary.add({measurement({2021, 1, 1}, 250), measurement({2021, 2, 1}, 250, 3),
             measurement({2021, 3, 1}, 60), measurement({2020, 3, 1}, 400)});
  ResultsSnapshot out;
  // The tie still yields a single ungrouped row, with one point on the result line and no points
  // on the two norm lines.
  QVERIFY(fetchExtremeResult(diary.ado2, true, QStringLiteral("2021"), out));
  QCOMPARE(out.rows.size(), 1);
  QCOMPARE(listText(out.rows.at(0), kResultColumn, diary.regional), QStringLiteral("250"));
  QCOMPARE(out.rowGroup, std::vector<int>({-1}));
  const ChartFeed feed = chartFeed(out, thresholds());
  QCOMPARE(feed.series[1].size(), std::size_t(1));
  QVERIFY(feed.series[3].empty() && feed.series[4].empty());
  ResultsSnapshot lowest;
  QVERIFY(fetchExtremeResult(diary.ado2, false, QStringLiteral("2021"), lowest));
  QCOMPARE(listText(lowest.rows.at(0), kResultColumn, diary.regional), QStringLiteral("60"));
  ResultsSnapshot none;
  // A year without rows returns false and leaves the snapshot empty.
  QVERIFY(!fetchExtremeResult(diary.ado2, true, QStringLiteral("2019"), none));
  QVERIFY(none.rows.isEmpty());
}

// averageLine gets the sum and the count plus 60 and 200, which the caption shows as the lowest
// and highest values. 305 over 2 is 152.5 and rounds to the even 152. With these arguments 75 and
// 161 turn red while 76 and 160 stay navy; no rows give 0 in black.
void TestResultsSearch::averageLine_data() {
  QTest::addColumn<qint64>("sum");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("global");
  QTest::addColumn<int>("color");
  QTest::newRow("305 over 2") << qint64(305) << 2 << "152" << int(AverageColor::Navy);
  QTest::newRow("75") << qint64(75) << 1 << "75" << int(AverageColor::Red);
  QTest::newRow("76") << qint64(76) << 1 << "76" << int(AverageColor::Navy);
  QTest::newRow("160") << qint64(320) << 2 << "160" << int(AverageColor::Navy);
  QTest::newRow("161") << qint64(161) << 1 << "161" << int(AverageColor::Red);
  QTest::newRow("none") << qint64(0) << 0 << "0" << int(AverageColor::Black);
}

void TestResultsSearch::averageLine() {
  QFETCH(qint64, sum);
  QFETCH(int, count);
  QFETCH(QString, global);
  QFETCH(int, color);
  // value_or(-1) keeps an empty average from passing as the "0" expected when nothing is counted.
  const AverageLine line = vermilo::averageLine(sum, count, 60, 200);
  QCOMPARE(QString::number(line.globalAverage.value_or(-1)), global);
  QCOMPARE(int(line.color), color);
  // With no rows, a fixed cannot-compute caption replaces the three values.
  QCOMPARE(line.caption, count == 0 ? QStringLiteral("Średnia: Nie można obliczyć!")
                                    : "Średnia: [" + global + "]; Max wart: [200]; Min wart: [60]");
}

// Results between the low limit and the norm, or between the norm and the high limit, get colour 0
// rather than a band colour.
void TestResultsSearch::rowColours_data() {
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("color");
  const SettingsRecord ust = thresholds();
  QTest::newRow("at the low threshold") << 70 << ust.Kolor_malo_krwi;
  QTest::newRow("at the high threshold") << 180 << ust.Kolor_duzo_krwi;
  QTest::newRow("between low and norm") << 75 << 0;
  QTest::newRow("between norm and high") << 150 << 0;
  QTest::newRow("norm limits") << 80 << ust.Kolor_norma_krwi;
  QTest::newRow("upper norm limit") << 140 << ust.Kolor_norma_krwi;
}

void TestResultsSearch::rowColours() {
  QFETCH(int, result);
  QFETCH(int, color);
  QCOMPARE(resultColor(result, thresholds()), color);
}

// The legend is set before the fetch and still comes out of chartFeed, so the fetch leaves it in
// place.
void TestResultsSearch::chartPointsAndLegend() {
  Diary diary;
  diary.add({measurement({2021, 1, 1}, 111), measurement({2021, 1, 2}, 222)});
  ResultsSnapshot out;
  out.chartLegend = chartLegend(thresholds());
  // Ungrouped, and with fetchesWholeDays true, as for a year.
  fetchListResults(diary.ado, diary.ado2,
                   searchStatement(choices(ModeYear), diary.regional, kOrderBy), false, true, out);
  const ChartFeed feed = chartFeed(out, thresholds());
  // The series indexes follow this legend's order, so 1 is the results line and 4 the upper norm
  // limit.
  QCOMPARE(feed.legend, QStringList({"Hipoglikemia (70)", "Wyniki", "Hiperglikemia (180)",
                                     "Poziom normalny Min (80)", "Poziom normalny Max (140)"}));
  // Every line, limits included, gets one point per fetched row. Each limit is drawn at its own
  // value across both rows, and the low limit's point takes the low colour.
  for (const auto& points : feed.series)
    QCOMPARE(points.size(), std::size_t(2));
  QCOMPARE(feed.series[1][1].y, 222.0);
  QCOMPARE(feed.series[0][0].color, thresholds().Kolor_malo_krwi);
  QCOMPARE(feed.series[4][0].y, 140.0);
}

// A long read hands over now and then before its rows are counted, then counts every row.
void TestResultsSearch::progressWhileReadingThenPerRow() {
  Diary diary;
  QList<Measurement> rows;
  // With 1100 rows, reading passes both the 512 and the 1024 marks; i % 365 spreads the rows over
  // the days of 2021 and i % 7 over codes 0 to 6.
  for (int i = 0; i < 1100; ++i)
    rows << measurement(QDate(2021, 1, 1).addDays(i % 365), 100 + i % 50, i % 7);
  diary.add(rows);
  ResultsSnapshot out;
  // Each call records the done count and the total; -1 stands for a total not yet known.
  QList<std::pair<int, int>> calls;
  fetchListResults(diary.ado, diary.ado2,
                   searchStatement(choices(ModeYear), diary.regional, kOrderBy), true, true, out,
                   [&calls](int done, int total) {
                     calls.append({done, total});
                   });
  QCOMPARE(out.rows.size(), 1100);
  // Twice while reading (after 512 and 1024 rows), then the count, then each row in turn.
  QCOMPARE(calls.size(), 2 + 1 + 1100);
  QCOMPARE(calls.at(0), std::make_pair(0, -1));
  QCOMPARE(calls.at(1), std::make_pair(0, -1));
  QCOMPARE(calls.at(2), std::make_pair(0, 1100));
  QCOMPARE(calls.at(3), std::make_pair(1, 1100));
  QCOMPARE(calls.last(), std::make_pair(1100, 1100));
}

void TestResultsSearch::rowTexts() {
  Diary diary;
  // Time of day 6 with an hour, insulin and a description, next to a bare row with code 7 and no
  // insulin or description.
  Measurement row = measurement({2021, 1, 1}, 123, 6, "22:15");
  row.insulin = 4.25;
  row.description = QStringLiteral("kolacja");
  Measurement bare = measurement({2021, 1, 2}, 99, 7);
  diary.add({row, bare});
  const ResultsSnapshot out = diary.search(choices(ModeYear), false);
  // mid(1) drops the id. Insulin 4.25 shows with one decimal and a comma as "4,3", and code 6
  // shows its name.
  QCOMPARE(listTexts(out.rows.at(0), diary.regional).mid(1),
           QStringList({"2021-01-01", "22:15", "Noc", "123", "4,3", "kolacja"}));
  // Code 7 shows the no-time-of-day caption, missing insulin shows "0,0" and a missing description
  // an empty text.
  QCOMPARE(listTexts(out.rows.at(1), diary.regional).mid(3),
           QStringList({"Brak pory dnia", "99", "0,0", ""}));
  QVERIFY(listText(out.rows.at(0), 0, diary.regional).toInt() > 0);
  // The same row typed.
  const ResultRow& typed = out.rows.at(0);
  QCOMPARE(typed.id, listText(typed, 0, diary.regional).toInt());
  QCOMPARE(typed.date, QDate(2021, 1, 1));
  QCOMPARE(typed.hour.text(), QStringLiteral("22:15"));
  QCOMPARE(typed.timeOfDay, std::optional<qint8>(6));
  QCOMPARE(typed.result, std::optional<int>(123));
  QCOMPARE(typed.insulin, 4.25);
  QCOMPARE(typed.description, QStringLiteral("kolacja"));
  // The typed value keeps 7 even though its text is only the generic caption.
  QCOMPARE(out.rows.at(1).timeOfDay, std::optional<qint8>(7));
  // The export's table is the rows' texts in list order.
  const ListTable table = resultsListTable(out, resultsListColumns(), diary.regional);
  QCOMPARE(table.rowCount(), 2);
  QCOMPARE(table.row(1), listTexts(out.rows.at(1), diary.regional));
}

// Sub-items are the six list columns after the id. Empty time-of-day and result texts become empty
// values, the no-time-of-day caption maps back to 7, and "2,5" is read with a comma as 2.5.
void TestResultsSearch::rewrittenRow_data() {
  QTest::addColumn<QStringList>("subItems");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<std::optional<int>>("timeOfDay");
  QTest::addColumn<std::optional<int>>("result");
  QTest::addColumn<double>("insulin");
  QTest::newRow("all fields") << QStringList{"2021-02-03", "07:30", "Na czczo",
                                             "140",        "2,5",   "śniadanie"}
                              << QDate(2021, 2, 3) << std::optional<int>(0)
                              << std::optional<int>(140) << 2.5;
  QTest::newRow("no result, no time of day")
      << QStringList{"2021-02-03", "07:30", "", "", "0,0", ""} << QDate(2021, 2, 3)
      << std::optional<int>() << std::optional<int>() << 0.0;
  QTest::newRow("caption of a code without a name")
      << QStringList{"2021-02-03", "07:30", "Brak pory dnia", "99", "0,0", ""} << QDate(2021, 2, 3)
      << std::optional<int>(7) << std::optional<int>(99) << 0.0;
}

void TestResultsSearch::rewrittenRow() {
  QFETCH(QStringList, subItems);
  QFETCH(QDate, date);
  QFETCH(std::optional<int>, timeOfDay);
  QFETCH(std::optional<int>, result);
  QFETCH(double, insulin);
  // Every field starts with a value unlike the expected one, so each comparison proves the rewrite
  // replaced it; only the id must survive.
  ResultRow row;
  row.id = 7;
  row.date = QDate(2020, 1, 1);
  row.hour = QStringLiteral("06:00");
  row.timeOfDay = 6;
  row.result = 80;
  row.insulin = 1;
  row.description = QStringLiteral("stary");
  rewriteResultRow(row, subItems, RegionalSettings());
  QCOMPARE(row.id, 7);
  // Writing the rewritten row back as texts gives the id followed by the same sub-items.
  QCOMPARE(listTexts(row, RegionalSettings()), QStringList{"7"} + subItems);
  QCOMPARE(row.date, date);
  QCOMPARE(row.hour.text(), subItems.at(1));
  // The stored code is qint8, so it is widened to int before comparing.
  QCOMPARE(row.timeOfDay ? std::optional<int>(*row.timeOfDay) : std::nullopt, timeOfDay);
  QCOMPARE(row.result, result);
  QCOMPARE(row.insulin, insulin);
  QCOMPARE(row.description, subItems.at(5));
}

// removeRow takes an index: removing index 2 drops the row with id 3, and rowOfId(3) then finds
// nothing.
void TestResultsSearch::removedRowLeavesItsGroup() {
  ResultsSnapshot snapshot;
  snapshot.rows.resize(3);
  snapshot.rows[0].id = 1;
  snapshot.rows[1].id = 2;
  snapshot.rows[2].id = 3;
  // Rows 0 and 1 share group 0, and row 2 is alone in group 1.
  snapshot.rowGroup = {0, 0, 1};
  snapshot.groups = {DayGroup{"a", "", 0}, DayGroup{"b", "", 0}};
  snapshot.removeRow(2);
  QCOMPARE(snapshot.rows.size(), 2);
  QCOMPARE(snapshot.rowGroup, std::vector<int>({0, 0}));
  // The group list keeps its second group, though no row points at it any more.
  QCOMPARE(snapshot.groups.size(), 2);
  QCOMPARE(snapshot.rowOfId(2), 1);
  QCOMPARE(snapshot.rowOfId(3), -1);
}

// The id column exists but is hidden. wholeNumber finds a column by name, trims the spaces from "
// 123 " and gives no value for the empty description.
void TestResultsSearch::listTableHidesTheId() {
  ListTable table;
  table.columns = resultsListColumns();
  table.rows = {{"7", "2021-01-01", "08:00", "Na czczo", " 123 ", "0,0", ""}};
  QVERIFY(table.columns.at(0).isHidden());
  QVERIFY(!table.columns.at(1).isHidden());
  QCOMPARE(table.wholeNumber(0, QStringLiteral("Wynik")), std::optional<int>(123));
  QVERIFY(!table.wholeNumber(0, QStringLiteral("Opis")));
}

QTEST_GUILESS_MAIN(TestResultsSearch)
#include "tst_results_search.moc"
