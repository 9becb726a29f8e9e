// The whole diary as a CSV file, and the check and storing of such a file read back.
#pragma once

#include "data/bulk_rows.h"
#include "data/diary_terms.h"
#include "data/progress.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <unordered_set>
#include <vector>

class QIODevice;

namespace vermilo {

class Connection;

// A larger file is refused before it is read: twenty years of a diary take about 3 MB.
inline constexpr qint64 kLargestDiaryCsv = 200LL * 1024 * 1024;
// A line above this many units of insulin is a typing slip, as in the dose table.
inline constexpr double kMostInsulinUnits = kMaxInsulinUnits;
// Of each kind of skipped line, the plan keeps the reasons of the first so many; it counts all.
inline constexpr int kListedCsvNotes = 10000;

// A line of the file that is not stored, and why. `line` counts from 1 (the header).
struct CsvLineNote {
  int line = 0;
  QString reason;
};

// What a file would add, checked in full against itself and against the diary.
struct CsvImportPlan {
  QString fileError;    // the file as a whole cannot be read; nothing else is filled
  bool stopped = false; // the person stopped the check; nothing else is filled
  CsvRows rows;
  QList<int> rowLines; // the line of each row in `rows`
  // The first kListedCsvNotes of each kind, in line order, and how many there are in all.
  QList<CsvLineNote> duplicates;
  QList<CsvLineNote> badLines;
  qsizetype duplicateCount = 0;
  qsizetype badLineCount = 0;
};

// The header line: the field names of Dane.
QString diaryCsvHeader();

// Writes every row of Dane, in id order, as UTF-8 CSV (RFC 4180: CRLF, quotes doubled, fields
// with a comma, quote or line break quoted); dates ISO, reals with a decimal point.
// Returns false with `error` when the diary cannot be read or the device takes no more.
bool writeDiaryCsv(const Connection& connection, QIODevice& device, QString* error);
// The same into a file, replaced only once the whole file is written.
bool exportDiaryCsv(const Connection& connection, const QString& path, QString* error);

// Why a file cannot be imported before anything of it is read (missing, or too large); empty
// when it may be read.
QString diaryCsvFileRefusal(const QString& path);

// Checks a file as a stream: its encoding and header, every line against the editor's bounds
// (a date from 1900 to the day after `today`, an hour HH:mm, a result 0–5499, Wynik_mol that
// agrees with Wynik, a dose 0–kMostInsulinUnits, no control characters in the description
// but line breaks and tabs), then each date and time of day against the diary (`diary`, a
// connection of the calling thread) and the lines above it. A result without a time of day (7)
// repeats another only with the same day, hour and value. An empty description is read as an
// empty text, an empty Wynik_mol as the editor computes it. `progress` hears of every block
// read, as per mille of `size`; when it says stop, the plan is `stopped` and holds nothing.
CsvImportPlan checkDiaryCsv(QIODevice& source, qint64 size, const QSqlDatabase& diary,
                            const QDate& today, const Progress& progress = {},
                            qint64 blockSize = 1 << 20);
// The same for a whole text in memory, checked against the diary of `connection`.
CsvImportPlan checkDiaryCsv(const QByteArray& content, const Connection& connection,
                            const QDate& today);
// The same for a file, after diaryCsvFileRefusal; the diary file `diaryPath` is read through a
// read-only connection of the calling thread, so this may run on any thread.
CsvImportPlan checkDiaryCsvFile(const QString& csvPath, const QString& diaryPath,
                                const QDate& today, const Progress& progress = {});

} // namespace vermilo
