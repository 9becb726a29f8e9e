// A count and the Polish noun after it, in the forms the program writes.
#include "data/polish_plural.h"

#include <QTest>

using namespace vermilo;

class TestPolishPlural : public QObject {
  Q_OBJECT

private slots:
  void counts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("inDays");
    QTest::addColumn<QString>("ofDays");
    // Each row is named by its count; fromUtf8 is needed because the expected texts hold non-ASCII
    // letters.
    const auto row = [](qint64 count, const char* readings, const char* inDays,
                        const char* ofDays) {
      QTest::addRow("%lld", count) << count << QString::fromUtf8(readings)
                                   << QString::fromUtf8(inDays) << QString::fromUtf8(ofDays);
    };
    // The rows cover the Polish plural classes: 1 alone; endings 2 to 4 except 12 to 14; and
    // everything else, including 0, 21 and 25. 102 against 112 and 1234 show that the last two
    // digits decide.
    row(0, "0 odczytów", "0 dniach", "0 dni");
    row(1, "1 odczyt", "1 dniu", "1 dnia");
    row(2, "2 odczyty", "2 dniach", "2 dni");
    row(4, "4 odczyty", "4 dniach", "4 dni");
    row(5, "5 odczytów", "5 dniach", "5 dni");
    row(11, "11 odczytów", "11 dniach", "11 dni");
    row(12, "12 odczytów", "12 dniach", "12 dni");
    row(14, "14 odczytów", "14 dniach", "14 dni");
    row(21, "21 odczytów", "21 dniach", "21 dni");
    row(22, "22 odczyty", "22 dniach", "22 dni");
    row(25, "25 odczytów", "25 dniach", "25 dni");
    row(101, "101 odczytów", "101 dniach", "101 dni");
    row(102, "102 odczyty", "102 dniach", "102 dni");
    row(112, "112 odczytów", "112 dniach", "112 dni");
    row(1234, "1234 odczyty", "1234 dniach", "1234 dni");
  }
  void counts() {
    QFETCH(qint64, count);
    QFETCH(QString, readings);
    QFETCH(QString, inDays);
    QFETCH(QString, ofDays);
    // Only the readings noun changes between the 2-to-4 form and the other forms; both day nouns
    // keep one form for every count except 1.
    QCOMPARE(countedNoun(count, nouns::kReadings), readings);
    QCOMPARE(countedNoun(count, nouns::kDaysIn), inDays);
    QCOMPARE(countedNoun(count, nouns::kDaysOf), ofDays);
  }
};

QTEST_GUILESS_MAIN(TestPolishPlural)
#include "tst_polish_plural.moc"
