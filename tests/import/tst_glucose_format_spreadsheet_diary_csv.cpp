// The diary's own CSV file, as written and as a Polish spreadsheet saves it again: its
// encodings, separators, dates, hours and decimal commas, the lines passed over, and files
// refused whole.
#include "tests/support/import_fixtures.h"
#include "import/formats/glucose_formats.h"

#include <QTest>

using vermilo::DateOrder;
using vermilo::GlucoseFormat;
using vermilo::GlucoseReadOptions;
using vermilo::GlucoseReadout;
using vermilo::GlucoseUnit;
using vermilo::makeSpreadsheetDiaryCsvFormat;
using vermilo::test::importFixture;

namespace {

// Each call builds a new reader with makeSpreadsheetDiaryCsvFormat and reads the whole content at
// once. Default options leave the unit and the date order for the reader to settle.
GlucoseReadout readDiary(const QByteArray& content, const GlucoseReadOptions& options = {}) {
  return makeSpreadsheetDiaryCsvFormat()->read(content, options);
}

// Turns each skipped line into "line: reason", in the order the readout lists them, so one
// QCOMPARE checks the whole list of skipped lines.
QStringList skippedOf(const GlucoseReadout& readout) {
  QStringList lines;
  for (const auto& skipped : readout.skipped)
    lines << QStringLiteral("%1: %2").arg(skipped.line).arg(skipped.reason);
  return lines;
}

// Names of the fixture files. importFixture loads them, and the data functions below share them.
const QString kSpreadsheet1250 = QStringLiteral("spreadsheet-diary-1250.csv");
const QString kSpreadsheetBom = QStringLiteral("spreadsheet-diary-utf8-bom.csv");
const QString kExport = QStringLiteral("spreadsheet-diary-export.csv");

} // namespace

// Each private slot ending in _data fills a table; QTest then runs the slot of the same name once
// per row, and QFETCH and QTEST read that row's columns.
class TestGlucoseFormatSpreadsheetDiaryCsv : public QObject {
  Q_OBJECT

private slots:
  void wholeFile_data();
  void wholeFile();
  void reading_data();
  void reading();
  void dateOrder_data();
  void dateOrder();
  void refused_data();
  void refused();
  void recognises_data();
  void recognises();
};

void TestGlucoseFormatSpreadsheetDiaryCsv::wholeFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("readings");
  QTest::addColumn<QStringList>("skipped");

  QTest::newRow("windows-1250, semicolons")
      << importFixture(kSpreadsheet1250) << 4
      << QStringList{
             QStringLiteral("5: brak godziny"),
             QStringLiteral("6: nieznana pora dnia „9”"),
             QStringLiteral("8: nieczytelna data „31.11.2024”"),
             QStringLiteral("9: nieczytelny wynik „wysoki”"),
         };
  QTest::newRow("UTF-8 with BOM, columns moved, last line cut")
      << importFixture(kSpreadsheetBom) << 3
      << QStringList{QStringLiteral("6: nieznana pora dnia „8”"),
                     QStringLiteral("7: nieczytelna dawka insuliny „abc”"),
                     QStringLiteral("8: niepełny wiersz")};
  QTest::newRow("as exported, commas")
      << importFixture(kExport) << 4 << QStringList{QStringLiteral("4: brak godziny")};
  // Blank and whitespace-only lines around a lone header give no error, no reading and no skipped
  // line. Compare the refused "blank lines" row: there no header is found, and the file counts as
  // empty.
  QTest::newRow("header only, blank lines around")
      << QByteArray("\r\n  \r\nData;Godz;Wynik;Pora\r\n\r\n") << 0 << QStringList{};
}

// This format gives its unit outright: mg/dL for the readout and for every reading, with neither
// the unit nor the date order left open. Its readings never carry a meal marker or sensor history;
// the time of day comes as a code, which reading() checks.
void TestGlucoseFormatSpreadsheetDiaryCsv::wholeFile() {
  QFETCH(QByteArray, content);
  QFETCH(int, readings);
  QFETCH(QStringList, skipped);
  const GlucoseReadout readout = readDiary(content);
  QCOMPARE(readout.error, QString());
  QCOMPARE(int(readout.readings.size()), readings);
  QCOMPARE(skippedOf(readout), skipped);
  QCOMPARE(readout.unit, GlucoseUnit::MgDl);
  QVERIFY(!readout.unitOpen);
  QVERIFY(!readout.dateOrderOpen);
  for (const auto& reading : readout.readings) {
    QCOMPARE(reading.unit, GlucoseUnit::MgDl);
    QVERIFY(!reading.sensorHistory);
    QCOMPARE(reading.marker, vermilo::MealMarker::None);
  }
}

// index is the position in readout.readings, and line is the file line on which that reading's
// record starts.
void TestGlucoseFormatSpreadsheetDiaryCsv::reading_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("line");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QTime>("time");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("note");
  QTest::addColumn<double>("insulin"); // -1: none

  // The hour is written without a leading zero, and the dose 6,5 with a decimal comma must come
  // back as 6.5.
  QTest::newRow("1250: H:MM, decimal comma dose")
      << kSpreadsheet1250 << 0 << 2 << QDate(2024, 11, 5) << QTime(7, 5) << 104.0 << 1 << QString()
      << 6.5;
  QTest::newRow("1250: Polish letters, a comma in the note")
      << kSpreadsheet1250 << 1 << 3 << QDate(2024, 11, 5) << QTime(9, 40) << 162.0 << 2
      << QStringLiteral("Ćwiczenia, żółw") << -1.0;
  // A semicolon inside quotes belongs to the note and does not split the field, even in a file
  // separated by semicolons.
  QTest::newRow("1250: a semicolon in quotes")
      << kSpreadsheet1250 << 2 << 4 << QDate(2024, 11, 5) << QTime(13, 15) << 98.0 << 3
      << QStringLiteral("obiad; zupa") << 4.0;
  QTest::newRow("1250: last") << kSpreadsheet1250 << 3 << 7 << QDate(2024, 11, 6) << QTime(22, 10)
                              << 87.0 << 6 << QStringLiteral("kolacja późna") << 2.5;

  // The seconds of the hour are dropped, and the columns are found by their header names, not by
  // their position.
  QTest::newRow("BOM: seconds dropped, columns moved")
      << kSpreadsheetBom << 0 << 2 << QDate(2024, 11, 5) << QTime(7, 5) << 104.0 << 1
      << QStringLiteral("Ćwiczenia, żółw") << 6.5;
  QTest::newRow("BOM: no dose") << kSpreadsheetBom << 1 << 3 << QDate(2024, 11, 5) << QTime(12, 0)
                                << 131.0 << 3 << QString() << -1.0;
  QTest::newRow("BOM: a note of two lines")
      << kSpreadsheetBom << 2 << 4 << QDate(2024, 11, 6) << QTime(23, 59) << 99.0 << 6
      << QStringLiteral("dwie\nlinie") << 1.25;

  QTest::newRow("export: quoted note") << kExport << 0 << 2 << QDate(2024, 11, 5) << QTime(7, 5)
                                       << 104.0 << 1 << QStringLiteral("Ćwiczenia, żółw") << 6.5;
  QTest::newRow("export: doubled quotes")
      << kExport << 1 << 3 << QDate(2024, 11, 5) << QTime(12, 0) << 131.0 << 3
      << QStringLiteral("kawa, \"mocna\"") << -1.0;
  // The expected note keeps the CRLF written inside the quotes, while the note in the BOM fixture
  // keeps a bare LF.
  QTest::newRow("export: CRLF inside quotes")
      << kExport << 2 << 5 << QDate(2024, 11, 6) << QTime(23, 59) << 99.0 << 6
      << QStringLiteral("dwie\r\nlinie") << 1.25;
  // A dose of 0 is still a dose: insulin must be present and equal 0, unlike the -1 rows where it
  // must be absent.
  QTest::newRow("export: a semicolon, a dose of 0")
      << kExport << 3 << 7 << QDate(2024, 11, 7) << QTime(8, 0) << 118.0 << 0
      << QStringLiteral(";średnik") << 0.0;
}

// Only fixture, index and insulin are fetched by hand. QTEST compares the other columns by name,
// straight from the current row.
void TestGlucoseFormatSpreadsheetDiaryCsv::reading() {
  QFETCH(QString, fixture);
  QFETCH(int, index);
  QFETCH(double, insulin);
  const GlucoseReadout readout = readDiary(importFixture(fixture));
  // Stops the row before readings[index] could read past the end when the fixture gave fewer
  // readings.
  QVERIFY(index < int(readout.readings.size()));
  const auto& reading = readout.readings[std::size_t(index)];
  QTEST(reading.line, "line");
  QTEST(reading.date, "date");
  QTEST(reading.time, "time");
  QTEST(reading.value, "value");
  QVERIFY(reading.code.has_value());
  QTEST(int(*reading.code), "code");
  QTEST(reading.note, "note");
  // With -1, the reading must have no dose at all; a present dose of any value fails.
  QCOMPARE(reading.insulin.has_value(), insulin >= 0);
  if (insulin >= 0)
    QCOMPARE(*reading.insulin, insulin);
}

// Each row is appended under a minimal header that has just the four required columns. A QVariant
// column lets "no choice" be an invalid variant.
void TestGlucoseFormatSpreadsheetDiaryCsv::dateOrder_data() {
  QTest::addColumn<QByteArray>("rows");
  QTest::addColumn<QVariant>("chosen"); // a DateOrder as int, or none
  QTest::addColumn<QDate>("first");
  QTest::addColumn<int>("order");
  QTest::addColumn<bool>("open");

  // The expected order is stored as an int, because the order column is declared int.
  const auto dayMonth = int(DateOrder::DayMonth);
  const auto monthDay = int(DateOrder::MonthDay);
  // An ISO date leaves nothing to decide, yet the readout still reports DayMonth, and not as open.
  QTest::newRow("ISO") << QByteArray("2024-03-04;8:00;100;1\n") << QVariant() << QDate(2024, 3, 4)
                       << dayMonth << false;
  // Dots are the Polish way of writing a date: day first, nothing to ask.
  QTest::newRow("dots") << QByteArray("03.04.2024;8:00;100;1\n") << QVariant() << QDate(2024, 4, 3)
                        << dayMonth << false;
  // 04/13/2024 can only be month-day, since there is no 13th month. That single line settles the
  // file, so 03/04/2024 becomes 4 March and nothing stays open.
  QTest::newRow("slashes, a day above 12")
      << QByteArray("03/04/2024;8:00;100;1\n04/13/2024;8:00;100;1\n") << QVariant()
      << QDate(2024, 3, 4) << monthDay << false;
  // 03/04/2024 fits both orders. The reader falls back to day-month (3 April) and marks the order
  // open, so the caller can ask.
  QTest::newRow("slashes, undecided") << QByteArray("03/04/2024;8:00;100;1\n") << QVariant()
                                      << QDate(2024, 4, 3) << dayMonth << true;
  // The caller's month-day choice gives 4 March, but open stays true. It reports that the file
  // itself leaves the order undecided, whatever the caller chose.
  QTest::newRow("slashes, undecided, chosen")
      << QByteArray("03/04/2024;8:00;100;1\n") << QVariant(monthDay) << QDate(2024, 3, 4)
      << monthDay << true;
}

void TestGlucoseFormatSpreadsheetDiaryCsv::dateOrder() {
  QFETCH(QByteArray, rows);
  QFETCH(QVariant, chosen);
  GlucoseReadOptions options;
  // options.dateOrder is set only when the row names an order. Otherwise it stays at its default
  // and the reader decides.
  if (chosen.isValid())
    options.dateOrder = DateOrder(chosen.toInt());
  const GlucoseReadout readout = readDiary("Data;Godz;Wynik;Pora\n" + rows, options);
  QCOMPARE(readout.error, QString());
  QVERIFY(!readout.readings.empty());
  QTEST(readout.readings.front().date, "first");
  QVERIFY(readout.dateOrder.has_value());
  QTEST(int(*readout.dateOrder), "order");
  QTEST(readout.dateOrderOpen, "open");
}

// Each of these contents is refused whole, with exactly this message.
void TestGlucoseFormatSpreadsheetDiaryCsv::refused_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("error");

  // The shared message for content in which no diary header is found.
  const QString notDiary = QStringLiteral("To nie jest dziennik Vermilo zapisany jako CSV: brak "
                                          "nagłówka z kolumnami Data, Godz, Wynik i Pora.");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("Plik jest pusty.");
  // Three leading bytes followed by lines of only whitespace count as an empty file, not as a file
  // without a header.
  QTest::newRow("blank lines") << QByteArray("\xEF\xBB\xBF\r\n \r\n")
                               << QStringLiteral("Plik jest pusty.");
  // A header that has the other columns but lacks Pora gets a message naming the missing column
  // and the expected header, not the generic one.
  QTest::newRow("no Pora")
      << QByteArray("id;Data;Godz;Wynik;Wynik_mol;Opis;Insulina\r\n1;05.11.2024;8:00;100;5,6;;\r\n")
      << QStringLiteral("Brak kolumny Pora w nagłówku pliku. Oczekiwany nagłówek: "
                        "id;Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina (lub z przecinkami).");
  // "data" in lower case counts as a second Data column, so header names are compared without
  // regard to case.
  QTest::newRow("Data twice") << QByteArray("Data;Godz;Wynik;Pora;data\r\n")
                              << QStringLiteral("Powtórzona kolumna Data w nagłówku pliku.");
  // The same four names separated by tabs are not taken for the diary's header.
  QTest::newRow("tabs") << QByteArray("Data\tGodz\tWynik\tPora\n") << notDiary;
  // The explicit length of 18 keeps the embedded zero bytes. Without it, QByteArray would stop the
  // string at the first \0.
  QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << notDiary;
}

// A refused file gives neither readings nor skipped lines, only the error.
void TestGlucoseFormatSpreadsheetDiaryCsv::refused() {
  QFETCH(QByteArray, content);
  const GlucoseReadout readout = readDiary(content);
  QTEST(readout.error, "error");
  QVERIFY(readout.readings.empty());
  QVERIFY(readout.skipped.isEmpty());
}

// head is the beginning of a file. ours says whether this reader claims it.
void TestGlucoseFormatSpreadsheetDiaryCsv::recognises_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<bool>("ours");

  QTest::newRow("windows-1250") << importFixture(kSpreadsheet1250) << true;
  QTest::newRow("UTF-8 with BOM") << importFixture(kSpreadsheetBom) << true;
  QTest::newRow("as exported") << importFixture(kExport) << true;
  // The head is cut right after the first byte of the two-byte UTF-8 letter ż, so it ends inside a
  // character and must still be claimed.
  QTest::newRow("cut in a character")
      << importFixture(kSpreadsheetBom).left(importFixture(kSpreadsheetBom).indexOf("żółw") + 1)
      << true;
  // Quoted header names and an extra column after the four required ones are still claimed.
  QTest::newRow("quoted header, extra column")
      << QByteArray("\"Data\";\"Godz\";\"Wynik\";\"Pora\";\"Uwagi\"\r\n") << true;
  // Without Pora the head is not claimed, even though read() gives this content a message of its
  // own.
  QTest::newRow("no Pora") << QByteArray("id;Data;Godz;Wynik;Wynik_mol;Opis;Insulina\r\n") << false;
  // Heads of other programs' files, including Polish and semicolon-separated ones, must not be
  // claimed by this reader.
  QTest::newRow("Nightscout") << importFixture(QStringLiteral("nightscout-entries.json")) << false;
  QTest::newRow("Glucosio, Polish")
      << QByteArray("Data,Czas,Stężenie,Preferowana jednostka,Wynik pomiaru,Notatki\n") << false;
  QTest::newRow("LibreView")
      << QByteArray("Glucose Data,Generated on,11-05-2024 08:10 UTC,Generated by,Jan Nowak\r\n"
                    "Device,Serial Number,Device Timestamp,Record Type,Historic Glucose mg/dL\r\n")
      << false;
  QTest::newRow("mySugr") << QByteArray("\"Date\",\"Time\",\"Tags\",\"Blood Glucose Measurement "
                                        "(mg/dL)\",\"Insulin Injection Units (Pen)\"\n")
                          << false;
  QTest::newRow("Diaguard") << QByteArray(
                                   "\"meta\";\"3.0\"\n\"entry\";\"2024-11-05 08:10:00\";\"\"\n")
                            << false;
  QTest::newRow("Accu-Chek Mobile")
      << QByteArray(
             "Serial number;Download date;Download time;;\r\nU100241440;08.12.2015;17:04\r\n")
      << false;
  QTest::newRow("glucometerutils")
      << QByteArray("\"2024-11-05 08:10:00\",\"142.00\",\"\",\"CGM\",\"(Sensor)\"\n") << false;
  QTest::newRow("xDrip+ CSV") << QByteArray("DAY;TIME;UDT_CGMS;BG_LEVEL;CH_GR;BOLUS;REMARK\n")
                              << false;
  QTest::newRow("empty") << QByteArray() << false;
}

// When the head is ours, recogniseGlucoseFormat must also pick this format by name and report that
// it has no sensor history. That proves no other format claims the head first.
void TestGlucoseFormatSpreadsheetDiaryCsv::recognises() {
  QFETCH(QByteArray, head);
  QFETCH(bool, ours);
  QCOMPARE(makeSpreadsheetDiaryCsvFormat()->recognises(head), ours);
  if (ours) {
    const GlucoseFormat* format = vermilo::recogniseGlucoseFormat(head);
    QVERIFY(format);
    QCOMPARE(format->name(), QStringLiteral("Dziennik Vermilo (CSV z arkusza)"));
    QVERIFY(!format->hasSensorHistory());
  }
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestGlucoseFormatSpreadsheetDiaryCsv)
#include "tst_glucose_format_spreadsheet_diary_csv.moc"
