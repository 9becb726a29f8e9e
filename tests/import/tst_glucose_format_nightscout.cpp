// Nightscout entries as JSON: which entries give readings, their clock times from each entry's
// own offset whatever this computer's time zone, their lines, and files refused whole.
#include "tests/support/import_fixtures.h"
#include "import/formats/glucose_formats.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using vermilo::GlucoseFormat;
using vermilo::GlucoseReadout;
using vermilo::GlucoseUnit;
using vermilo::makeNightscoutFormat;
using vermilo::test::importFixture;

namespace {

// Reads with default options, so the person chooses no unit or date order. Every reading test
// below goes through this helper.
GlucoseReadout readNightscout(const QByteArray& content) {
  return makeNightscoutFormat()->read(content, {});
}

// Renders each skipped row as its line and reason joined by a colon, in the reader's order, so
// whole lists can be compared with one QCOMPARE.
QStringList skippedOf(const GlucoseReadout& readout) {
  QStringList lines;
  for (const auto& skipped : readout.skipped)
    lines << QStringLiteral("%1: %2").arg(skipped.line).arg(skipped.reason);
  return lines;
}

// This process's time zone, as the C library and Qt read it, for as long as it lives.
class TimeZoneOfProcess {
public:
  // Saves TZ, and whether it was set at all, in the member initialisers, before the body
  // overwrites it. tzset then makes the C library reread TZ, since changing the variable alone
  // does not change what local time conversions use.
  explicit TimeZoneOfProcess(const QByteArray& zone)
      : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // Restores the variable, unsetting it when it was absent instead of leaving it empty. It calls
  // tzset again so later test functions run in the process's own zone. The restore happens only at
  // scope end, so the object must be named, not a temporary.
  ~TimeZoneOfProcess() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }

private:
  // The value of TZ before the change; it matters only when had_ is true.
  QByteArray old_;
  // Whether TZ existed, since an unset TZ and an empty TZ are different time zone settings.
  bool had_;
};

} // namespace

// Slots are declared here and defined below; each _data slot feeds the slot named without the
// suffix.
class TestGlucoseFormatNightscout : public QObject {
  Q_OBJECT

private slots:
  void wholeFile_data();
  void wholeFile();
  void reading_data();
  void reading();
  void sameClockTimesInAnyTimeZone_data();
  void sameClockTimesInAnyTimeZone();
  void refused_data();
  void refused();
  void recognises_data();
  void recognises();
};

void TestGlucoseFormatNightscout::wholeFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("readings");
  QTest::addColumn<QStringList>("skipped");

  // The entries fixture mixes sensor and meter entries, with values written as numbers and as
  // text. One entry whose value is a sensor state code, 5, is expected to be skipped with a note
  // instead of read.
  QTest::newRow("sensor and meter, numbers and texts")
      << importFixture(QStringLiteral("nightscout-entries.json")) << 6
      << QStringList{QStringLiteral("38: kod stanu czujnika (wartość 5), nie wynik")};
  QTest::newRow("October hour") << importFixture(QStringLiteral("nightscout-october-hour.json"))
                                << 3 << QStringList{};
  // An entry with an unreadable date word and an entry with no date at all are skipped, each with
  // its reason.
  QTest::newRow("offsets") << importFixture(QStringLiteral("nightscout-offsets.json")) << 5
                           << QStringList{QStringLiteral("30: nieczytelna data „wczoraj”"),
                                          QStringLiteral("35: brak daty")};
  // The server writes the whole array on one line: entries are counted instead.
  QTest::newRow("one line") << importFixture(QStringLiteral("nightscout-one-line.json")) << 2
                            << QStringList{QStringLiteral("3: nieczytelny wynik „LOW”")};
  // An empty array is not an error: it gives no readings and no skip notes.
  QTest::newRow("empty array") << QByteArray("[]\n") << 0 << QStringList{};
  // Skip notes are keyed by the text line each entry starts on, with the opening bracket as line
  // one. The entry with no type is read. The null meter value, the empty text value, the sensor
  // value 39.5 taken as a state code and the bare number 17 are skipped with notes. The cal and
  // treatment entries leave neither a reading nor a note. The last entry, sensor value 40 with its
  // date as text, is read, giving two readings.
  QTest::newRow("odd entries")
      << QByteArray("[\n"
                    "{\"sgv\": 101, \"date\": 1729991100000},\n"
                    "{\"type\": \"mbg\", \"mbg\": null, \"date\": 1729991100000},\n"
                    "{\"type\": \"sgv\", \"sgv\": \"\", \"date\": 1729991100000},\n"
                    "{\"type\": \"sgv\", \"sgv\": 39.5, \"date\": 1729991100000},\n"
                    "{\"type\": \"cal\", \"sgv\": 3, \"date\": 1729991100000},\n"
                    "{\"type\": \"treatment\"},\n"
                    "17,\n"
                    "{\"type\": \"sgv\", \"sgv\": 40, \"date\": \"1729991100000\"}\n"
                    "]")
      << 2
      << QStringList{QStringLiteral("3: brak wyniku"), QStringLiteral("4: nieczytelny wynik „”"),
                     QStringLiteral("5: kod stanu czujnika (wartość 39.5), nie wynik"),
                     QStringLiteral("8: wpis nie jest obiektem JSON")};
}

// Every accepted file is expected to report mg/dL as a settled unit and no date order, since
// entries carry their own timestamps.
void TestGlucoseFormatNightscout::wholeFile() {
  QFETCH(QByteArray, content);
  QFETCH(int, readings);
  QFETCH(QStringList, skipped);
  const GlucoseReadout readout = readNightscout(content);
  QCOMPARE(readout.error, QString());
  QCOMPARE(int(readout.readings.size()), readings);
  QCOMPARE(skippedOf(readout), skipped);
  QCOMPARE(readout.unit, GlucoseUnit::MgDl);
  QVERIFY(!readout.unitOpen);
  QVERIFY(!readout.dateOrder.has_value());
  for (const auto& reading : readout.readings)
    QCOMPARE(reading.unit, GlucoseUnit::MgDl);
}

// Each row names a fixture, the index of the reading to check and what that reading must hold;
// line is the file line where the entry starts.
void TestGlucoseFormatNightscout::reading_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("line");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QTime>("time");
  QTest::addColumn<double>("value");
  QTest::addColumn<bool>("sensorHistory");
  QTest::addColumn<QString>("note");

  const QString entries = QStringLiteral("nightscout-entries.json");
  QTest::newRow("sensor, a number")
      << entries << 0 << 2 << QDate(2024, 11, 5) << QTime(8, 10) << 142.0 << true << QString();
  QTest::newRow("sensor, a text") << entries << 1 << 18 << QDate(2024, 11, 5) << QTime(8, 5)
                                  << 138.0 << true << QString();
  // The meter entry's time loses its seconds and its note loses its outer white space.
  QTest::newRow("meter, seconds dropped, notes trimmed")
      << entries << 2 << 28 << QDate(2024, 11, 5) << QTime(8, 2) << 131.0 << false
      << QStringLiteral("przed śniadaniem");
  QTest::newRow("meter, a text") << entries << 3 << 59 << QDate(2024, 11, 4) << QTime(22, 58)
                                 << 97.0 << false << QString();
  // A meter's low result is a result; only a sensor's small values are codes.
  QTest::newRow("meter, below 40") << entries << 4 << 68 << QDate(2024, 11, 4) << QTime(4, 15)
                                   << 38.0 << false << QStringLiteral("niedocukrzenie w nocy");
  // The last reading is the oldest, so the reader keeps the file's order rather than sorting.
  QTest::newRow("oldest last") << entries << 5 << 78 << QDate(2024, 11, 4) << QTime(4, 10) << 61.0
                               << true << QString();

  // The October hour that happens twice: an hour apart in UTC, the same clock time.
  const QString october = QStringLiteral("nightscout-october-hour.json");
  // Both October rows read 02:30 on 27 October, though their UTC instants differ by an hour. One
  // carries its offset only inside dateString, the other in utcOffset, and each is turned into
  // clock time by its own offset.
  QTest::newRow("October, winter time, offset only in dateString")
      << october << 0 << 2 << QDate(2024, 10, 27) << QTime(2, 30) << 118.0 << true << QString();
  QTest::newRow("October, summer time, utcOffset")
      << october << 1 << 11 << QDate(2024, 10, 27) << QTime(2, 30) << 124.0 << true << QString();
  // The entry's offset can carry the clock time across midnight, giving 00:10.
  QTest::newRow("October, past midnight by the offset")
      << october << 2 << 21 << QDate(2024, 10, 27) << QTime(0, 10) << 131.0 << true << QString();

  const QString offsets = QStringLiteral("nightscout-offsets.json");
  // When both are present, utcOffset is expected to be taken ahead of the Z that ends dateString.
  QTest::newRow("utcOffset before dateString's Z")
      << offsets << 0 << 2 << QDate(2024, 10, 27) << QTime(2, 5) << 150.0 << true << QString();
  QTest::newRow("dateString alone")
      << offsets << 1 << 9 << QDate(2024, 10, 27) << QTime(3, 15) << 104.0 << false << QString();
  // A dateString with no offset is kept as written and shifted by no zone.
  QTest::newRow("dateString without offset, as written")
      << offsets << 2 << 14 << QDate(2024, 10, 27) << QTime(3, 40) << 99.0 << false << QString();
  // With only the millisecond date, the clock time is UTC, 01:05, whatever zone the process is in.
  QTest::newRow("date alone is UTC")
      << offsets << 3 << 19 << QDate(2024, 10, 27) << QTime(1, 5) << 160.0 << true << QString();
  // A negative half-hour offset pulls the time back across midnight into 30 March, so the date
  // also comes from the offset.
  QTest::newRow("negative half-hour offset, day before")
      << offsets << 4 << 24 << QDate(2024, 3, 30) << QTime(23, 15) << 155.0 << true << QString();

  const QString oneLine = QStringLiteral("nightscout-one-line.json");
  // In the one-line fixture, lines count entries instead: the first entry is 1, and the second
  // reading comes from the fourth entry.
  QTest::newRow("one line, first entry")
      << oneLine << 0 << 1 << QDate(2024, 10, 27) << QTime(2, 30) << 118.0 << true << QString();
  QTest::newRow("one line, fourth entry")
      << oneLine << 1 << 4 << QDate(2024, 10, 27) << QTime(2, 15) << 112.0 << false << QString();
}

// QTEST compares a value with the current row's column of the given name.
void TestGlucoseFormatNightscout::reading() {
  QFETCH(QString, fixture);
  QFETCH(int, index);
  const GlucoseReadout readout = readNightscout(importFixture(fixture));
  // This is checked before indexing. QVERIFY returns from the slot on failure, so a short readout
  // never reaches readings[index].
  QVERIFY(index < int(readout.readings.size()));
  const auto& reading = readout.readings[std::size_t(index)];
  QTEST(reading.line, "line");
  QTEST(reading.date, "date");
  QTEST(reading.time, "time");
  QTEST(reading.value, "value");
  QTEST(reading.sensorHistory, "sensorHistory");
  QTEST(reading.note, "note");
  // No entry is expected to give a meal marker, insulin or a code, whichever fixture is read.
  QCOMPARE(reading.marker, vermilo::MealMarker::None);
  QVERIFY(!reading.insulin.has_value());
  QVERIFY(!reading.code.has_value());
}

void TestGlucoseFormatNightscout::sameClockTimesInAnyTimeZone_data() {
  QTest::addColumn<QByteArray>("zone");
  // Written out, so that they hold without the system's zone files.
  QTest::newRow("New York") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
  // A POSIX rule one hour east of UTC, with summer time from the last Sunday of March to 03:00 on
  // the last Sunday of October. In this zone the clock hour from 02:00 on 27 October 2024 happens
  // twice.
  QTest::newRow("Warsaw") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
  // A fixed zone with a half-hour offset and no summer time; POSIX writes zones east of UTC with a
  // minus sign.
  QTest::newRow("Kolkata") << QByteArray("IST-5:30");
  QTest::newRow("UTC") << QByteArray("UTC0");
}

void TestGlucoseFormatNightscout::sameClockTimesInAnyTimeZone() {
  QFETCH(QByteArray, zone);
  // Held in a named object for the whole slot, so TZ is restored when the slot ends, even when a
  // failed check returns early.
  const TimeZoneOfProcess inZone(zone);
  const GlucoseReadout october =
      readNightscout(importFixture(QStringLiteral("nightscout-october-hour.json")));
  QCOMPARE(int(october.readings.size()), 3);
  // Both entries of the repeated hour must give 02:30 in every zone, so the process zone plays no
  // part in the result.
  for (int i : {0, 1}) {
    QCOMPARE(october.readings[i].date, QDate(2024, 10, 27));
    QCOMPARE(october.readings[i].time, QTime(2, 30));
  }
  QCOMPARE(october.readings[0].value, 118.0);
  QCOMPARE(october.readings[1].value, 124.0);
  const GlucoseReadout offsets =
      readNightscout(importFixture(QStringLiteral("nightscout-offsets.json")));
  // The as-written time and the UTC-only time must also keep their values from reading_data in
  // every zone.
  QCOMPARE(offsets.readings[2].time, QTime(3, 40));
  QCOMPARE(offsets.readings[3].time, QTime(1, 5));
}

void TestGlucoseFormatNightscout::refused_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("error");

  // The %1 is filled with the line of the JSON error; refused files are expected to report exactly
  // these Polish texts.
  const QString notJson = QStringLiteral("To nie jest poprawny plik JSON (błąd w wierszu %1). "
                                         "Plik może być ucięty lub uszkodzony.");
  const QString notArray = QStringLiteral("Plik JSON nie zawiera listy wpisów: oczekiwano tablicy "
                                          "„[ … ]” z wpisami Nightscout.");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("Plik jest pusty.");
  // A UTF-8 byte order mark followed only by white space counts as an empty file, not as broken
  // JSON.
  QTest::newRow("blank") << QByteArray("\xEF\xBB\xBF \r\n") << QStringLiteral("Plik jest pusty.");
  // A single object is refused, even one with an sgv field, because entries must come in an array.
  QTest::newRow("an object") << QByteArray("{\"status\": \"ok\", \"sgv\": 120}") << notArray;
  QByteArray cut = importFixture(QStringLiteral("nightscout-entries.json"));
  cut.truncate(cut.indexOf("\"mbg\": 131"));
  QTest::newRow("cut short") << cut << notJson.arg(33);
  // A space inside a number breaks the JSON on its third line, and the error names that line.
  QTest::newRow("a broken line") << QByteArray("[\n{\"type\": \"sgv\",\n \"sgv\": 12 3}\n]")
                                 << notJson.arg(3);
  QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notJson.arg(1);
}

void TestGlucoseFormatNightscout::refused() {
  QFETCH(QByteArray, content);
  const GlucoseReadout readout = readNightscout(content);
  QTEST(readout.error, "error");
  // A refused file has neither readings nor skip notes, not even for entries read before the
  // error.
  QVERIFY(readout.readings.empty());
  QVERIFY(readout.skipped.isEmpty());
}

void TestGlucoseFormatNightscout::recognises_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<bool>("ours");

  // Every fixture must be recognised whole.
  for (const char* name : {"nightscout-entries.json", "nightscout-october-hour.json",
                           "nightscout-offsets.json", "nightscout-one-line.json"})
    QTest::newRow(name) << importFixture(QString::fromLatin1(name)) << true;
  // Its first 120 bytes, ending inside the first entry, are still recognised, so recognition does
  // not need the whole array to parse.
  QTest::newRow("cut in the first entry")
      << importFixture(QStringLiteral("nightscout-one-line.json")).left(120) << true;
  // A byte order mark, a line break and spaces before the bracket do not stop recognition.
  QTest::newRow("byte order mark and blanks")
      << QByteArray("\xEF\xBB\xBF\r\n  [ {\"mbg\": 104, \"date\": 1729991100000} ]") << true;
  // An array of plain numbers is refused; the elements have to look like entries.
  QTest::newRow("an array of something else") << QByteArray("[1, 2, 3]") << false;
  QTest::newRow("an object") << QByteArray("{\"type\": \"sgv\", \"sgv\": 120}") << false;
  // CSV and text headers of other formats follow, including ones with glucose columns; each is
  // expected to be refused.
  QTest::newRow("diary CSV") << QByteArray("id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina\r\n")
                             << false;
  QTest::newRow("diary CSV from a spreadsheet")
      << QByteArray("id;Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina\r\n"
                    "1;05.11.2024;7:05;104;5,8;1;;6,5\r\n")
      << false;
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
  // An empty head is never recognised.
  QTest::newRow("empty") << QByteArray() << false;
}

void TestGlucoseFormatNightscout::recognises() {
  QFETCH(QByteArray, head);
  QFETCH(bool, ours);
  QCOMPARE(makeNightscoutFormat()->recognises(head), ours);
  // No reader tried before it takes its files.
  if (ours) {
    // recogniseGlucoseFormat is expected to hand back this format for the head, so no other format
    // may claim it first. QVERIFY stops the slot before a null pointer is used.
    const GlucoseFormat* format = vermilo::recogniseGlucoseFormat(head);
    QVERIFY(format);
    QCOMPARE(format->name(), QStringLiteral("Nightscout (entries JSON)"));
    // The format reports that it can carry sensor history, matching the sensorHistory flag
    // expected on sgv readings.
    QVERIFY(format->hasSensorHistory());
  }
}

QTEST_GUILESS_MAIN(TestGlucoseFormatNightscout)
#include "tst_glucose_format_nightscout.moc"
