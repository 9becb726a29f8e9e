// vermilo-import: the import of another program's file from the command line, for people who
// fetch their files with a script.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

namespace vermilo {

// Exit statuses.
inline constexpr int kImportDone = 0;
inline constexpr int kImportFileRefused = 2;   // unreadable or unrecognised file, bad arguments
inline constexpr int kImportDiaryRefused = 3;  // the diary cannot be read or written; nothing stored

// Runs `vermilo-import [--diary PATH] [--sensor-history] [--unit mg/dL|mmol/L]
// [--date-order dmy|mdy] [--commit] [--] FILE` (`arguments` without the program's name). Without
// --commit it prints what the file would add and stores nothing. A file whose values fit both
// units needs --unit. `defaultDiary` is the diary
// used without --diary. Returns the exit status.
int runGlucoseImportCommand(const QStringList& arguments, const QString& defaultDiary,
                            const QDate& today, QTextStream& out, QTextStream& err);

} // namespace vermilo
