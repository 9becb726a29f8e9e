// A read-only connection to the diary file for a thread other than the diary's own: a connection
// belongs to the thread that made it, so work on a thread of its own makes one, reads through it
// and lets it go.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace vermilo {

// Calls `use` with a read-only connection to the diary file `diaryPath`, made on the calling
// thread and removed when `use` returns. Returns why the file cannot be opened (then `use` is
// not called), or an empty text.
QString readDiaryOnThisThread(const QString& diaryPath,
                              const std::function<void(const QSqlDatabase&)>& use);

} // namespace vermilo
