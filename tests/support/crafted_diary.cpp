/*
 * Reshapes a diary file in place for tests, either by rewriting its raw bytes or by running SQL on
 * it through a direct SQLite connection. craftDiary picks the recipe. Byte recipes read and write
 * the whole file, while the UTF-16 recipe builds a second database from the schema statements,
 * copies each table across and swaps it in. Every failure ends the run with qFatal, so a test
 * never goes on with a half-made file.
 */
#include "tests/support/crafted_diary.h"

#include "data/schema.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>

namespace vermilo::test {

namespace {

// sqlite3_exec runs every statement in the string in turn and stops at the first error; the
// message it allocates must be freed with sqlite3_free, and "?" is printed when none was given.
void run(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    const QByteArray why = message != nullptr ? QByteArray(message) : QByteArray("?");
    sqlite3_free(message);
    qFatal("crafted diary: %s: %s", qPrintable(sql), why.constData());
  }
}

void withEngine(const QString& path, const std::function<void(sqlite3*)>& work) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_CREATE makes a missing file a new empty database, which is how rewriteAsUtf16 gets
  // its target.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    qFatal("crafted diary: cannot open %s", qPrintable(path));
  work(db);
  sqlite3_close(db);
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("crafted diary: cannot read %s", qPrintable(path));
  return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    qFatal("crafted diary: cannot write %s", qPrintable(path));
}

// Copies every row of `table` from one engine to another, values as they are stored.
void copyRows(sqlite3* from, sqlite3* to, const char* table) {
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  // The column count comes from the prepared SELECT, so the INSERT gets one placeholder per stored
  // column: a table of four columns gives "VALUES (?,?,?,?)".
  const QByteArray select = QByteArray("SELECT * FROM ") + table;
  if (sqlite3_prepare_v2(from, select.constData(), -1, &read, nullptr) != SQLITE_OK)
    qFatal("crafted diary: %s", sqlite3_errmsg(from));
  const int columns = sqlite3_column_count(read);
  QByteArray insert = QByteArray("INSERT INTO ") + table + " VALUES (?";
  insert += QByteArray(",?").repeated(columns - 1) + ")";
  if (sqlite3_prepare_v2(to, insert.constData(), -1, &write, nullptr) != SQLITE_OK)
    qFatal("crafted diary: %s", sqlite3_errmsg(to));
  while (sqlite3_step(read) == SQLITE_ROW) {
    // sqlite3_bind_value keeps each value's storage class, so an integer stays an integer and a
    // NULL stays NULL in the copy.
    for (int c = 0; c < columns; ++c)
      sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
    if (sqlite3_step(write) != SQLITE_DONE)
      qFatal("crafted diary: %s", sqlite3_errmsg(to));
    // Reset lets the same INSERT run for the next row; the bindings are overwritten each time.
    sqlite3_reset(write);
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
}

// The same tables and rows in a new file whose text is UTF-16.
void rewriteAsUtf16(const QString& path) {
  const QString rewritten = path + QStringLiteral(".utf16");
  QFile::remove(rewritten);
  withEngine(path, [&](sqlite3* source) {
    withEngine(rewritten, [&](sqlite3* db) {
      // Must come before the schema statements: once the first table is written, the file's text
      // encoding is fixed.
      run(db, QStringLiteral("PRAGMA encoding='UTF-16le'"));
      for (const QString& statement : diarySchemaStatements())
        run(db, statement);
      for (const char* table : {"Dane", "Ustawienia", "Dawkowanie", "Testy"})
        copyRows(source, db, table);
    });
  });
  // Both connections are closed by now, so the original can be replaced by the rewritten file.
  QFile::remove(path);
  if (!QFile::rename(rewritten, path))
    qFatal("crafted diary: cannot replace %s", qPrintable(path));
}

} // namespace

void craftDiary(const QString& path, const QString& recipe) {
  constexpr int kPage = 4096;
  if (recipe == QLatin1String("utf-16")) {
    rewriteAsUtf16(path);
  } else if (recipe == QLatin1String("torn")) {
    QByteArray bytes = fileBytes(path);
    // The first page is kept and at least one more must exist to overwrite; a file of two pages or
    // fewer ends the run.
    if (bytes.size() <= 2 * kPage)
      qFatal("crafted diary: %s is too small to tear", qPrintable(path));
    for (qsizetype i = kPage; i < bytes.size(); ++i)
      bytes[i] = char(i * 131 % 251);
    writeBytes(path, bytes);
  } else if (recipe == QLatin1String("empty")) {
    writeBytes(path, {});
  } else if (recipe == QLatin1String("truncated")) {
    // Keeps the first 12288 bytes; a file already shorter is written back unchanged.
    writeBytes(path, fileBytes(path).left(3 * kPage));
  } else if (recipe == QLatin1String("garbage")) {
    // 20480 bytes filled from the byte index alone, whatever the file held before.
    QByteArray bytes(5 * kPage, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char(i * 37 % 256);
    writeBytes(path, bytes);
  } else if (!recipe.isEmpty()) {
    withEngine(path, [&](sqlite3* db) {
      // With CHECK constraints ignored, the recipe can insert rows the schema would reject.
      run(db, QStringLiteral("PRAGMA ignore_check_constraints=ON"));
      run(db, recipe);
    });
  }
}

QString measurementsBeforeSources(bool oldest) {
  QString statement;
  // Takes the CREATE TABLE Dane statement from the current schema; if several matched, the last
  // would win.
  for (const QString& each : diarySchemaStatements())
    if (each.startsWith(QStringLiteral("CREATE TABLE Dane")))
      statement = each;
  // Pieces are matched as exact text, comma and line break included, so they must follow the
  // schema's spelling to be removed.
  statement.remove(
      QStringLiteral(",\n  Zrodlo INTEGER NOT NULL DEFAULT 0 CHECK (Zrodlo BETWEEN 0 AND 3)"));
  if (oldest)
    statement.replace(QStringLiteral("date(Data, '+0 days')"), QStringLiteral("date(Data)"))
        .remove(QStringLiteral(" CHECK (Wynik IS NULL OR Wynik BETWEEN 0 AND 5499)"));
  return statement;
}

void makeDiaryBeforeSources(const QString& path, bool oldest) {
  // Dropping Dane drops its index too, so the index is made again after the older table.
  craftDiary(path, QStringLiteral("DROP TABLE Dane; ") + measurementsBeforeSources(oldest) +
                       QStringLiteral("; CREATE INDEX Dane_Data_Pora ON Dane (Data, Pora)"));
}

} // namespace vermilo::test
