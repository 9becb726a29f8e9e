// Diary files as this program never writes them, made past the code under test: objects of
// another program, another text encoding, rows no start can read, damaged bytes.
#pragma once

#include <QString>

namespace vermilo::test {

// Changes the diary file at `path` in place, as `recipe` says:
//   "utf-16"     the same tables and rows, the text stored as UTF-16;
//   "torn"       every page after the first overwritten with noise;
//   "truncated"  cut off after its third page;
//   "garbage"    bytes that are no database at all;
//   "empty"      no bytes at all;
//   otherwise    SQL statements, run in one connection with the tables' checks off, as another
//                tool could write them.
void craftDiary(const QString& path, const QString& recipe);

// The measurements table as builds wrote it before each reading kept its source; `oldest` the
// very first form, without the check of the result and with the first check of the date.
QString measurementsBeforeSources(bool oldest = false);
// Makes the diary at `path` one of that age (its rows are lost; the other tables stay).
void makeDiaryBeforeSources(const QString& path, bool oldest = false);

} // namespace vermilo::test
