// The editor's computing half without a window: proposals, conversion, doses, checks, writes.
#include "data/clock.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "entry/measurement_logic.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QSqlQuery>
#include <QTest>

using namespace vermilo;
using vermilo::test::Measurement;

// Registered so these types can be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(vermilo::MeasurementInput)
Q_DECLARE_METATYPE(vermilo::Refusal)
Q_DECLARE_METATYPE(vermilo::test::Measurement)

namespace {

// A Monday (see weekdays); also the date of the fixed clock below.
const QDate kToday(2026, 12, 14);
const QDate kDay(2026, 12, 10); // the latest day of most fixtures

// A diary file opened through the program's connection.
struct Diary {
  // Members are built in declaration order, so folder exists before the body reads its path and
  // connection before the data sets that take it; they are destroyed in reverse.
  Diary() { connection.setConnectionString(Connection::connectionTextFor(folder.path())); }
  // Every test here writes its rows to the file before calling open.
  void open() { connection.open(); }
  void add(const QList<Measurement>& rows) {
    // Each call replaces ids with the ids of the rows it just wrote, in the order given.
    ids = test::addMeasurements(folder.databasePath(), rows);
  }
  void addDose(int from, int to, const QString& dose) {
    // The dose text goes into the SQL as given, so it is written with a dot, as in "2.5"; %1 to %3
    // fill Dawka, Liczba_od and Liczba_do.
    test::execOnFile(folder.databasePath(),
                     QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, Liczba_do) "
                                    "VALUES ('x', %1, %2, %3)")
                         .arg(dose)
                         .arg(from)
                         .arg(to));
  }
  // The one stored row with this id, as the engine holds it.
  QVariantList row(qint64 rowId) {
    // Reads through the program's own connection, the same one the writes under test use.
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral(
        "SELECT Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina FROM Dane WHERE id = ?"));
    query.addBindValue(rowId);
    // Gives an empty list when the query fails or no row has this id; otherwise the seven columns
    // in SELECT order.
    if (!query.exec() || !query.next())
      return {};
    QVariantList values;
    for (int i = 0; i < 7; ++i)
      values << query.value(i);
    return values;
  }

  test::ProgramFolder folder;
  RegionalSettings regional;
  // The proposal drops the seconds: 07:45:10 becomes "07:45".
  FixedClock clock{QDateTime(kToday, QTime(7, 45, 10))};
  Connection connection{regional};
  // ado serves the proposals, ado2 the dose and duplicate lookups, and adoi the writes, as used
  // below.
  DataSet ado{connection};
  DataSet ado2{connection};
  Command adoi{connection};
  QList<qint64> ids;
};

// Only date, code and hour are set; the hour is 08:00 unless given.
Measurement at(const QDate& date, int code, const QString& hour = QStringLiteral("08:00")) {
  Measurement m;
  m.date = date;
  m.code = code;
  m.hour = hour;
  return m;
}

// One row per code on the same date, all at 08:00, in the order of codes.
QList<Measurement> day(const QDate& date, const QList<int>& codes) {
  QList<Measurement> rows;
  for (int code : codes)
    rows << at(date, code);
  return rows;
}

// The defaults pass checkFields for both buttons: today, code 2, insulin "2", hour 12:30; tests
// override single fields.
MeasurementInput input(const QString& result, const QString& insulin = QStringLiteral("2"),
                       const QString& hour = QStringLiteral("12:30")) {
  MeasurementInput in;
  in.date = kToday;
  in.hourText = hour;
  in.resultText = result;
  in.insulinText = insulin;
  in.code = 2;
  return in;
}

} // namespace

class TestMeasurementLogic : public QObject {
  Q_OBJECT

private slots:
  void proposal_data();
  void proposal();
  void proposalReadsTheDiaryOnceMore();
  void conversion_data();
  void conversion();
  void doseBands_data();
  void doseBands();
  void doseFromTable_data();
  void doseFromTable();
  void insulinOnLeaving_data();
  void insulinOnLeaving();
  void checks_data();
  void checks();
  void duplicates_data();
  void duplicates();
  void refusalTexts();
  void insertStoresTheTypedValues_data();
  void insertStoresTheTypedValues();
  void updateKeepsTheDate();
  void changedListRow();
  void weekdays_data();
  void weekdays();
};

// Each row gives extended or simplified mode, the stored rows, the code shown in the combo, and
// the expected date and code; rows lie on kDay.
void TestMeasurementLogic::proposal_data() {
  QTest::addColumn<bool>("extended");
  QTest::addColumn<QList<Measurement>>("rows");
  QTest::addColumn<int>("shownCode");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<int>("code");

  const QDate next = kDay.addDays(1);
  const QList<Measurement> fullDayBefore = day(kDay.addDays(-1), {0, 1, 2, 3, 4, 5, 6});
  // An empty diary gives today and code 0.
  QTest::newRow("empty diary") << true << QList<Measurement>{} << 2 << kToday << 0;
  // Extended mode steps through the codes in turn, so 0, 1, 2 lead to 3 on the same day.
  QTest::newRow("codes 0 to 2 lead to 3") << true << day(kDay, {0, 1, 2}) << 0 << kDay << 3;
  // In extended mode a day reaching 5, or holding night code 6, is complete, and the next day
  // starts at 0.
  QTest::newRow("day ending at 5") << true << day(kDay, {0, 1, 2, 3, 4, 5}) << 0 << next << 0;
  QTest::newRow("night after 5") << true << day(kDay, {4, 5, 6}) << 0 << next << 0;
  QTest::newRow("night only") << true << day(kDay, {6}) << 0 << next << 0;
  QTest::newRow("night only, simplified") << false << day(kDay, {6}) << 0 << next << 0;
  // Code 7 rows are left out; when the latest day holds only such rows, the full day before is not
  // used either, and the result is today, code 0.
  QTest::newRow("rows without a time of day only: as an empty diary")
      << true << fullDayBefore + day(kDay, {7, 7}) << 3 << kToday << 0;
  // Code 7 beside code 0 counts for nothing: the next code is 1.
  QTest::newRow("rows without a time of day beside others")
      << true << day(kDay, {0, 7}) << 0 << kDay << 1;
  // Only the latest day's rows matter: a full day before kDay does not move the proposal.
  QTest::newRow("an earlier full day does not count")
      << true << fullDayBefore + day(kDay, {0}) << 0 << kDay << 1;
  // Simplified mode steps 0, 2, 4 and then the next day.
  QTest::newRow("simplified 0 to 2") << false << day(kDay, {0}) << 0 << kDay << 2;
  QTest::newRow("simplified 2 to 4") << false << day(kDay, {0, 2}) << 0 << kDay << 4;
  QTest::newRow("simplified 4 to the next day") << false << day(kDay, {0, 2, 4}) << 0 << next << 0;
  // In simplified mode 5 leads to 7 on the same day, even when night 6 follows it.
  QTest::newRow("simplified 5 to 7") << false << day(kDay, {0, 5}) << 0 << kDay << 7;
  QTest::newRow("simplified night after 5 to 7") << false << day(kDay, {5, 6}) << 0 << kDay << 7;
  // A shown code 6 is kept while the latest day is unfinished, but not on a complete day or an
  // empty diary.
  QTest::newRow("night shown while the day goes on") << true << day(kDay, {0, 1}) << 6 << kDay << 6;
  QTest::newRow("night shown on a complete day")
      << true << day(kDay, {0, 1, 2, 3, 4, 5}) << 6 << next << 0;
  QTest::newRow("night shown on an empty diary")
      << true << QList<Measurement>{} << 6 << kToday << 0;
}

void TestMeasurementLogic::proposal() {
  QFETCH(bool, extended);
  QFETCH(QList<Measurement>, rows);
  QFETCH(int, shownCode);
  QFETCH(QDate, date);
  QFETCH(int, code);
  Diary d;
  d.add(rows);
  d.open();
  const MeasurementProposal proposal =
      proposeNextMeasurement(d.ado, extended, shownCode, d.clock, d.regional);
  QCOMPARE(proposal.date, date);
  QCOMPARE(proposal.code, code);
  // Every row is at 08:00, so 07:45 can only come from the clock.
  QCOMPARE(proposal.hour, QStringLiteral("07:45"));
  // The data set must be closed again once the proposal is made.
  QVERIFY(!d.ado.isActive());
}

void TestMeasurementLogic::proposalReadsTheDiaryOnceMore() {
  // The proposal after a save sees the row just written.
  Diary d;
  d.add(day(kDay, {0}));
  d.open();
  QCOMPARE(proposeNextMeasurement(d.ado, true, 0, d.clock, d.regional).code, 1);
  MeasurementInput in = input(QStringLiteral("120"));
  in.date = kDay;
  in.code = 1;
  // Written through adoi on the same connection; the second proposal must see this code 1 row and
  // move on to 2.
  writeMeasurement(d.adoi, in, d.regional);
  QCOMPARE(proposeNextMeasurement(d.ado, true, 1, d.clock, d.regional).code, 2);
}

// Expected texts have one decimal and the comma of the default RegionalSettings.
void TestMeasurementLogic::conversion_data() {
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("mmol");
  QTest::newRow("100") << "100"
                       << "5,5";
  QTest::newRow("181") << "181"
                       << "10,0";
  QTest::newRow("90") << "90"
                      << "5,0";
  // 0 gives "0,0", not an empty text.
  QTest::newRow("0") << "0"
                     << "0,0";
  // 5499, the highest accepted result, still converts.
  QTest::newRow("5499") << "5499"
                        << "303,8";
  // Blanks around the number are ignored, and an empty result gives an empty text.
  QTest::newRow("blanks around") << " 120 "
                                 << "6,6";
  QTest::newRow("empty") << ""
                         << "";
}

void TestMeasurementLogic::conversion() {
  QFETCH(QString, result);
  QFETCH(QString, mmol);
  QCOMPARE(toMmol(result, RegionalSettings()), mmol);
}

// lookupLow and lookupHigh give the range used to look up a row in the dose table, which can start
// below the result itself: 10 maps to 0 to 79.
void TestMeasurementLogic::doseBands_data() {
  QTest::addColumn<int>("result");
  QTest::addColumn<bool>("found");
  QTest::addColumn<int>("low");
  QTest::addColumn<int>("high");
  QTest::addColumn<QString>("units");
  // Results below 10 get no band.
  QTest::newRow("9") << 9 << false << 0 << 0 << "";
  QTest::newRow("10") << 10 << true << 0 << 79 << "2";
  QTest::newRow("79") << 79 << true << 0 << 79 << "2";
  QTest::newRow("80") << 80 << true << 80 << 99 << "3";
  QTest::newRow("124") << 124 << true << 100 << 124 << "4";
  QTest::newRow("125") << 125 << true << 125 << 149 << "5";
  QTest::newRow("300") << 300 << true << 275 << 300 << "11";
  QTest::newRow("301") << 301 << true << 301 << 325 << "12";
  QTest::newRow("350") << 350 << true << 326 << 350 << "13";
  // Every result from 351 up shares the last band, 351 to 352, with 14 units.
  QTest::newRow("351") << 351 << true << 351 << 352 << "14";
  QTest::newRow("5499") << 5499 << true << 351 << 352 << "14";
}

void TestMeasurementLogic::doseBands() {
  QFETCH(int, result);
  QFETCH(bool, found);
  const auto band = defaultDoseBand(result);
  QCOMPARE(band.has_value(), found);
  if (!found)
    return;
  QFETCH(int, low);
  QFETCH(int, high);
  QFETCH(QString, units);
  QCOMPARE(band->lookupLow, low);
  QCOMPARE(band->lookupHigh, high);
  QCOMPARE(QString::fromLatin1(band->units), units);
}

void TestMeasurementLogic::doseFromTable_data() {
  // Dose rows: 0..79 gives 2.5, 80..99 gives 0 (counts as none), 100..124 gives 3.5,
  // 326..350 gives 12, 351..352 gives 16.
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("dose"); // empty: the field stays as it was
  QTest::newRow("9 leaves the field") << 9 << "";
  QTest::newRow("10 from the table") << 10 << "2,5";
  QTest::newRow("79 from the table") << 79 << "2,5";
  // The row for 80 to 99 holds 0, so the built-in units for 80, 3, are used instead.
  QTest::newRow("80: a dose of 0 counts as none") << 80 << "3";
  // 110 falls within the row for 100 to 124.
  QTest::newRow("110 with decimals") << 110 << "3,5";
  // No row covers 150, so the built-in value 6 is used.
  QTest::newRow("150 without a row") << 150 << "6";
  // A whole dose shows without decimals: 12, not 12,0.
  QTest::newRow("350 whole number") << 350 << "12";
  QTest::newRow("351") << 351 << "16";
}

void TestMeasurementLogic::doseFromTable() {
  QFETCH(int, result);
  QFETCH(QString, dose);
  Diary d;
  // Doses are stored with a dot; the suggestion comes back in the regional format with a comma.
  d.addDose(10, 79, QStringLiteral("2.5"));
  d.addDose(80, 99, QStringLiteral("0"));
  d.addDose(100, 124, QStringLiteral("3.5"));
  d.addDose(326, 350, QStringLiteral("12"));
  d.addDose(351, 352, QStringLiteral("16"));
  d.open();
  const auto suggested = suggestedInsulin(d.ado2, result, d.regional);
  // No suggestion (std::nullopt) compares as an empty string.
  QCOMPARE(suggested.value_or(QString()), dose);
  QVERIFY(!d.ado2.isActive());
}

void TestMeasurementLogic::insulinOnLeaving_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("left");
  QTest::newRow("1.5 becomes 1,5") << "1.5"
                                   << "1,5";
  QTest::newRow("1,5 stays") << "1,5"
                             << "1,5";
  QTest::newRow("whole") << "4"
                         << "4";
}

void TestMeasurementLogic::insulinOnLeaving() {
  QFETCH(QString, typed);
  QFETCH(QString, left);
  // Works on the text alone: a dot becomes the comma of the default RegionalSettings, and a whole
  // number is left as it is.
  QCOMPARE(insulinOnExit(typed, RegionalSettings()), left);
}

// The rows also fix the order of the checks: date, then result, then insulin, then hour; the first
// that fails is returned.
void TestMeasurementLogic::checks_data() {
  QTest::addColumn<MeasurementInput>("in");
  QTest::addColumn<bool>("next"); // "Zapisz i  nowy pomiar"
  QTest::addColumn<Refusal>("refusal");

  // 5499 is the highest result accepted and 0 the lowest.
  QTest::newRow("5499 accepted") << input("5499") << false << Refusal::None;
  QTest::newRow("5500 too high") << input("5500") << false << Refusal::TooHigh;
  QTest::newRow("0 accepted") << input("0") << false << Refusal::None;
  QTest::newRow("below 0") << input("-1") << false << Refusal::TooLow;
  QTest::newRow("empty result") << input("") << false << Refusal::NoResult;
  QTest::newRow("blanks only") << input("   ") << true << Refusal::NoResult;
  // A number too long for an integer is refused as too high, not as a missing result.
  QTest::newRow("more digits than a number holds")
      << input("99999999999999999999") << false << Refusal::TooHigh;
  // Empty insulin is refused only for SaveAndNext.
  QTest::newRow("next: empty insulin refused") << input("120", "") << true << Refusal::BadInsulin;
  QTest::newRow("leave: empty insulin accepted") << input("120", "") << false << Refusal::None;
  QTest::newRow("leave: insulin not a number")
      << input("120", "abc") << false << Refusal::BadInsulin;
  QTest::newRow("next: insulin not a number") << input("120", "2x") << true << Refusal::BadInsulin;
  QTest::newRow("next: 1,5 accepted") << input("120", "1,5") << true << Refusal::None;
  // Insulin must use the regional comma; a dot fails here, while insulinOnExit converts it when
  // the field is left.
  QTest::newRow("next: 1.5 is not the system's format")
      << input("120", "1.5") << true << Refusal::BadInsulin;
  QTest::newRow("hour 24:00") << input("120", "2", "24:00") << false << Refusal::BadHour;
  QTest::newRow("hour 12:60") << input("120", "2", "12:60") << false << Refusal::BadHour;
  // Underscores mark unfilled places of the hour mask, and any unfilled place makes the hour
  // invalid.
  QTest::newRow("hour with blanks") << input("120", "2", "7_:3_") << false << Refusal::BadHour;
  QTest::newRow("hour empty") << input("120", "2", "__:__") << true << Refusal::BadHour;
  QTest::newRow("hour 23:59") << input("120", "2", "23:59") << true << Refusal::None;
  QTest::newRow("result comes before the hour")
      << input("", "2", "__:__") << false << Refusal::NoResult;
  QTest::newRow("insulin comes before the hour")
      << input("120", "", "__:__") << true << Refusal::BadInsulin;
  // With neither date nor result, NoDate is returned, so the date is checked first.
  MeasurementInput noDate = input("");
  noDate.date = QDate();
  QTest::newRow("no date comes first") << noDate << true << Refusal::NoDate;
}

void TestMeasurementLogic::checks() {
  QFETCH(MeasurementInput, in);
  QFETCH(bool, next);
  QFETCH(Refusal, refusal);
  QCOMPARE(checkFields(in, next ? SaveButton::SaveAndNext : SaveButton::SaveAndLeave,
                       RegionalSettings()),
           refusal);
}

void TestMeasurementLogic::duplicates_data() {
  // The fixture's rows of kDay: [0] code 3, [1] code 1, [2] code 7; and [3] code 3 a day later.
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("changedRow"); // index of the fixture row changed, -1 for a new row
  QTest::addColumn<QDate>("date");
  QTest::addColumn<bool>("duplicate");
  // Code 3 is already taken on kDay by fixture row 0.
  QTest::newRow("new row on a taken time of day") << 3 << -1 << kDay << true;
  QTest::newRow("new row on a free time of day") << 2 << -1 << kDay << false;
  QTest::newRow("new row on another day") << 1 << -1 << kDay.addDays(2) << false;
  QTest::newRow("no time of day is never a duplicate") << 7 << -1 << kDay << false;
  // A change may keep its own time of day: the row with changedId is left out of the search.
  QTest::newRow("change keeping its time of day") << 3 << 0 << kDay << false;
  // Row 0 changed to code 1 collides with row 1.
  QTest::newRow("change onto another row's time of day") << 1 << 0 << kDay << true;
  QTest::newRow("change to a free time of day") << 2 << 0 << kDay << false;
  // Moving to code 7 never collides.
  QTest::newRow("change to no time of day") << 7 << 1 << kDay << false;
  // Row 2, with code 7, moved to code 3 collides with row 0.
  QTest::newRow("change of the row without time of day onto a taken one") << 3 << 2 << kDay << true;
}

void TestMeasurementLogic::duplicates() {
  QFETCH(int, code);
  QFETCH(int, changedRow);
  QFETCH(QDate, date);
  QFETCH(bool, duplicate);
  Diary d;
  d.add({at(kDay, 3), at(kDay, 1), at(kDay, 7), at(kDay.addDays(1), 3)});
  d.open();
  MeasurementInput in = input(QStringLiteral("120"));
  in.date = date;
  in.code = code;
  // changedId is set only for a change; without it the input counts as a new row.
  if (changedRow >= 0)
    in.changedId = d.ids.at(changedRow);
  QCOMPARE(isDuplicate(d.ado2, in, d.clock, d.regional), duplicate);
  QVERIFY(!d.ado2.isActive());
}

void TestMeasurementLogic::refusalTexts() {
  MeasurementInput in = input(QStringLiteral("120"));
  // codeCaption supplies the time-of-day text of the message; the date is the input's kToday.
  in.codeCaption = QStringLiteral("PO OBIEDZIE");
  const RefusalMessage duplicate = refusalMessage(Refusal::Duplicate, in, RegionalSettings());
  QCOMPARE(duplicate.title, QStringLiteral("Duplikat wyniku..."));
  QCOMPARE(duplicate.text, QStringLiteral("W bazie danych jest już wpisany wynik dla:\n"
                                          "Pora dnia: PO OBIEDZIE\nData: 2026-12-14"));
  // The arguments are the date format, the time format and the decimal separator.
  const RegionalSettings dayFirst(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                  QLatin1Char(','));
  // With a day-first date format, the message writes the date that way.
  QVERIFY(refusalMessage(Refusal::Duplicate, in, dayFirst).text.endsWith("Data: 14.12.2026"));
}

void TestMeasurementLogic::insertStoresTheTypedValues_data() {
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("insulin");
  QTest::addColumn<QString>("description");
  QTest::addColumn<double>("storedInsulin");
  QTest::addColumn<QString>("storedDescription");
  // Blanks and the trailing newline are trimmed from both ends of the description.
  QTest::newRow("decimal insulin, description trimmed") << "120"
                                                        << "1,5"
                                                        << "  po bieganiu \n"
                                                        << 1.5 << "po bieganiu";
  QTest::newRow("empty insulin stores 0") << "0"
                                          << ""
                                          << "" << 0.0 << "";
  // Blanks around insulin are ignored, and the blanks inside the description are kept.
  QTest::newRow("highest result") << "5499"
                                  << " 12 "
                                  << "a  b" << 12.0 << "a  b";
}

void TestMeasurementLogic::insertStoresTheTypedValues() {
  QFETCH(QString, result);
  QFETCH(QString, insulin);
  QFETCH(QString, description);
  QFETCH(double, storedInsulin);
  QFETCH(QString, storedDescription);
  Diary d;
  d.open();
  MeasurementInput in = input(result, insulin, QStringLiteral("21:05"));
  // molText is filled from the result, as the editor does.
  in.molText = toMmol(result, d.regional);
  in.description = description;
  in.code = 5;
  writeMeasurement(d.adoi, in, d.regional);
  // lastInsertId of adoi gives the id of the row just inserted.
  const QVariantList row = d.row(d.adoi.lastInsertId());
  QCOMPARE(row.size(), 7);
  QCOMPARE(row[0].toString(), QStringLiteral("2026-12-14"));
  QCOMPARE(row[1].toString(), QStringLiteral("21:05"));
  QCOMPARE(row[2].toInt(), result.toInt());
  // Wynik_mol holds the number parsed from the regional mmol text.
  QCOMPARE(row[3].toDouble(), d.regional.parseNumber(in.molText).value());
  QCOMPARE(row[4].toInt(), 5);
  QCOMPARE(row[5].toString(), storedDescription);
  QCOMPARE(row[6].toDouble(), storedInsulin);
}

void TestMeasurementLogic::updateKeepsTheDate() {
  Diary d;
  d.add({at(kDay, 3), at(kDay, 1)});
  d.open();
  MeasurementInput in =
      input(QStringLiteral("160"), QStringLiteral("2,5"), QStringLiteral("13:10"));
  in.date = kToday; // the editor's date plays no part in a change
  in.molText = toMmol(in.resultText, d.regional);
  in.code = 4;
  in.description = QStringLiteral(" obiad ");
  // changedId turns the write into an update of fixture row 0.
  in.changedId = d.ids.at(0);
  writeMeasurement(d.adoi, in, d.regional);
  const QVariantList changed = d.row(d.ids.at(0));
  // The date stays kDay from the stored row.
  QCOMPARE(changed[0].toString(), kDay.toString(Qt::ISODate));
  QCOMPARE(changed[1].toString(), QStringLiteral("13:10"));
  QCOMPARE(changed[2].toInt(), 160);
  // toMmol("160") gives 8,8, stored as 8.8.
  QCOMPARE(changed[3].toDouble(), 8.8);
  QCOMPARE(changed[4].toInt(), 4);
  QCOMPARE(changed[5].toString(), QStringLiteral("obiad"));
  QCOMPARE(changed[6].toDouble(), 2.5);
  // The other row stays as it was.
  QCOMPARE(d.row(d.ids.at(1))[4].toInt(), 1);
  // Still two rows: the change inserted nothing.
  QCOMPARE(test::rowCount(d.folder.databasePath(), QStringLiteral("Dane")), 2);
}

void TestMeasurementLogic::changedListRow() {
  ListRow row;
  row.position = 4;
  row.id = QStringLiteral("17");
  // subItems hold date, hour, time-of-day caption, result, insulin and description, in that order.
  row.subItems = {"2026-12-10", "08:00", "Po obiedzie", "150", "4", "stary"};
  MeasurementInput in =
      input(QStringLiteral(" 160"), QStringLiteral("2.5"), QStringLiteral("09:30"));
  in.code = 7;
  in.description = QStringLiteral("  nowy opis ");
  // Position, id and date are kept; the hour, the caption for code 7, the trimmed result, the
  // insulin as typed and the untrimmed description replace the rest.
  const ListRow out = vermilo::changedListRow(row, in);
  QCOMPARE(out.position, 4);
  QCOMPARE(out.id, QStringLiteral("17"));
  QCOMPARE(out.subItems,
           QStringList({"2026-12-10", "09:30", "Bez pory dnia", "160", "2.5", "  nowy opis "}));
}

void TestMeasurementLogic::weekdays_data() {
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("label");
  // 2026-12-14 is a Monday; the weekday is written in capitals inside the label.
  QTest::newRow("Monday") << QDate(2026, 12, 14) << "Data pomiaru (PONIEDZIAŁEK)";
  QTest::newRow("Wednesday") << QDate(2026, 12, 16) << "Data pomiaru (ŚRODA)";
  QTest::newRow("Sunday") << QDate(2026, 12, 20) << "Data pomiaru (NIEDZIELA)";
  // An invalid date gives the label's prompt text instead of a weekday.
  QTest::newRow("no date") << QDate() << "Data pomiaru (Wybierz datę...)";
}

void TestMeasurementLogic::weekdays() {
  QFETCH(QDate, date);
  QFETCH(QString, label);
  QCOMPARE(weekdayLabel(date), label);
}

// QTEST_GUILESS_MAIN runs these tests without a widget application, as no window is created.
QTEST_GUILESS_MAIN(TestMeasurementLogic)
#include "tst_measurement_logic.moc"
