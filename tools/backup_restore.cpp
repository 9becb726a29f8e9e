/*
 * Reads, lists, takes and restores SQLite copies of the diary. findBackupCopies picks copies by
 * file name, dating automatic copies by their day and aside copies by the second in their name,
 * and sorts them newest first. readFoundCopy then opens a copy read-only, checks its integrity and
 * its four required tables, and reads the result count and the newest result. takeAsideCopy writes
 * a fresh copy under a .part name, checks it and renames it into place. restoreDatabase copies
 * pages into the open connection only from a copy that passes readBackupCopy; failures come back
 * as text in the caller's error or in the copy's problem.
 */
#include "tools/backup_restore.h"

#include "tools/automatic_backup.h"
#include "tools/database_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace vermilo {

namespace {

const QString kAsideSuffix = QStringLiteral("-przed-przywroceniem.mdb");
const QString kWorkingSuffix = QStringLiteral(".part");

// Always returns false, so callers can write return fail(...); a null error simply drops the
// message.
bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

// A copy opened read-only, closed when it goes.
class ReadOnlyFile {
public:
  // On failure SQLite may still hand back a handle that carries the message; it stays in db_ so
  // the destructor closes it, and a null handle means no memory could be had.
  explicit ReadOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      error_ =
          db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("brak pamięci");
  }
  ~ReadOnlyFile() { sqlite3_close(db_); }
  // Not copyable, so each handle is closed exactly once.
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // A failed open yields null here even when db_ is set; an empty error_ means the open worked.
  sqlite3* handle() const { return error_.isEmpty() ? db_ : nullptr; }
  const QString& error() const { return error_; }

private:
  sqlite3* db_ = nullptr;
  QString error_;
};

// Runs a query with no parameters and hands each row to `row`; false with the engine's words.
template <typename RowFn> bool eachRow(sqlite3* db, const char* sql, RowFn row, QString* error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    return fail(error, QString::fromUtf8(sqlite3_errmsg(db)));
  int rc = SQLITE_ROW;
  // A query with no rows never calls row and still succeeds; any final step code other than
  // SQLITE_DONE is reported as an error.
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    row(statement);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE)
    return fail(error, QString::fromUtf8(sqlite3_errmsg(db)));
  return true;
}

QString columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // A NULL column gives a null QString.
  return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

QString asideCopyFileName(const QDateTime& moment) {
  // The name carries the moment to the second, in the same format backupCopyTime parses back.
  return QStringLiteral("Vermilo_db-") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
         kAsideSuffix;
}

std::optional<QDateTime> backupCopyTime(const QString& fileName) {
  // Automatic copies are tried first and are dated at midnight of their day; only names that fail
  // that check are tried as aside copies.
  if (const std::optional<QDate> day = backupFileDay(fileName))
    return QDateTime(*day, QTime(0, 0));
  static const QRegularExpression aside(QStringLiteral(
      "^Vermilo_db-(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})-przed-przywroceniem\\.mdb$"));
  const QRegularExpressionMatch match = aside.match(fileName);
  if (!match.hasMatch())
    return std::nullopt;
  const QDateTime moment =
      QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  // A name that fits the pattern but names no real moment, such as month 13, is dropped.
  if (!moment.isValid())
    return std::nullopt;
  return moment;
}

BackupCopy readBackupCopy(const QString& path) {
  BackupCopy copy;
  copy.path = path;
  copy.fileName = QFileInfo(path).fileName();
  // A name of neither kind leaves taken invalid, but the file is still read and checked.
  copy.taken = backupCopyTime(copy.fileName).value_or(QDateTime());
  return readFoundCopy(copy);
}

BackupCopy readFoundCopy(BackupCopy copy) {
  // checked is set even when a check fails; intact becomes true only after every step, and problem
  // holds the reason for the first failure.
  copy.checked = true;
  if (!databaseIntact(copy.path, &copy.problem))
    return copy;
  const ReadOnlyFile file(copy.path);
  sqlite3* db = file.handle();
  if (db == nullptr) {
    copy.problem = file.error();
    return copy;
  }
  QStringList tables;
  if (!eachRow(
          db, "SELECT lower(name) FROM sqlite_master WHERE type='table'",
          [&](sqlite3_stmt* s) { tables << columnText(s, 0); }, &copy.problem))
    return copy;
  // All four tables must exist, and the first one missing is named in problem.
  for (const char* table : {"dane", "ustawienia", "dawkowanie", "testy"})
    if (!tables.contains(QLatin1String(table))) {
      copy.problem = QStringLiteral("brak tabeli ") + QString::fromLatin1(table);
      return copy;
    }
  if (!eachRow(
          db, "SELECT COUNT(*) FROM Dane",
          [&](sqlite3_stmt* s) { copy.resultCount = sqlite3_column_int(s, 0); }, &copy.problem))
    return copy;
  // The header's choice: the latest day, its highest time of day, the first such row.
  if (!eachRow(
          db, "SELECT Data, Godz, Wynik FROM Dane ORDER BY Data DESC, Pora DESC, id LIMIT 1",
          [&](sqlite3_stmt* s) {
            copy.newestDay = QDate::fromString(columnText(s, 0), Qt::ISODate);
            copy.newestHour = columnText(s, 1);
            copy.newestResult = sqlite3_column_int(s, 2);
          },
          &copy.problem))
    return copy;
  // This is also reached when Dane is empty; the newest fields then keep their defaults.
  copy.intact = true;
  return copy;
}

QList<BackupCopy> findBackupCopies(const QString& folder) {
  QList<BackupCopy> copies;
  const QDir dir(folder);
  // Files that match the glob but neither name pattern are skipped, and no copy is opened here.
  for (const QString& name :
       dir.entryList({QStringLiteral("Vermilo_db-*.mdb")}, QDir::Files, QDir::Name)) {
    if (const std::optional<QDateTime> taken = backupCopyTime(name)) {
      BackupCopy copy;
      copy.path = dir.filePath(name);
      copy.fileName = name;
      copy.taken = *taken;
      copies.append(copy);
    }
  }
  // Newest first; the stable sort keeps name order among copies of equal time.
  std::stable_sort(copies.begin(), copies.end(),
                   [](const BackupCopy& a, const BackupCopy& b) { return a.taken > b.taken; });
  return copies;
}

QList<BackupCopy> listBackupCopies(const QString& folder) {
  QList<BackupCopy> copies = findBackupCopies(folder);
  // Each copy is opened and checked in turn, so this reads every file once.
  for (BackupCopy& copy : copies)
    copy = readFoundCopy(copy);
  return copies;
}

QString takeAsideCopy(const Connection& connection, const QString& folder, const QDateTime& moment,
                      QString* error) {
  // The folder is created along with its parents if needed; an empty return means failure.
  if (!QDir().mkpath(folder)) {
    fail(error,
         QStringLiteral("nie można utworzyć folderu %1").arg(QDir::toNativeSeparators(folder)));
    return {};
  }
  const QString target = QDir(folder).filePath(asideCopyFileName(moment));
  // The copy is written and checked under a .part name first, so a failure never leaves a
  // half-written file under the final name.
  const QString working = target + kWorkingSuffix;
  QString why;
  if (!backupDatabase(connection, working, &why) || !databaseIntact(working, &why)) {
    QFile::remove(working);
    fail(error, why);
    return {};
  }
  // The finished copy gets exactly owner and user read and write, whatever mode it was written
  // with.
  QFile::setPermissions(working,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  // QFile::rename does not replace an existing file, so an older copy with the same moment is
  // removed first.
  if ((QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(working, target)) {
    QFile::remove(working);
    fail(error, QStringLiteral("nie można zapisać pliku %1").arg(QDir::toNativeSeparators(target)));
    return {};
  }
  return target;
}

bool restoreDatabase(const Connection& connection, const QString& copyPath, QString* error) {
  // The copy passes the same checks as a listed one before the diary is touched.
  const BackupCopy copy = readBackupCopy(copyPath);
  if (!copy.intact)
    return fail(error, QStringLiteral("Kopia nie przeszła sprawdzenia: ") + copy.problem);
  // This is the diary's own engine handle, and it is null when the connection is not open.
  sqlite3* target = engineHandle(connection);
  if (target == nullptr)
    return fail(error, QStringLiteral("Baza danych nie jest otwarta."));
  const ReadOnlyFile source(copyPath);
  if (source.handle() == nullptr)
    return fail(error, source.error());
  // All pages in one step, so the diary is written in one transaction of its own.
  if (const QString problem = copyAllPages(target, source.handle()); !problem.isEmpty())
    return fail(error, problem);
  return true;
}

} // namespace vermilo
