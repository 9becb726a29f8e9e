// The mySugr CSV export: its languages, date and time writings, meal tags, insulin and notes,
// the rows that are no readings, and the files it must not take for its own.
#include "tests/support/import_fixtures.h"
#include "tests/import/glucose_readout_text.h"
#include "import/formats/glucose_formats.h"

#include <QTest>

using vermilo::DateOrder;
using vermilo::GlucoseReadOptions;
using vermilo::GlucoseUnit;
using vermilo::makeMySugrFormat;
using vermilo::test::importFixture;
using vermilo::test::readingTexts;
using vermilo::test::skippedTexts;

// Table-driven Qt Test cases for the reader from makeMySugrFormat. Each _data slot fills rows that
// the slot of the same name without the suffix reads with QFETCH.
class TestGlucoseFormatMySugr : public QObject {
  Q_OBJECT

private slots:
  void name() { QCOMPARE(makeMySugrFormat()->name(), QStringLiteral("mySugr CSV")); }

  void readsFixture_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<GlucoseUnit>("unit");
    QTest::addColumn<std::optional<DateOrder>>("dateOrder");
    QTest::addColumn<bool>("dateOrderOpen");

    // The expected texts show month names and AM/PM turned into year-month-day and a 24-hour
    // clock. The note with a semicolon and the note with a line break are quoted fields. That line
    // break makes one record span two file lines, so the next reading is numbered from the line it
    // really starts on. The skipped rows hold a value with a letter O in place of a zero, a
    // misspelt month and hour 25. The reading dated September after the August ones shows that
    // file order is kept, not sorted.
    QTest::newRow("English, month names, AM/PM, newest first")
        << "mysugr-en-mgdl.csv"
        << QStringList{
               "line 2: 2017-08-07 21:42 142 mg/dL before-meal insulin 5.5 "
               "note «Pasta; Pizza night»",
               "line 4: 2017-08-07 12:30 188 mg/dL after-meal insulin 5 note «walked\nafter lunch»",
               "line 6: 2017-08-07 00:05 97 mg/dL fasting",
               "line 9: 2017-09-30 07:10 88 mg/dL insulin 3",
               "line 12: 2017-07-31 07:45 101 mg/dL fasting",
           }
        << QStringList{"7: nieczytelny wynik „1O4”", "10: nieczytelna data „Agu 6, 2017”",
                       "11: nieczytelna godzina „25:00:00”"}
        << GlucoseUnit::MgDl << std::optional<DateOrder>() << false;
    // A day of 30 cannot be a month, so day-first is settled and the order is not left open.
    // Decimal commas in the file come out as dots in the texts.
    QTest::newRow("Danish, mmol/L, decimal commas, CRLF")
        << "mysugr-da-mmol.csv"
        << QStringList{
               "line 2: 2021-01-30 23:54 9.3 mmol/L before-meal insulin 3.5 note «Aftensmad»",
               "line 3: 2021-01-30 18:02 11.8 mmol/L after-meal note «Rugbrød»",
               "line 4: 2021-01-30 07:31 6.1 mmol/L fasting insulin 1",
               "line 6: 2021-01-29 13:20 5 mmol/L",
           }
        << QStringList{} << GlucoseUnit::MmolL << std::optional(DateOrder::DayMonth) << false;
    // No day above 12: the order stays open and the usual European one is taken.
    QTest::newRow("German, dotted dates that do not decide")
        << "mysugr-de-mgdl.csv"
        << QStringList{
               "line 2: 2021-03-05 21:15 162 mg/dL after-meal insulin 3 note «Nachtisch»",
               "line 3: 2021-03-05 07:02 104 mg/dL fasting",
               "line 4: 2021-03-04 12:00 118 mg/dL before-meal insulin 7.5",
               "line 5: 2021-02-03 10:00 95 mg/dL",
           }
        << QStringList{} << GlucoseUnit::MgDl << std::optional(DateOrder::DayMonth) << true;
    // The extra time zone column must not shift the columns after it. The cut last line is skipped
    // as an incomplete row; it does not cause the whole file to be refused.
    QTest::newRow("newer layout with a time zone column, last line cut")
        << "mysugr-timezone-cut.csv"
        << QStringList{
               "line 2: 2023-05-14 08:12 126 mg/dL before-meal insulin 6 note «Owsianka»",
               "line 4: 2023-05-13 22:40 210 mg/dL insulin 3",
           }
        << QStringList{"5: niepełny wiersz"} << GlucoseUnit::MgDl << std::optional<DateOrder>()
        << false;
  }

  void readsFixture() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, skipped);
    QFETCH(GlucoseUnit, unit);
    QFETCH(std::optional<DateOrder>, dateOrder);
    QFETCH(bool, dateOrderOpen);

    // recognises runs on the full fixture first, so each fixture also proves that this reader
    // claims it.
    const auto format = makeMySugrFormat();
    const QByteArray content = importFixture(fixture);
    QVERIFY(format->recognises(content));
    const auto readout = format->read(content, {});
    QCOMPARE(readout.error, QString());
    QCOMPARE(readingTexts(readout), readings);
    QCOMPARE(skippedTexts(readout), skipped);
    QCOMPARE(readout.unit, unit);
    // Every fixture names its unit in the glucose column header, so unitOpen is expected false
    // throughout.
    QCOMPARE(readout.unitOpen, false);
    // dateOrder stays empty where the dates left nothing to order, and is set where numeric dates
    // were met. dateOrderOpen tells whether the dates themselves failed to decide it.
    QCOMPARE(readout.dateOrder, dateOrder);
    QCOMPARE(readout.dateOrderOpen, dateOrderOpen);
  }

  // With no day above 12 the German dates leave the order open, so the person's MonthDay is taken.
  // The first reading, read day-first as 2021-03-05, becomes 2021-05-03, and the last, 2021-02-03,
  // becomes 2021-03-02. The order stays open, so the choice can still change.
  void personDecidesOpenDateOrder() {
    GlucoseReadOptions options;
    options.dateOrder = DateOrder::MonthDay;
    const auto readout = makeMySugrFormat()->read(importFixture("mysugr-de-mgdl.csv"), options);
    QCOMPARE(readout.dateOrder, std::optional(DateOrder::MonthDay));
    QVERIFY(readout.dateOrderOpen);
    QCOMPARE(readout.readings.size(), size_t(4));
    QCOMPARE(readout.readings[0].date, QDate(2021, 5, 3));
    QCOMPARE(readout.readings[3].date, QDate(2021, 3, 2));
  }

  // The Danish fixture has a day of 30, which only fits day-first, so the person's MonthDay is
  // overruled. The order comes back DayMonth and not open, and the first date stays 2021-01-30.
  void numericDatesThatDecideOverrideThePerson() {
    GlucoseReadOptions options;
    options.dateOrder = DateOrder::MonthDay;
    const auto readout = makeMySugrFormat()->read(importFixture("mysugr-da-mmol.csv"), options);
    QCOMPARE(readout.dateOrder, std::optional(DateOrder::DayMonth));
    QVERIFY(!readout.dateOrderOpen);
    QCOMPARE(readout.readings[0].date, QDate(2021, 1, 30));
  }

  void slashedDatesDefaultToMonthFirst() {
    // A single slashed date that decides nothing, 03/04/2021, is read month-first as 4 March. The
    // time 8:00:00 AM becomes 08:00 with its seconds dropped, and the order is reported open.
    const QByteArray content = "\"Date\",\"Time\",\"Tags\",\"Blood Glucose Measurement (mg/dL)\"\n"
                               "\"03/04/2021\",\"8:00:00 AM\",\"\",\"99\"\n";
    const auto readout = makeMySugrFormat()->read(content, {});
    QCOMPARE(readingTexts(readout), QStringList{"line 2: 2021-03-04 08:00 99 mg/dL"});
    QCOMPARE(readout.dateOrder, std::optional(DateOrder::MonthDay));
    QVERIFY(readout.dateOrderOpen);
  }

  void refusesFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n");
    // This header has date and time but no glucose measurement column, so it is refused even
    // though its data row is well formed.
    QTest::newRow("no glucose column") << QByteArray(
        "\"Date\",\"Time\",\"Tags\",\"Note\"\n\"Aug 7, 2017\",\"9:42:20 AM\",\"\",\"x\"\n");
    // The explicit length of 12 keeps the zero bytes.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe\x01\x89PNG\r\n\x1a\n\x00\x00", 12);
  }

  void refusesFile() {
    QFETCH(QByteArray, content);
    const auto readout = makeMySugrFormat()->read(content, {});
    QVERIFY(!readout.error.isEmpty());
    QVERIFY(readout.readings.empty());
  }

  void recognises_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("expected");
    // The first 120 bytes of the Danish fixture end inside the file, which is the kind of head the
    // recogniser gets.
    QTest::newRow("own header cut mid-line")
        << importFixture("mysugr-da-mmol.csv").left(120) << true;
    // Headers of other tools follow, some naming a glucose unit in a column or starting with a
    // UTF-8 byte order mark. Each is expected to be refused.
    QTest::newRow("LibreView")
        << QByteArray("Glucose Data,Generated on,08-07-2021 10:00 UTC,Generated by,Jan Nowak\n"
                      "Device,Serial Number,Device Timestamp,Record Type,Historic Glucose mg/dL\n")
        << false;
    QTest::newRow("FreeStyle Libre desktop")
        << QByteArray("Patient Name\tJan\nID\tTime\tRecord Type\tHistoric Glucose (mmol/L)\n")
        << false;
    QTest::newRow("Contour app")
        << QByteArray("\xEF\xBB\xBF\"#\",\"Date and Time\",\"Readings [mg/dL]\",\"Meal Marker\"\n")
        << false;
    QTest::newRow("Glucosio")
        << QByteArray("Date,Time,Concentration,Preferred Glucose unit,Measured,Notes\n") << false;
    // Similar column names in another order are refused, so recognition needs more than a glucose
    // column being present.
    QTest::newRow("glucose value first")
        << QByteArray("\"Glucose (mg/dL)\",\"Date\",\"Time\"\n") << false;
    QTest::newRow("Diaguard") << QByteArray("\"meta\";\"3.0\"\n") << false;
    QTest::newRow("Accu-Chek Mobile")
        << QByteArray("Serial number;Download date;Download time;;;;;;;\r\n") << false;
    QTest::newRow("glucometerutils dump")
        << QByteArray("\"2021-08-07 09:42:00\",\"5.50\",\"Before Meal\",\"blood sample\",\"\"\n")
        << false;
    QTest::newRow("xDrip+") << QByteArray("DAY;TIME;UDT_CGMS;BG_LEVEL;CH_GR;BOLUS;REMARK\n")
                            << false;
    QTest::newRow("Nightscout") << QByteArray("[{\"type\":\"sgv\",\"sgv\":120}]") << false;
    // The program's own diary export must not be taken for this format either.
    QTest::newRow("this program's diary")
        << QByteArray("id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina\n") << false;
    // A unit in brackets after binary bytes is not enough for recognition.
    QTest::newRow("garbage") << QByteArray("\x00\xff\"\x01(mg/dL)", 10) << false;
  }

  void recognises() {
    QFETCH(QByteArray, head);
    QFETCH(bool, expected);
    QCOMPARE(makeMySugrFormat()->recognises(head), expected);
  }
};

QTEST_GUILESS_MAIN(TestGlucoseFormatMySugr)
#include "tst_glucose_format_mysugr.moc"
