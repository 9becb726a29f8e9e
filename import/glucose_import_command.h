// vermilo-import: the import of another program's file from the command line, for people who
// fetch their files with a script.
#pragma once

#include "import/meters/found_meters.h"
#include "import/meters/meter_driver.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace vermilo {

// Exit statuses.
inline constexpr int kImportDone = 0;
inline constexpr int kImportFileRefused = 2;  // unreadable or unrecognised file, bad arguments
inline constexpr int kImportDiaryRefused = 3; // the diary cannot be read or written; nothing stored
inline constexpr int kImportMeterFailed = 4;  // the meter fell silent or the transfer broke off

// What a download from the command line is given; tests shorten the waits and fix the clock.
struct MeterCommandSetup {
  MeterWaits waits;
  std::function<QDateTime()> now;                // this computer's clock; unset: the real one
  std::function<QList<FoundMeter>()> findMeters; // unset: the meters plugged in here
};

// Runs `vermilo-import [--diary PATH] [--sensor-history] [--unit mg/dL|mmol/L]
// [--date-order dmy|mdy] [--commit] [--] FILE`, `vermilo-import --meter KIND --device PATH
// [--diary PATH] [--sensor-history] [--commit]` or `vermilo-import --list-meters` (`arguments`
// without the program's name). Without --commit it prints what the file or the meter would add
// and stores nothing. A file whose values fit both units needs --unit. `defaultDiary` is the
// diary used without --diary. Returns the exit status.
int runGlucoseImportCommand(const QStringList& arguments, const QString& defaultDiary,
                            const QDate& today, QTextStream& out, QTextStream& err,
                            const MeterCommandSetup& setup = {});

} // namespace vermilo
