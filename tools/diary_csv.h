// The whole diary as a CSV file, and the check and storing of such a file read back.
#pragma once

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

// One row of Dane as the import stores it; a null QVariant is stored as NULL.
struct CsvMeasurement {
  QString date; // yyyy-MM-dd
  QVariant hour;
  int result = 0;
  QVariant mmol;
  int code = 0;
  QString description;
  QVariant insulin;
};

// The rows a file adds, packed: a file of two million lines must fit in memory many times over.
class CsvRows {
public:
  qsizetype size() const { return qsizetype(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  CsvMeasurement operator[](qsizetype i) const;
  QDate day(qsizetype i) const;
  int minutes(qsizetype i) const; // the hour as minutes after midnight
  int result(qsizetype i) const;
  int code(qsizetype i) const;

  // Hour as minutes after midnight; `insulin` NaN for an empty field.
  void append(QDate day, int minutes, int result, double mmol, int code, QStringView description,
              double insulin);
  // Keeps the rows whose `keep` is true, in their order.
  void keepOnly(const std::vector<bool>& keep);
  void clear();
  // Room for `count` rows, so that a known number of rows is packed without growing twice.
  void reserve(qsizetype count) { rows_.reserve(std::size_t(count)); }
  // Rows read from another program's file repeat a diary row of the same day, minute and
  // result. Storing finds such repeats again under the diary's write lock: another import may
  // have stored them since the rows were planned.
  void markAsReadings() { readings_ = true; }
  bool areReadings() const { return readings_; }

private:
  struct Packed {
    std::int32_t day; // Julian day
    std::int16_t minutes;
    std::int16_t result;
    std::uint8_t code;
    bool hasInsulin;
    std::uint16_t descriptionLength;
    std::uint32_t descriptionStart;
    double mmol;
    double insulin;
  };
  std::vector<Packed> rows_;
  QString descriptions_;
  bool readings_ = false;
};

// A reading as the diary holds it: day, minute and mg/dl in one number.
quint64 readingKey(qint64 julianDay, int minutes, int result);
// The readings the diary has from `from` to `to`, as keys. Rows without a readable hour
// repeat no reading.
std::unordered_set<quint64> diaryReadingKeys(const QSqlDatabase& diary, const QDate& from,
                                             const QDate& to, QString* error);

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

// Wynik_mol of a result (0..kHighestResult) as the editor computes and stores it.
double editorMmolOf(int result);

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

// Stores the rows in one transaction: all of them, or none with `error`. The transaction takes
// the diary's write lock before it reads anything (BEGIN IMMEDIATE), so that rows marked as
// readings are checked once more against what the diary holds by then: those another import
// stored meanwhile are left out. `stored` (if given) gets how many rows were added; without it,
// finding every row stored already is a failure whose `error` says so, so that no caller
// reports rows as added that were not. `progress` hears of every few
// thousand rows; when it says stop, nothing is stored and `error` says so.
bool storeDiaryCsv(const Connection& connection, const CsvRows& rows, QString* error,
                   const Progress& progress = {}, qsizetype* stored = nullptr);
// The same on any open connection to a diary.
bool storeDiaryCsv(QSqlDatabase db, const CsvRows& rows, QString* error,
                   const Progress& progress = {}, qsizetype* stored = nullptr);

} // namespace vermilo
