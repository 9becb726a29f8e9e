// The figures a doctor reads from a period of fingerstick readings: how many and how often, the
// mean and its variability, the glucose management indicator, the share of readings in the
// consensus bands and in the user's own norm, the times of day, the lows; and the daily profile,
// the readings by hour of the day as a median and two percentile bands.
//
// Every figure is about readings, never about time: a meter reading is a moment, not a span.
#pragma once

#include "analysis/level_distribution.h"
#include "data/settings_record.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vermilo {

struct ResultRow;
struct ResultsSnapshot;

// A figure that may be missing; then `why` says, in the user's words, what it lacks.
struct Figure {
  std::optional<double> value;
  QString why;
  bool shown() const { return value.has_value(); }
};

// The consensus bands of readings, in mg/dl: < 54, 54–69, 70–180, 181–250, > 250.
enum class ConsensusBand { VeryLow, Low, InRange, High, VeryHigh };
constexpr int kConsensusBandCount = 5;
ConsensusBand consensusBandOf(int mgdl);
// "< 54 mg/dl (< 3,0 mmol/l)" and the like: the bands' customary names in both units.
QString consensusBandText(ConsensusBand band, QChar decimalSeparator);

struct BandShare {
  int count = 0;
  double percent = 0; // of all readings; 0 without readings
};

struct TimeOfDayFigures {
  int code = 0; // the time-of-day code 0..7
  int count = 0;
  double mean = 0;
  int lowest = 0;
  int highest = 0;
};

// The fewest readings a figure needs to mean anything.
constexpr int kMinReadingsForVariability = 10; // SD and CV
constexpr int kMinReadingsForGmi = 10;
constexpr int kMinDaysForGmi = 14; // from the first reading's day to the last's

struct PeriodStatistics {
  int readings = 0;
  QDate first;
  QDate last;
  int spanDays = 0; // calendar days from the first reading to the last, both counted
  int daysWithReadings = 0;
  Figure readingsPerDay; // readings / spanDays
  Figure mean;           // mg/dl
  Figure sd;             // sample standard deviation, mg/dl
  Figure cv;             // %
  Figure gmi;            // %: 3.31 + 0.02392 × mean
  std::array<BandShare, kConsensusBandCount> consensus{};
  // The user's own thresholds, counted as the list colours its rows.
  LevelCounts levels;
  std::vector<TimeOfDayFigures> timesOfDay; // codes that have readings, in code order
  int below54 = 0;
  int below70 = 0;
  QList<QDate> daysBelow54;
  QList<QDate> daysBelow70;
};

// Whether a row is a sensor's reading (its history or a scan) rather than a fingerstick or a
// typed result.
bool isSensorReading(const ResultRow& row);
bool hasSensorReadings(const ResultsSnapshot& snapshot);
// The snapshot without a sensor's readings.
ResultsSnapshot fingerstickReadings(const ResultsSnapshot& snapshot);

// The statistics of the readings of a search: the rows that hold a result, a sensor's readings
// left out (they are counted as time, by the sensor's own figures).
PeriodStatistics periodStatistics(const ResultsSnapshot& snapshot, const SettingsRecord& ust);

// The p-th quantile (0..1) of sorted values by linear interpolation between closest ranks
// (the "type 7" of R and NumPy). `sorted` must not be empty.
double quantile(const std::vector<int>& sorted, double p);

// Readings of one hour of the day, reduced to their percentiles.
struct ProfileHour {
  int hour = 0; // 0..23, from the reading's hour text
  int count = 0;
  double p5 = 0;
  double p25 = 0;
  double median = 0;
  double p75 = 0;
  double p95 = 0;
};

// An hour with fewer readings than this has no band worth drawing and is left out.
constexpr int kMinReadingsPerProfileHour = 5;

// The hours of the day that have enough readings, in hour order; a sensor's readings left out.
std::vector<ProfileHour> dailyProfile(const ResultsSnapshot& snapshot);

// mg/dl to mmol/l as the editor converts (divided by 18.1).
double toMmolValue(double mgdl);

} // namespace vermilo
