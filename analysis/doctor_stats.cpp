/*
 * Computes the doctor's figures from a results snapshot. periodStatistics drops a sensor's rows
 * when there are any, then makes one pass over the rows holding a result to gather the sum, band
 * counts, dates, lows and running figures per time of day, and derives readings per day, mean, SD,
 * CV and GMI afterwards, each one a Figure with a reason when there are too few readings or days.
 * dailyProfile groups fingerstick results by the hour of their hour text, sorts each hour and
 * reduces it with quantile.
 */
#include "analysis/doctor_stats.h"

#include "data/polish_plural.h"
#include "data/results_snapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vermilo {

// The limits fall as 53 → VeryLow, 54 and 69 → Low, 70 and 180 → InRange, 181 and 250 → High, 251
// → VeryHigh.
ConsensusBand consensusBandOf(int mgdl) {
  if (mgdl < 54)
    return ConsensusBand::VeryLow;
  if (mgdl < 70)
    return ConsensusBand::Low;
  if (mgdl <= 180)
    return ConsensusBand::InRange;
  if (mgdl <= 250)
    return ConsensusBand::High;
  return ConsensusBand::VeryHigh;
}

QString consensusBandText(ConsensusBand band, QChar decimalSeparator) {
  // The mmol/l limits are the customary round names of the bands, not conversions of their
  // mg/dl limits.
  QString text;
  switch (band) {
  case ConsensusBand::VeryLow:
    text = QStringLiteral("< 54 mg/dl (< 3.0 mmol/l)");
    break;
  case ConsensusBand::Low:
    text = QStringLiteral("54–69 mg/dl (3.0–3.8 mmol/l)");
    break;
  case ConsensusBand::InRange:
    text = QStringLiteral("70–180 mg/dl (3.9–10.0 mmol/l)");
    break;
  case ConsensusBand::High:
    text = QStringLiteral("181–250 mg/dl (10.1–13.9 mmol/l)");
    break;
  case ConsensusBand::VeryHigh:
    text = QStringLiteral("> 250 mg/dl (> 13.9 mmol/l)");
    break;
  }
  // The labels' only dots are decimal points, so with ',' the first label becomes "< 54 mg/dl (<
  // 3,0 mmol/l)".
  return text.replace(QLatin1Char('.'), decimalSeparator);
}

// For example 180 mg/dl gives 180 / 18.1 ≈ 9.94 mmol/l.
double toMmolValue(double mgdl) { return mgdl / 18.1; }

double quantile(const std::vector<int>& sorted, double p) {
  const double h = (double(sorted.size()) - 1) * p;
  const auto below = std::size_t(std::floor(h));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  // For {1, 2, 3, 4, 5} and p = 0.9: h = 3.6, below = 3, above = 4, so 4 + 0.6 × (5 − 4) = 4.6; a
  // single value gives above = below and returns that value.
  return sorted[below] + (h - double(below)) * (sorted[above] - sorted[below]);
}

namespace {

Figure missing(QString why) { return Figure{std::nullopt, std::move(why)}; }

QString tooFewReadings(int needed) {
  return QStringLiteral("Za mało odczytów: potrzeba co najmniej %1.").arg(needed);
}

} // namespace

bool isSensorReading(const ResultRow& row) {
  return row.source == ReadingSource::SensorScan || row.source == ReadingSource::SensorHistory;
}

bool hasSensorReadings(const ResultsSnapshot& snapshot) {
  return std::any_of(snapshot.rows.begin(), snapshot.rows.end(), isSensorReading);
}

// Rows and rowGroup are rebuilt in step; a group entry is kept only for indexes rowGroup has.
ResultsSnapshot fingerstickReadings(const ResultsSnapshot& snapshot) {
  ResultsSnapshot kept = snapshot;
  kept.rows.clear();
  kept.rowGroup.clear();
  for (qsizetype i = 0; i < snapshot.rows.size(); ++i)
    if (!isSensorReading(snapshot.rows[i])) {
      kept.rows.append(snapshot.rows[i]);
      if (std::size_t(i) < snapshot.rowGroup.size())
        kept.rowGroup.push_back(snapshot.rowGroup[std::size_t(i)]);
    }
  return kept;
}

PeriodStatistics periodStatistics(const ResultsSnapshot& all, const SettingsRecord& ust) {
  // A sensor's readings are counted as time on a page of their own, never among these.
  std::optional<ResultsSnapshot> fingersticks;
  // The copy is made only when there are sensor rows; otherwise the snapshot passed in is read
  // directly.
  if (hasSensorReadings(all))
    fingersticks = fingerstickReadings(all);
  const ResultsSnapshot& snapshot = fingersticks ? *fingersticks : all;
  PeriodStatistics stats;
  // The user's own levels are counted on the same filtered rows as everything else.
  stats.levels = countLevels(snapshot, ust);

  struct Running {
    int count = 0;
    qint64 sum = 0;
    int lowest = 0;
    int highest = 0;
  };
  std::map<int, Running> byTimeOfDay;
  std::set<QDate> days;
  std::set<QDate> lowDays54;
  std::set<QDate> lowDays70;
  qint64 sum = 0;
  std::vector<int> values;
  values.reserve(std::size_t(snapshot.rows.size()));

  for (const ResultRow& row : snapshot.rows) {
    if (!row.result)
      continue;
    const int value = *row.result;
    values.push_back(value);
    sum += value;
    ++stats.consensus[std::size_t(consensusBandOf(value))].count;
    // A row without a valid date still counts as a reading and in its band, but not among the days
    // or in the span.
    if (row.date.isValid()) {
      days.insert(row.date);
      if (!stats.first.isValid() || row.date < stats.first)
        stats.first = row.date;
      if (!stats.last.isValid() || row.date > stats.last)
        stats.last = row.date;
    }
    if (value < 54) {
      ++stats.below54;
      lowDays54.insert(row.date);
    }
    if (value < 70) {
      ++stats.below70;
      lowDays70.insert(row.date);
    }
    if (row.timeOfDay) {
      Running& r = byTimeOfDay[*row.timeOfDay];
      // count == 0 lets a time of day's first reading set both its lowest and highest.
      if (r.count == 0 || value < r.lowest)
        r.lowest = value;
      if (r.count == 0 || value > r.highest)
        r.highest = value;
      ++r.count;
      r.sum += value;
    }
  }

  const int n = int(values.size());
  stats.readings = n;
  stats.daysWithReadings = int(days.size());
  // The sets give each date once, in ascending order.
  stats.daysBelow54 = QList<QDate>(lowDays54.begin(), lowDays54.end());
  stats.daysBelow70 = QList<QDate>(lowDays70.begin(), lowDays70.end());
  for (const auto& [code, r] : byTimeOfDay)
    stats.timesOfDay.push_back({code, r.count, double(r.sum) / r.count, r.lowest, r.highest});
  for (BandShare& share : stats.consensus)
    share.percent = n > 0 ? 100.0 * share.count / n : 0.0;

  // With no readings every derived figure carries the same reason, and spanDays stays 0 without
  // being divided by.
  if (n == 0) {
    const QString none = QStringLiteral("Brak odczytów w wybranym okresie.");
    stats.readingsPerDay = stats.mean = stats.sd = stats.cv = stats.gmi = missing(none);
    return stats;
  }

  // Both ends are counted: first reading on the 1st, last on the 14th gives 13 + 1 = 14 days, just
  // enough for GMI.
  stats.spanDays = int(stats.first.daysTo(stats.last)) + 1;
  stats.readingsPerDay = Figure{double(n) / stats.spanDays, {}};
  const double mean = double(sum) / n;
  stats.mean = Figure{mean, {}};

  if (n < kMinReadingsForVariability) {
    stats.sd = stats.cv = missing(tooFewReadings(kMinReadingsForVariability));
  } else {
    double squares = 0;
    for (int value : values)
      squares += (value - mean) * (value - mean);
    // The sample deviation divides by n − 1, which the minimum of 10 readings keeps above zero.
    const double sd = std::sqrt(squares / (n - 1));
    stats.sd = Figure{sd, {}};
    stats.cv = Figure{100.0 * sd / mean, {}};
  }

  if (n < kMinReadingsForGmi)
    stats.gmi = missing(tooFewReadings(kMinReadingsForGmi));
  else if (stats.spanDays < kMinDaysForGmi)
    stats.gmi = missing(QStringLiteral("Za krótki okres: potrzeba odczytów z co najmniej %1.")
                            .arg(countedNoun(kMinDaysForGmi, nouns::kDaysOf)));
  else
    stats.gmi = Figure{3.31 + 0.02392 * mean, {}};
  return stats;
}

std::vector<ProfileHour> dailyProfile(const ResultsSnapshot& snapshot) {
  std::array<std::vector<int>, 24> byHour;
  for (const ResultRow& row : snapshot.rows) {
    if (!row.result || isSensorReading(row))
      continue;
    // Rows whose hour text is null are left out; each remaining reading goes to the hour 0..23 of
    // that time.
    if (!row.hour.isNull())
      byHour[std::size_t(row.hour.hour())].push_back(*row.result);
  }
  std::vector<ProfileHour> profile;
  for (int hour = 0; hour < 24; ++hour) {
    std::vector<int>& values = byHour[std::size_t(hour)];
    if (int(values.size()) < kMinReadingsPerProfileHour)
      continue;
    // quantile reads by rank, so each hour is sorted first; hours below kMinReadingsPerProfileHour
    // never reach it.
    std::sort(values.begin(), values.end());
    profile.push_back({hour, int(values.size()), quantile(values, 0.05), quantile(values, 0.25),
                       quantile(values, 0.5), quantile(values, 0.75), quantile(values, 0.95)});
  }
  return profile;
}

} // namespace vermilo
