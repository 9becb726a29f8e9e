// The ambulatory glucose profile's figures from a sensor's readings, counted as time: the
// sensor's active time, the time in five bands, mean, SD, CV, GMI and GRI, the profile by time
// of day, the daily profiles and the consensus targets of a chosen group.
//
// Sources (published formulas only): Battelino et al., Diabetes Care 2019;42:1593 (bands and
// targets); Danne et al., Diabetes Care 2017;40:1631 (the profile, CV); Bergenstal et al.,
// Diabetes Care 2018;41:2275 (GMI); Klonoff et al., J Diabetes Sci Technol 2023 (GRI).
//
// How the readings are counted:
// - The period runs from local midnight of its first day to local midnight after its last day,
//   in the time zone the caller passes. A day when the clock changes has 23 or 25 real hours and
//   counts them.
// - History and scans are merged in time order. A scan and a history reading of the same minute
//   are one reading: the scan. Fingersticks never come here.
// - The cadence is the median interval between consecutive history readings of the period,
//   snapped to 1, 5 or 15 minutes; without history readings it is 5.
// - Sensor active: the cadence's slots of the period (counted from its first midnight, over its
//   real length) that hold at least one reading, out of all its slots. Below 70 % the data are
//   not enough, and the figures say so.
// - Time in bands: each reading counts for the real time until the next one when that is at most
//   twice the cadence. Before a longer gap it counts for one cadence, and the rest of the gap for
//   nothing, so that a reading between two gaps weighs as much as any other. The last reading
//   counts for one cadence at most, and never past the period's end. The shares are of the time
//   counted.
// - Mean, SD (of a sample) and CV are over the readings, not weighted by time.
// - The repeated hour of an autumn night: the diary keeps the wall clock only, so a reading of
//   that hour could belong to either pass. Readings are taken in wall-clock order; one that
//   comes less than half a cadence after the last reading given to the first pass is the
//   repetition of it, in the second pass; the others belong to the first pass. A sensor that
//   ran through the night so fills both hours. A wall time that the spring change skips is
//   read with the offset before the change, an hour later in real time.
//
// The profile by time of day: 96 bins of 15 minutes. A bin's percentiles are of the readings of
// every day within 30 minutes of its middle (a window of 60 minutes, wrapping at midnight), by
// the wall clock, as a person's day runs; a bin with fewer than 5 readings has none. Then each
// percentile is smoothed once by the mean of the bin and its two neighbours (those that have
// percentiles), again wrapping at midnight.
#pragma once

#include "analysis/doctor_stats.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <array>
#include <vector>

namespace vermilo {

enum class SensorReadingKind : quint8 { History, Scan };

// One sensor reading as the diary keeps it: the wall clock's date and minute, and mg/dl (readings
// from mmol/l files have been converted to whole mg/dl by the import).
struct SensorReading {
  QDate date;
  int minute = 0; // 0..1439 after local midnight, by the wall clock
  int mgdl = 0;
  SensorReadingKind kind = SensorReadingKind::History;
};

// Whose targets apply. The pregnancy group (type 1 diabetes) has its own range, 63–140 mg/dl.
enum class AgpGroup { Standard, OlderOrHighRisk, Pregnancy };

// The band of a reading for a group: < 54, 54–69, 70–180, 181–250, > 250 mg/dl; for pregnancy
// < 54, 54–62, 63–140, 141–250, > 250 mg/dl.
ConsensusBand agpBandOf(int mgdl, AgpGroup group);

constexpr int kAgpDefaultDays = 14;
constexpr int kAgpMaxDays = 3660; // a period is taken as 1 to 3660 days
constexpr int kAgpProfileBins = 96;
constexpr int kAgpProfileBinMinutes = 15;
constexpr int kMinReadingsPerAgpBin = 5;
// Readings received per 100 expected below which the data are not enough.
constexpr int kMinSensorActivePercent = 70;

struct AgpOptions {
  QDate last;                 // the period's last day; invalid: the day of the newest reading
  int days = kAgpDefaultDays; // the period's length in calendar days, `last` included
  AgpGroup group = AgpGroup::Standard;
};

// The time in one band.
struct AgpBandTime {
  qint64 seconds = 0;
  double percent = 0; // of the time counted, unrounded
  int tenths = 0;     // the share shown, in tenths of a percent; the five add up to 1000
  double shown() const { return tenths / 10.0; }
};

// One bin of the profile by time of day; without readings enough, `count` is below
// kMinReadingsPerAgpBin and the percentiles are 0.
struct AgpProfileBin {
  int minute = 0; // the bin's start by the wall clock: 0, 15, ..., 1425
  int count = 0;  // readings in its window
  double p5 = 0;
  double p25 = 0;
  double median = 0;
  double p75 = 0;
  double p95 = 0;
  bool shown() const { return count >= kMinReadingsPerAgpBin; }
};

struct AgpPoint {
  int minute = 0; // real minutes since the day's local midnight: up to 1379, 1439 or 1499
  int mgdl = 0;
};

// One day's panel: its readings in real time order.
struct AgpDay {
  QDate date;
  int lengthMinutes = 1440; // real: 1380, 1440 or 1500 when the clock changes
  std::vector<AgpPoint> points;
  double hours() const { return lengthMinutes / 60.0; }
};

enum class AgpGriZone { A, B, C, D, E };

enum class AgpTargetFigure { InRange, Below70, Below54, Above180, Above250, Cv, SensorActive };

// A figure beside its consensus target. For the pregnancy group the range is 63–140, so Below70
// is the time below 63 and Above180 the time above 140; `name` says it.
struct AgpTarget {
  AgpTargetFigure figure;
  QString name;   // "Czas w zakresie 70–180 mg/dl" and the like
  double value;   // %, as shown (to 0.1)
  QString target; // "powyżej 70 %", "poniżej 4 %", "najwyżej 36 %", "co najmniej 70 %"
  bool met;
};

struct AgpFigures {
  QDate first; // the period, both days included
  QDate last;
  int days = 0;
  AgpGroup group = AgpGroup::Standard;
  qint64 periodSeconds = 0; // the period's real length

  int readings = 0;         // after merging, within the period
  int scansOverHistory = 0; // history readings a scan of the same minute replaced
  int cadenceMinutes = 5;   // 1, 5 or 15
  int expectedReadings = 0; // slots of the cadence in the period
  int receivedReadings = 0; // slots holding at least one reading
  double sensorActive = 0;  // %, received / expected, at most 100
  bool enoughData = false;  // sensor active for at least 70 % of the period
  QString dataNote;         // the Polish sentence saying why the figures are not enough

  qint64 countedSeconds = 0;                            // the time the bands share
  std::array<AgpBandTime, kConsensusBandCount> bands{}; // the group's bands, by ConsensusBand

  Figure mean;       // mg/dl
  Figure sd;         // mg/dl
  Figure cv;         // %, target at most 36
  Figure gmiPercent; // 3.31 + 0.02392 × mean
  Figure gmiMmolMol; // 12.71 + 4.70587 × mean
  // 3.0 × very low + 2.4 × low + 1.6 × very high + 0.8 × high, in percent of time by the
  // standard bands whatever the group, at most 100; its zone by the whole number shown:
  // A 0–20, B 21–40, C 41–60, D 61–80, E 81–100.
  Figure gri;
  AgpGriZone griZone = AgpGriZone::A;

  std::vector<AgpProfileBin> profile; // kAgpProfileBins bins, when there are readings
  std::vector<AgpDay> dailyProfiles;  // every day of the period, oldest first
  std::vector<AgpTarget> targets;     // the group's, in the order of AgpTargetFigure
};

// The figures of the period `options` names, from readings in any order; readings outside the
// period, and those with an invalid date or a minute outside 0..1439, are left out.
AgpFigures agpFigures(const std::vector<SensorReading>& readings, const AgpOptions& options,
                      const QTimeZone& zone);

// The GRI zone's letter, "A" to "E".
QString agpGriZoneText(AgpGriZone zone);

} // namespace vermilo
