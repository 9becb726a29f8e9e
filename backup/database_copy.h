// A consistent copy of the open diary, taken by the engine while the diary stays in use.
#pragma once

#include <QString>

struct sqlite3;

namespace vermilo {

class Connection;

// The engine's own handle of an open connection, for its backup; null when it is closed.
sqlite3* engineHandle(const Connection& connection);

// Copies every page of `source` into `target` in one step, so that the target is written in one
// transaction and reads one committed state of the source; a busy source is tried again for
// about ten seconds. Returns an empty text when done, else why not.
QString copyAllPages(sqlite3* target, sqlite3* source);

// Writes a complete copy of the diary behind `connection` (which must be open) to
// `targetPath` as a new file readable by its owner alone, replacing a regular file of that name.
// A link or anything else under that name or its "-journal" is refused and left as it is. The
// engine copies one committed state even while another connection writes, so the copy is never
// half old, half new. Returns false with why in `error` when it fails; a file made for the copy
// is then removed again.
bool backupDatabase(const Connection& connection, const QString& targetPath,
                    QString* error = nullptr);

} // namespace vermilo
