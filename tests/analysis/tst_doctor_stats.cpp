// The doctor's figures of a period: counts, mean, variability and GMI against values computed
// by hand (python3 statistics.mean/stdev/quantiles(method="inclusive")), the consensus bands at
// their edges, the too-few cases, the times of day and the lows; the daily profile's
// percentiles and the hours it leaves out.
#include "analysis/doctor_stats.h"
#include "results/results_snapshot.h"

#include <QTest>

using namespace vermilo;

struct Reading {
  QDate date;
  QString hour;
  int code = 0;
  std::optional<int> result;
};
Q_DECLARE_METATYPE(Reading)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

ResultsSnapshot snapshotOf(const QList<Reading>& readings) {
  ResultsSnapshot snapshot;
  int id = 0;
  for (const Reading& reading : readings) {
    ResultRow row;
    row.id = ++id;
    row.date = reading.date;
    row.hour = reading.hour;
    row.timeOfDay = reading.code;
    row.result = reading.result;
    snapshot.rows.append(row);
    snapshot.rowGroup.push_back(-1);
  }
  return snapshot;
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
  void timesOfDayAndLows();
  void quantiles_data();
  void quantiles();
  void profileLeavesOutThinHours();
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
  const struct {
    int mgdl;
    ConsensusBand band;
  } cases[] = {{0, ConsensusBand::VeryLow},    {53, ConsensusBand::VeryLow},
               {54, ConsensusBand::Low},       {69, ConsensusBand::Low},
               {70, ConsensusBand::InRange},   {180, ConsensusBand::InRange},
               {181, ConsensusBand::High},     {250, ConsensusBand::High},
               {251, ConsensusBand::VeryHigh}, {5499, ConsensusBand::VeryHigh}};
  for (const auto& c : cases)
    QTest::addRow("%d", c.mgdl) << c.mgdl << int(c.band);
}

void TestDoctorStats::consensusBands() {
  QFETCH(int, mgdl);
  QFETCH(int, band);
  QCOMPARE(int(consensusBandOf(mgdl)), band);

  // Counted and shared in a period, beside the user's own thresholds.
  const PeriodStatistics stats =
      periodStatistics(snapshotOf(daily(kStart, {mgdl, 120})), settings());
  QCOMPARE(stats.consensus[std::size_t(band)].count, band == int(ConsensusBand::InRange) ? 2 : 1);
  QCOMPARE(stats.consensus[std::size_t(band)].percent,
           band == int(ConsensusBand::InRange) ? 100.0 : 50.0);
  QCOMPARE(stats.levels.norm, mgdl >= 80 && mgdl <= 120 ? 2 : 1);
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

QTEST_GUILESS_MAIN(TestDoctorStats)
#include "tst_doctor_stats.moc"
