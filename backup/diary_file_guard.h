// Whether a file chosen in a save dialog is one the diary lives in, which must never be written.
#pragma once

#include <QString>

namespace vermilo {

// True when writing `target` would overwrite the diary `diaryPath`, one of its engine files
// ("-journal", "-wal", "-shm") or anything in the folder of copies `copiesFolder`. The target
// counts as such by its place (links followed, ".." and linked folders resolved, also for a
// file that does not exist yet) and by its identity on the disk (a hard link to one of those
// files elsewhere).
bool isDiaryFile(const QString& diaryPath, const QString& copiesFolder, const QString& target);

// What a person is told when the chosen file is refused.
QString diaryFileRefusal(const QString& target);

} // namespace vermilo
