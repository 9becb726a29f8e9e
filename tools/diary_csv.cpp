/*
 * Exports the diary table Dane to CSV and brings such files back in. Export streams every row in
 * id order through writeDiaryCsv into a QSaveFile. Import first refuses a missing or oversized
 * file, then checks the content against a diary connection into a CsvImportPlan, and storeDiaryCsv
 * writes the planned rows in one transaction. readingKey ties the check and the store together,
 * since both compare a row's day, minute and result with readings already in the diary.
 * checkDiaryCsvFile opens its own read-only connection so it can run on any thread, while storing
 * takes the write lock before it reads.
 */
#include "tools/diary_csv.h"

#include "data/database.h"
#include "tools/diary_csv_fields.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <atomic>

namespace vermilo {

using namespace csv;

namespace {

// Progress is reported at row indices 0, 4096, 8192 and so on while storing.
constexpr int kStoreStep = 4096;

// Puts the message into `error` when a pointer is given and returns false, so callers can end with
// `return fail(...)`.
bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

// RFC 4180: a field with a comma, a quote or a line break goes between quotes, quotes doubled.
void appendField(QString& line, const QString& text) {
  // Either line-break character forces quoting, so a description holding a bare CR or LF stays
  // inside its field.
  if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
      text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    QString quoted = text;
    // Example: He said "hi" is written as "He said ""hi""" with the surrounding quotes added
    // below.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    line += QLatin1Char('"') + quoted + QLatin1Char('"');
  } else {
    line += text;
  }
}

// The shortest text that reads back as the same real; a point, never the locale's comma.
QString realText(const QVariant& value) {
  // FloatingPointShortest writes e.g. 5.55 rather than a longer expansion of the same double; a
  // NULL column gives an empty field.
  return value.isNull() ? QString()
                        : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString integerText(const QVariant& value) {
  // A NULL column becomes an empty field, not 0, so the file keeps the difference.
  return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

// ---- Export ---------------------------------------------------------------------------------

QString diaryCsvHeader() {
  QStringList names;
  for (int f = 0; f < FieldCount; ++f)
    names << fieldName(f);
  return names.join(QLatin1Char(','));
}

bool writeDiaryCsv(const Connection& connection, QIODevice& device, QString* error) {
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  // The selected column order must match the field indices (Id, Data, Godz, ...) passed to
  // query.value below; forward-only because each row is read once.
  if (!query.exec(QStringLiteral("SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina "
                                 "FROM Dane ORDER BY id")))
    return fail(error, query.lastError().text());
  const QString crlf = QStringLiteral("\r\n");
  // Text collects in a chunk that starts with the header and is written as UTF-8 whenever it
  // passes 64 KiB, so memory stays bounded whatever the diary's size.
  QString chunk = diaryCsvHeader() + crlf;
  const auto flush = [&] {
    const QByteArray bytes = chunk.toUtf8();
    chunk.clear();
    // A short write counts as failure and is reported with the device's error string.
    return device.write(bytes) == bytes.size();
  };
  while (query.next()) {
    QString line;
    // Numeric fields never need quotes; only Data, Godz and Opis go through appendField.
    line += integerText(query.value(Id)) + QLatin1Char(',');
    appendField(line, query.value(Data).toString());
    line += QLatin1Char(',');
    appendField(line, query.value(Godz).toString());
    line += QLatin1Char(',') + integerText(query.value(Wynik)) + QLatin1Char(',') +
            realText(query.value(WynikMol)) + QLatin1Char(',') + integerText(query.value(Pora)) +
            QLatin1Char(',');
    appendField(line, query.value(Opis).toString());
    line += QLatin1Char(',') + realText(query.value(Insulina)) + crlf;
    chunk += line;
    if (chunk.size() > 64 * 1024 && !flush())
      return fail(error, device.errorString());
  }
  // next() returns false both at the end and on an error; lastError tells them apart, and on an
  // error the last partial chunk is not written.
  if (query.lastError().isValid())
    return fail(error, query.lastError().text());
  // The final flush writes what is left, at least the header when Dane is empty.
  if (!flush())
    return fail(error, device.errorString());
  return true;
}

bool exportDiaryCsv(const Connection& connection, const QString& path, QString* error) {
  // QSaveFile writes to a temporary file and replaces the target only on commit; cancelWriting
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(error, file.errorString());
  if (!writeDiaryCsv(connection, file, error)) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit())
    return fail(error, file.errorString());
  return true;
}

// ---- Import ---------------------------------------------------------------------------------

QString diaryCsvFileRefusal(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists())
    return QStringLiteral("Nie ma takiego pliku: ") + path;
  if (!info.isFile())
    return QStringLiteral("To nie jest plik tekstowy CSV.");
  // The size is rounded up to whole MB: one byte over 200 MB reports 201 against the limit of 200.
  if (info.size() > kLargestDiaryCsv)
    return QStringLiteral("Plik ma %1 MB, a import przyjmuje pliki do %2 MB. Podziel go na "
                          "mniejsze części i zaimportuj je po kolei.")
        .arg((info.size() + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(kLargestDiaryCsv / (1024 * 1024));
  return {};
}

CsvImportPlan checkDiaryCsv(const QByteArray& content, const Connection& connection,
                            const QDate& today) {
  // Wraps the bytes in a read-only buffer so text in memory goes through the same stream check,
  // without progress.
  QBuffer buffer;
  buffer.setData(content);
  buffer.open(QIODevice::ReadOnly);
  return checkDiaryCsv(buffer, content.size(), connection.database(), today);
}

CsvImportPlan checkDiaryCsvFile(const QString& csvPath, const QString& diaryPath,
                                const QDate& today, const Progress& progress) {
  CsvImportPlan refused;
  refused.fileError = diaryCsvFileRefusal(csvPath);
  if (!refused.fileError.isEmpty())
    return refused;
  QFile file(csvPath);
  if (!file.open(QIODevice::ReadOnly)) {
    refused.fileError = QStringLiteral("Nie można odczytać pliku: ") + file.errorString();
    return refused;
  }
  // Connections belong to the thread that made them: this one is made, used and removed here.
  static std::atomic<int> made{0};
  // The atomic counter gives every call its own connection name, so checks running at once on
  // different threads never share or remove each other's connection.
  const QString name = QStringLiteral("diary_csv_check_%1").arg(++made);
  CsvImportPlan plan;
  {
    QSqlDatabase diary = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    diary.setDatabaseName(diaryPath);
    diary.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!diary.open())
      plan.fileError = diary.lastError().text();
    else
      plan = checkDiaryCsv(file, file.size(), diary, today, progress);
    diary.close();
  }
  QSqlDatabase::removeDatabase(name);
  return plan;
}

quint64 readingKey(qint64 julianDay, int minutes, int result) {
  // The day fills the bits above 32, minutes (0..1439) bits 16–31 and the result the low 16 bits;
  // 08:00 with 120 gives (480 << 16) | 120 below the day's bits. Results must stay under 65536 for
  // keys to stay distinct.
  return (quint64(julianDay) << 32) | (quint64(minutes) << 16) | quint64(result);
}

std::unordered_set<quint64> diaryReadingKeys(const QSqlDatabase& diary, const QDate& from,
                                             const QDate& to, QString* error) {
  std::unordered_set<quint64> keys;
  QSqlQuery query(diary);
  query.setForwardOnly(true);
  // The date range limits the scan to the days the rows cover; rows without a result cannot repeat
  // a reading.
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
    // Only the first ten characters are parsed as the date, so a stored value with a time part
    // still reads; the hour must be exactly HH:mm.
    const QDate day = QDate::fromString(query.value(0).toString().left(10), Qt::ISODate);
    const QTime hour = QTime::fromString(query.value(1).toString(), QStringLiteral("HH:mm"));
    bool ok = false;
    const int result = query.value(2).toInt(&ok);
    // Rows with an unreadable day or hour, or a result outside 0..kHighestResult, give no key and
    // so never match a file row.
    if (day.isValid() && hour.isValid() && ok && result >= 0 && result <= kHighestResult)
      keys.insert(readingKey(day.toJulianDay(), hour.hour() * 60 + hour.minute(), result));
  }
  // A failure while stepping still returns the keys read so far, with `error` set; rowsNotInDiary
  // passes that text on as the reason to stop.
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
  // Every row starts as kept, so a diary without matching readings keeps them all.
  std::vector<bool> keep(std::size_t(rows.size()), true);
  if (rows.isEmpty())
    return keep;
  // The earliest and latest day of the rows bound the diary query.
  QDate first = rows.day(0), last = rows.day(0);
  for (qsizetype i = 1; i < rows.size(); ++i) {
    first = std::min(first, rows.day(i));
    last = std::max(last, rows.day(i));
  }
  const std::unordered_set<quint64> known = diaryReadingKeys(db, first, last, why);
  for (qsizetype i = 0; i < rows.size(); ++i)
    keep[std::size_t(i)] =
        !known.count(readingKey(rows.day(i).toJulianDay(), rows.minutes(i), rows.result(i)));
  return keep;
}

} // namespace

bool storeDiaryCsv(QSqlDatabase db, const CsvRows& rows, QString* error, const Progress& progress,
                   qsizetype* stored) {
  // Set to zero first, so every failing return leaves it at 0.
  if (stored != nullptr)
    *stored = 0;
  // The write lock first: whatever is read below stays true until the commit.
  {
    QSqlQuery begin(db);
    // BEGIN IMMEDIATE takes the write lock at once; under a plain BEGIN another writer could store
    // the same readings between the read below and the commit.
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
      return fail(error, begin.lastError().text());
  }
  QString why;
  qsizetype added = 0;
  std::vector<bool> keep;
  if (rows.areReadings()) {
    // Only rows marked as readings are checked again; otherwise keep stays empty, which the loop
    // reads as keep every row.
    keep = rowsNotInDiary(db, rows, &why);
    // A caller that cannot learn the count must not report these rows as added.
    if (why.isEmpty() && stored == nullptr && !rows.isEmpty() &&
        std::none_of(keep.begin(), keep.end(), [](bool k) { return k; }))
      why = QStringLiteral("Wszystkie te wyniki są już w dzienniku: w międzyczasie zapisał je "
                           "inny import.");
  }
  if (why.isEmpty()) {
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, "
                                       "Opis, Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"))) {
      why = insert.lastError().text();
    } else {
      // Typed null variants bind SQL NULL for an empty hour, mmol or insulin.
      const QVariant nullReal(QMetaType::fromType<double>());
      const QVariant nullText(QMetaType::fromType<QString>());
      const qsizetype count = rows.size();
      for (qsizetype i = 0; i < count; ++i) {
        // Reports per mille of rows: at i = 4096 of 8192 it is 500 of 1000. A stop sets `why`, so
        // the transaction is rolled back and nothing stays.
        if (progress && i % kStoreStep == 0 &&
            !progress(int(i * 1000 / std::max<qsizetype>(count, 1)), 1000)) {
          why = QStringLiteral("Przerwano zapisywanie.");
          break;
        }
        // Rows already in the diary are skipped and not counted as added.
        if (!keep.empty() && !keep[std::size_t(i)])
          continue;
        // Each row is unpacked into a CsvMeasurement only while it is bound.
        const CsvMeasurement row = rows[i];
        insert.bindValue(0, row.date);
        insert.bindValue(1, row.hour.isNull() ? nullText : row.hour);
        insert.bindValue(2, row.result);
        insert.bindValue(3, row.mmol.isNull() ? nullReal : row.mmol);
        insert.bindValue(4, row.code);
        insert.bindValue(5, row.description);
        insert.bindValue(6, row.insulin.isNull() ? nullReal : row.insulin);
        if (!insert.exec()) {
          why = insert.lastError().text();
          break;
        }
        ++added;
      }
      // The closing 1000 of 1000 is reported only when every kept row was inserted.
      if (why.isEmpty() && progress)
        progress(1000, 1000);
    }
  }
  if (why.isEmpty()) {
    QSqlQuery commit(db);
    // `stored` gets the count only after the commit succeeded.
    if (commit.exec(QStringLiteral("COMMIT"))) {
      if (stored != nullptr)
        *stored = added;
      return true;
    }
    why = commit.lastError().text();
  }
  {
    // Every failure, a failed COMMIT included, ends in ROLLBACK, so either all kept rows stay or
    // none; the rollback's own result is not checked.
    QSqlQuery rollback(db);
    rollback.exec(QStringLiteral("ROLLBACK"));
  }
  return fail(error, why);
}

} // namespace vermilo
