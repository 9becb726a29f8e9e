// Whether a file is a diary this program made and can safely open: its encoding, its tables and
// index, its pages, its settings row and its measurements.
#pragma once

#include <QString>

struct sqlite3;

namespace vermilo {

// How the pages are checked: the full check also compares every index with its table.
enum class PageCheck { Full, Quick };

// Why the database on `db` is no diary this program can use, or an empty text when it is one.
// It only reads: the tables, the index and the settings row must be those a build of this
// program wrote (no trigger, no view, nothing else), the text UTF-8, the pages whole, and every
// measurement one the program could have stored. A trigger or view is reported, never run.
QString diaryProblem(sqlite3* db, PageCheck pages = PageCheck::Full);

// The same for a file, opened read-only; a file that cannot be opened says why. Only a regular
// file is opened (a FIFO or a folder is refused without waiting), never one in the write-ahead
// mode, so that the check leaves no file beside it. A lock held by another program is waited
// for up to ten seconds, and then the check says diaryBusyProblem().
QString diaryFileProblem(const QString& path, PageCheck pages = PageCheck::Full);

// How long a reader of the diary beside the program (a check, the import) waits for another
// program's write to end before it says the diary is busy.
constexpr int kDiaryLockWaitMs = 10'000;

// The reason a check gives when another program held the diary locked all the while: the
// diary may be sound, and must not be treated as damaged.
QString diaryBusyProblem();

} // namespace vermilo
