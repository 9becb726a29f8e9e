// The sensor's figures counted as time, against values worked out by hand: GMI and CV of known
// series, the 70 % boundary of the sensor's active time, the band edges of both ranges, gaps and
// the period's end, days of 23 and 25 hours in Warsaw, scans that repeat a history reading, GRI
// and its zones, the cadence, the profile's percentiles and its wrap at midnight, the targets of
// each group, and periods without readings.
#include "analysis/agp_figures.h"

#include <QDateTime>
#include <QTest>

#include <functional>

using namespace vermilo;

// Registering these types with the meta-type system lets QTest::addColumn and QFETCH carry them in
// data rows; each type used in a column below needs this.
Q_DECLARE_METATYPE(AgpGroup)
Q_DECLARE_METATYPE(ConsensusBand)
Q_DECLARE_METATYPE(AgpGriZone)
Q_DECLARE_METATYPE(AgpTargetFigure)
Q_DECLARE_METATYPE(std::vector<SensorReading>)

namespace {

using Readings = std::vector<SensorReading>;

// The longest period used below is 25 days, so each day of every period ending here lasts 1440
// minutes; counts such as 14 × 96 = 1344 rely on that.
const QDate kJune(2026, 6, 14); // no clock change within 25 days before it
// The row names below use this as the last Sunday of March, a 23-hour day in Warsaw; the hour from
// 02:00 is skipped on the wall clock.
const QDate kSpringChange(2026, 3, 29);
// The last Sunday of October, a 25-hour day in Warsaw.
const QDate kAutumnChange(2026, 10, 25);

// The zone is built anew on each call from its IANA name; initTestCase stops the run if the system
// has no data for it.
QTimeZone warsaw() { return QTimeZone(QByteArrayLiteral("Europe/Warsaw")); }

// History readings every `step` minutes of the wall clock over `days` days ending with `last`;
// the value of the n-th reading is valueOf(n).
Readings series(const QDate& last, int days, int step, const std::function<int(int)>& valueOf) {
  Readings readings;
  int n = 0;
  // The first day is `days - 1` before `last`, so exactly `days` days are covered; 14 days every
  // 15 minutes give n from 0 to 1343. Minutes run by the wall clock from 0 to 1440 - step whatever
  // the date, so on a clock-change day this is not what a sensor would record.
  for (QDate date = last.addDays(-(days - 1)); date <= last; date = date.addDays(1))
    for (int minute = 0; minute < 1440; minute += step)
      readings.push_back({date, minute, valueOf(n++), SensorReadingKind::History});
  return readings;
}

// A flat series every 15 minutes, so 96 readings a day.
Readings constant(const QDate& last, int days, int mgdl) {
  return series(last, days, 15, [mgdl](int) { return mgdl; });
}

// An empty `last` is passed on; the tests that use it expect the period to end on the latest day
// with readings, or to have no days when nothing valid was read.
AgpFigures figuresOf(const Readings& readings, const QDate& last = {}, int days = kAgpDefaultDays,
                     AgpGroup group = AgpGroup::Standard) {
  return agpFigures(readings, AgpOptions{last, days, group}, warsaw());
}

// Shares are in tenths of a percent, so 1000 is the whole counted time. The band array is indexed
// by the enum's value.
int tenths(const AgpFigures& f, ConsensusBand band) { return f.bands[std::size_t(band)].tenths; }

// Seconds of counted time credited to the band.
qint64 seconds(const AgpFigures& f, ConsensusBand band) {
  return f.bands[std::size_t(band)].seconds;
}

// Comparing fixed-point text checks the rounded figure as shown, so 32.48 and 32.5 both pass as
// "32.5".
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace

class TestAgpFigures : public QObject {
  Q_OBJECT

private slots:
  // Every test computes in the Warsaw zone; with an invalid zone the clock-change tests would be
  // meaningless.
  void initTestCase() { QVERIFY2(warsaw().isValid(), "the zone database (tzdata) is missing"); }

  void meanVariabilityAndGmi_data() {
    QTest::addColumn<QList<int>>("pattern");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<bool>("cvMet");
    QTest::addColumn<QString>("gmi");
    QTest::addColumn<QString>("gmiMmolMol");
    QTest::addColumn<int>("inRangeTenths");
    // Worked out with python3 statistics.mean and stdev; mmol/mol from the mean in mmol/l.
    QTest::newRow("constant 100") << QList<int>{100} << "100.0"
                                  << "0.0" << true << "5.70"
                                  << "38.8" << 1000;
    // GMI values agree with 3.31 + 0.02392 × mean: 154 gives 6.994, shown as 6.99, and 100 gives
    // 5.70.
    QTest::newRow("constant 154") << QList<int>{154} << "154.0"
                                  << "0.0" << true << "6.99"
                                  << "52.9" << 1000;
    // Deviations of ±50 over 1344 readings give a sample deviation of 50.02, and 50.02 / 154 =
    // 32.5 %. 104 is in range and 204 high, so half the time, 500 tenths, is in range.
    QTest::newRow("104 and 204 in turn") << QList<int>{104, 204} << "154.0"
                                         << "32.5" << true << "6.99"
                                         << "52.9" << 500;
    // 60 is low and 250 still high, so nothing is in range; the deviation of 95.0 over 155 is 61.3
    // %, above the 36 % limit, so the CV target is not met.
    QTest::newRow("60 and 250 in turn") << QList<int>{60, 250} << "155.0"
                                        << "61.3" << false << "7.02"
                                        << "53.2" << 0;
  }
  void meanVariabilityAndGmi() {
    QFETCH(QList<int>, pattern);
    QFETCH(QString, mean);
    QFETCH(QString, cv);
    QFETCH(QString, gmi);
    QFETCH(QString, gmiMmolMol);
    QFETCH(int, inRangeTenths);
    QFETCH(bool, cvMet);
    // 14 days ending kJune every 15 minutes: 1344 readings, every expected slot filled.
    const AgpFigures f = figuresOf(
        series(kJune, 14, 15, [&pattern](int n) { return pattern.at(n % pattern.size()); }));
    QCOMPARE(f.last, kJune);
    QCOMPARE(f.first, kJune.addDays(-13));
    QCOMPARE(f.readings, 1344);
    QCOMPARE(f.cadenceMinutes, 15);
    QCOMPARE(fixed(f.sensorActive, 1), QStringLiteral("100.0"));
    QVERIFY(f.enoughData);
    QVERIFY(f.dataNote.isEmpty());
    QCOMPARE(fixed(*f.mean.value, 1), mean);
    QCOMPARE(fixed(*f.cv.value, 1), cv);
    QCOMPARE(fixed(*f.gmiPercent.value, 2), gmi);
    QCOMPARE(fixed(*f.gmiMmolMol.value, 1), gmiMmolMol);
    QCOMPARE(tenths(f, ConsensusBand::InRange), inRangeTenths);
    // Index 5 holds the CV target only because the standard group lists InRange, Below70, Below54,
    // Above180, Above250 and Cv in that order.
    QCOMPARE(f.targets.at(5).figure, AgpTargetFigure::Cv);
    QCOMPARE(f.targets.at(5).met, cvMet);
  }

  void sensorActiveBoundary_data() {
    QTest::addColumn<int>("received");
    QTest::addColumn<bool>("withScans");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<double>("shown");
    QTest::newRow("all 1344") << 1344 << false << true << 100.0;
    // 941 / 1344 = 70.01 %, shown as 70.0 and enough.
    QTest::newRow("941 of 1344 is enough") << 941 << false << true << 70.0;
    // 940 / 1344 = 69.94 %, shown as 69.9 and not enough, so the 70 % test applies to the share
    // before rounding.
    QTest::newRow("940 of 1344 is not") << 940 << false << false << 69.9;
    // Scans seven minutes after each reading land in slots that already hold one, so the received
    // count stays at 1344.
    QTest::newRow("scans between the readings add no slots") << 1344 << true << true << 100.0;
  }
  void sensorActiveBoundary() {
    QFETCH(int, received);
    QFETCH(bool, withScans);
    QFETCH(bool, enough);
    QFETCH(double, shown);
    Readings readings = constant(kJune, 14, 120);
    // Cutting the end leaves the last days empty, but because `last` is given the expected count
    // stays 1344 for the full 14 days.
    readings.resize(std::size_t(received));
    if (withScans)
      for (const SensorReading& r : Readings(readings))
        readings.push_back({r.date, r.minute + 7, 130, SensorReadingKind::Scan});
    const AgpFigures f = figuresOf(readings, kJune);
    QCOMPARE(f.expectedReadings, 1344);
    QCOMPARE(f.receivedReadings, received);
    QCOMPARE(f.enoughData, enough);
    QCOMPARE(f.dataNote.isEmpty(), enough);
    if (!enough)
      QVERIFY(f.dataNote.contains(QStringLiteral("mniej niż 70 %")));
    // SensorActive is the last target of every group.
    const AgpTarget& active = f.targets.back();
    QCOMPARE(active.figure, AgpTargetFigure::SensorActive);
    QCOMPARE(active.value, shown);
    QCOMPARE(active.met, enough);
  }

  void bandEdges_data() {
    QTest::addColumn<AgpGroup>("group");
    QTest::addColumn<int>("mgdl");
    QTest::addColumn<ConsensusBand>("band");
    const auto rows = [](const char* name, AgpGroup group,
                         const QList<std::pair<int, ConsensusBand>>& edges) {
      for (const auto& [mgdl, band] : edges)
        QTest::addRow("%s %d", name, mgdl) << group << mgdl << band;
    };
    using B = ConsensusBand;
    // Standard edges: below 54 very low, 54–69 low, 70–180 in range, 181–250 high, above 250 very
    // high.
    rows("standard", AgpGroup::Standard,
         {{53, B::VeryLow},
          {54, B::Low},
          {69, B::Low},
          {70, B::InRange},
          {180, B::InRange},
          {181, B::High},
          {250, B::High},
          {251, B::VeryHigh}});
    // The older group keeps the standard inner edges.
    rows("older", AgpGroup::OlderOrHighRisk, {{69, B::Low}, {70, B::InRange}, {181, B::High}});
    // Pregnancy narrows the range to 63–140; the outer edges at 54 and 250 stay.
    rows("pregnancy", AgpGroup::Pregnancy,
         {{53, B::VeryLow},
          {54, B::Low},
          {62, B::Low},
          {63, B::InRange},
          {140, B::InRange},
          {141, B::High},
          {250, B::High},
          {251, B::VeryHigh}});
  }
  void bandEdges() {
    QFETCH(AgpGroup, group);
    QFETCH(int, mgdl);
    QFETCH(ConsensusBand, band);
    QCOMPARE(agpBandOf(mgdl, group), band);
    // A day of that reading is all in its band.
    const AgpFigures f = figuresOf(constant(kJune, 1, mgdl), kJune, 1, group);
    QCOMPARE(seconds(f, band), 86400);
    QCOMPARE(tenths(f, band), 1000);
  }

  void countedTime_data() {
    QTest::addColumn<int>("until");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<int>("highMinute");
    QTest::addColumn<qint64>("highSeconds");
    QTest::addColumn<qint64>("countedSeconds");
    // A day of readings every 15 minutes at 100 mg/dl, one of them at 300.
    QTest::newRow("the next reading twice the cadence later")
        << 1425 << QList<int>{735} << QList<int>{} << 720 << qint64(30 * 60) << qint64(86400);
    QTest::newRow("a minute longer: one cadence, the rest of the gap nothing")
        << 1425 << QList<int>{735, 750} << QList<int>{751} << 720 << qint64(15 * 60)
        << qint64(86400 - 16 * 60);
    QTest::newRow("an hour without readings")
        << 1425 << QList<int>{735, 750, 765, 780} << QList<int>{} << 720 << qint64(15 * 60)
        << qint64(86400 - 60 * 60);
    QTest::newRow("the last reading counts one cadence")
        << 1200 << QList<int>{} << QList<int>{} << 1200 << qint64(15 * 60)
        << qint64((1200 + 15) * 60);
    QTest::newRow("and never past the period's end")
        << 1425 << QList<int>{} << QList<int>{} << 1430 << qint64(10 * 60) << qint64(86400);
  }
  void countedTime() {
    QFETCH(int, until);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, added);
    QFETCH(int, highMinute);
    QFETCH(qint64, highSeconds);
    QFETCH(qint64, countedSeconds);
    Readings readings;
    for (int minute = 0; minute <= until; minute += 15)
      if (!removed.contains(minute) && minute != highMinute)
        readings.push_back({kJune, minute, 100, SensorReadingKind::History});
    for (int minute : added)
      readings.push_back({kJune, minute, 100, SensorReadingKind::History});
    readings.push_back({kJune, highMinute, 300, SensorReadingKind::History});
    const AgpFigures f = figuresOf(readings, kJune, 1);
    QCOMPARE(f.cadenceMinutes, 15);
    QCOMPARE(seconds(f, ConsensusBand::VeryHigh), highSeconds);
    QCOMPARE(f.countedSeconds, countedSeconds);
    // Shares must add to exactly 1000 even where counted time falls short of the day, so they are
    // taken of counted time and rounding cannot leave 999 or 1001.
    int sum = 0;
    for (const AgpBandTime& band : f.bands)
      sum += band.tenths;
    QCOMPARE(sum, 1000);
  }

  void clockChangeDays_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("lengthMinutes");
    QTest::addColumn<int>("expected");
    // 23 hours every 15 minutes is 92 readings; 25 hours gives 100, or 300 every 5 minutes.
    QTest::newRow("last Sunday of March, 23 hours") << kSpringChange << 1 << 15 << 1380 << 92;
    QTest::newRow("last Sunday of October, 25 hours") << kAutumnChange << 1 << 15 << 1500 << 100;
    QTest::newRow("25 hours every 5 minutes") << kAutumnChange << 1 << 5 << 1500 << 300;
    QTest::newRow("an ordinary day") << kJune << 1 << 15 << 1440 << 96;
    // Thirteen ordinary days of 96 plus the 100 of the change day make 1348; over March, 13 × 96 +
    // 92 = 1340.
    QTest::newRow("14 days over the October change") << kAutumnChange << 14 << 15 << 1500 << 1348;
    QTest::newRow("14 days over the March change") << kSpringChange << 14 << 15 << 1380 << 1340;
  }
  void clockChangeDays() {
    QFETCH(QDate, day);
    QFETCH(int, days);
    QFETCH(int, step);
    QFETCH(int, lengthMinutes);
    QFETCH(int, expected);
    // A sensor's readings every `step` real minutes, written down by the wall clock as the diary
    // keeps them: in October the hour from 02:00 comes twice.
    const QDate first = day.addDays(-(days - 1));
    // Both ends are real instants at local midnight, so to - from is the period's true length,
    // 82,800 seconds for the March day alone.
    const qint64 from = QDateTime(first, QTime(0, 0), warsaw()).toSecsSinceEpoch();
    const qint64 to = QDateTime(day.addDays(1), QTime(0, 0), warsaw()).toSecsSinceEpoch();
    Readings readings;
    for (qint64 t = from; t < to; t += step * 60) {
      const QDateTime wall = QDateTime::fromSecsSinceEpoch(t, warsaw());
      const int n = int(readings.size());
      // Values cycle 100 to 149, so the panel check below can tell which reading landed at which
      // point.
      readings.push_back({wall.date(), wall.time().hour() * 60 + wall.time().minute(), 100 + n % 50,
                          SensorReadingKind::History});
    }
    // No date is given, so the period's end must come from the readings' latest date.
    const AgpFigures f = figuresOf(readings, {}, days);
    QCOMPARE(f.last, day);
    QCOMPARE(f.cadenceMinutes, step);
    QCOMPARE(f.expectedReadings, expected);
    QCOMPARE(f.receivedReadings, expected);
    QCOMPARE(f.periodSeconds, to - from);
    QCOMPARE(f.countedSeconds, to - from);
    QCOMPARE(int(f.dailyProfiles.size()), days);

    // The day's panel holds its readings in real time order.
    const AgpDay& panel = f.dailyProfiles.back();
    QCOMPARE(panel.date, day);
    QCOMPARE(panel.lengthMinutes, lengthMinutes);
    QCOMPARE(panel.hours(), lengthMinutes / 60.0);
    QCOMPARE(int(panel.points.size()), lengthMinutes / step);
    // `before` is the index of the last day's first reading, the count of all readings minus that
    // day's.
    const int before = int(readings.size()) - lengthMinutes / step;
    for (int i = 0; i < int(panel.points.size()); ++i) {
      QCOMPARE(panel.points.at(std::size_t(i)).minute, i * step);
      QCOMPARE(panel.points.at(std::size_t(i)).mgdl, 100 + (before + i) % 50);
    }
  }

  void scanRepeatingHistory_data() {
    QTest::addColumn<int>("scanMinute");
    QTest::addColumn<bool>("scanFirst");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<qint64>("highSeconds");
    // A scan at a history reading's minute takes its place whatever the listing order: 96 readings
    // stay, one is replaced, and the 300 counts one 15-minute slot.
    QTest::newRow("same minute, scan listed after") << 720 << false << 96 << 1 << qint64(900);
    QTest::newRow("same minute, scan listed first") << 720 << true << 96 << 1 << qint64(900);
    // At 725 the scan is a reading of its own, counted five minutes earlier than the next history
    // reading at 735, so 600 seconds.
    QTest::newRow("five minutes later, both count") << 725 << false << 97 << 0 << qint64(600);
  }
  void scanRepeatingHistory() {
    QFETCH(int, scanMinute);
    QFETCH(bool, scanFirst);
    QFETCH(int, kept);
    QFETCH(int, replaced);
    QFETCH(qint64, highSeconds);
    Readings readings = constant(kJune, 1, 100);
    const SensorReading scan{kJune, scanMinute, 300, SensorReadingKind::Scan};
    readings.insert(scanFirst ? readings.begin() : readings.end(), scan);
    const AgpFigures f = figuresOf(readings, kJune, 1);
    QCOMPARE(f.cadenceMinutes, 15);
    QCOMPARE(f.readings, kept);
    QCOMPARE(f.scansOverHistory, replaced);
    QCOMPARE(seconds(f, ConsensusBand::VeryHigh), highSeconds);
    QCOMPARE(f.countedSeconds, 86400);
    // The mean is (95 × 100 + 300) / 96 in the replacing rows, showing the scan's value, not the
    // history reading's, was kept.
    QCOMPARE(*f.mean.value, (100.0 * (f.readings - 1) + 300) / f.readings);
  }

  void griAndZone_data() {
    QTest::addColumn<AgpGroup>("group");
    // Readings of 2,400 (25 days every 15 minutes, 24 to 1 % of the time) at 40, 65, 200 and
    // 300 mg/dl; the others at 120.
    QTest::addColumn<int>("veryLow");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("veryHigh");
    QTest::addColumn<QString>("gri");
    QTest::addColumn<AgpGriZone>("zone");
    const AgpGroup standard = AgpGroup::Standard;
    QTest::newRow("all in range") << standard << 0 << 0 << 0 << 0 << "0.0" << AgpGriZone::A;
    // The figures agree with 3.0 × very low + 2.4 × low + 1.6 × (very high + half of high): 15 +
    // 7.2 + 1.6 × (4 + 5) = 36.6.
    QTest::newRow("5, 3, 10 and 4 %")
        << standard << 120 << 72 << 240 << 96 << "36.6" << AgpGriZone::B;
    // 612 readings are 25.5 % high, so 1.6 × 12.75 = 20.4; the zone follows the index rounded to
    // whole numbers, so 20 stays in A and 20.6 goes to B.
    QTest::newRow("20.4 shows as 20") << standard << 0 << 0 << 612 << 0 << "20.4" << AgpGriZone::A;
    QTest::newRow("20.6 shows as 21") << standard << 0 << 0 << 618 << 0 << "20.6" << AgpGriZone::B;
    QTest::newRow("30 % very high") << standard << 0 << 0 << 0 << 720 << "48.0" << AgpGriZone::C;
    QTest::newRow("25 % very low") << standard << 600 << 0 << 0 << 0 << "75.0" << AgpGriZone::D;
    // 960 readings are 40 % very low, 120 by the sum, shown as 100.
    QTest::newRow("at most 100") << standard << 960 << 0 << 0 << 0 << "100.0" << AgpGriZone::E;
    // 65 is in range for pregnancy yet counted as low here, 2.4 × 10 % = 24, so the index keeps
    // the standard edges.
    QTest::newRow("pregnancy: 65 is low for the index")
        << AgpGroup::Pregnancy << 0 << 240 << 0 << 0 << "24.0" << AgpGriZone::B;
  }
  void griAndZone() {
    QFETCH(AgpGroup, group);
    QFETCH(int, veryLow);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, veryHigh);
    QFETCH(QString, gri);
    QFETCH(AgpGriZone, zone);
    const AgpFigures f = figuresOf(series(kJune, 25, 15,
                                          [&](int n) {
                                            // The counts are taken in turn from the reading's
                                            // number, each subtraction moving n past one group.
                                            if (n < veryLow)
                                              return 40;
                                            if ((n -= veryLow) < low)
                                              return 65;
                                            if ((n -= low) < high)
                                              return 200;
                                            return n - high < veryHigh ? 300 : 120;
                                          }),
                                   kJune, 25, group);
    QCOMPARE(fixed(*f.gri.value, 1), gri);
    QCOMPARE(f.griZone, zone);
  }

  void cadence_data() {
    QTest::addColumn<int>("historyStep"); // 0: no history
    QTest::addColumn<int>("scanStep");    // 0: no scans
    QTest::addColumn<int>("cadence");
    QTest::addColumn<int>("received");
    // Cadence is rounded from the history step to 1, 5 or 15 minutes: 2 gives 1, 4 gives 5, 20
    // gives 15.
    QTest::newRow("every minute") << 1 << 0 << 1 << 1440;
    QTest::newRow("every 2 minutes") << 2 << 0 << 1 << 720;
    // Received counts filled cadence slots, not readings: 360 readings every 4 minutes fill all
    // 288 five-minute slots.
    QTest::newRow("every 4 minutes") << 4 << 0 << 5 << 288;
    QTest::newRow("every 5 minutes") << 5 << 0 << 5 << 288;
    QTest::newRow("every 15 minutes") << 15 << 0 << 15 << 96;
    // Readings at 0, 20 and 40 fall in three distinct 15-minute slots an hour, 72 a day.
    QTest::newRow("every 20 minutes") << 20 << 0 << 15 << 72;
    QTest::newRow("scans do not set it") << 15 << 5 << 15 << 96;
    // With no history the cadence falls back to 5 minutes; scans every 30 minutes fill 48 of its
    // slots.
    QTest::newRow("scans only") << 0 << 30 << 5 << 48;
  }
  void cadence() {
    QFETCH(int, historyStep);
    QFETCH(int, scanStep);
    QFETCH(int, cadence);
    QFETCH(int, received);
    Readings readings;
    if (historyStep > 0)
      readings = series(kJune, 1, historyStep, [](int) { return 120; });
    // Starting at minute 2 keeps scans off every multiple of 5, so no scan replaces a history
    // reading.
    for (int minute = 2; scanStep > 0 && minute < 1440; minute += scanStep)
      readings.push_back({kJune, minute, 120, SensorReadingKind::Scan});
    const AgpFigures f = figuresOf(readings, kJune, 1);
    QCOMPARE(f.cadenceMinutes, cadence);
    QCOMPARE(f.expectedReadings, 1440 / cadence);
    QCOMPARE(f.receivedReadings, received);
  }

  void profileOfKnownDistribution() {
    // 21 days every 5 minutes, the same value all day: 100, 110, ..., 300. Each bin's window of
    // an hour holds 12 readings of each day, 252 in all, whatever the smoothing.
    const AgpFigures f =
        figuresOf(series(kJune, 21, 5, [](int n) { return 100 + 10 * (n / 288); }), kJune, 21);
    QCOMPARE(int(f.profile.size()), kAgpProfileBins);
    for (int bin = 0; bin < kAgpProfileBins; ++bin) {
      const AgpProfileBin& b = f.profile.at(std::size_t(bin));
      // Bins start every 15 minutes from midnight.
      QCOMPARE(b.minute, bin * 15);
      QCOMPARE(b.count, 252);
      QCOMPARE(b.p5, 110.0);
      QCOMPARE(b.p25, 150.0);
      QCOMPARE(b.median, 200.0);
      QCOMPARE(b.p75, 250.0);
      QCOMPARE(b.p95, 290.0);
    }
  }

  void profileWrapsAtMidnight_data() {
    QTest::addColumn<int>("bin");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("median");
    // 20 days with 100 mg/dl at 23:50 and 200 at 00:10. Raw medians: bins 93 and 94 100, bins
    // 95 and 0 150, bins 1 and 2 200; each then averaged with the neighbours that have one.
    QTest::newRow("23:15") << 93 << 20 << "100.00";
    QTest::newRow("23:30") << 94 << 20 << "116.67";
    // The window crosses midnight: 23:45 and 00:00 hold both readings of each day, 40 in all.
    QTest::newRow("23:45") << 95 << 40 << "133.33";
    // Bin 0 averages 150, 150 and 200 = 166.67, so bin 95 counts as its neighbour.
    QTest::newRow("00:00") << 0 << 40 << "166.67";
    QTest::newRow("00:15") << 1 << 20 << "183.33";
    // Bin 3 is empty, so bin 2 averages only 200 and 200.
    QTest::newRow("00:30") << 2 << 20 << "200.00";
    QTest::newRow("00:45") << 3 << 0 << "0.00";
    QTest::newRow("23:00") << 92 << 0 << "0.00";
  }
  void profileWrapsAtMidnight() {
    QFETCH(int, bin);
    QFETCH(int, count);
    QFETCH(QString, median);
    Readings readings;
    for (int day = 0; day < 20; ++day) {
      // Minute 10 is 00:10 and 1430 is 23:50.
      readings.push_back({kJune.addDays(-day), 10, 200, SensorReadingKind::History});
      readings.push_back({kJune.addDays(-day), 1430, 100, SensorReadingKind::History});
    }
    const AgpFigures f = figuresOf(readings, kJune, 20);
    const AgpProfileBin& b = f.profile.at(std::size_t(bin));
    QCOMPARE(b.count, count);
    // Empty bins are hidden and keep a median of 0.
    QCOMPARE(b.shown(), b.count > 0);
    QCOMPARE(fixed(b.median, 2), median);
  }

  void targets_data() {
    QTest::addColumn<AgpGroup>("group");
    QTest::addColumn<AgpTargetFigure>("figure");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("met");
    // 25 days every 15 minutes: 0.5 % at 50 mg/dl, 3 % at 60, 62.5 % at 120, 10 % at 150,
    // 20 % at 200, 4 % at 300; CV 32.7 % (python3 statistics).
    using F = AgpTargetFigure;
    const auto row = [](const char* group, AgpGroup g, F figure, const char* name, double value,
                        const char* target, bool met) {
      QTest::addRow("%s: %s", group, name)
          << g << figure << QString::fromUtf8(name) << value << QString::fromUtf8(target) << met;
    };
    const AgpGroup s = AgpGroup::Standard;
    // In range here is 120 and 150, 62.5 + 10 = 72.5 %.
    row("standard", s, F::InRange, "Czas w zakresie 70–180 mg/dl", 72.5, "powyżej 70 %", true);
    row("standard", s, F::Below70, "Czas poniżej 70 mg/dl", 3.5, "poniżej 4 %", true);
    row("standard", s, F::Below54, "Czas poniżej 54 mg/dl", 0.5, "poniżej 1 %", true);
    // Above 180 here is 200 and 300, 20 + 4 = 24 %.
    row("standard", s, F::Above180, "Czas powyżej 180 mg/dl", 24.0, "poniżej 25 %", true);
    row("standard", s, F::Above250, "Czas powyżej 250 mg/dl", 4.0, "poniżej 5 %", true);
    row("standard", s, F::Cv, "Współczynnik zmienności (CV)", 32.7, "najwyżej 36 %", true);
    row("standard", s, F::SensorActive, "Czas aktywności sensora", 100.0, "co najmniej 70 %", true);
    const AgpGroup o = AgpGroup::OlderOrHighRisk;
    row("older", o, F::InRange, "Czas w zakresie 70–180 mg/dl", 72.5, "powyżej 50 %", true);
    // The older group's below-70 limit is 1 %, so 3.5 % misses it.
    row("older", o, F::Below70, "Czas poniżej 70 mg/dl", 3.5, "poniżej 1 %", false);
    row("older", o, F::Above250, "Czas powyżej 250 mg/dl", 4.0, "poniżej 10 %", true);
    const AgpGroup p = AgpGroup::Pregnancy;
    // For pregnancy only 120 lies in 63–140, 62.5 %, short of 70 %.
    row("pregnancy", p, F::InRange, "Czas w zakresie 63–140 mg/dl", 62.5, "powyżej 70 %", false);
    // The Below70 figure follows the group's lower edge: for pregnancy it is below 63, still 50
    // and 60.
    row("pregnancy", p, F::Below70, "Czas poniżej 63 mg/dl", 3.5, "poniżej 4 %", true);
    row("pregnancy", p, F::Below54, "Czas poniżej 54 mg/dl", 0.5, "poniżej 1 %", true);
    // Above 140 takes 150, 200 and 300: 10 + 20 + 4 = 34 %.
    row("pregnancy", p, F::Above180, "Czas powyżej 140 mg/dl", 34.0, "poniżej 25 %", false);
  }
  void targets() {
    QFETCH(AgpGroup, group);
    QFETCH(AgpTargetFigure, figure);
    QFETCH(QString, name);
    QFETCH(double, value);
    QFETCH(QString, target);
    QFETCH(bool, met);
    const AgpFigures f =
        figuresOf(series(kJune, 25, 15,
                         [](int n) {
                           // 12 + 72 + 1500 + 240 + 480 = 2304 readings come from this list; the
                           // remaining 96 of 2400 are 300.
                           for (const auto& [count, mgdl] :
                                {std::pair{12, 50}, {72, 60}, {1500, 120}, {240, 150}, {480, 200}})
                             if ((n -= count) < 0)
                               return mgdl;
                           return 300;
                         }),
                  kJune, 25, group);
    const auto found = std::find_if(f.targets.begin(), f.targets.end(),
                                    [figure](const AgpTarget& t) { return t.figure == figure; });
    QVERIFY(found != f.targets.end());
    QCOMPARE(found->name, name);
    QCOMPARE(found->value, value);
    QCOMPARE(found->target, target);
    QCOMPARE(found->met, met);
  }

  void targetsOfEachGroup_data() {
    QTest::addColumn<AgpGroup>("group");
    QTest::addColumn<QList<AgpTargetFigure>>("figures");
    using F = AgpTargetFigure;
    QTest::newRow("standard") << AgpGroup::Standard
                              << QList<F>{F::InRange,  F::Below70, F::Below54,     F::Above180,
                                          F::Above250, F::Cv,      F::SensorActive};
    // The older group drops Below54 and Above180.
    QTest::newRow("older") << AgpGroup::OlderOrHighRisk
                           << QList<F>{F::InRange, F::Below70, F::Above250, F::Cv, F::SensorActive};
    // Pregnancy drops Above250, so CV sits at index 4 there.
    QTest::newRow("pregnancy") << AgpGroup::Pregnancy
                               << QList<F>{F::InRange,  F::Below70, F::Below54,
                                           F::Above180, F::Cv,      F::SensorActive};
  }
  void targetsOfEachGroup() {
    QFETCH(AgpGroup, group);
    QFETCH(QList<AgpTargetFigure>, figures);
    const AgpFigures f = figuresOf(constant(kJune, 1, 120), kJune, 1, group);
    QList<AgpTargetFigure> given;
    for (const AgpTarget& target : f.targets)
      given.append(target.figure);
    QCOMPARE(given, figures);
  }

  void noReadings_data() {
    QTest::addColumn<std::vector<SensorReading>>("readings");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("days");
    QTest::newRow("none at all") << Readings{} << QDate() << 0;
    // Three days ending kJune fall wholly before a 14-day period ending 30 days later.
    QTest::newRow("none in the period chosen")
        << constant(kJune, 3, 120) << kJune.addDays(30) << 14;
    // Minutes 1440 and -1 lie outside a day, so both readings are dropped and nothing valid is
    // left.
    QTest::newRow("minutes outside the day")
        << Readings{{kJune, 1440, 120, SensorReadingKind::History},
                    {kJune, -1, 120, SensorReadingKind::Scan}}
        << QDate() << 0;
  }
  void noReadings() {
    QFETCH(std::vector<SensorReading>, readings);
    QFETCH(int, days);
    QFETCH(QDate, last);
    const AgpFigures f = figuresOf(readings, last);
    // With no date and no valid reading the period has no days; with a date it keeps its 14.
    QCOMPARE(f.days, days);
    QCOMPARE(int(f.dailyProfiles.size()), days);
    QCOMPARE(f.readings, 0);
    QVERIFY(!f.enoughData);
    QCOMPARE(f.dataNote, QStringLiteral("Brak odczytów sensora w wybranym okresie."));
    QVERIFY(!f.mean.shown());
    QVERIFY(!f.gri.shown());
    // The empty figure carries the data note as its reason.
    QCOMPARE(f.mean.why, f.dataNote);
    QVERIFY(f.profile.empty());
    // With no readings even sensor active time is 0, so no target is met.
    for (const AgpTarget& target : f.targets)
      QVERIFY(!target.met);
  }
};

// The tests need no GUI, so a core application is enough; the .moc include supplies the Q_OBJECT
// code for the class defined in this file.
QTEST_GUILESS_MAIN(TestAgpFigures)
#include "tst_agp_figures.moc"
