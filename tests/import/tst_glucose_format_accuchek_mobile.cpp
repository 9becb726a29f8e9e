// The Accu-Chek Mobile report CSV: the unit of every row, the meal flags, the readings the
// meter could not measure or that tested control solution, and the files it must not take for
// its own.
#include "tests/support/import_fixtures.h"
#include "tests/import/glucose_readout_text.h"
#include "import/formats/glucose_formats.h"

#include <QTest>

using vermilo::GlucoseReadOptions;
using vermilo::GlucoseUnit;
using vermilo::makeAccuChekMobileFormat;
using vermilo::test::importFixture;
using vermilo::test::readingTexts;
using vermilo::test::skippedTexts;

// Qt Test runs these slots. Each slot ending in _data builds a table of rows. The slot with the
// same name, minus that suffix, runs once per row and pulls the row's columns with QFETCH.
class TestGlucoseFormatAccuChekMobile : public QObject {
  Q_OBJECT

private slots:
  void name() {
    QCOMPARE(makeAccuChekMobileFormat()->name(), QStringLiteral("Accu-Chek Mobile CSV"));
  }

  void readsFixture_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<GlucoseUnit>("unit");

    // Each reading is expected as the text readingTexts makes of it, with the meter's
    // day.month.year date turned into year-month-day. Each skipped row carries its file line and a
    // Polish reason: here HI, LO, a control solution test, an impossible 31 February and a time
    // written with a dot.
    QTest::newRow("mg/dl, flags, HI, LO and control solution")
        << "accuchek-mobile-mgdl.csv"
        << QStringList{
               "line 4: 2016-03-12 17:58 112 mg/dL before-meal",
               "line 5: 2016-03-12 13:40 181 mg/dL after-meal",
               "line 9: 2016-03-11 07:30 87 mg/dL",
               "line 12: 2016-03-10 06:55 77 mg/dL",
           }
        << QStringList{"6: wynik HI (poza zakresem glukometru)",
                       "7: wynik LO (poza zakresem glukometru)", "8: test płynu kontrolnego",
                       "10: nieczytelna data „31.02.2016”", "11: nieczytelna godzina „7.30”"}
        << GlucoseUnit::MgDl;
    // A row without its unit takes the file's.
    QTest::newRow("mmol/l, decimal commas, last line cut")
        << "accuchek-mobile-mmol-cut.csv"
        << QStringList{
               "line 4: 2017-01-02 07:50 5.8 mmol/L before-meal",
               "line 5: 2017-01-01 21:10 9.4 mmol/L after-meal",
               "line 6: 2017-01-01 14:00 7.1 mmol/L",
           }
        << QStringList{"7: nieznana jednostka „mg/l”", "8: niepełny wiersz"}
        << GlucoseUnit::MmolL;
  }

  void readsFixture() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, skipped);
    QFETCH(GlucoseUnit, unit);

    // recognises is checked on the whole fixture before read, so a fixture the reader would not
    // pick for itself fails here instead of passing on read alone. read gets default options, so
    // the person chooses neither unit nor date order.
    const auto format = makeAccuChekMobileFormat();
    const QByteArray content = importFixture(fixture);
    QVERIFY(format->recognises(content));
    const auto readout = format->read(content, {});
    // An empty error text means the file was taken as a whole; problems with single rows go to the
    // skipped list instead.
    QCOMPARE(readout.error, QString());
    QCOMPARE(readingTexts(readout), readings);
    QCOMPARE(skippedTexts(readout), skipped);
    QCOMPARE(readout.unit, unit);
    // Every row in both fixtures names its unit or takes the file's, so the unit is expected
    // settled. The fixed day.month.year dates leave no date order to report or to ask about.
    QVERIFY(!readout.unitOpen);
    QVERIFY(!readout.dateOrder);
    QVERIFY(!readout.dateOrderOpen);
  }

  // No row names its unit: the person's choice, else the values decide, and the preview says
  // the unit is open.
  void unitOpenWhenNoRowTellsIt_data() {
    // An empty optional stands for no choice by the person, so the reader must decide the unit
    // itself.
    QTest::addColumn<std::optional<GlucoseUnit>>("chosen");
    QTest::addColumn<GlucoseUnit>("unit");
    QTest::newRow("guessed from decimals") << std::optional<GlucoseUnit>() << GlucoseUnit::MmolL;
    QTest::newRow("chosen by the person") << std::optional(GlucoseUnit::MgDl) << GlucoseUnit::MgDl;
  }

  void unitOpenWhenNoRowTellsIt() {
    QFETCH(std::optional<GlucoseUnit>, chosen);
    QFETCH(GlucoseUnit, unit);
    // Three meter lines, then the column header, then rows whose Unit field is always empty. Both
    // 5,8 with a decimal comma and 9.4 with a dot are read as numbers, and with no choice their
    // decimals point to mmol/L.
    const QByteArray content =
        "Serial number;Download date;Download time;;;;;;;\n"
        "U100000001;02.01.2017;08:05;;;;;;;\n"
        "Date;Time;Result;Unit;Temperature warning;Out of target range;Other;Before meal;"
        "After meal;Control test\n"
        "02.01.2017;07:50;5,8;;;;;;;\n"
        "01.01.2017;21:10;9.4;;;;;;;\n";
    GlucoseReadOptions options;
    // With MgDl chosen, the same 5,8 and 9.4 are expected to be kept as mg/dL: the person's choice
    // outranks the guess from the values.
    options.unit = chosen;
    const auto readout = makeAccuChekMobileFormat()->read(content, options);
    QCOMPARE(readout.unit, unit);
    // unitOpen is true in both table rows, because no file row settled the unit, even when the
    // person picked one.
    QVERIFY(readout.unitOpen);
    QCOMPARE(readout.readings.size(), size_t(2));
    // The second reading is checked as well, so the unit decided for the file must reach each
    // reading and not only the readout.
    QCOMPARE(readout.readings[1].unit, unit);
  }

  void refusesFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // These are the two meter lines that start a report, without the Date;Time;Result column
    // header. They must give an error, even though a head like this first line alone is enough for
    // recognises.
    QTest::newRow("meter lines without the header")
        << QByteArray("Serial number;Download date;Download time;;;;;;;\r\n"
                      "U104583921;12.03.2016;18:22;;;;;;;\r\n");
    // The explicit length of 12 keeps the embedded zero bytes, which a plain C string would stop
    // at.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe\x01\x89PNG\r\n\x1a\n\x00\x00", 12);
  }

  void refusesFile() {
    QFETCH(QByteArray, content);
    const auto readout = makeAccuChekMobileFormat()->read(content, {});
    // A refused file is expected to carry an error text and no readings at all, not a partial
    // list.
    QVERIFY(!readout.error.isEmpty());
    QVERIFY(readout.readings.empty());
  }

  void recognises_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("expected");
    // recognises works on the head of a file, so a first line cut mid-word still counts as the
    // meter's.
    QTest::newRow("first line cut") << QByteArray("Serial number;Downl") << true;
    // A first line in other wording is still accepted once the meter's column header follows two
    // lines down.
    QTest::newRow("header on line 3")
        << QByteArray("Seriennummer;x;y\nU1;1;2\nDate;Time;Result;Unit;Temperature warning\n")
        << true;
    QTest::newRow("Diaguard") << importFixture("diaguard-backup.csv") << false;
    QTest::newRow("mySugr") << importFixture("mysugr-en-mgdl.csv") << false;
    QTest::newRow("xDrip+") << QByteArray("DAY;TIME;UDT_CGMS;BG_LEVEL;CH_GR;BOLUS;REMARK\n")
                            << false;
    QTest::newRow("LibreView")
        << QByteArray("Glucose Data,Generated on,08-07-2021 10:00 UTC,Generated by,Jan Nowak\n")
        << false;
    // A semicolon-separated diary with Polish column names must not pass for the meter's report.
    QTest::newRow("spreadsheet diary")
        << QByteArray("Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina\n") << false;
    // The explicit length of 13 keeps the zero byte. A cut column header placed after binary lines
    // is expected to be refused.
    QTest::newRow("garbage") << QByteArray("\x00\xff\n\x01\nDate;Tim", 13) << false;
  }

  void recognises() {
    QFETCH(QByteArray, head);
    QFETCH(bool, expected);
    QCOMPARE(makeAccuChekMobileFormat()->recognises(head), expected);
  }
};

QTEST_GUILESS_MAIN(TestGlucoseFormatAccuChekMobile)
#include "tst_glucose_format_accuchek_mobile.moc"
