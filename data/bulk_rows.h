// Many rows stored in the diary at once: the rows another file brings, packed, checked against
// what the diary holds and written in one transaction. Whatever brings readings in (a file of
// this diary, another program's file, a meter) ends here.
#pragma once

#include "data/diary_terms.h"
#include "data/progress.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace vermilo {

class Connection;

// The first year the editor's calendar takes.
inline constexpr int kFirstDiaryYear = 1900;

// One row of Dane as the import stores it; a null QVariant is stored as NULL.
struct CsvMeasurement {
  QString date; // yyyy-MM-dd
  QVariant hour;
  int result = 0;
  QVariant mmol;
  int code = 0;
  QString description;
  QVariant insulin;
  ReadingSource source = ReadingSource::Typed;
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
              double insulin, ReadingSource source = ReadingSource::Typed);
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
    std::uint8_t code : 4;
    std::uint8_t source : 2; // a ReadingSource
    bool hasInsulin : 1;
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

// Wynik_mol of a result (0..kHighestResult) as the editor computes and stores it.
double editorMmolOf(int result);

// yyyy-MM-dd and HH:mm, made by hand: the general formatting costs more than the rest of a
// line of a two-million-line file.
QString isoDateText(const QDate& date);
QString hourText(int minutes);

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
