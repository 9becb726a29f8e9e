/*
 * Computes AGP figures from sensor readings given in any order. agpFigures keeps the period's
 * usable readings and sorts them by wall clock. It derives the cadence from history intervals and
 * lets a scan replace the history readings of its minute. A PeriodClock then maps each wall time
 * to real time, resolving the repeated autumn hour. From the result come sensor activity by slots,
 * time-weighted band shares, mean, SD, CV, GMI, GRI, the profile by time of day and the daily
 * panels. computeTargets runs last because it reads the rounded bands, CV and activity counts; it
 * also runs on the early return, so targets exist even with no readings.
 */
#include "analysis/agp_figures.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace vermilo {

// Other groups use consensusBandOf. The pregnancy limits are inclusive at the top of each band: 62
// is Low, 63 and 140 are InRange, 141 is High, 250 is still High.
ConsensusBand agpBandOf(int mgdl, AgpGroup group) {
  if (group != AgpGroup::Pregnancy)
    return consensusBandOf(mgdl);
  if (mgdl < 54)
    return ConsensusBand::VeryLow;
  if (mgdl < 63)
    return ConsensusBand::Low;
  if (mgdl <= 140)
    return ConsensusBand::InRange;
  if (mgdl <= 250)
    return ConsensusBand::High;
  return ConsensusBand::VeryHigh;
}

// Relies on the enumerators A..E being 0..4 in order: E (4) gives 'A' + 4, "E".
QString agpGriZoneText(AgpGriZone zone) { return QString(QChar(u'A' + int(zone))); }

namespace {

// The Julian day of 1970-01-01, so that day maps to second 0.
constexpr qint64 kUnixEpochJulianDay = 2440588;
// mg/dl per mmol/l by the molar mass of glucose, 180.156 g/mol: GMI in mmol/mol is defined on the
// mean in mmol/l.
constexpr double kMgdlPerMmol = 18.0156;

// The wall clock read as if it were UTC, in seconds: what the diary's date and minute say.
qint64 wallSeconds(const QDate& date, int minute) {
  // Example: 1970-01-02 at minute 90 gives 86400 + 5400 = 91800. No zone is applied; PeriodClock
  // turns this into real time.
  return (date.toJulianDay() - kUnixEpochJulianDay) * 86400 + qint64(minute) * 60;
}

// Real time of the wall clock over one period: its days' midnights and the zone's offsets in
// force, so that each reading is converted without asking the zone again.
class PeriodClock {
public:
  // Takes days + 1 midnights, the last being the midnight after the period's last day, each
  // resolved in the zone. The first segment reaches back without limit, using the offset in force
  // a day before the period. Later segments start at each transition inside the margin.
  PeriodClock(const QDate& first, int days, const QTimeZone& zone) {
    midnights_.reserve(std::size_t(days) + 1);
    for (int day = 0; day <= days; ++day)
      midnights_.push_back(QDateTime(first.addDays(day), QTime(0, 0), zone).toSecsSinceEpoch());
    // A day's margin on both sides, for wall times just outside the period's midnights.
    const qint64 from = midnights_.front() - 86400;
    const qint64 to = midnights_.back() + 86400;
    segments_.push_back({std::numeric_limits<qint64>::min(),
                         zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(from, Qt::UTC))});
    for (const QTimeZone::OffsetData& change :
         zone.transitions(QDateTime::fromSecsSinceEpoch(from, Qt::UTC),
                          QDateTime::fromSecsSinceEpoch(to, Qt::UTC))) {
      const qint64 at = change.atUtc.toSecsSinceEpoch();
      // Transitions that do not change the offset, or that do not start after the previous
      // segment, would add empty or duplicate segments and are skipped.
      if (at > segments_.back().from && change.offsetFromUtc != segments_.back().offset)
        segments_.push_back({at, change.offsetFromUtc});
    }
  }

  // Valid for day 0..days; midnight(days) is the period's end.
  qint64 midnight(int day) const { return midnights_[std::size_t(day)]; }
  qint64 start() const { return midnights_.front(); }
  qint64 end() const { return midnights_.back(); }

  struct Moment {
    qint64 first = 0;  // the real time, or its first pass when the wall time came twice
    qint64 second = 0; // its second pass; equal to `first` otherwise
  };

  // Tries every segment's offset. A candidate real time counts only when it falls inside that
  // segment, from its start up to the next segment's start. A repeated wall time fits two segments
  // and returns both passes. For example, a change from +7200 to +3600 at 01:00 UTC makes wall
  // 02:30 fit both: 00:30 UTC as the first pass and 01:30 UTC as the second.
  Moment realTime(qint64 wall) const {
    int firstPass = -1;
    int lastPass = -1;
    int lastStarted = 0;
    for (int i = 0; i < int(segments_.size()); ++i) {
      const qint64 t = wall - segments_[std::size_t(i)].offset;
      if (t < segments_[std::size_t(i)].from)
        continue;
      lastStarted = i;
      if (i + 1 < int(segments_.size()) && t >= segments_[std::size_t(i) + 1].from)
        continue;
      if (firstPass < 0)
        firstPass = i;
      lastPass = i;
    }
    // In a skipped hour no candidate fits. lastStarted is then the segment before the change: with
    // +3600 → +7200 at 01:00 UTC, wall 02:30 gives 01:30 UTC.
    if (firstPass < 0) {
      // A wall time the clock skipped: read with the offset before the change.
      const qint64 t = wall - segments_[std::size_t(lastStarted)].offset;
      return {t, t};
    }
    return {wall - segments_[std::size_t(firstPass)].offset,
            wall - segments_[std::size_t(lastPass)].offset};
  }

private:
  struct Segment {
    qint64 from; // real seconds since the epoch
    int offset;  // seconds east of UTC
  };
  // days + 1 real midnights in seconds since the epoch, ascending.
  std::vector<qint64> midnights_;
  // Ordered by start; the first starts at the lowest qint64 so every wall time has a segment to
  // try.
  std::vector<Segment> segments_;
};

// A reading during the computation: `wall` from wallSeconds, `real` filled once the repeated hour
// is resolved.
struct Merged {
  qint64 wall = 0;
  qint64 real = 0;
  int minuteOfDay = 0; // by the wall clock
  int mgdl = 0;
  SensorReadingKind kind = SensorReadingKind::History;
};

// Sorts the intervals only partially, as far as the median needs, and reorders the caller's
// vector. With an even count the median averages the middle value and the largest below it: [2, 4]
// gives 3, which snaps to 5, as 3 is not below 3. [1, 1, 1] gives 1.
int snappedCadence(std::vector<qint64>& intervals) {
  if (intervals.empty())
    return 5;
  const std::size_t middle = intervals.size() / 2;
  std::nth_element(intervals.begin(), intervals.begin() + std::ptrdiff_t(middle), intervals.end());
  double median = double(intervals[middle]);
  if (intervals.size() % 2 == 0) {
    const qint64 below =
        *std::max_element(intervals.begin(), intervals.begin() + std::ptrdiff_t(middle));
    median = (median + double(below)) / 2;
  }
  if (median < 3)
    return 1;
  if (median < 10)
    return 5;
  return 15;
}

// Tenths of a percent for each share, adding up to exactly 1000: each gets its whole tenths,
// and the tenths left over go to the largest remainders (the lower band first on a tie).
void roundShares(std::array<AgpBandTime, kConsensusBandCount>& bands, qint64 total) {
  // With no time counted the bands are left as they are, all zero.
  if (total <= 0)
    return;
  std::array<qint64, kConsensusBandCount> remainders{};
  int given = 0;
  for (int i = 0; i < kConsensusBandCount; ++i) {
    AgpBandTime& band = bands[std::size_t(i)];
    band.percent = 100.0 * double(band.seconds) / double(total);
    band.tenths = int(band.seconds * 1000 / total);
    // Integer arithmetic keeps the tenths exact. When the seconds add up to `total`, the
    // remainders add up to fewer than five whole tenths, so at most four bands get an extra one.
    remainders[std::size_t(i)] = band.seconds * 1000 % total;
    given += band.tenths;
  }
  std::array<int, kConsensusBandCount> order{};
  std::iota(order.begin(), order.end(), 0);
  // Stable sort, so among equal remainders the lower band comes first. Example: 1, 1 and 1 seconds
  // of 3 give 333 tenths each with remainder 1; the 1000th tenth goes to the first of them, giving
  // 334, 333, 333.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return remainders[std::size_t(a)] > remainders[std::size_t(b)];
  });
  for (int i = 0; given < 1000; ++i, ++given)
    ++bands[std::size_t(order[std::size_t(i % kConsensusBandCount)])].tenths;
}

// A figure with no value, carrying the sentence shown in its place.
Figure missing(QString why) { return Figure{std::nullopt, std::move(why)}; }

QString noReadingsText() { return QStringLiteral("Brak odczytów sensora w wybranym okresie."); }

void computeProfile(const std::vector<Merged>& merged, AgpFigures& figures) {
  // The readings grouped by the wall clock's minute of the day.
  std::array<int, 1441> starts{};
  for (const Merged& m : merged)
    ++starts[std::size_t(m.minuteOfDay) + 1];
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<int> byMinute(merged.size());
  std::array<int, 1440> filled{};
  for (const Merged& m : merged) {
    const auto minute = std::size_t(m.minuteOfDay);
    byMinute[std::size_t(starts[minute] + filled[minute]++)] = m.mgdl;
  }

  std::vector<AgpProfileBin> raw(kAgpProfileBins);
  std::vector<int> window;
  for (int bin = 0; bin < kAgpProfileBins; ++bin) {
    // The minutes within 30 of the bin's middle (start + 7.5): 60 whole minutes.
    const int start = bin * kAgpProfileBinMinutes;
    window.clear();
    // From start − 22 to start + 37 are 60 minutes, centred on the middle at start + 7.5. Bin 0
    // takes minutes 1418..1439 and 0..37.
    for (int minute = start - 22; minute <= start + 37; ++minute) {
      const auto m = std::size_t((minute + 1440) % 1440);
      window.insert(window.end(), byMinute.begin() + starts[m], byMinute.begin() + starts[m + 1]);
    }
    AgpProfileBin& b = raw[std::size_t(bin)];
    b.minute = start;
    b.count = int(window.size());
    // Bins below kMinReadingsPerAgpBin keep zero percentiles and are left out of the smoothing.
    if (!b.shown())
      continue;
    // quantile is handed the window sorted.
    std::sort(window.begin(), window.end());
    b.p5 = quantile(window, 0.05);
    b.p25 = quantile(window, 0.25);
    b.median = quantile(window, 0.5);
    b.p75 = quantile(window, 0.75);
    b.p95 = quantile(window, 0.95);
  }

  // Smoothing reads `raw`, so each bin averages unsmoothed values. Bin 0's neighbours are bins 95
  // and 1.
  figures.profile = raw;
  for (int bin = 0; bin < kAgpProfileBins; ++bin) {
    AgpProfileBin& smoothed = figures.profile[std::size_t(bin)];
    if (!smoothed.shown())
      continue;
    smoothed.p5 = smoothed.p25 = smoothed.median = smoothed.p75 = smoothed.p95 = 0;
    int neighbours = 0;
    for (int step = -1; step <= 1; ++step) {
      const AgpProfileBin& b = raw[std::size_t((bin + step + kAgpProfileBins) % kAgpProfileBins)];
      if (!b.shown())
        continue;
      ++neighbours;
      smoothed.p5 += b.p5;
      smoothed.p25 += b.p25;
      smoothed.median += b.median;
      smoothed.p75 += b.p75;
      smoothed.p95 += b.p95;
    }
    // neighbours is at least 1, since the bin itself is shown.
    smoothed.p5 /= neighbours;
    smoothed.p25 /= neighbours;
    smoothed.median /= neighbours;
    smoothed.p75 /= neighbours;
    smoothed.p95 /= neighbours;
  }
}

void computeTargets(AgpFigures& f) {
  // Targets are judged on the rounded tenths, so the value shown and `met` never disagree.
  const auto tenths = [&f](ConsensusBand band) { return f.bands[std::size_t(band)].tenths; };
  const int inRange = tenths(ConsensusBand::InRange);
  const int below54 = tenths(ConsensusBand::VeryLow);
  const int belowRange = below54 + tenths(ConsensusBand::Low);
  const int above250 = tenths(ConsensusBand::VeryHigh);
  const int aboveRange = above250 + tenths(ConsensusBand::High);
  const bool counted = f.countedSeconds > 0;
  const auto add = [&f, counted](AgpTargetFigure figure, const QString& name, int valueTenths,
                                 const QString& target, bool met) {
    // With no time counted, no band target is met, whatever its value.
    f.targets.push_back({figure, name, valueTenths / 10.0, target, counted && met});
  };
  const bool pregnancy = f.group == AgpGroup::Pregnancy;
  const bool older = f.group == AgpGroup::OlderOrHighRisk;

  add(AgpTargetFigure::InRange,
      pregnancy ? QStringLiteral("Czas w zakresie 63–140 mg/dl")
                : QStringLiteral("Czas w zakresie 70–180 mg/dl"),
      inRange, older ? QStringLiteral("powyżej 50 %") : QStringLiteral("powyżej 70 %"),
      inRange > (older ? 500 : 700));
  add(AgpTargetFigure::Below70,
      pregnancy ? QStringLiteral("Czas poniżej 63 mg/dl") : QStringLiteral("Czas poniżej 70 mg/dl"),
      belowRange, older ? QStringLiteral("poniżej 1 %") : QStringLiteral("poniżej 4 %"),
      belowRange < (older ? 10 : 40));
  // The older or high-risk group has no Below54 or Above180 target, and pregnancy has no Above250,
  // so the list holds five or six entries in AgpTargetFigure order.
  if (!older)
    add(AgpTargetFigure::Below54, QStringLiteral("Czas poniżej 54 mg/dl"), below54,
        QStringLiteral("poniżej 1 %"), below54 < 10);
  if (!older)
    add(AgpTargetFigure::Above180,
        pregnancy ? QStringLiteral("Czas powyżej 140 mg/dl")
                  : QStringLiteral("Czas powyżej 180 mg/dl"),
        aboveRange, QStringLiteral("poniżej 25 %"), aboveRange < 250);
  if (!pregnancy)
    add(AgpTargetFigure::Above250, QStringLiteral("Czas powyżej 250 mg/dl"), above250,
        older ? QStringLiteral("poniżej 10 %") : QStringLiteral("poniżej 5 %"),
        above250 < (older ? 100 : 50));

  // CV is rounded to tenths before the comparison: 36.04 becomes 360 and is met, 36.05 becomes 361
  // and is not.
  const int cvTenths = f.cv.value ? int(std::lround(*f.cv.value * 10)) : 0;
  f.targets.push_back({AgpTargetFigure::Cv, QStringLiteral("Współczynnik zmienności (CV)"),
                       cvTenths / 10.0, QStringLiteral("najwyżej 36 %"),
                       f.cv.value.has_value() && cvTenths <= 360});
  // Rounded down, so that a share just short of 70 % never reads as 70.0 beside a target missed.
  const int activeTenths =
      f.expectedReadings > 0 ? int(qint64(f.receivedReadings) * 1000 / f.expectedReadings) : 0;
  f.targets.push_back({AgpTargetFigure::SensorActive, QStringLiteral("Czas aktywności sensora"),
                       activeTenths / 10.0, QStringLiteral("co najmniej 70 %"), f.enoughData});
}

} // namespace

AgpFigures agpFigures(const std::vector<SensorReading>& readings, const AgpOptions& options,
                      const QTimeZone& zone) {
  AgpFigures f;
  f.group = options.group;
  // Dates outside the period are dropped later; this only rejects what cannot be placed on a day
  // at all.
  const auto usable = [](const SensorReading& r) {
    return r.date.isValid() && r.minute >= 0 && r.minute < 1440;
  };

  f.last = options.last;
  if (!f.last.isValid()) {
    for (const SensorReading& r : readings)
      if (usable(r) && (!f.last.isValid() || r.date > f.last))
        f.last = r.date;
  }
  const QString none = noReadingsText();
  // Every figure starts missing with the no-readings sentence, so a period without readings still
  // says why each value is absent.
  f.mean = f.sd = f.cv = f.gmiPercent = f.gmiMmolMol = f.gri = missing(none);
  f.dataNote = none;
  // No usable reading and no last day given: only the targets are filled, all unmet and with CV
  // missing.
  if (!f.last.isValid()) {
    computeTargets(f);
    return f;
  }
  f.days = std::clamp(options.days, 1, kAgpMaxDays);
  f.first = f.last.addDays(-(f.days - 1));

  // An invalid zone falls back to UTC, where every day is 24 hours.
  const PeriodClock clock(f.first, f.days, zone.isValid() ? zone : QTimeZone::utc());
  // The real length: 14 days spanning an autumn change give 14 × 86400 + 3600 seconds.
  f.periodSeconds = clock.end() - clock.start();

  // The period's readings in wall-clock order; those of one minute keep the order given.
  std::vector<Merged> merged;
  for (const SensorReading& r : readings)
    if (usable(r) && r.date >= f.first && r.date <= f.last)
      merged.push_back({wallSeconds(r.date, r.minute), 0, r.minute, r.mgdl, r.kind});
  // Stable, so readings of one minute keep their input order; the scan grouping and the
  // repeated-hour pass both depend on this order.
  std::stable_sort(merged.begin(), merged.end(),
                   [](const Merged& a, const Merged& b) { return a.wall < b.wall; });

  std::vector<qint64> intervals;
  const Merged* previousHistory = nullptr;
  for (const Merged& m : merged) {
    if (m.kind != SensorReadingKind::History)
      continue;
    // Intervals are between distinct wall times of history readings, in minutes; scans and
    // duplicates of a minute add none.
    if (previousHistory && m.wall > previousHistory->wall)
      intervals.push_back((m.wall - previousHistory->wall) / 60);
    previousHistory = &m;
  }
  f.cadenceMinutes = snappedCadence(intervals);
  const qint64 cadence = qint64(f.cadenceMinutes) * 60;

  // A scan stands for the history readings of its minute.
  std::size_t kept = 0;
  // Each group of equal wall times is scanned twice. The first pass notes whether it holds a scan;
  // the second drops its history readings if so and keeps every scan. kept never passes i, so the
  // compaction works in place.
  for (std::size_t i = 0; i < merged.size();) {
    std::size_t end = i;
    bool scanned = false;
    while (end < merged.size() && merged[end].wall == merged[i].wall)
      scanned |= merged[end++].kind == SensorReadingKind::Scan;
    for (; i < end; ++i) {
      if (scanned && merged[i].kind == SensorReadingKind::History)
        ++f.scansOverHistory;
      else
        merged[kept++] = merged[i];
    }
  }
  merged.resize(kept);

  // Real time; in a repeated hour, a reading less than half a cadence after the last one of the
  // first pass belongs to the second.
  std::optional<qint64> lastFirstPass;
  for (Merged& m : merged) {
    const PeriodClock::Moment moment = clock.realTime(m.wall);
    if (moment.first == moment.second) {
      // Any unambiguous reading ends the repeated hour, so a later repetition starts afresh.
      lastFirstPass.reset();
      m.real = moment.first;
    } else if (lastFirstPass && 2 * (m.wall - *lastFirstPass) < cadence) {
      m.real = moment.second;
    } else {
      lastFirstPass = m.wall;
      m.real = moment.first;
    }
  }
  // Resolved real times can reorder readings of the repeated hour, so the sort by real time is
  // needed before the spans and daily panels below.
  std::stable_sort(merged.begin(), merged.end(),
                   [](const Merged& a, const Merged& b) { return a.real < b.real; });
  // Only a zone whose clock skips midnight can put a reading outside its day's real span.
  std::erase_if(merged, [&clock](const Merged& m) {
    return m.real < clock.start() || m.real >= clock.end();
  });
  const int n = int(merged.size());
  f.readings = n;

  // Whole slots only, counted from the first midnight: 14 days at 5 minutes give 1209600 / 300 =
  // 4032. Readings in a final partial slot are not received.
  f.expectedReadings = int(f.periodSeconds / cadence);
  qint64 lastSlot = -1;
  for (const Merged& m : merged) {
    const qint64 slot = (m.real - clock.start()) / cadence;
    // Readings are sorted by real time, so equal slots are adjacent and each slot counts once.
    if (slot != lastSlot && slot < f.expectedReadings)
      ++f.receivedReadings;
    lastSlot = slot;
  }
  f.sensorActive = f.expectedReadings > 0 ? 100.0 * f.receivedReadings / f.expectedReadings : 0.0;
  // Integer comparison: with 4032 slots expected, 70 × 4032 = 282240, so 2823 received are needed
  // and 2822 fall short.
  f.enoughData = n > 0 && qint64(f.receivedReadings) * 100 >=
                              qint64(kMinSensorActivePercent) * f.expectedReadings;
  // Without readings the no-readings sentence stays.
  if (n > 0)
    f.dataNote = f.enoughData
                     ? QString()
                     : QStringLiteral("Za mało danych: sensor działał przez mniej niż 70 % "
                                      "czasu w tym okresie, więc wyniki mogą nie oddawać "
                                      "rzeczywistego przebiegu glikemii.");

  // The standard bands feed GRI whatever the group; `bands` holds the group's own.
  std::array<AgpBandTime, kConsensusBandCount> standardBands{};
  qint64 sum = 0;
  for (int i = 0; i < n; ++i) {
    const Merged& m = merged[std::size_t(i)];
    qint64 span = 0;
    if (i + 1 < n) {
      // Two readings with the same real time give the first a span of 0: it counts in the mean but
      // adds no time.
      span = merged[std::size_t(i) + 1].real - m.real;
      // Before a gap a reading stands for one cadence, as the last one does; the gap itself
      // counts for nothing.
      if (span > 2 * cadence)
        span = cadence;
    } else {
      span = std::min(cadence, clock.end() - m.real);
    }
    f.countedSeconds += span;
    f.bands[std::size_t(agpBandOf(m.mgdl, f.group))].seconds += span;
    standardBands[std::size_t(consensusBandOf(m.mgdl))].seconds += span;
    sum += m.mgdl;
  }
  roundShares(f.bands, f.countedSeconds);
  roundShares(standardBands, f.countedSeconds);

  if (n > 0) {
    const double mean = double(sum) / n;
    f.mean = Figure{mean, {}};
    f.gmiPercent = Figure{3.31 + 0.02392 * mean, {}};
    // The mmol/mol formula works on the mean in mmol/l. Example: a mean of 154 mg/dl gives 3.31 +
    // 0.02392 × 154 ≈ 6.99 % above.
    f.gmiMmolMol = Figure{12.71 + 4.70587 * (mean / kMgdlPerMmol), {}};
    if (n < 2) {
      f.sd = f.cv = missing(QStringLiteral("Za mało odczytów: potrzeba co najmniej 2."));
    } else {
      double squares = 0;
      for (const Merged& m : merged)
        squares += (m.mgdl - mean) * (m.mgdl - mean);
      // Sample SD, dividing by n − 1, which is why a single reading has none.
      const double sd = std::sqrt(squares / (n - 1));
      f.sd = Figure{sd, {}};
      f.cv = mean > 0 ? Figure{100.0 * sd / mean, {}}
                      : missing(QStringLiteral("Średnia równa zeru: brak współczynnika."));
    }
  }
  // GRI uses the unrounded percentages, capped at 100. The zone follows the rounded value: 20.4 is
  // A, while 20.5 rounds to 21 and is B. Without counted time GRI stays missing and the zone stays
  // A.
  if (f.countedSeconds > 0) {
    const auto percent = [&standardBands](ConsensusBand band) {
      return standardBands[std::size_t(band)].percent;
    };
    const double gri = std::min(
        100.0, 3.0 * percent(ConsensusBand::VeryLow) + 2.4 * percent(ConsensusBand::Low) +
                   1.6 * percent(ConsensusBand::VeryHigh) + 0.8 * percent(ConsensusBand::High));
    f.gri = Figure{gri, {}};
    const long shown = std::lround(gri);
    f.griZone = shown <= 20   ? AgpGriZone::A
                : shown <= 40 ? AgpGriZone::B
                : shown <= 60 ? AgpGriZone::C
                : shown <= 80 ? AgpGriZone::D
                              : AgpGriZone::E;
  }

  // Without readings `profile` stays empty rather than 96 empty bins.
  if (n > 0)
    computeProfile(merged, f);

  // Readings are sorted by real time and lie inside the period, so one forward pass hands each
  // reading to the day whose midnights bound it. A 23-hour day gets lengthMinutes 1380.
  f.dailyProfiles.resize(std::size_t(f.days));
  auto next = merged.cbegin();
  for (int day = 0; day < f.days; ++day) {
    AgpDay& d = f.dailyProfiles[std::size_t(day)];
    d.date = f.first.addDays(day);
    const qint64 from = clock.midnight(day);
    const qint64 to = clock.midnight(day + 1);
    d.lengthMinutes = int((to - from) / 60);
    for (; next != merged.cend() && next->real < to; ++next)
      d.points.push_back({int((next->real - from) / 60), next->mgdl});
  }

  computeTargets(f);
  return f;
}

} // namespace vermilo
