// Readings of another program's file made into diary rows: the time of day from a meal marker,
// mmol/l to mg/dl, the editor's bounds, duplicates against the diary and within the file, the
// October hour, the sensor history switch, and a second import that adds nothing.
#include "tests/support/import_fixtures.h"
#include "tests/support/program_folder.h"
#include "tests/support/diary_rows.h"
#include "tests/import/glucose_readout_text.h"
#include "import/glucose_import.h"
#include "import/formats/glucose_text.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>

using namespace vermilo;
using vermilo::test::DiaryRow;
using vermilo::test::ProgramFolder;
using vermilo::test::storedRows;
using vermilo::test::withFile;
using vermilo::test::writeRows;

// Registers these types with Qt's metatype system so they can be QTest column types and be read
// back with QFETCH.
Q_DECLARE_METATYPE(vermilo::MealMarker)
Q_DECLARE_METATYPE(vermilo::GlucoseUnit)
Q_DECLARE_METATYPE(std::optional<vermilo::GlucoseUnit>)

namespace {

// A fixed today for every plan keeps the date bounds stable. 18.12.2026 passes and 19.12.2026 is
// refused in bounds_data.
const QDate kToday(2026, 12, 17);

// Readings are handed to the plan as a reader would hand them.
class HandWritten final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("ręcznie"); }
  // plan() builds the readout itself and hands it to planGlucoseReadout, so recognises and read
  // are never used here.
  bool recognises(const QByteArray&) const override { return false; }
  GlucoseReadout read(const QByteArray&, const GlucoseReadOptions&) const override { return {}; }
  bool hasSensorHistory() const override { return true; }
};

// A reader that runs out of memory, as one would on a file too large for the memory there is.
class OutOfMemory final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("bez pamięci"); }
  bool recognises(const QByteArray&) const override { return true; }
  // Fills a thousand readings before throwing std::bad_alloc. The partly filled readout is lost,
  // and outOfMemory expects the planner to turn the throw into a fileError.
  GlucoseReadout read(const QByteArray&, const GlucoseReadOptions&) const override {
    GlucoseReadout readout;
    for (int i = 0; i < 1000; ++i)
      readout.readings.push_back(GlucoseReading{});
    throw std::bad_alloc();
  }
};

// Parses the hour as "HH:mm", so "8:00" would give an invalid QTime. The reading starts with no
// marker, note, code or dose, and in mg/dL unless told otherwise.
GlucoseReading reading(int line, const QDate& date, const QString& hour, double value,
                       GlucoseUnit unit = GlucoseUnit::MgDl) {
  GlucoseReading r;
  r.line = line;
  r.date = date;
  r.time = QTime::fromString(hour, QStringLiteral("HH:mm"));
  r.value = value;
  r.unit = unit;
  return r;
}

// The same reading, marked as sensor history.
GlucoseReading sensor(int line, const QDate& date, const QString& hour, double value) {
  GlucoseReading r = reading(line, date, hour, value);
  r.sensorHistory = true;
  return r;
}

// Wraps the readings in a readout and plans them against the diary at diaryPath, inside withFile.
// sensorHistory decides whether history readings are added; every call shares the one static
// HandWritten.
GlucoseImportPlan plan(const QString& diaryPath, const std::vector<GlucoseReading>& readings,
                       bool sensorHistory = false) {
  static const HandWritten format;
  GlucoseReadout readout;
  readout.readings = readings;
  GlucoseImportOptions options;
  options.sensorHistory = sensorHistory;
  GlucoseImportPlan made;
  withFile(diaryPath, [&](QSqlDatabase& db) {
    made = planGlucoseReadout(format, readout, options, db, kToday);
  });
  return made;
}

// Each added row as "date hour mg/dl code" in the order they would be stored.
QStringList added(const GlucoseImportPlan& p) {
  QStringList rows;
  for (qsizetype i = 0; i < p.rows.rows.size(); ++i) {
    const CsvMeasurement m = p.rows.rows[i];
    rows << QStringLiteral("%1 %2 %3 %4").arg(m.date, m.hour.toString()).arg(m.result).arg(m.code);
  }
  return rows;
}

// Formats each note as "line: reason", in the order the plan lists them.
QStringList reasons(const QList<CsvLineNote>& notes) {
  QStringList made;
  for (const CsvLineNote& n : notes)
    made << QStringLiteral("%1: %2").arg(n.line).arg(n.reason);
  return made;
}

// Formats each kind of passed-over reading as "kind count".
QStringList passedOver(const GlucoseImportPlan& p) {
  QStringList made;
  for (const PassedOver& passed : p.passedOver)
    made << QStringLiteral("%1 %2").arg(passed.kind).arg(passed.count);
  return made;
}

// Stores a plan's rows; if storing fails, the test fails with storeDiaryCsv's error text.
void store(const QString& diaryPath, const GlucoseImportPlan& p) {
  withFile(diaryPath, [&](QSqlDatabase& db) {
    QString error;
    QVERIFY2(storeDiaryCsv(db, p.rows.rows, &error), qPrintable(error));
  });
}

} // namespace

class GlucoseImportTest : public QObject {
  Q_OBJECT

private slots:
  // The expected codes mark the windows: Fasting is 0 at any hour. Before a meal, 04:00–10:59
  // gives 0, 11:00–15:59 gives 2, 16:00–21:59 gives 4, and the rest of the night gives 6. After a
  // meal each window starts an hour later: 05:00–11:59 gives 1, 12:00–16:59 gives 3, 17:00–22:59
  // gives 5, then 6. No marker is always 7.
  void timeOfDay_data() {
    QTest::addColumn<MealMarker>("marker");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<int>("code");
    // Adds one named row. The hour stays a string so the test parses it the same way the reading
    // helper does.
    const auto row = [](const char* name, MealMarker m, const char* hour, int code) {
      QTest::newRow(name) << m << QString::fromLatin1(hour) << code;
    };
    row("fasting at dawn", MealMarker::Fasting, "06:30", 0);
    row("fasting in the afternoon", MealMarker::Fasting, "15:00", 0);
    row("before breakfast, first minute", MealMarker::BeforeMeal, "04:00", 0);
    row("before breakfast, last minute", MealMarker::BeforeMeal, "10:59", 0);
    row("before lunch, first minute", MealMarker::BeforeMeal, "11:00", 2);
    row("before lunch, last minute", MealMarker::BeforeMeal, "15:59", 2);
    row("before supper, first minute", MealMarker::BeforeMeal, "16:00", 4);
    row("before supper, last minute", MealMarker::BeforeMeal, "21:59", 4);
    row("before a meal late at night", MealMarker::BeforeMeal, "22:00", 6);
    row("before a meal after midnight", MealMarker::BeforeMeal, "03:59", 6);
    row("after breakfast, first minute", MealMarker::AfterMeal, "05:00", 1);
    row("after breakfast, last minute", MealMarker::AfterMeal, "11:59", 1);
    row("after lunch, first minute", MealMarker::AfterMeal, "12:00", 3);
    row("after lunch, last minute", MealMarker::AfterMeal, "16:59", 3);
    row("after supper, first minute", MealMarker::AfterMeal, "17:00", 5);
    row("after supper, last minute", MealMarker::AfterMeal, "22:59", 5);
    row("after a meal late at night", MealMarker::AfterMeal, "23:00", 6);
    row("after a meal before dawn", MealMarker::AfterMeal, "04:59", 6);
    row("no marker in the morning", MealMarker::None, "07:00", 7);
    row("no marker at night", MealMarker::None, "02:00", 7);
  }
  void timeOfDay() {
    QFETCH(MealMarker, marker);
    QFETCH(QString, hour);
    QFETCH(int, code);
    QCOMPARE(timeOfDayFor(marker, QTime::fromString(hour, QStringLiteral("HH:mm"))), code);
  }

  // The commented products show mg/dL as mmol/L × 18.016, rounded to the nearest whole number, so
  // 2.2 and 6.1 round up while 5.5 rounds down.
  void mmolToMgDl_data() {
    QTest::addColumn<double>("mmol");
    QTest::addColumn<int>("mgdl");
    QTest::newRow("5.5") << 5.5 << 99;    // 99.088
    QTest::newRow("3.9") << 3.9 << 70;    // 70.2624
    QTest::newRow("10.0") << 10.0 << 180; // 180.16
    QTest::newRow("2.2") << 2.2 << 40;    // 39.6352, up
    QTest::newRow("6.1") << 6.1 << 110;   // 109.8976, up
    QTest::newRow("0.1") << 0.1 << 2;     // 1.8016
    QTest::newRow("33.3") << 33.3 << 600; // 599.9328
  }
  void mmolToMgDl() {
    QFETCH(double, mmol);
    QFETCH(int, mgdl);
    QCOMPARE(mgDlFromMmolL(mmol), mgdl);
  }

  // A reading outside the editor's bounds is skipped and says why; the bounds themselves pass.
  void bounds_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<GlucoseUnit>("unit");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("insulin"); // negative: none
    QTest::addColumn<QString>("reason"); // empty: stored
    const QDate day(2025, 3, 1);
    const auto mg = GlucoseUnit::MgDl;
    const auto mmol = GlucoseUnit::MmolL;
    // 0 is refused and 1 passes, so the lowest stored value is 1 mg/dL.
    QTest::newRow("0 mg/dl") << 0.0 << mg << day << -1.0 << "wynik 0 mg/dL poza zakresem";
    QTest::newRow("1 mg/dl") << 1.0 << mg << day << -1.0 << "";
    QTest::newRow("5499 mg/dl") << 5499.0 << mg << day << -1.0 << "";
    QTest::newRow("5500 mg/dl") << 5500.0 << mg << day << -1.0 << "wynik 5500 mg/dL poza zakresem";
    // The bound applies to the rounded value: 5499.4 rounds to 5499 and passes, while 5499.5
    // rounds to 5500 and is refused. The message gives the value as read, with a decimal comma.
    QTest::newRow("5499.4 mg/dl is 5499") << 5499.4 << mg << day << -1.0 << "";
    QTest::newRow("5499.5 mg/dl would be 5500")
        << 5499.5 << mg << day << -1.0 << "wynik 5499,5 mg/dL poza zakresem";
    QTest::newRow("negative") << -5.0 << mg << day << -1.0 << "poza zakresem dziennika";
    // 305.3 × 18.016 = 5500.28, which rounds to 5500 and is refused. The message gives the mmol/L
    // value as read, not the converted one.
    QTest::newRow("305.3 mmol/l is 5500")
        << 305.3 << mmol << day << -1.0 << "wynik 305,3 mmol/L poza zakresem";
    // 0.02 × 18.016 = 0.36 rounds to 0, which is out of range, so a small but positive mmol/L
    // value is refused too.
    QTest::newRow("0.02 mmol/l is 0") << 0.02 << mmol << day << -1.0 << "poza zakresem";
    QTest::newRow("NaN") << std::nan("") << mg << day << -1.0 << "nieczytelny wynik";
    // The refused date is shown as dd.MM.yyyy in the reason.
    QTest::newRow("year 1899") << 100.0 << mg << QDate(1899, 12, 31) << -1.0
                               << "data spoza zakresu dziennika (31.12.1899)";
    // One day past kToday is still accepted, and two days past is refused.
    QTest::newRow("tomorrow") << 100.0 << mg << kToday.addDays(1) << -1.0 << "";
    QTest::newRow("the day after")
        << 100.0 << mg << kToday.addDays(2) << -1.0 << "data spoza zakresu dziennika (19.12.2026)";
    // The dose bound is 0 to 999 units inclusive: 999 passes and 1000 is refused.
    QTest::newRow("999 units") << 100.0 << mg << day << 999.0 << "";
    QTest::newRow("1000 units") << 100.0 << mg << day << 1000.0
                                << "dawka insuliny 1000 poza zakresem 0–999 j.";
  }
  void bounds() {
    QFETCH(double, value);
    QFETCH(GlucoseUnit, unit);
    QFETCH(QDate, date);
    QFETCH(double, insulin);
    QFETCH(QString, reason);
    ProgramFolder folder;
    GlucoseReading r = reading(4, date, QStringLiteral("08:00"), value, unit);
    if (insulin >= 0)
      r.insulin = insulin;
    const GlucoseImportPlan p = plan(folder.databasePath(), {r});
    if (reason.isEmpty()) {
      QCOMPARE(p.rows.rows.size(), 1);
      QVERIFY(p.rows.badLines.isEmpty());
    } else {
      QCOMPARE(p.rows.rows.size(), 0);
      QCOMPARE(p.rows.badLineCount, 1);
      QCOMPARE(p.rows.badLines.first().line, 4);
      QVERIFY2(p.rows.badLines.first().reason.contains(reason),
               qPrintable(p.rows.badLines.first().reason));
    }
  }

  // The same day, minute and mg/dl value is the same reading, in the diary or earlier in the
  // file; a different minute or value is another reading.
  void duplicates() {
    ProgramFolder folder;
    writeRows(folder.databasePath(),
              {DiaryRow{"2025-03-01", "08:00", 120, 6.6, 0, "", QVariant()}});
    const QDate day(2025, 3, 1);
    const GlucoseImportPlan p =
        plan(folder.databasePath(),
             {reading(2, day, "08:00", 120), reading(3, day, "08:00", 121),
              reading(4, day, "08:01", 120), reading(5, day.addDays(1), "08:00", 120),
              reading(6, day, "08:00", 121), reading(7, day, "08:00", 6.66, GlucoseUnit::MmolL)});
    QCOMPARE(added(p), (QStringList{"2025-03-01 08:00 121 7", "2025-03-01 08:01 120 7",
                                    "2025-03-02 08:00 120 7"}));
    // Duplicates are listed in line order. A reading found in the diary and one repeating an
    // earlier line of the file get different reasons, and the repeat names the line it repeats.
    QCOMPARE(reasons(p.rows.duplicates),
             (QStringList{"2: wynik 120 mg/dl z 01.03.2025 08:00 jest już w dzienniku",
                          "6: powtarza wiersz 3 (ten sam dzień, godzina i wynik)",
                          "7: wynik 120 mg/dl z 01.03.2025 08:00 jest już w dzienniku"}));
    QCOMPARE(p.rows.duplicateCount, 3);
  }

  // In the hour that happens twice in October the same minute comes twice: with different
  // values both readings are kept, with the same value it is one reading.
  void octoberHour() {
    ProgramFolder folder;
    const QDate day(2024, 10, 27);
    const GlucoseImportPlan p =
        plan(folder.databasePath(), {reading(1, day, "02:30", 110), reading(2, day, "02:30", 140),
                                     reading(3, day, "02:45", 115), reading(4, day, "02:45", 115)});
    QCOMPARE(added(p), (QStringList{"2024-10-27 02:30 110 7", "2024-10-27 02:30 140 7",
                                    "2024-10-27 02:45 115 7"}));
    QCOMPARE(p.rows.duplicateCount, 1);
  }

  // What was stored is found again: a second import adds nothing and changes nothing.
  void secondImportAddsNothing() {
    ProgramFolder folder;
    const QDate day(2025, 5, 4);
    std::vector<GlucoseReading> readings = {
        reading(3, day, "21:00", 7.2, GlucoseUnit::MmolL), reading(2, day, "07:10", 95),
        reading(4, day.addDays(-1), "23:59", 180), sensor(5, day, "07:15", 101)};
    readings[1].marker = MealMarker::BeforeMeal;
    readings[1].insulin = 4.5;
    readings[1].note = QStringLiteral("śniadanie: owsianka");
    const GlucoseImportPlan first = plan(folder.databasePath(), readings, true);
    // The added rows come out sorted by date and hour, not in file order.
    QCOMPARE(added(first), (QStringList{"2025-05-03 23:59 180 7", "2025-05-04 07:10 95 0",
                                        "2025-05-04 07:15 101 7", "2025-05-04 21:00 130 7"}));
    store(folder.databasePath(), first);
    const QStringList stored = storedRows(folder.databasePath());
    QCOMPARE(stored.size(), 4);
    // The stored row keeps the note and the dose of 4.5 as given.
    QVERIFY2(stored[1].contains("2025-05-04 | 07:10 | 95 | 5.2 | 0 | śniadanie: owsianka | 4.5"),
             qPrintable(stored[1]));

    // Planned again over the stored diary, all four readings are duplicates. sensorReadings drops
    // to 0 because the history reading is now one of them. Storing the empty plan leaves the diary
    // exactly as it was.
    const GlucoseImportPlan second = plan(folder.databasePath(), readings, true);
    QCOMPARE(second.rows.rows.size(), 0);
    QCOMPARE(second.rows.duplicateCount, 4);
    QCOMPARE(second.sensorReadings, 0);
    store(folder.databasePath(), second);
    QCOMPARE(storedRows(folder.databasePath()), stored);
  }

  // A sensor's history is counted and left out unless asked for; where it repeats a scan of
  // the same minute and value, the scan is kept and the history row is counted plainly, not
  // listed as a skipped line.
  void sensorHistory() {
    ProgramFolder folder;
    const QDate day(2025, 6, 1);
    const std::vector<GlucoseReading> readings = {
        sensor(1, day, "08:00", 120), reading(9, day, "08:00", 120), sensor(2, day, "08:15", 125),
        sensor(3, day, "08:30", 130)};
    const GlucoseImportPlan without = plan(folder.databasePath(), readings);
    QCOMPARE(added(without), QStringList{"2025-06-01 08:00 120 7"});
    QCOMPARE(without.rows.rowLines, QList<int>{9});
    QCOMPARE(without.sensorReadings, 2);
    QCOMPARE(without.rows.duplicateCount, 0);
    QCOMPARE(passedOver(without), QStringList{"odczyty historii czujnika powtarzające skan 1"});
    // With history on, the repeated minute still gives a single row, alongside the two other
    // history rows.
    const GlucoseImportPlan with = plan(folder.databasePath(), readings, true);
    QCOMPARE(added(with), (QStringList{"2025-06-01 08:00 120 7", "2025-06-01 08:15 125 7",
                                       "2025-06-01 08:30 130 7"}));
    QCOMPARE(with.sensorReadings, 2);
  }

  // Every kind of file is told by its beginning, never taken for another; what it adds is
  // found again, so a second import of the same file adds nothing.
  // Every file reads, stores with the source of each reading (1 a meter's strip, 2 a sensor's
  // scan, 3 its history), and a second time adds nothing.
  void everyFixtureTwice_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sources"); // the sources among the stored rows
    const QString libre = QStringLiteral("LibreView CSV (FreeStyle Libre)");
    const QString mysugr = QStringLiteral("mySugr CSV");
    const QString diaguard = QStringLiteral("Diaguard (kopia zapasowa CSV)");
    const QString nightscout = QStringLiteral("Nightscout (entries JSON)");
    const QString accuchek = QStringLiteral("Accu-Chek Mobile CSV");
    const QString dump = QStringLiteral("glucometerutils CSV");
    const QString own = QStringLiteral("Dziennik Vermilo (CSV z arkusza)");
    // A sources string is the sorted, distinct source codes among the stored rows, joined with
    // commas.
    const QString meter = QStringLiteral("1");
    const QString allThree = QStringLiteral("1,2,3");
    const QString sensor = QStringLiteral("2,3");
    const QString meterAndHistory = QStringLiteral("1,3");
    const QList<std::tuple<const char*, QString, QString>> files = {
        {"accuchek-mobile-mgdl.csv", accuchek, meter},
        {"accuchek-mobile-mmol-cut.csv", accuchek, meter},
        {"diaguard-backup.csv", diaguard, meter},
        {"diaguard-first-kind-cut.csv", diaguard, meter},
        {"glucometerutils-meter-mmol.csv", dump, meter},
        {"glucometerutils-sensor-mgdl.csv", dump, allThree},
        {"libreview-de-mmol.csv", libre, allThree},
        {"libreview-iso.csv", libre, allThree},
        {"libreview-patient-report.csv", libre, sensor},
        {"libreview-undecided.csv", libre, sensor},
        {"libreview-us-mgdl.csv", libre, allThree},
        {"mysugr-da-mmol.csv", mysugr, meter},
        {"mysugr-de-mgdl.csv", mysugr, meter},
        {"mysugr-en-mgdl.csv", mysugr, meter},
        {"mysugr-timezone-cut.csv", mysugr, meter},
        {"nightscout-entries.json", nightscout, meterAndHistory},
        {"nightscout-october-hour.json", nightscout, QStringLiteral("3")},
        {"nightscout-offsets.json", nightscout, meterAndHistory},
        {"nightscout-one-line.json", nightscout, meterAndHistory},
        {"spreadsheet-diary-1250.csv", own, meter},
        {"spreadsheet-diary-export.csv", own, meter},
        {"spreadsheet-diary-utf8-bom.csv", own, meter}};
    for (const auto& [file, format, sources] : files)
      QTest::newRow(file) << QString::fromLatin1(file) << format << sources;
  }
  // Recognition sees only the first kGlucoseFileHead bytes of the file, and the format it picks is
  // checked by name.
  void everyFixtureTwice() {
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, sources);
    const QByteArray content = vermilo::test::importFixture(file);
    const GlucoseFormat* found = recogniseGlucoseFormat(content.left(kGlucoseFileHead));
    QVERIFY(found != nullptr);
    QCOMPARE(found->name(), format);

    ProgramFolder folder;
    GlucoseImportOptions options;
    options.sensorHistory = true;
    // Each call plans the whole content afresh against the diary as it is at that moment, with
    // sensor history on.
    const auto planOf = [&] {
      GlucoseImportPlan made;
      withFile(folder.databasePath(),
               [&](QSqlDatabase& db) { made = planGlucoseImport(content, options, db, kToday); });
      return made;
    };
    const GlucoseImportPlan first = planOf();
    QVERIFY2(first.rows.fileError.isEmpty(), qPrintable(first.rows.fileError));
    QVERIFY(first.rows.rows.size() > 0);
    store(folder.databasePath(), first);
    const QStringList stored = storedRows(folder.databasePath());
    // Every planned row is stored; none is lost or added while storing.
    QCOMPARE(stored.size(), first.rows.rows.size());
    QStringList storedKinds;
    // The source is the second field of each stored entry, split on "|". Each is collected once,
    // then sorted to compare with the table.
    for (const QString& each : vermilo::test::storedSources(folder.databasePath()))
      if (const QString source = each.section(QLatin1Char('|'), 1); !storedKinds.contains(source))
        storedKinds << source;
    storedKinds.sort();
    QCOMPARE(storedKinds.join(QLatin1Char(',')), sources);

    const GlucoseImportPlan second = planOf();
    QCOMPARE(second.rows.rows.size(), 0);
    QCOMPARE(second.sensorReadings, 0);
    // The second plan treats every stored row as a duplicate, and the first plan's own duplicates
    // are duplicates again. Its duplicate count is therefore the sum of both.
    QCOMPARE(second.rows.duplicateCount, first.rows.rows.size() + first.rows.duplicateCount);
    QCOMPARE(storedRows(folder.databasePath()), stored);
  }

  // A file that cannot be read in the memory there is gets a message; nothing is stored.
  void outOfMemory() {
    ProgramFolder folder;
    writeRows(folder.databasePath(),
              {DiaryRow{"2024-03-01", "08:00", 120, 6.6, 0, "", QVariant()}});
    const QStringList before = storedRows(folder.databasePath());
    const QString file = folder.path() + QStringLiteral("/wyniki.csv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(3 * 1024 * 1024, 'x'));
    out.close();
    const OutOfMemory format;
    GlucoseImportPlan made;
    withFile(folder.databasePath(),
             [&](QSqlDatabase& db) { made = planGlucoseImportFile(file, format, {}, db, kToday); });
    QCOMPARE(made.rows.fileError,
             QStringLiteral("Za mało pamięci, by odczytać ten plik (3 MB). Niczego nie zapisano. "
                            "Zamknij inne programy i spróbuj ponownie albo podziel plik na "
                            "mniejsze części."));
    QVERIFY(made.rows.rows.isEmpty());
    QCOMPARE(storedRows(folder.databasePath()), before);
  }

  // A file being read hears of its progress every few thousand records, and a stop ends the
  // reading: the plan then holds nothing. Going on, it plans what it plans without being heard.
  void stopWhileReading_data() {
    QTest::addColumn<QByteArray>("content");
    QByteArray libre =
        "Glucose Data,Generated on,12-17-2026 10:00 UTC,Generated by,Anna\n"
        "Device,Serial Number,Device Timestamp,Record Type,Historic Glucose mg/dL,Scan Glucose "
        "mg/dL,Non-numeric Rapid-Acting Insulin,Rapid-Acting Insulin (units),Non-numeric Food,"
        "Carbohydrates (grams),Carbohydrates (servings),Non-numeric Long-Acting Insulin,"
        "Long-Acting Insulin (units),Notes,Strip Glucose mg/dL,Ketone mmol/L,Meal Insulin "
        "(units),Correction Insulin (units),User Change Insulin (units)\n";
    QByteArray night = "[\n";
    const QDateTime start(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC);
    // 6000 × 5 minutes is about 20.8 days, so the last record falls on 21 November 2026, well
    // before kToday. Every time is distinct and every value is in range, so all 6000 become rows.
    for (int i = 0; i < 6000; ++i) {
      const QDateTime at = start.addSecs(i * 5 * 60);
      libre += "Libre,AB12," + at.toString(QStringLiteral("MM-dd-yyyy hh:mm AP")).toLatin1() +
               ",0," + QByteArray::number(80 + i % 100) + ",,,,,,,,,,,,,,\n";
      // A comma is put before every entry but the first, so the JSON array stays valid.
      night += QByteArray(i ? ",\n" : "") + "{\"type\":\"sgv\",\"sgv\":" +
               QByteArray::number(80 + i % 100) + ",\"dateString\":\"" +
               at.toString(Qt::ISODate).toLatin1() + "\"}";
    }
    night += "\n]\n";
    QTest::newRow("delimited") << libre;
    QTest::newRow("JSON") << night;
  }
  // Three plans run on the same diary. The first has no callback. The second's callback always
  // goes on, but counts its reports and checks that done stays within 0..total. The third's
  // callback returns false at its first report.
  void stopWhileReading() {
    QFETCH(QByteArray, content);
    ProgramFolder folder;
    // Starts from a diary with no rows, so nothing counts as a duplicate.
    writeRows(folder.databasePath(), {});
    GlucoseImportOptions withHistory;
    withHistory.sensorHistory = true;
    GlucoseImportPlan unheard, heard, stopped;
    int reports = 0;
    bool withinTotal = true;
    withFile(folder.databasePath(), [&](QSqlDatabase& db) {
      unheard = planGlucoseContent(content, nullptr, withHistory, db, kToday);
      heard = planGlucoseContent(content, nullptr, withHistory, db, kToday,
                                 [&](int done, int total) {
                                   ++reports;
                                   withinTotal = withinTotal && done >= 0 && done <= total;
                                   return true;
                                 });
      stopped = planGlucoseContent(content, nullptr, withHistory, db, kToday,
                                   [](int, int) { return false; });
    });
    QVERIFY2(unheard.rows.fileError.isEmpty(), qPrintable(unheard.rows.fileError));
    QCOMPARE(unheard.rows.rows.size(), 6000);
    QVERIFY(reports > 0);
    QVERIFY(withinTotal);
    // A callback that always goes on changes nothing in the result.
    QCOMPARE(heard.rows.rows.size(), unheard.rows.rows.size());
    QVERIFY(!heard.rows.stopped);
    QVERIFY(stopped.rows.stopped);
    // A stop leaves the plan with no rows and no file error, only the stopped flag.
    QVERIFY(stopped.rows.rows.isEmpty() && stopped.rows.fileError.isEmpty());
  }

  // Readings are kept packed; each comes back with every field it was given, and the plan
  // takes them in time order, a reading before the sensor history of its minute, else in the
  // order of the file.
  void packedReadings() {
    std::vector<GlucoseReading> given;
    GlucoseReading full =
        reading(268435455, QDate(2024, 2, 29), QStringLiteral("23:59"), 5.55, GlucoseUnit::MmolL);
    full.note = QStringLiteral("kolacja 🍝, „makaron”\nżółw");
    full.insulin = 1.3;
    full.code = 6;
    full.marker = MealMarker::AfterMeal;
    given.push_back(full);
    GlucoseReading bare;
    given.push_back(bare);
    GlucoseReading history = sensor(7, QDate(1900, 1, 1), QStringLiteral("00:00"), 0.1);
    history.insulin = 0.0;
    history.code = 0;
    history.marker = MealMarker::Fasting;
    given.push_back(history);
    GlucoseReadings packed(given);
    QCOMPARE(packed.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i)
      QCOMPARE(test::readingText(packed[i]), test::readingText(given[i]));
    // A default reading comes back with no date, hour, code or dose, not with zero values.
    QVERIFY(!packed[1].date.isValid());
    QVERIFY(!packed[1].time.isValid());
    QVERIFY(!packed[1].code && !packed[1].insulin);

    // More than a block of readings, newest first, two to a minute.
    GlucoseReadings many;
    const int count = 70000;
    for (int i = count - 1; i >= 0; --i) {
      GlucoseReading r = reading(count - i, QDate(2020, 1, 1).addDays(i / 1440),
                                 QTime(0, 0).addSecs(60 * (i % 1440)).toString(u"HH:mm"), 100);
      r.sensorHistory = i % 2 == 0;
      many.push_back(r);
      r.sensorHistory = !r.sensorHistory;
      r.line = -r.line;
      many.push_back(r);
    }
    many.sortByTime();
    // After sortByTime, each minute's pair must hold the scan first and the history reading
    // second, and each pair must come after the one before it. The loop steps by two over an even
    // count.
    for (std::size_t i = 0; i < many.size(); i += 2) {
      QCOMPARE(many[i].date, many[i + 1].date);
      QVERIFY(!many[i].sensorHistory && many[i + 1].sensorHistory);
      if (i > 0)
        QVERIFY(many[i - 1].date < many[i].date || many[i - 1].time < many[i].time);
    }
  }

  // A UTF-8 file spoilt by a few bytes stays UTF-8: those bytes become "�", their readings are
  // taken and their lines are named. A file saved by a Polish spreadsheet in windows-1250 is
  // read as such, and so is one whose only letter that is no ASCII is such.
  void encoding_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QList<int>>("replacedLines");

    const QByteArray header = "Data;Godz;Wynik;Pora;Opis\r\n";
    QTest::newRow("UTF-8, one bad byte")
        << header + "05.11.2024;7:05;104;1;Ćwiczenia, żółw\r\n"
                    "05.11.2024;9:40;162;2;kawa \x9c mocna\r\n"
                    "06.11.2024;9:40;163;2;zupa\r\n"
        << QStringList{QStringLiteral("Ćwiczenia, żółw"), QStringLiteral("kawa � mocna"),
                       QStringLiteral("zupa")}
        << QList<int>{3};
    QTest::newRow("UTF-8, bad bytes on two lines, one in a note of two lines")
        << header + "05.11.2024;7:05;104;1;\"Ćwiczenia\r\nżółw \xff\"\r\n"
                    "05.11.2024;9:40;162;2;łąka ęś\r\n"
                    "06.11.2024;9:40;163;2;zupa \xc4\r\n"
        << QStringList{QStringLiteral("Ćwiczenia \nżółw �"), QStringLiteral("łąka ęś"),
                       QStringLiteral("zupa �")}
        << QList<int>{3, 5};
    // The windows-1250 fixture is read with no replaced bytes and no notice. Its first reading has
    // no note.
    QTest::newRow("windows-1250 spreadsheet")
        << vermilo::test::importFixture(QStringLiteral("spreadsheet-diary-1250.csv"))
        << QStringList{QString(), QStringLiteral("Ćwiczenia, żółw"), QStringLiteral("obiad; zupa"),
                       QStringLiteral("kolacja późna")}
        << QList<int>{};
    // A single non-ASCII byte is enough for the file to be read as windows-1250, as the expected
    // note shows.
    QTest::newRow("windows-1250, one letter")
        << header + "05.11.2024;7:05;104;1;ma\xb3o\r\n"
        << QStringList{QStringLiteral("mało")} << QList<int>{};
  }

  // Plans the content with default options and collects the rows' descriptions in stored order.
  // The notice must be empty exactly when no line was replaced.
  void encoding() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, notes);
    QFETCH(QList<int>, replacedLines);
    ProgramFolder folder;
    GlucoseImportPlan made;
    withFile(folder.databasePath(),
             [&](QSqlDatabase& db) { made = planGlucoseImport(content, {}, db, kToday); });
    QVERIFY2(made.rows.fileError.isEmpty(), qPrintable(made.rows.fileError));
    QStringList found;
    for (qsizetype i = 0; i < made.rows.rows.size(); ++i)
      found << made.rows.rows[i].description;
    QCOMPARE(found, notes);
    QCOMPARE(made.replacedLines, replacedLines);
    // The count matches the list here, since these files replace too few lines for the list to be
    // cut short.
    QCOMPARE(made.replacedLineCount, replacedLines.size());
    QCOMPARE(vermilo::replacedCharactersNotice(made).isEmpty(), replacedLines.isEmpty());
  }

  void replacedCharactersNotice_data() {
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("where");
    // One line uses the singular wording. More lines use the plural and list them all.
    QTest::newRow("one") << QList<int>{3} << qsizetype(1) << QStringLiteral("w wierszu 3");
    QTest::newRow("two") << QList<int>{3, 5} << qsizetype(2) << QStringLiteral("w wierszach 3, 5");
    // Only the listed lines are named, and the rest are counted: 12 − 2 listed = 10 others.
    QTest::newRow("more than listed")
        << QList<int>{1, 2} << qsizetype(12) << QStringLiteral("w wierszach 1, 2 i 10 innych");
  }

  void replacedCharactersNotice() {
    QFETCH(QList<int>, lines);
    QFETCH(qsizetype, count);
    QFETCH(QString, where);
    GlucoseImportPlan made;
    made.replacedLines = lines;
    made.replacedLineCount = count;
    QCOMPARE(vermilo::replacedCharactersNotice(made),
             QStringLiteral("Plik jest zapisany w UTF-8, ale %1 są bajty, które nie są znakami "
                            "UTF-8; zastąpiono je znakiem „�”. Wyniki z tych wierszy są "
                            "odczytane – sprawdź ich opisy.")
                 .arg(where));
  }

  // A last line without its line end that has fewer fields than the header was cut short: it
  // would lose a control test's mark, a meal mark or a dose, so it is no reading.
  void cutLastRow_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("skipped");

    const QByteArray meter = "Serial number;Download date;Download time;;;;;;;\n"
                             "U104583921;12.03.2016;18:22;;;;;;;\n"
                             "Date;Time;Result;Unit;Temperature warning;Out of target range;"
                             "Other;Before meal;After meal;Control test\n"
                             "12.03.2016;07:58;112;mg/dl;;;;X;;\n";
    const QString first = QStringLiteral("line 4: 2016-03-12 07:58 112 mg/dL before-meal");
    const QString accu = QStringLiteral("Accu-Chek");
    // The last line has nine fields and no line end. It lacks the control test column, so it is
    // refused as an incomplete row.
    QTest::newRow("Accu-Chek: a control test cut off")
        << accu << meter + "12.03.2016;17:58;70;mg/dl;;;;;" << QStringList{first}
        << QStringList{QStringLiteral("5: niepełny wiersz")};
    // With only eight fields, the after-meal and control test columns are both missing.
    QTest::newRow("Accu-Chek: a meal mark cut off")
        << accu << meter + "12.03.2016;17:58;140;mg/dl;;;;" << QStringList{first}
        << QStringList{QStringLiteral("5: niepełny wiersz")};
    // Ten fields with X in the after-meal column: the row is complete despite the missing line
    // end, and it is read as after a meal.
    QTest::newRow("Accu-Chek: a whole last row without its line end")
        << accu << meter + "12.03.2016;17:58;140;mg/dl;;;;;X;"
        << QStringList{first, QStringLiteral("line 5: 2016-03-12 17:58 140 mg/dL after-meal")}
        << QStringList{};
    // The same short row ending in a line end is not cut. It is read with no marks.
    QTest::newRow("Accu-Chek: a short row with its line end")
        << accu << meter + "12.03.2016;17:58;140;mg/dl\n"
        << QStringList{first, QStringLiteral("line 5: 2016-03-12 17:58 140 mg/dL")}
        << QStringList{};

    const QByteArray diary = "Data;Godz;Wynik;Pora;Opis;Insulina\r\n05.11.2024;7:05;104;1;;\r\n";
    const QString morning = QStringLiteral("line 2: 2024-11-05 07:05 104 mg/dL code 1");
    const QString own = QStringLiteral("diary");
    QTest::newRow("diary: a dose cut off")
        << own << diary + "05.11.2024;13:15;98;3;obiad" << QStringList{morning}
        << QStringList{QStringLiteral("3: niepełny wiersz")};
    QTest::newRow("diary: a dose and a note cut off")
        << own << diary + "05.11.2024;13:15;98;3" << QStringList{morning}
        << QStringList{QStringLiteral("3: niepełny wiersz")};
    // All six fields are present, so a last row without a line end is read with its dose, code and
    // note.
    QTest::newRow("diary: a whole last row without its line end")
        << own << diary + "05.11.2024;13:15;98;3;obiad;4"
        << QStringList{morning,
                       QStringLiteral("line 3: 2024-11-05 13:15 98 mg/dL insulin 4 code 3 note "
                                      "«obiad»")}
        << QStringList{};
    // The two empty header cells add no required fields. A row of four fields without a line end
    // still counts as whole.
    QTest::newRow("diary: empty header cells after the last column")
        << own << QByteArray("Data;Godz;Wynik;Pora;;\r\n05.11.2024;13:15;98;3")
        << QStringList{QStringLiteral("line 2: 2024-11-05 13:15 98 mg/dL code 3")} << QStringList{};
  }

  // Picks the reader by the reader column and reads the content directly with default options,
  // with no planning.
  void cutLastRow() {
    QFETCH(QString, reader);
    QFETCH(QByteArray, content);
    const auto format =
        reader == u"diary" ? makeSpreadsheetDiaryCsvFormat() : makeAccuChekMobileFormat();
    const GlucoseReadout readout = format->read(content, {});
    QCOMPARE(readout.error, QString());
    QTEST(test::readingTexts(readout), "readings");
    QTEST(test::skippedTexts(readout), "skipped");
  }

  // Of many skipped lines the preview lists those of the lowest lines, in line order, and
  // counts all of them, whatever order of time the file has.
  void manySkippedLines() {
    ProgramFolder folder;
    // Five more bad lines than the list holds. The lines run from 2 to kListedCsvNotes + 6, and
    // the list keeps 2 to kListedCsvNotes + 1.
    const int lines = kListedCsvNotes + 5;
    std::vector<GlucoseReading> readings;
    for (int i = 0; i < lines; ++i) // the last line is the earliest reading
      readings.push_back(reading(i + 2, QDate(2025, 1, 1).addDays(lines - i), "08:00", 0));
    const GlucoseImportPlan p = plan(folder.databasePath(), readings);
    QCOMPARE(p.rows.badLineCount, lines);
    QCOMPARE(p.rows.badLines.size(), kListedCsvNotes);
    QCOMPARE(p.rows.badLines.first().line, 2);
    QCOMPARE(p.rows.badLines.last().line, kListedCsvNotes + 1);
    QVERIFY(
        std::is_sorted(p.rows.badLines.begin(), p.rows.badLines.end(),
                       [](const CsvLineNote& a, const CsvLineNote& b) { return a.line < b.line; }));
  }

  // The unit values tell: by range first (no mmol/L reading reaches 40, no meter reads below
  // 20 mg/dL), then by decimals; whole numbers from 20 to 39 alone fit either unit.
  void unitFromValues_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<std::optional<GlucoseUnit>>("unit");
    const auto mg = std::optional(GlucoseUnit::MgDl);
    const auto mmol = std::optional(GlucoseUnit::MmolL);
    const std::optional<GlucoseUnit> open;
    QTest::newRow("no values") << QList<double>{} << open;
    QTest::newRow("mg/dL readings") << QList<double>{95, 142, 210} << mg;
    QTest::newRow("mmol/L with decimals") << QList<double>{5.5, 7.2, 11.8} << mmol;
    QTest::newRow("mmol/L in whole numbers") << QList<double>{5, 7, 12} << mmol;
    // 19 is below 20, where no meter reads in mg/dL, so it can only be mmol/L.
    QTest::newRow("19 alone") << QList<double>{19} << mmol;
    QTest::newRow("20 alone") << QList<double>{20} << open;
    QTest::newRow("whole 20 to 39") << QList<double>{25, 30, 39} << open;
    // 39.5 has decimals and is below 40, so only mmol/L fits.
    QTest::newRow("39.5 alone") << QList<double>{39.5} << mmol;
    QTest::newRow("40 alone") << QList<double>{40} << mg;
    // 7 alone settles mmol/L, and 25 then fits it too.
    QTest::newRow("small whole numbers and 25") << QList<double>{7, 25} << mmol;
    // 126 is 40 or more, which decides mg/dL even alongside small and decimal values.
    QTest::newRow("a value of 40 or more decides") << QList<double>{7, 5.5, 126} << mg;
  }
  // Both forms are checked: the whole list at once, and values added one by one. They must agree
  // row by row.
  void unitFromValues() {
    QFETCH(QList<double>, values);
    QFETCH(std::optional<GlucoseUnit>, unit);
    QCOMPARE(vermilo::unitFromValues(std::vector<double>(values.begin(), values.end())), unit);
    UnitFromValues oneByOne;
    for (const double v : values)
      oneByOne.add(v);
    QCOMPARE(oneByOne.unit(), unit);
  }

  // A file that names no unit, read to the end: whole numbers in mmol/L are never stored as
  // mg/dl, a file whose values fit either unit stores nothing until the unit is chosen, and no
  // value under 20 mg/dl is stored from a guessed unit.
  void unitOfAFileWithoutOne_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<std::optional<GlucoseUnit>>("chosen");
    QTest::addColumn<QList<int>>("stored"); // mg/dl, in time order
    QTest::addColumn<bool>("undecided");
    QTest::addColumn<QString>("skipped");
    const std::optional<GlucoseUnit> none;
    // With mmol/L inferred: 5 × 18.016 = 90.08 gives 90, 7 gives 126.11, so 126, and 12 gives
    // 216.19, so 216.
    QTest::newRow("whole mmol/L") << QList<double>{5, 7, 12} << none << QList<int>{90, 126, 216}
                                  << false << "";
    QTest::newRow("whole 20 to 39, not chosen")
        << QList<double>{25, 30} << none << QList<int>{} << true << "";
    // Chosen as mmol/L: 25 × 18.016 = 450.4 gives 450, and 30 gives 540.48, so 540.
    QTest::newRow("whole 20 to 39, mmol/L chosen")
        << QList<double>{25, 30} << std::optional(GlucoseUnit::MmolL) << QList<int>{450, 540}
        << false << "";
    QTest::newRow("whole 20 to 39, mg/dL chosen")
        << QList<double>{25, 30} << std::optional(GlucoseUnit::MgDl) << QList<int>{25, 30} << false
        << "";
    QTest::newRow("mg/dL guessed, a value under 20")
        << QList<double>{126, 19, 20} << none << QList<int>{126, 20} << false
        << "2: wynik 19 mg/dL jest niższy, niż mierzy glukometr";
    // Once the caller chooses mg/dL, 19 is stored.
    QTest::newRow("mg/dL chosen, a value under 20")
        << QList<double>{126, 19} << std::optional(GlucoseUnit::MgDl) << QList<int>{126, 19}
        << false << "";
  }
  void unitOfAFileWithoutOne() {
    QFETCH(QList<double>, values);
    QFETCH(std::optional<GlucoseUnit>, chosen);
    QFETCH(QList<int>, stored);
    QFETCH(bool, undecided);
    QFETCH(QString, skipped);
    QByteArray dump;
    // One line per value, at 10:00, 11:00 and so on, so time order matches the order of values. No
    // line names a unit.
    for (qsizetype i = 0; i < values.size(); ++i)
      dump += QStringLiteral("\"2021-11-02 %1:00:00\",\"%2\",\"\",\"blood sample\",\"\"\n")
                  .arg(10 + i)
                  .arg(values[i])
                  .toUtf8();
    ProgramFolder folder;
    GlucoseImportOptions options;
    options.read.unit = chosen;
    GlucoseImportPlan p;
    withFile(folder.databasePath(),
             [&](QSqlDatabase& db) { p = planGlucoseImport(dump, options, db, kToday); });
    QVERIFY2(p.rows.fileError.isEmpty(), qPrintable(p.rows.fileError));
    QCOMPARE(p.unitUndecided, undecided);
    // While the unit is undecided, every reading waits on the choice, and none is stored.
    QCOMPARE(p.undecidedReadings, undecided ? values.size() : 0);
    QList<int> results;
    for (qsizetype i = 0; i < p.rows.rows.size(); ++i)
      results << p.rows.rows.result(i);
    QCOMPARE(results, stored);
    const QStringList bad = reasons(p.rows.badLines);
    // At most one line is expected to be refused, and its reason is checked by its start.
    QCOMPARE(bad.size(), skipped.isEmpty() ? 0 : 1);
    if (!skipped.isEmpty())
      QVERIFY2(bad.first().startsWith(skipped), qPrintable(bad.first()));
  }

  // Two imports of the same file planned before either stores (the window and a script, say):
  // whoever stores second finds the first one's rows under the write lock and adds nothing; one
  // that overlaps only in part adds only the rest.
  void racingImportsStoreOnce() {
    ProgramFolder folder;
    const QDate day(2025, 8, 1);
    // All three plans are made before anything is stored, so each sees an empty diary and plans
    // all its rows.
    const std::vector<GlucoseReading> readings = {
        reading(2, day, "07:00", 101), reading(3, day, "12:30", 160),
        reading(4, day, "19:00", 7.5, GlucoseUnit::MmolL)};
    std::vector<GlucoseReading> more = readings;
    more.push_back(reading(5, day, "22:00", 140));
    const GlucoseImportPlan first = plan(folder.databasePath(), readings);
    const GlucoseImportPlan second = plan(folder.databasePath(), readings);
    const GlucoseImportPlan third = plan(folder.databasePath(), more);
    QCOMPARE(second.rows.rows.size(), 3);

    // Each store opens its own named SQLite connection. The QSqlDatabase lives in an inner block
    // so it is gone before removeDatabase frees the name, letting a later call reuse "script".
    const auto storeOn = [&](const QString& name, const GlucoseImportPlan& p, bool count,
                             qsizetype* stored, QString* error) {
      bool ok = false;
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder.databasePath());
        if (db.open())
          ok = storeDiaryCsv(db, p.rows.rows, error, {}, count ? stored : nullptr);
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
      return ok;
    };
    QString error;
    qsizetype stored = -1;
    QVERIFY2(storeOn(QStringLiteral("window"), first, true, &stored, &error), qPrintable(error));
    QCOMPARE(stored, 3);
    const QStringList once = storedRows(folder.databasePath());
    QCOMPARE(once.size(), 3);

    // A caller that counts hears of nothing added; one that does not is told why not.
    QVERIFY2(storeOn(QStringLiteral("script"), second, true, &stored, &error), qPrintable(error));
    QCOMPARE(stored, 0);
    QVERIFY(!storeOn(QStringLiteral("script"), second, false, &stored, &error));
    QVERIFY2(error.contains(QStringLiteral("są już w dzienniku")), qPrintable(error));
    QCOMPARE(storedRows(folder.databasePath()), once);

    // 7.5 mmol/L × 18.016 = 135.12 gives 135, which was stored already, so of the third plan's
    // four rows only the 22:00 reading is added.
    QVERIFY2(storeOn(QStringLiteral("other"), third, true, &stored, &error), qPrintable(error));
    QCOMPARE(stored, 1);
    const QStringList after = storedRows(folder.databasePath());
    QCOMPARE(after.size(), 4);
    QVERIFY2(after.last().contains(QStringLiteral("2025-08-01 | 22:00 | 140")),
             qPrintable(after.last()));
  }

  // A note is cut as the diary counts its length, in characters (code points, as SQLite's
  // length()): an emoji is one character, a cut never splits one, and a note of exactly the
  // longest length is stored whole.
  void noteLength_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("description");
    const QString emoji = QStringLiteral("\U0001F600");
    // Builds a note of n copies of text.
    const auto times = [](const QString& text, int n) { return text.repeated(n); };
    const QString x = QStringLiteral("x");
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("255 characters, whole") << times(x, 255) << times(x, 255);
    // A cut note keeps 254 characters plus the ellipsis, 255 in all.
    QTest::newRow("256 characters, cut") << times(x, 256) << times(x, 254) + ellipsis;
    QTest::newRow("200 emoji, whole") << times(emoji, 200) << times(emoji, 200);
    // 255 emoji are 510 UTF-16 units but 255 characters, so the note stays whole.
    QTest::newRow("255 emoji, whole") << times(emoji, 255) << times(emoji, 255);
    QTest::newRow("300 emoji, cut between two")
        << times(emoji, 300) << times(emoji, 254) + ellipsis;
    // 253 + 3 = 256 characters. The cut keeps one whole emoji and adds the ellipsis, so it never
    // splits an emoji.
    QTest::newRow("an emoji where the cut falls")
        << times(x, 253) + times(emoji, 3) << times(x, 253) + emoji + ellipsis;
  }
  void noteLength() {
    QFETCH(QString, note);
    QFETCH(QString, description);
    ProgramFolder folder;
    GlucoseReading r = reading(2, QDate(2025, 7, 1), "08:00", 100);
    r.note = note;
    const GlucoseImportPlan p = plan(folder.databasePath(), {r});
    QCOMPARE(p.rows.rows.size(), 1);
    QCOMPARE(p.rows.rows[0].description, description);
    store(folder.databasePath(), p);
    // The diary's own count agrees, and the stored text is the same text.
    withFile(folder.databasePath(), [&](QSqlDatabase& db) {
      QSqlQuery query(db);
      // Reads back the one stored row, with SQLite's own count of its note.
      QVERIFY(query.exec(QStringLiteral("SELECT length(Opis), Opis FROM Dane")) && query.next());
      // toUcs4 counts code points, so the expected length matches SQLite's length() for emoji too.
      QCOMPARE(query.value(0).toInt(), int(description.toUcs4().size()));
      QVERIFY(query.value(0).toInt() <= 255);
      QCOMPARE(query.value(1).toString(), description);
    });
  }

  // Files of several kinds read through to the rows they add, where one line decides.
  void fileCases_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("added"); // "date hour mg/dl code"
    const QByteArray mysugr = "\"Date\",\"Time\",\"Tags\",\"Blood Glucose Measurement (mg/dL)\"\n";
    // 12/13/2021 can only be month-day, which makes the earlier 01/02/2021 read as 2 January.
    QTest::newRow("12/13/2021 decides month-day")
        << mysugr + "\"01/02/2021\",\"08:00:00\",\"\",\"99\"\n"
                    "\"12/13/2021\",\"08:00:00\",\"\",\"120\"\n"
        << QStringList{"2021-01-02 08:00 99 7", "2021-12-13 08:00 120 7"};
    // The two-digit year 21 is read as 2021.
    QTest::newRow("two-digit year 14.05.21") << mysugr + "\"14.05.21\",\"08:00:00\",\"\",\"99\"\n"
                                             << QStringList{"2021-05-14 08:00 99 7"};
    // The (Ketone) line adds nothing and counts as no bad line. 5.60 × 18.016 = 100.89 gives 101,
    // with code 0 before breakfast. 8.90 × 18.016 = 160.34 gives 160, with code 1 after breakfast.
    QTest::newRow("(Ketone) line of a mmol/L dump")
        << QByteArray("\"2021-11-02 06:55:00\",\"5.60\",\"Before Meal\",\"blood sample\",\"\"\n"
                      "\"2021-11-02 07:00:00\",\"0.60\",\"\",\"blood sample\",\"(Ketone)\"\n"
                      "\"2021-11-02 09:10:00\",\"8.90\",\"After Meal\",\"blood sample\",\"\"\n")
        << QStringList{"2021-11-02 06:55 101 0", "2021-11-02 09:10 160 1"};
  }
  void fileCases() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, added);
    ProgramFolder folder;
    GlucoseImportPlan p;
    withFile(folder.databasePath(),
             [&](QSqlDatabase& db) { p = planGlucoseImport(content, {}, db, kToday); });
    QVERIFY2(p.rows.fileError.isEmpty(), qPrintable(p.rows.fileError));
    QCOMPARE(::added(p), added);
    QCOMPARE(p.rows.badLineCount, 0);
  }

  // A note becomes a description the diary takes; a code the file gives is kept, and one the
  // diary has not (8) is no time of day.
  void notesAndCodes() {
    ProgramFolder folder;
    const QDate day(2025, 7, 1);
    std::vector<GlucoseReading> readings = {
        reading(1, day, "08:00", 100), reading(2, day, "13:30", 150), reading(3, day, "19:00", 140),
        reading(4, day, "23:10", 130)};
    // 8 is not a diary code, so the reading falls back to no time of day, 7.
    readings[3].code = 8;
    // Control characters become spaces, and the ends are trimmed of spaces and tabs, while the
    // inner line end stays.
    readings[0].note = QStringLiteral(" kawa\x01z mlekiem\nciastko\t ");
    readings[1].marker = MealMarker::AfterMeal;
    // 300 characters are cut to 254 plus the ellipsis.
    readings[1].note = QString(300, QLatin1Char('x'));
    // A code given by the file wins over the marker, which at 19:00 after a meal would give 5.
    readings[2].code = 4;
    readings[2].marker = MealMarker::AfterMeal;
    const GlucoseImportPlan p = plan(folder.databasePath(), readings);
    QCOMPARE(added(p), (QStringList{"2025-07-01 08:00 100 7", "2025-07-01 13:30 150 3",
                                    "2025-07-01 19:00 140 4", "2025-07-01 23:10 130 7"}));
    QCOMPARE(p.rows.rows[0].description, QStringLiteral("kawa z mlekiem\nciastko"));
    QCOMPARE(p.rows.rows[1].description.size(), 255);
    QVERIFY(p.rows.rows[1].description.endsWith(QChar(0x2026)));
  }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(GlucoseImportTest)
#include "tst_glucose_import.moc"
