// The column view without its window: cells per day and code, averages, colours, both reads.
#include "data/column_view.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vermilo;
using vermilo::test::Measurement;

namespace {

using vermilo::test::measurement;

// Formatted and passed to every cell read as the day that counts as today.
const QDate kToday(2021, 3, 10);

// The three colour values here come back unchanged as expected colours in cellLook_data, so
// changing one here means changing those rows too.
SettingsRecord thresholds() {
  SettingsRecord ust;
  ust.liczba_za_malo = 70;
  ust.liczba_za_duzo = 180;
  ust.Liczba_norma1 = 80;
  ust.Liczba_norma2 = 140;
  ust.Kolor_malo_krwi = 0x0000FF;
  ust.Kolor_duzo_krwi = 0xFF00FF;
  ust.Kolor_norma_krwi = 0x008000;
  // Looks are produced only while this is 1; noLookWithColoursOff sets it to 0 and expects no look
  // at all.
  ust.Pokazuj_kolory = 1;
  return ust;
}

// Members are built in declaration order: the folder first, then the regional settings, the
// connection on them, and the data set on the connection. The constructor body can therefore use
// folder.path(), and each later member gets an earlier one that already exists.
struct Diary {
  Diary() : connection(regional), ado(connection) {
    // The connection string is set here, but the connection is not opened; table() or the test
    // opens it after the rows are written.
    connection.setConnectionString(Connection::connectionTextFor(folder.path()));
  }
  void add(const QList<Measurement>& rows) {
    // Rows go straight into the database file, so add() must come before the connection is opened
    // and read.
    vermilo::test::addMeasurements(folder.databasePath(), rows);
  }
  // Dates are formatted through the regional settings, the same way the list shows them; the
  // expected rows in these tests read yyyy-MM-dd.
  QString text(QDate date) const { return regional.formatDate(date); }
  // The table as the page builds it, for the list's dates in order.
  ListTable table(int zapis, const QList<QDate>& listDates) {
    // Follows the page's own order: open, turn the list's dates into day texts, collapse equal
    // neighbours, read the cells for the mode's codes, then build the table.
    connection.open();
    QStringList dates;
    for (const QDate& d : listDates)
      dates << text(d);
    // Neighbouring equal dates collapse to one day, so list dates {d1, d1} give a single day row.
    const QStringList days = columnViewDays(dates);
    const auto cells =
        readColumnViewCells(ado, days, columnViewCodes(zapis), regional, text(kToday));
    return columnViewTable(zapis, days, cells, regional);
  }

  vermilo::test::ProgramFolder folder;
  RegionalSettings regional;
  Connection connection;
  DataSet ado;
};

QStringList captions(const ListTable& table) {
  QStringList texts;
  for (const ListColumn& c : table.columns)
    texts << c.caption;
  return texts;
}

} // namespace

class TestColumnView : public QObject {
  Q_OBJECT

private slots:
  // Mode 1 gives nine columns. Mode 0, and any other value such as 2, gives the five columns of
  // the simplified layout.
  void columnsByMode_data() {
    QTest::addColumn<int>("zapis");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("extended") << 1 << QStringList{"Data",          "Na czczo",    "Po śniadaniu",
                                                  "Przed obiadem", "Po obiedzie", "Przed kolacją",
                                                  "Po kolacji",    "Noc",         "Średnia"}
                              << QList<int>{80, 90, 90, 97, 90, 90, 90, 90, 70};
    QTest::newRow("simplified") << 0
                                << QStringList{"Data", "Na czczo - Przed śniadaniem",
                                               "Przed obiadem", "Przed kolacją", "Średnia"}
                                << QList<int>{80, 180, 120, 120, 100};
    QTest::newRow("any other mode is simplified")
        << 2
        << QStringList{"Data", "Na czczo - Przed śniadaniem", "Przed obiadem", "Przed kolacją",
                       "Średnia"}
        << QList<int>{80, 180, 120, 120, 100};
  }
  void columnsByMode() {
    QFETCH(int, zapis);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, widths);
    const QList<ListColumn> columns = columnViewColumns(zapis);
    QStringList got;
    QList<int> gotWidths;
    for (const ListColumn& c : columns) {
      got << c.caption;
      gotWidths << c.width;
    }
    QCOMPARE(got, captions);
    QCOMPARE(gotWidths, widths);
    // Only the date column is left aligned; every column after it is centred.
    QCOMPARE(columns.first().alignment, Qt::AlignLeft);
    for (int i = 1; i < columns.size(); ++i)
      QCOMPARE(columns.at(i).alignment, Qt::AlignHCenter);
  }

  void oneRowPerRunOfDates() {
    // Each run of equal neighbours becomes one entry, kept in order; an empty list stays empty.
    QCOMPARE(columnViewDays({"a", "a", "b", "b", "b", "c"}), (QStringList{"a", "b", "c"}));
    QCOMPARE(columnViewDays({}), QStringList());
  }

  // The cases of a day row and of the column averages, in the extended and simplified modes.
  void table_data() {
    QTest::addColumn<int>("zapis");
    QTest::addColumn<QList<Measurement>>("rows");
    QTest::addColumn<QList<QDate>>("listDates");
    QTest::addColumn<QList<QStringList>>("expected");
    const QDate d1(2021, 3, 1), d2(2021, 3, 2);
    // The text of a cell for which the day has no row of that code.
    const QString no = kNoResult;
    // The day average is the mean of the day's shown values: (100 + 150) / 2 = 125,0, with a
    // decimal comma. The last row holds one average per column over the day rows, and its average
    // cell stays empty.
    QTest::newRow("fasting and after supper average 125,0")
        << 1 << QList<Measurement>{measurement(d1, 100, 0), measurement(d1, 150, 5, "19:00")}
        << QList<QDate>{d1, d1}
        << QList<QStringList>{
               {"2021-03-01", "100", no, no, no, no, "150", no, "125,0"},
               {"Średnia:", "100,0", "0,0", "0,0", "0,0", "0,0", "150,0", "0,0", ""}};
    // A column average divides by every day row, counting a missing value as zero: the fasting
    // column gives 100 / 2 = 50,0, and the code 2 column gives 120 / 2 = 60,0.
    QTest::newRow("fasting column counts the day without one")
        << 0 << QList<Measurement>{measurement(d1, 100, 0), measurement(d2, 120, 2, "12:00")}
        << QList<QDate>{d1, d2}
        << QList<QStringList>{{"2021-03-01", "100", no, no, "100,0"},
                              {"2021-03-02", no, "120", no, "120,0"},
                              {"Średnia:", "50,0", "60,0", "0,0", ""}};
    // Two rows of code 0 on one day: the one added first (140 at 09:00) is shown, although 90 at
    // 07:00 is earlier. The day and column averages use only 140.
    QTest::newRow("first of two rows of the same code")
        << 0
        << QList<Measurement>{measurement(d1, 140, 0, "09:00"), measurement(d1, 90, 0, "07:00")}
        << QList<QDate>{d1, d1}
        << QList<QStringList>{{"2021-03-01", "140", no, no, "140,0"},
                              {"Średnia:", "140,0", "0,0", "0,0", ""}};
    // Code 7 has no column even in the extended mode, so the day shows no result in every column.
    // Its average is 0,0, not a division by zero.
    QTest::newRow("a day with only code 7")
        << 1 << QList<Measurement>{measurement(d1, 200, 7)} << QList<QDate>{d1}
        << QList<QStringList>{{"2021-03-01", no, no, no, no, no, no, no, "0,0"},
                              {"Średnia:", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", ""}};
    // Simplified mode shows only codes 0, 2 and 4, so the day average is (100 + 120 + 140) / 3 =
    // 120,0.
    QTest::newRow("simplified mode leaves out codes 1, 3, 5, 6")
        << 0 << QList<Measurement>{measurement(d1, 100, 0), measurement(d1, 110, 1),
                                   measurement(d1, 120, 2), measurement(d1, 130, 3),
                                   measurement(d1, 140, 4), measurement(d1, 150, 5),
                                   measurement(d1, 160, 6)}
        << QList<QDate>{d1}
        << QList<QStringList>{{"2021-03-01", "100", "120", "140", "120,0"},
                              {"Średnia:", "100,0", "120,0", "140,0", ""}};
    // (100 + 101 + 101) / 3 = 100,666…, shown with one decimal as 100,7.
    QTest::newRow("day average with a fraction")
        << 0
        << QList<Measurement>{measurement(d1, 100, 0), measurement(d1, 101, 2),
                              measurement(d1, 101, 4)}
        << QList<QDate>{d1}
        << QList<QStringList>{{"2021-03-01", "100", "101", "101", "100,7"},
                              {"Średnia:", "100,0", "101,0", "101,0", ""}};
    // With no list dates there are no day rows and no average row either.
    QTest::newRow("empty list: no rows, no averages over nothing")
        << 1 << QList<Measurement>{} << QList<QDate>{} << QList<QStringList>{};
  }
  void table() {
    QFETCH(int, zapis);
    QFETCH(QList<Measurement>, rows);
    QFETCH(QList<QDate>, listDates);
    QFETCH(QList<QStringList>, expected);
    Diary diary;
    diary.add(rows);
    const ListTable t = diary.table(zapis, listDates);
    // The captions must equal those of a table holding only the mode's columns, so the built table
    // adds or drops no column.
    QCOMPARE(captions(t), captions(ListTable{columnViewColumns(zapis), {}, 0, {}}));
    QCOMPARE(t.rows, expected);
  }

  // The range read must give exactly what one query per day and code gives, on a diary with
  // gaps, doubles of a code (the lower id first) and rows without a time of day.
  void rangeReadMatchesPerDayQueries_data() {
    // Each row runs both reads over the same random diary.
    QTest::addColumn<int>("zapis");
    QTest::addColumn<int>("span"); // days of the diary
    QTest::newRow("extended") << 1 << 90;
    QTest::newRow("simplified") << 0 << 90;
    // Long lists are read in stretches of days; no day may fall between two of them.
    QTest::newRow("several stretches") << 0 << 700;
  }
  void rangeReadMatchesPerDayQueries() {
    QFETCH(int, zapis);
    QFETCH(int, span);
    Diary diary;
    // A fixed seed gives the same diary, with the same gaps and doubles, on every run.
    QRandomGenerator random(7);
    QList<Measurement> rows;
    QList<QDate> listDates;
    const QDate first(2020, 12, 1);
    for (int day = 0; day < span; ++day) {
      const QDate date = first.addDays(day);
      // About one day in ten is left without rows.
      if (random.bounded(10) == 0)
        continue; // a day without any row
      // Each code is then skipped with a chance of one in five.
      for (int code = 0; code <= 7; ++code) {
        if (random.bounded(5) == 0)
          continue;
        // One kept code in eight gets two rows on that day.
        const int copies = random.bounded(8) == 0 ? 2 : 1;
        // The first copy is at 20:00 and the second at 15:00, padded to two digits, so the row
        // added first has the later hour.
        for (int c = 0; c < copies; ++c) {
          // Later hours first, so the lower id is not the earlier hour.
          rows << measurement(date, 60 + int(random.bounded(200)), code,
                              QStringLiteral("%1:00").arg(20 - c * 5, 2, 10, QLatin1Char('0')));
          // One list date per row, so a day repeats as often as it has rows, as in the search's
          // list.
          listDates << date;
        }
      }
    }
    // Rows are added code by code; list dates must run in date order like the search's list.
    std::sort(listDates.begin(), listDates.end());
    diary.add(rows);
    diary.connection.open();
    QStringList dates;
    for (const QDate& d : listDates)
      dates << diary.text(d);
    const QStringList days = columnViewDays(dates);
    // Checks the random diary is not mostly gaps: with about a tenth of the days dropped, more
    // than two thirds must remain, which is more than 60 of 90.
    QVERIFY(days.size() > span * 2 / 3);
    const std::vector<int> codes = columnViewCodes(zapis);
    const auto cells =
        readColumnViewCells(diary.ado, days, codes, diary.regional, diary.text(kToday));
    // The range read gives exactly one set of cells per day.
    QCOMPARE(cells.size(), std::size_t(days.size()));
    // Every day's cells must equal those from Dodaj_do_listy, the query for that one day with the
    // same codes and today text.
    for (int d = 0; d < days.size(); ++d)
      QCOMPARE(cells.at(std::size_t(d)),
               Dodaj_do_listy(diary.ado, days.at(d), codes, diary.text(kToday)));
  }

  // Days scattered over years go day by day and give the same cells.
  void scatteredDaysGiveTheSameCells() {
    Diary diary;
    // The two days are twenty years apart.
    const QDate a(2001, 5, 5), b(2021, 5, 5);
    // Day a has two code 0 rows; the first one added, 90, is the one expected.
    diary.add({measurement(a, 90, 0), measurement(a, 95, 0, "09:00"), measurement(b, 190, 4)});
    // The 95 row is dropped, so day a's average is 90,0 and not the mean of both rows.
    const ListTable t = diary.table(0, {a, b});
    QCOMPARE(t.rows.at(0), (QStringList{"2001-05-05", "90", kNoResult, kNoResult, "90,0"}));
    QCOMPARE(t.rows.at(1), (QStringList{"2021-05-05", kNoResult, kNoResult, "190", "190,0"}));
  }

  // A build that is given up (its window gone, a search in between) reads no further day.
  void progressCanStopTheReading() {
    Diary diary;
    const QDate a(2001, 5, 5), b(2011, 5, 5), c(2021, 5, 5);
    diary.add({measurement(a, 90, 0), measurement(b, 95, 0), measurement(c, 190, 4)});
    diary.connection.open();
    // Counts how many times the progress callback runs.
    int calls = 0;
    // With these asserts the callback runs after each day read: done 1 returns true, and done 2
    // returns false, which stops the reading with two of the three days read.
    const auto cells = readColumnViewCells(diary.ado, {diary.text(a), diary.text(b), diary.text(c)},
                                           columnViewCodes(0), diary.regional, diary.text(kToday),
                                           [&](int done, int total) {
                                             ++calls;
                                             return done < 2 && total == 3;
                                           });
    QCOMPARE(calls, 2);
    QCOMPARE(cells.size(), std::size_t(2));
  }

  void cellLook_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("bold");
    // A missing cell is the only look that is italic and not bold.
    QTest::newRow("missing") << kNoResult << 0x808080 << true << false;
    // A result at or below liczba_za_malo (70) gets the low colour, and 70 itself is low.
    QTest::newRow("low threshold is low") << "70" << 0x0000FF << false << true;
    // Between the low threshold and the norm, colour 0 is given.
    QTest::newRow("below norm") << "75" << 0 << false << true;
    // Liczba_norma1 (80) is inside the norm.
    QTest::newRow("norm") << "80" << 0x008000 << false << true;
    QTest::newRow("above norm") << "150" << 0 << false << true;
    // Only values above liczba_za_duzo are high, so 180 itself gets colour 0.
    QTest::newRow("high threshold is not high") << "180" << 0 << false << true;
    QTest::newRow("above the high threshold") << "181" << 0xFF00FF << false << true;
    // Average texts with a decimal comma are read through the regional settings: 180,1 is above
    // 180, so it is high.
    QTest::newRow("average just above the threshold") << "180,1" << 0xFF00FF << false << true;
    QTest::newRow("average in the norm") << "125,0" << 0x008000 << false << true;
    // An empty text, as in the average row's last cell, still gets a look: colour 0 and bold.
    QTest::newRow("empty average cell") << "" << 0 << false << true;
  }
  void cellLook() {
    QFETCH(QString, text);
    QFETCH(int, color);
    QFETCH(bool, italic);
    QFETCH(bool, bold);
    // The default RegionalSettings is what reads the decimal comma in the average rows above.
    const std::optional<CellLook> look = columnCellLook(text, thresholds(), RegionalSettings());
    QVERIFY(look.has_value());
    QCOMPARE(look->color, color);
    QCOMPARE(look->italic, italic);
    QCOMPARE(look->bold, bold);
  }

  void highThresholdInTheNormIsNormColour() {
    SettingsRecord ust = thresholds();
    // With the norm's top raised to 180, the high threshold's own value falls inside the norm.
    ust.Liczba_norma2 = 180;
    QCOMPARE(columnCellLook("180", ust, RegionalSettings())->color, 0x008000);
  }

  void noLookWithColoursOff() {
    SettingsRecord ust = thresholds();
    // With colours off, columnCellLook gives no value at all, even for a missing cell or a high
    // one.
    ust.Pokazuj_kolory = 0;
    QVERIFY(!columnCellLook(kNoResult, ust, RegionalSettings()));
    QVERIFY(!columnCellLook("181", ust, RegionalSettings()));
  }
};

QTEST_GUILESS_MAIN(TestColumnView)
#include "tst_column_view.moc"
