// Readings of another program's file made into the diary's rows: recognised, converted to mg/dl,
// given a time of day, checked against the editor's bounds and against what the diary already
// has, and stored in one go.
#pragma once

#include "data/progress.h"
#include "import/diary_csv.h"
#include "import/formats/glucose_formats.h"
#include "import/meters/meter_driver.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <optional>

namespace vermilo {

class Connection;

// mmol/l to mg/dl: one factor for every file, rounded half up, so that a reading imported
// from two programs' files is the same number twice and found as a duplicate.
inline constexpr double kMgDlPerMmolL = 18.016;
int mgDlFromMmolL(double mmol);

// The time of day a person would give a reading from its meal marker and hour:
//   fasting                      -> 0 "Na czczo", at any hour
//   before a meal  04:00–10:59   -> 0 "Na czczo" (before breakfast)
//                  11:00–15:59   -> 2 "Przed obiadem"
//                  16:00–21:59   -> 4 "Przed kolacją"
//                  22:00–03:59   -> 6 "Noc"
//   after a meal   05:00–11:59   -> 1 "Po śniadaniu"
//                  12:00–16:59   -> 3 "Po obiedzie"
//                  17:00–22:59   -> 5 "Po kolacji"
//                  23:00–04:59   -> 6 "Noc"
//   no marker                    -> 7, no time of day
int timeOfDayFor(MealMarker marker, const QTime& time);

// A file is read whole; a larger one is refused before it is read.
inline constexpr qint64 kLargestGlucoseFile = 200LL * 1024 * 1024;
// How much of a file's beginning tells its kind.
inline constexpr qint64 kGlucoseFileHead = 64 * 1024;

struct GlucoseImportOptions {
  GlucoseReadOptions read;
  bool sensorHistory = false; // store a sensor's own history too
};

// What a meter said of itself when it was read.
struct MeterFacts {
  QString name;
  QString serial;
  // Its own clock, wall time held as UTC; none when it was never set.
  std::optional<QDateTime> clock;
};

struct GlucoseImportPlan {
  // The rows to add (sorted by day and hour), the lines skipped and why; `fileError` when
  // the file is unreadable or of no kind that is read.
  CsvImportPlan rows;
  const GlucoseFormat* format = nullptr;
  // Of readings downloaded from a meter (then `format` is null).
  std::optional<MeterFacts> meter;
  // Whether the readings can hold a sensor's history (the switch in the preview).
  bool canHoldSensorHistory = false;
  GlucoseUnit unit = GlucoseUnit::MgDl;
  bool unitOpen = false;
  // Nothing tells the unit and none was chosen: no row is planned until one is.
  bool unitUndecided = false;
  qsizetype undecidedReadings = 0; // the readings that wait for it
  std::optional<DateOrder> dateOrder;
  bool dateOrderOpen = false;
  // Readings of a sensor's history the file has that the diary does not: added with the
  // switch on (then they are among `rows`), left out without it.
  qsizetype sensorReadings = 0;
  // Rows that hold no reading, counted by kind, and what the person should know of the file.
  QList<PassedOver> passedOver;
  QStringList notices;
  // Lines of a UTF-8 file with bytes that are no UTF-8 (see GlucoseReadout).
  QList<int> replacedLines;
  qsizetype replacedLineCount = 0;
};

// What the preview and the command say of a plan's lines with bytes that are no UTF-8; empty
// when there are none.
QString replacedCharactersNotice(const GlucoseImportPlan& plan);

// The message for a file of no kind that is read: it names the kinds.
QString unrecognisedGlucoseFileMessage();

// Plans the import of `content` against the diary `diary` (a connection of the calling
// thread): every reading the file gives, converted, with its time of day, and not already in
// the diary or earlier in the file (the same day, minute and mg/dl value). A reading outside
// the editor's bounds (a result from 1 to 5499 mg/dl, a date from 1900 to the day after
// `today`, 0–999 units of insulin) is skipped with its reason, and so is a value under 20
// mg/dl whose unit was only guessed from the values. A reader's skipped lines keep theirs.
GlucoseImportPlan planGlucoseImport(const QByteArray& content, const GlucoseImportOptions& options,
                                    const QSqlDatabase& diary, const QDate& today);
// The same for what a reader of `format` made of a file.
GlucoseImportPlan planGlucoseReadout(const GlucoseFormat& format, GlucoseReadout readout,
                                     const GlucoseImportOptions& options, const QSqlDatabase& diary,
                                     const QDate& today);
// The same for a file: refused when missing, unreadable or larger than kLargestGlucoseFile, and
// with a message when it cannot be read in the memory there is (never a crash).
GlucoseImportPlan planGlucoseImportFile(const QString& path, const GlucoseImportOptions& options,
                                        const QSqlDatabase& diary, const QDate& today);
// The same for what was downloaded from a meter.
GlucoseImportPlan planMeterDownload(MeterDownload download, const GlucoseImportOptions& options,
                                    const QSqlDatabase& diary, const QDate& today);

// How far a meter's clock is ahead of this computer's (`now`, local time), in whole minutes;
// negative when it is behind. Both are wall-clock times: no time zone comes between them.
qint64 meterClockMinutesAhead(const QDateTime& meterClock, const QDateTime& now);
// A difference above this many minutes is worth a warning: the readings' times are off too.
inline constexpr int kMeterClockWarningMinutes = 5;
// "2026-12-17 08:15 (+3 min od zegara komputera)" or "nieustawiony".
QString meterClockText(const std::optional<QDateTime>& meterClock, const QDateTime& now);

// Reads the file at `path` whole into `content`. Refuses it with a message in `error` when it
// is missing, a folder, unreadable, larger than kLargestGlucoseFile or more than the memory there
// is. `progress` hears of every block read; when it says stop, `error` is left empty. Returns
// whether the whole file was read.
bool readGlucoseFile(const QString& path, QByteArray* content, QString* error,
                     const Progress& progress = {});
// Plans what readGlucoseFile() read, with the kind `format` (recognised when null), as
// planGlucoseImportFile() does: a preview plans the same bytes again with other choices and never
// opens the file again, which may have been moved, changed or removed meanwhile. `progress`
// hears how far the reading of the bytes has come; when it says stop, the plan is
// `rows.stopped` and holds nothing else.
GlucoseImportPlan planGlucoseContent(const QByteArray& content, const GlucoseFormat* format,
                                     const GlucoseImportOptions& options,
                                     const QSqlDatabase& diary, const QDate& today,
                                     const Progress& progress = {});

// The same with the kind of file given rather than recognised.
GlucoseImportPlan planGlucoseImportFile(const QString& path, const GlucoseFormat& format,
                                        const GlucoseImportOptions& options,
                                        const QSqlDatabase& diary, const QDate& today);

// The date order as the preview names it: "dzień-miesiąc" or "miesiąc-dzień".
QString dateOrderName(DateOrder order);

} // namespace vermilo
