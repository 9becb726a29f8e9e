/*
 * Packs the rows an import brings into small fixed records plus one shared description buffer,
 * turns them back into full measurements on demand, and stores them in the diary in one
 * transaction. storeDiaryCsv takes the write lock first. For rows marked as readings, it then asks
 * diaryReadingKeys for the day, minute and result keys the diary already holds over the rows' date
 * span, and skips those rows. It inserts the rest with one prepared statement and either commits
 * or rolls back everything. Date and hour texts are built digit by digit through putDigits, and
 * editorMmol builds the mmol value of every result once, on first use.
 */
#include "data/bulk_rows.h"

#include "data/diary_upgrade.h"

#include "data/database.h"
#include "data/regional_settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace vermilo {

namespace {

// Progress is reported once per this many rows, at i = 0, 4096, 8192 and so on, not per row.
constexpr int kStoreStep = 4096;

// Writes the message only when the caller asked for one and always returns false, so a failing
// path can end with `return fail(...)`.
bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

// Two million lines are read and written field by field: these texts are made by hand, as the
// general formatting of dates and numbers costs more than the rest of a line.
void putDigits(char16_t*& out, int value, int count) {
  // Fills the `count` places right to left with the lowest digits and then moves `out` past them.
  // A short value is zero padded (7 with count 2 gives "07"), and higher digits that do not fit
  // are dropped.
  for (int i = count - 1; i >= 0; --i) {
    out[i] = char16_t(u'0' + value % 10);
    value /= 10;
  }
  out += count;
}

// Wynik_mol of every result as the editor computes and stores it.

const std::array<double, kHighestResult + 1>& editorMmol() {
  // Built once, on the first call, as a function-local static. For each result 0..kHighestResult,
  // the integer's text goes through toMmol with '.' as the decimal point and is parsed back, so
  // the stored double carries whatever rounding that text has; a text that does not parse gives 0.
  static const auto table = [] {
    std::array<double, kHighestResult + 1> made{};
    const RegionalSettings point(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                 QLatin1Char('.'));
    for (int result = 0; result <= kHighestResult; ++result)
      made[std::size_t(result)] =
          point.parseNumber(toMmol(QString::number(result), point)).value_or(0);
    return made;
  }();
  return table;
}

} // namespace

// Minutes after midnight to HH:mm: 545 gives 545/60 = 9 and 545%60 = 5, so "09:05". The QString is
// given its length, so the array needs no terminator.
QString hourText(int minutes) {
  char16_t text[5];
  char16_t* out = text;
  putDigits(out, minutes / 60, 2);
  *out++ = u':';
  putDigits(out, minutes % 60, 2);
  return QString(reinterpret_cast<const QChar*>(text), 5);
}

// The year is always written as four digits (987 gives "0987") and month and day as two, so every
// result is exactly ten characters.
QString isoDateText(const QDate& date) {
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  char16_t text[10];
  char16_t* out = text;
  putDigits(out, year, 4);
  *out++ = u'-';
  putDigits(out, month, 2);
  *out++ = u'-';
  putDigits(out, day, 2);
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

// `result` must lie in 0..kHighestResult: the table is indexed directly.
double editorMmolOf(int result) { return editorMmol()[std::size_t(result)]; }

// ---- Packed rows ----------------------------------------------------------------------------

CsvMeasurement CsvRows::operator[](qsizetype i) const {
  // Rebuilds a full measurement from the packed record: the date and hour texts are formatted anew
  // on every call, and insulin stays a null QVariant when the row had none.
  const Packed& p = rows_[std::size_t(i)];
  CsvMeasurement row;
  row.date = isoDateText(QDate::fromJulianDay(p.day));
  row.hour = hourText(p.minutes);
  row.result = p.result;
  row.mmol = p.mmol;
  row.code = p.code;
  row.source = ReadingSource(p.source);
  row.description = p.descriptionLength == 0
                        ? QStringLiteral("")
                        : descriptions_.mid(p.descriptionStart, p.descriptionLength);
  if (p.hasInsulin)
    row.insulin = p.insulin;
  return row;
}

QDate CsvRows::day(qsizetype i) const { return QDate::fromJulianDay(rows_[std::size_t(i)].day); }
int CsvRows::minutes(qsizetype i) const { return rows_[std::size_t(i)].minutes; }
int CsvRows::result(qsizetype i) const { return rows_[std::size_t(i)].result; }
int CsvRows::code(qsizetype i) const { return rows_[std::size_t(i)].code; }

// Narrows every field: minutes and result to 16 bits, code to 4 bits (0..15), source to 2 bits,
// and the description length to 16 bits with a 32-bit offset into descriptions_.
void CsvRows::append(QDate day, int minutes, int result, double mmol, int code,
                     QStringView description, double insulin, ReadingSource source) {
  Packed p{};
  p.day = std::int32_t(day.toJulianDay());
  p.minutes = std::int16_t(minutes);
  p.result = std::int16_t(result);
  p.code = std::uint8_t(code);
  p.source = std::uint8_t(source);
  // NaN marks an empty insulin field; the flag, not the stored 0, is what lets operator[] leave
  // insulin null.
  p.hasInsulin = !std::isnan(insulin);
  p.insulin = p.hasInsulin ? insulin : 0;
  p.mmol = mmol;
  p.descriptionLength = std::uint16_t(description.size());
  // The offset is taken before the text is appended, so it points at this row's first character.
  p.descriptionStart = std::uint32_t(descriptions_.size());
  descriptions_ += description;
  rows_.push_back(p);
}

// Compacts in place and keeps the order; `keep` needs an entry for every row. descriptions_ is not
// cut, so the text of dropped rows stays and the offsets of kept rows remain valid.
void CsvRows::keepOnly(const std::vector<bool>& keep) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < rows_.size(); ++from)
    if (keep[from])
      rows_[to++] = rows_[from];
  rows_.resize(to);
  rows_.shrink_to_fit();
}

void CsvRows::clear() {
  // The readings mark is left as it was.
  rows_ = {};
  descriptions_ = QString();
}

quint64 readingKey(qint64 julianDay, int minutes, int result) {
  // Julian day in the upper 32 bits, minutes in bits 16..31, result in the low 16 bits. Day 2,
  // minute 90, result 120 gives (2<<32)|(90<<16)|120. Distinct triples give distinct keys as long
  // as minutes and result each fit in 16 bits.
  return (quint64(julianDay) << 32) | (quint64(minutes) << 16) | quint64(result);
}

std::unordered_set<quint64> diaryReadingKeys(const QSqlDatabase& diary, const QDate& from,
                                             const QDate& to, QString* error) {
  std::unordered_set<quint64> keys;
  QSqlQuery query(diary);
  query.setForwardOnly(true);
  if (!query.prepare(QStringLiteral("SELECT Data, Godz, Wynik FROM Dane "
                                    "WHERE Data >= ? AND Data <= ? AND Wynik IS NOT NULL"))) {
    fail(error, query.lastError().text());
    return keys;
  }
  query.addBindValue(from.toString(Qt::ISODate));
  query.addBindValue(to.toString(Qt::ISODate));
  if (!query.exec()) {
    fail(error, query.lastError().text());
    return keys;
  }
  while (query.next()) {
    // Only the first ten characters of Data are read as the date, and Godz must be exactly HH:mm.
    // A row failing any check gives no key, so no import row can match it.
    const QDate day = QDate::fromString(query.value(0).toString().left(10), Qt::ISODate);
    const QTime hour = QTime::fromString(query.value(1).toString(), QStringLiteral("HH:mm"));
    bool ok = false;
    const int result = query.value(2).toInt(&ok);
    if (day.isValid() && hour.isValid() && ok && result >= 0 && result <= kHighestResult)
      keys.insert(readingKey(day.toJulianDay(), hour.hour() * 60 + hour.minute(), result));
  }
  // An error during the walk is reported, but the keys gathered so far are still returned.
  if (query.lastError().isValid())
    fail(error, query.lastError().text());
  return keys;
}

bool storeDiaryCsv(const Connection& connection, const CsvRows& rows, QString* error,
                   const Progress& progress, qsizetype* stored) {
  return storeDiaryCsv(connection.database(), rows, error, progress, stored);
}

namespace {

// Which of `rows` the diary does not hold yet; read inside the writing transaction.
std::vector<bool> rowsNotInDiary(const QSqlDatabase& db, const CsvRows& rows, QString* why) {
  // Every row starts as kept, so an empty row set needs no query. The span is found by scanning,
  // because the rows need not be in date order.
  std::vector<bool> keep(std::size_t(rows.size()), true);
  if (rows.isEmpty())
    return keep;
  QDate first = rows.day(0), last = rows.day(0);
  for (qsizetype i = 1; i < rows.size(); ++i) {
    first = std::min(first, rows.day(i));
    last = std::max(last, rows.day(i));
  }
  // A failed read fills `why`, and storeDiaryCsv then inserts nothing and rolls back.
  const std::unordered_set<quint64> known = diaryReadingKeys(db, first, last, why);
  for (qsizetype i = 0; i < rows.size(); ++i)
    keep[std::size_t(i)] =
        !known.count(readingKey(rows.day(i).toJulianDay(), rows.minutes(i), rows.result(i)));
  return keep;
}

} // namespace

bool storeDiaryCsv(QSqlDatabase db, const CsvRows& rows, QString* error, const Progress& progress,
                   qsizetype* stored) {
  if (stored != nullptr)
    *stored = 0;
  // The write lock first: whatever is read below stays true until the commit.
  {
    QSqlQuery begin(db);
    // When this fails no transaction is open, so the function returns at once without a rollback.
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
      return fail(error, begin.lastError().text());
  }
  QString why;
  qsizetype added = 0;
  std::vector<bool> keep;
  // For rows not marked as readings, `keep` stays empty, and the insert loop takes an empty `keep`
  // as "store every row".
  if (rows.areReadings()) {
    keep = rowsNotInDiary(db, rows, &why);
    // A caller that cannot learn the count must not report these rows as added.
    if (why.isEmpty() && stored == nullptr && !rows.isEmpty() &&
        std::none_of(keep.begin(), keep.end(), [](bool k) { return k; }))
      why = QStringLiteral("Wszystkie te wyniki są już w dzienniku: w międzyczasie zapisał je "
                           "inny import.");
  }
  if (why.isEmpty()) {
    QSqlQuery insert(db);
    // When this check fails, the older-format message becomes the error and nothing is inserted.
    if (!diaryKeepsReadingSources(db)) {
      why = olderDiaryFormatMessage();
    } else if (!insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, "
                                              "Pora, Opis, Insulina, Zrodlo) VALUES (?, ?, ?, ?, "
                                              "?, ?, ?, ?)"))) {
      why = insert.lastError().text();
    } else {
      // Typed null variants, so a missing hour, mmol or insulin is bound as a NULL of the column's
      // type.
      const QVariant nullReal(QMetaType::fromType<double>());
      const QVariant nullText(QMetaType::fromType<QString>());
      const qsizetype count = rows.size();
      for (qsizetype i = 0; i < count; ++i) {
        // Progress is in thousandths. With 10000 rows, row 4096 reports 4096*1000/10000 = 409.
        // Stopping leaves `why` set, so everything is rolled back.
        if (progress && i % kStoreStep == 0 &&
            !progress(int(i * 1000 / std::max<qsizetype>(count, 1)), 1000)) {
          why = QStringLiteral("Przerwano zapisywanie.");
          break;
        }
        // Skipped rows still count toward progress, because the check comes after the report.
        if (!keep.empty() && !keep[std::size_t(i)])
          continue;
        const CsvMeasurement row = rows[i];
        insert.bindValue(0, row.date);
        insert.bindValue(1, row.hour.isNull() ? nullText : row.hour);
        insert.bindValue(2, row.result);
        insert.bindValue(3, row.mmol.isNull() ? nullReal : row.mmol);
        insert.bindValue(4, row.code);
        insert.bindValue(5, row.description);
        insert.bindValue(6, row.insulin.isNull() ? nullReal : row.insulin);
        insert.bindValue(7, int(row.source));
        if (!insert.exec()) {
          why = insert.lastError().text();
          break;
        }
        ++added;
      }
      // The final 1000 is reported only when every row went in.
      if (why.isEmpty() && progress)
        progress(1000, 1000);
    }
  }
  if (why.isEmpty()) {
    QSqlQuery commit(db);
    // `stored` is set only after a successful commit, so on any failure it keeps the 0 set at the
    // start.
    if (commit.exec(QStringLiteral("COMMIT"))) {
      if (stored != nullptr)
        *stored = added;
      return true;
    }
    why = commit.lastError().text();
  }
  {
    QSqlQuery rollback(db);
    // The rollback's own result is ignored; the error returned is the one that caused it.
    rollback.exec(QStringLiteral("ROLLBACK"));
  }
  return fail(error, why);
}

} // namespace vermilo
