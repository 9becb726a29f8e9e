// The About window's lines on the database engine and the platform, read from the running system.
#pragma once

#include <QString>

namespace vermilo {

// "RDBS: SQLite 3.40.1": the engine the program runs on, as loaded.
QString engineLine();
// "Platforma Linux: Debian GNU/Linux 12 (bookworm)".
QString platformLine();

} // namespace vermilo
