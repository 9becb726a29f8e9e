// The doctor's figures of a period: counts, mean, variability and GMI against values computed
// by hand (python3 statistics.mean/stdev/quantiles(method="inclusive")), the consensus bands and
// the lows at their edges, the too-few cases, the times of day; the counts written in Polish and
// the published targets; the daily profile's percentiles and the hours it leaves out.
#include "analysis/doctor_stats.h"
#include "analysis/doctor_stats_texts.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"

#include "tests/support/snapshots.h"

#include <QTest>

using namespace vermilo;

struct Reading {
  QDate date;
  QString hour;
  int code = 0;
  std::optional<int> result;
  vermilo::ReadingSource source = vermilo::ReadingSource::Typed;
};
Q_DECLARE_METATYPE(Reading)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

ResultsSnapshot snapshotOf(const QList<Reading>& readings) {
  QList<ResultRow> rows;
  for (const Reading& reading : readings) {
    ResultRow row;
    row.date = reading.date;
    row.hour = reading.hour;
    row.timeOfDay = reading.code;
    row.result = reading.result;
    row.source = reading.source;
    rows.append(row);
  }
  return vermilo::test::snapshotOfRows(rows);
}

// One reading a day from `from`, at 08:00, fasting.
QList<Reading> daily(const QDate& from, const QList<int>& results) {
  QList<Reading> readings;
  for (int i = 0; i < results.size(); ++i)
    readings.append({from.addDays(i), QStringLiteral("08:00"), 0, results.at(i)});
  return readings;
}

SettingsRecord settings() {
  SettingsRecord ust;
  ust.liczba_za_malo = 70;
  ust.liczba_za_duzo = 180;
  ust.Liczba_norma1 = 80;
  ust.Liczba_norma2 = 120;
  return ust;
}

const QDate kStart(2026, 11, 1);

} // namespace

class TestDoctorStats : public QObject {
  Q_OBJECT

private slots:
  void figures_data();
  void figures();
  void consensusBands_data();
  void consensusBands();
  void countsReadAsPolish_data();
  void countsReadAsPolish();
  void targetsBesideTheFigures();
  void timesOfDayAndLows();
  void quantiles_data();
  void quantiles();
  void profileLeavesOutThinHours();
  void sensorReadingsAreLeftOut();
};

void TestDoctorStats::figures_data() {
  QTest::addColumn<QList<Reading>>("readings");
  QTest::addColumn<int>("count");
  QTest::addColumn<double>("perDay"); // -1: not shown
  QTest::addColumn<double>("mean");   // -1: not shown
  QTest::addColumn<double>("sd");     // -1: not shown
  QTest::addColumn<double>("cv");     // -1: not shown
  QTest::addColumn<double>("gmi");    // -1: not shown

  QTest::newRow("empty") << QList<Reading>{} << 0 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0;
  QTest::newRow("one reading") << daily(kStart, {123}) << 1 << 1.0 << 123.0 << -1.0 << -1.0 << -1.0;
  // Ten readings on ten days: enough for the variability, too short a period for the GMI.
  QTest::newRow("ten readings, ten days")
      << daily(kStart, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190}) << 10 << 1.0 << 145.0
      << 30.276503540974918 << 20.880347269637873 << -1.0;
  // The same ten readings from the first to the fourteenth day: 10 / 14 a day, and a GMI of
  // 3.31 + 0.02392 × 145.
  QList<Reading> spread = daily(kStart, {100, 110, 120, 130, 140, 150, 160, 170, 180});
  spread.append({kStart.addDays(13), QStringLiteral("08:00"), 0, 190});
  QTest::newRow("ten readings, fourteen days")
      << spread << 10 << 10.0 / 14 << 145.0 << 30.276503540974918 << 20.880347269637873 << 6.7784;
  // Nine readings are too few for a spread; a row without a result is not a reading.
  QList<Reading> nine = daily(kStart, {50, 54, 69, 70, 180, 181, 250, 251, 100});
  nine.append({kStart.addDays(20), QStringLiteral("09:00"), 1, std::nullopt});
  QTest::newRow("nine readings and an empty row")
      << nine << 9 << 9.0 / 9 << 1205.0 / 9 << -1.0 << -1.0 << -1.0;
}

void TestDoctorStats::figures() {
  QFETCH(QList<Reading>, readings);
  const PeriodStatistics stats = periodStatistics(snapshotOf(readings), settings());
  QFETCH(int, count);
  QCOMPARE(stats.readings, count);

  const auto check = [](const Figure& figure, double expected, const char* name) {
    if (expected < 0) {
      QVERIFY2(!figure.shown(), name);
      QVERIFY2(!figure.why.isEmpty(), name); // the hint says why it is missing
    } else {
      QVERIFY2(figure.shown(), name);
      if (qAbs(*figure.value - expected) > 1e-9)
        QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                             .arg(QLatin1String(name))
                             .arg(*figure.value, 0, 'g', 12)
                             .arg(expected, 0, 'g', 12)));
    }
  };
  QFETCH(double, perDay);
  QFETCH(double, mean);
  QFETCH(double, sd);
  QFETCH(double, cv);
  QFETCH(double, gmi);
  check(stats.readingsPerDay, perDay, "readings per day");
  check(stats.mean, mean, "mean");
  check(stats.sd, sd, "sd");
  check(stats.cv, cv, "cv");
  check(stats.gmi, gmi, "gmi");
}

void TestDoctorStats::consensusBands_data() {
  QTest::addColumn<int>("mgdl");
  QTest::addColumn<int>("band");
  QTest::addColumn<bool>("below54");
  QTest::addColumn<bool>("below70");
  const struct {
    int mgdl;
    ConsensusBand band;
    bool below54;
    bool below70;
  } cases[] = {
      {0, ConsensusBand::VeryLow, true, true},      {53, ConsensusBand::VeryLow, true, true},
      {54, ConsensusBand::Low, false, true},        {69, ConsensusBand::Low, false, true},
      {70, ConsensusBand::InRange, false, false},   {180, ConsensusBand::InRange, false, false},
      {181, ConsensusBand::High, false, false},     {250, ConsensusBand::High, false, false},
      {251, ConsensusBand::VeryHigh, false, false}, {5499, ConsensusBand::VeryHigh, false, false}};
  for (const auto& c : cases)
    QTest::addRow("%d", c.mgdl) << c.mgdl << int(c.band) << c.below54 << c.below70;
}

void TestDoctorStats::consensusBands() {
  QFETCH(int, mgdl);
  QFETCH(int, band);
  QFETCH(bool, below54);
  QFETCH(bool, below70);
  QCOMPARE(int(consensusBandOf(mgdl)), band);

  // Counted and shared in a period, beside the user's own thresholds.
  const PeriodStatistics stats =
      periodStatistics(snapshotOf(daily(kStart, {mgdl, 120})), settings());
  QCOMPARE(stats.consensus[std::size_t(band)].count, band == int(ConsensusBand::InRange) ? 2 : 1);
  QCOMPARE(stats.consensus[std::size_t(band)].percent,
           band == int(ConsensusBand::InRange) ? 100.0 : 50.0);
  QCOMPARE(stats.levels.norm, mgdl >= 80 && mgdl <= 120 ? 2 : 1);
  // The lows are counted apart from the bands, with their own edges: 54 and 70 are not below.
  QCOMPARE(stats.below54, below54 ? 1 : 0);
  QCOMPARE(stats.below70, below70 ? 1 : 0);
  QCOMPARE(stats.daysBelow54.size(), below54 ? 1 : 0);
  QCOMPARE(stats.daysBelow70.size(), below70 ? 1 : 0);
}

void TestDoctorStats::countsReadAsPolish_data() {
  QTest::addColumn<int>("lows");
  QTest::addColumn<QString>("readings");
  QTest::addColumn<QString>("days");
  QTest::addColumn<QString>("span");
  QTest::newRow("1") << 1 << "1 odczyt"
                     << "w 1 dniu"
                     << "w 1 z 1 dnia (2026-11-01 – 2026-11-01)";
  QTest::newRow("2") << 2 << "2 odczyty"
                     << "w 2 dniach"
                     << "w 2 z 2 dni (2026-11-01 – 2026-11-02)";
  QTest::newRow("5") << 5 << "5 odczytów"
                     << "w 5 dniach"
                     << "w 5 z 5 dni (2026-11-01 – 2026-11-05)";
  QTest::newRow("22") << 22 << "22 odczyty"
                      << "w 22 dniach"
                      << "w 22 z 22 dni (2026-11-01 – 2026-11-22)";
}

// One low reading a day: the counts beside the very low band and the lows, and the period.
void TestDoctorStats::countsReadAsPolish() {
  QFETCH(int, lows);
  QFETCH(QString, readings);
  QFETCH(QString, days);
  QFETCH(QString, span);
  const PeriodStatistics stats =
      periodStatistics(snapshotOf(daily(kStart, QList<int>(lows, 50))), settings());
  const QList<DoctorRow> rows = doctorFigureRows(stats, settings(), RegionalSettings());
  const auto detailOf = [&rows](const QString& caption) {
    for (const DoctorRow& row : rows)
      if (row.caption.startsWith(caption))
        return row.detail;
    return QStringLiteral("(no row)");
  };
  QCOMPARE(detailOf(QStringLiteral("< 54 mg/dl")), readings);
  QCOMPARE(detailOf(QStringLiteral("Odczyty poniżej 54")), days);
  QCOMPARE(detailOf(QStringLiteral("Odczyty poniżej 70")), days);
  QCOMPARE(detailOf(QStringLiteral("Liczba odczytów")), span);
}

// Beside each consensus figure its published target; under the bands the note that these are
// targets for sensors, and under a GMI that its formula was made for them.
void TestDoctorStats::targetsBesideTheFigures() {
  // 20 readings over 20 days: 1 very low, 2 low, 12 in range, 3 high, 2 very high.
  const QList<int> values = {50,  60,  65,  100, 110, 120, 130, 140, 150, 160,
                             170, 175, 178, 180, 200, 220, 240, 260, 300, 100};
  const PeriodStatistics stats = periodStatistics(snapshotOf(daily(kStart, values)), settings());
  QVERIFY(stats.gmi.shown());
  QVERIFY(stats.cv.shown());
  const QList<DoctorRow> rows = doctorFigureRows(stats, settings(), RegionalSettings());
  QMap<QString, DoctorRow> byCaption;
  for (const DoctorRow& row : rows)
    byCaption.insert(row.caption, row);
  const QStringList bands = {QStringLiteral("< 54 mg/dl (< 3,0 mmol/l)"),
                             QStringLiteral("54–69 mg/dl (3,0–3,8 mmol/l)"),
                             QStringLiteral("70–180 mg/dl (3,9–10,0 mmol/l)"),
                             QStringLiteral("181–250 mg/dl (10,1–13,9 mmol/l)"),
                             QStringLiteral("> 250 mg/dl (> 13,9 mmol/l)")};
  const QStringList targets = {
      QStringLiteral("cel: poniżej 1 %"), QStringLiteral("cel: poniżej 4 %"),
      QStringLiteral("cel: powyżej 70 %"),
      QStringLiteral("cel: łącznie z > 250 poniżej 25 % (tu łącznie 25,0 %)"),
      QStringLiteral("cel: poniżej 5 %")};
  for (int i = 0; i < bands.size(); ++i) {
    QVERIFY2(byCaption.contains(bands.at(i)), qPrintable(bands.at(i)));
    QCOMPARE(byCaption.value(bands.at(i)).target, targets.at(i));
  }
  QCOMPARE(byCaption.value(bands.at(0)).note, targetsNote());
  QCOMPARE(byCaption.value(QStringLiteral("Współczynnik zmienności (CV)")).target,
           QStringLiteral("cel: najwyżej 36 %"));
  QCOMPARE(byCaption.value(QStringLiteral("GMI (wskaźnik kontroli glikemii)")).note, gmiNote());
  // The user's own norm has no published target.
  for (const DoctorRow& row : rows)
    if (row.caption.startsWith(QStringLiteral("W normie z ustawień")))
      QVERIFY(row.target.isEmpty());

  // A missing GMI or CV gets neither target nor note; without readings no band has a target.
  const PeriodStatistics few = periodStatistics(snapshotOf(daily(kStart, {100, 120})), settings());
  for (const DoctorRow& row : doctorFigureRows(few, settings(), RegionalSettings()))
    if (row.kind == DoctorRow::Kind::Missing)
      QVERIFY(row.target.isEmpty() && row.note.isEmpty());
  for (const DoctorRow& row : doctorFigureRows(periodStatistics(ResultsSnapshot{}, settings()),
                                               settings(), RegionalSettings()))
    QVERIFY(row.target.isEmpty() && row.note.isEmpty());
}

void TestDoctorStats::timesOfDayAndLows() {
  const QDate d1 = kStart, d2 = kStart.addDays(1), d3 = kStart.addDays(2);
  const QList<Reading> readings = {
      {d1, QStringLiteral("07:00"), 0, 52},  {d1, QStringLiteral("13:00"), 2, 68},
      {d2, QStringLiteral("07:10"), 0, 110}, {d2, QStringLiteral("22:00"), 6, 53},
      {d3, QStringLiteral("07:05"), 0, 140}, {d3, QStringLiteral("12:00"), 7, 200},
  };
  const PeriodStatistics stats = periodStatistics(snapshotOf(readings), settings());

  QCOMPARE(stats.timesOfDay.size(), std::size_t(4));
  const TimeOfDayFigures& fasting = stats.timesOfDay.front();
  QCOMPARE(fasting.code, 0);
  QCOMPARE(fasting.count, 3);
  QCOMPARE(fasting.mean, (52 + 110 + 140) / 3.0);
  QCOMPARE(fasting.lowest, 52);
  QCOMPARE(fasting.highest, 140);
  QCOMPARE(stats.timesOfDay.back().code, 7);

  QCOMPARE(stats.below54, 2);
  QCOMPARE(stats.below70, 3);
  QCOMPARE(stats.daysBelow54, (QList<QDate>{d1, d2}));
  QCOMPARE(stats.daysBelow70, (QList<QDate>{d1, d2}));
  QCOMPARE(stats.daysWithReadings, 3);
  QCOMPARE(stats.spanDays, 3);
}

void TestDoctorStats::quantiles_data() {
  QTest::addColumn<std::vector<int>>("values");
  QTest::addColumn<QList<double>>("expected"); // 5, 25, 50, 75, 95 %
  QTest::newRow("five") << std::vector<int>{90, 100, 110, 150, 200}
                        << QList<double>{92, 100, 110, 150, 190};
  QTest::newRow("seven") << std::vector<int>{72, 85, 91, 104, 118, 133, 160}
                         << QList<double>{75.9, 88, 104, 125.5, 151.9};
  QTest::newRow("all equal") << std::vector<int>{120, 120, 120, 120, 120}
                             << QList<double>{120, 120, 120, 120, 120};
  QTest::newRow("one") << std::vector<int>{77} << QList<double>{77, 77, 77, 77, 77};
}

void TestDoctorStats::quantiles() {
  QFETCH(std::vector<int>, values);
  QFETCH(QList<double>, expected);
  const double ps[] = {0.05, 0.25, 0.5, 0.75, 0.95};
  for (int i = 0; i < 5; ++i)
    QVERIFY2(qAbs(quantile(values, ps[i]) - expected.at(i)) < 1e-9,
             qPrintable(QString::number(ps[i])));
}

void TestDoctorStats::profileLeavesOutThinHours() {
  QList<Reading> readings;
  // Five readings between 08:00 and 08:59, out of order; four at noon; one hour text that is
  // no hour.
  const int eight[] = {150, 90, 200, 110, 100};
  for (int i = 0; i < 5; ++i)
    readings.append({kStart.addDays(i),
                     QStringLiteral("08:%1").arg(i * 10, 2, 10, QLatin1Char('0')), 1, eight[i]});
  for (int i = 0; i < 4; ++i)
    readings.append({kStart.addDays(i), QStringLiteral("12:00"), 2, 130});
  readings.append({kStart, QStringLiteral("xx"), 3, 300});

  const std::vector<ProfileHour> profile = dailyProfile(snapshotOf(readings));
  QCOMPARE(profile.size(), std::size_t(1));
  const ProfileHour& hour = profile.front();
  QCOMPARE(hour.hour, 8);
  QCOMPARE(hour.count, 5);
  QCOMPARE(hour.p5, 92.0);
  QCOMPARE(hour.p25, 100.0);
  QCOMPARE(hour.median, 110.0);
  QCOMPARE(hour.p75, 150.0);
  QCOMPARE(hour.p95, 190.0);

  QVERIFY(dailyProfile(ResultsSnapshot{}).empty());
}

// A sensor's history and scans are counted as time by its own figures: the fingerstick figures
// and their profile are those of the meter's and typed readings alone, however many a sensor
// adds.
void TestDoctorStats::sensorReadingsAreLeftOut() {
  QList<Reading> fingersticks = daily(kStart, {100, 120, 140, 160, 180});
  QList<Reading> mixed = fingersticks;
  mixed[1].source = vermilo::ReadingSource::Meter;
  fingersticks[1].source = vermilo::ReadingSource::Meter;
  for (int day = 0; day < 5; ++day)
    for (int minute = 0; minute < 1440; minute += 15)
      mixed.append({kStart.addDays(day),
                    QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm")), 7, 40,
                    minute % 60 == 7 ? vermilo::ReadingSource::SensorScan
                                     : vermilo::ReadingSource::SensorHistory});
  const PeriodStatistics alone = periodStatistics(snapshotOf(fingersticks), settings());
  const PeriodStatistics withSensor = periodStatistics(snapshotOf(mixed), settings());
  QCOMPARE(withSensor.readings, 5);
  QCOMPARE(withSensor.mean.value, alone.mean.value);
  QCOMPARE(withSensor.below54, 0);
  QCOMPARE(withSensor.levels.total(), alone.levels.total());
  const std::vector<ProfileHour> profile = dailyProfile(snapshotOf(mixed));
  QCOMPARE(profile.size(), std::size_t(1));
  QCOMPARE(profile.front().count, 5);
  QVERIFY(vermilo::hasSensorReadings(snapshotOf(mixed)));
  QVERIFY(!vermilo::hasSensorReadings(snapshotOf(fingersticks)));
}

QTEST_GUILESS_MAIN(TestDoctorStats)
#include "tst_doctor_stats.moc"
