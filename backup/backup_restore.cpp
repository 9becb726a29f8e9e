#include "backup/backup_restore.h"

#include "data/database.h"
#include "data/diary_check.h"
#include "data/diary_upgrade.h"
#include "data/private_files.h"
#include "backup/automatic_backup.h"
#include "backup/database_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vermilo {

namespace {

const QString kAsideSuffix = QStringLiteral("-przed-przywroceniem.mdb");
const QString kUpgradeSuffix = QStringLiteral("-przed-aktualizacja.mdb");
const QString kDamagedSuffix = QStringLiteral("-uszkodzony.mdb");
const QString kWorkingSuffix = QStringLiteral(".part");
const QString kJournalSuffix = QStringLiteral("-journal");
constexpr QFile::Permissions kOwnerReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

// A copy opened read-only, closed when it goes.
class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      error_ =
          db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("brak pamięci");
    else
      sqlite3_busy_timeout(db_, kDiaryLockWaitMs);
  }
  ~ReadOnlyFile() { sqlite3_close(db_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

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
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    row(statement);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE)
    return fail(error, QString::fromUtf8(sqlite3_errmsg(db)));
  return true;
}

QString columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? QString::fromUtf8(text) : QString();
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A rename is on the disk only once its folder is.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Writes the bytes of `from` to `to` as they are, on the disk before it returns. On failure
// nothing is left at `to`.
bool copyBytes(const QString& from, const QString& to, QFile::Permissions permissions,
               QString* error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("nie można odczytać pliku %1: ").arg(native(from)) +
                           source.errorString());
  QFile target(to);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return fail(error, QStringLiteral("nie można zapisać pliku %1: ").arg(native(to)) +
                           target.errorString());
  QString why;
  while (why.isEmpty() && !source.atEnd()) {
    const QByteArray block = source.read(1 << 20);
    if (block.isEmpty() && source.error() != QFileDevice::NoError)
      why = source.errorString();
    else if (target.write(block) != block.size())
      why = target.errorString();
  }
  if (why.isEmpty() && (!target.flush() || ::fsync(target.handle()) != 0))
    why = target.errorString();
  target.close();
  if (why.isEmpty() && !target.setPermissions(permissions))
    why = target.errorString();
  if (why.isEmpty())
    return true;
  QFile::remove(to);
  return fail(error, QStringLiteral("nie można zapisać pliku %1: ").arg(native(to)) + why);
}

// Replaces `to` by `from` in one step, as the system renames.
bool renameOver(const QString& from, const QString& to, QString* error) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return true;
  QFile::remove(from);
  return fail(error, QStringLiteral("nie można zapisać pliku %1").arg(native(to)));
}

// Keeps `from` as `to` under a working name first, so that `to` is whole or missing.
bool keepFile(const QString& from, const QString& to, QString* error) {
  if (QFileInfo::exists(to))
    return fail(error, QStringLiteral("plik %1 już istnieje").arg(native(to)));
  return copyBytes(from, to + kWorkingSuffix, kOwnerReadWrite, error) &&
         renameOver(to + kWorkingSuffix, to, error);
}

} // namespace

QString asideCopyFileName(const QDateTime& moment, AsideReason reason) {
  return QStringLiteral("Vermilo_db-") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
         (reason == AsideReason::Upgrade ? kUpgradeSuffix : kAsideSuffix);
}

std::optional<AsideReason> asideCopyReason(const QString& fileName) {
  if (!backupCopyTime(fileName) || backupFileDay(fileName))
    return std::nullopt;
  return fileName.endsWith(kUpgradeSuffix) ? AsideReason::Upgrade : AsideReason::Restore;
}

QString damagedDiaryFileName(const QDateTime& moment) {
  return QStringLiteral("Vermilo_db-") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
         kDamagedSuffix;
}

std::optional<QDateTime> backupCopyTime(const QString& fileName) {
  if (const std::optional<QDate> day = backupFileDay(fileName))
    return QDateTime(*day, QTime(0, 0));
  static const QRegularExpression aside(QStringLiteral(
      "^Vermilo_db-(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})-przed-(przywroceniem|aktualizacja)"
      "\\.mdb$"));
  const QRegularExpressionMatch match = aside.match(fileName);
  if (!match.hasMatch())
    return std::nullopt;
  const QDateTime moment =
      QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  if (!moment.isValid())
    return std::nullopt;
  return moment;
}

BackupCopy readBackupCopy(const QString& path, const QString& diaryPath) {
  BackupCopy copy;
  copy.path = path;
  copy.fileName = QFileInfo(path).fileName();
  copy.taken = backupCopyTime(copy.fileName).value_or(QDateTime());
  return readFoundCopy(copy, diaryPath);
}

BackupCopy readFoundCopy(BackupCopy copy, const QString& diaryPath) {
  copy.checked = true;
  // A name that leads to the diary itself is no copy of it; reading it would wait on the
  // program's own locks.
  if (!diaryPath.isEmpty() && sameFileOnDisk(copy.path, diaryPath)) {
    copy.problem = QStringLiteral("to jest sam dziennik, a nie jego kopia");
    return copy;
  }
  // Only a diary as this program writes it is read further, or ever put back.
  copy.problem = diaryFileProblem(copy.path, PageCheck::Full);
  if (!copy.problem.isEmpty())
    return copy;
  const ReadOnlyFile file(copy.path);
  sqlite3* db = file.handle();
  if (db == nullptr) {
    copy.problem = file.error();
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
  copy.intact = true;
  return copy;
}

QList<BackupCopy> findBackupCopies(const QString& folder, QString* folderError) {
  QList<BackupCopy> copies;
  // The same check of the folder as the daily copy's: a link in its place is not followed.
  QString why;
  if (!tightenFolderIfPresent(folder, &why)) {
    if (folderError != nullptr)
      *folderError = why;
    return copies;
  }
  const QDir dir(folder);
  // Anything named as a copy is listed, FIFOs and links too: the check then says what it is.
  for (const QString& name : dir.entryList({QStringLiteral("Vermilo_db-*.mdb")},
                                           QDir::Files | QDir::System, QDir::Name)) {
    if (const std::optional<QDateTime> taken = backupCopyTime(name)) {
      BackupCopy copy;
      copy.path = dir.filePath(name);
      copy.fileName = name;
      copy.taken = *taken;
      copies.append(copy);
    }
  }
  std::stable_sort(copies.begin(), copies.end(),
                   [](const BackupCopy& a, const BackupCopy& b) { return a.taken > b.taken; });
  return copies;
}

QList<BackupCopy> listBackupCopies(const QString& folder, const QString& diaryPath) {
  QList<BackupCopy> copies = findBackupCopies(folder);
  for (BackupCopy& copy : copies)
    copy = readFoundCopy(copy, diaryPath);
  return copies;
}

QString takeAsideCopy(const Connection& connection, const QString& folder, const QDateTime& moment,
                      QString* error, AsideReason reason) {
  // The folder is the daily copy's: made private, and refused when a link stands in its place.
  if (QString why; !makePrivateFolder(folder, &why)) {
    fail(error, why);
    return {};
  }
  const QString target = QDir(folder).filePath(asideCopyFileName(moment, reason));
  const QString working = target + kWorkingSuffix;
  QString why;
  if (!backupDatabase(connection, working, &why)) {
    QFile::remove(working);
    fail(error, why);
    return {};
  }
  // Set aside as a copy, it must be one that can be put back.
  if (why = diaryFileProblem(working, PageCheck::Full); !why.isEmpty()) {
    QFile::remove(working);
    fail(error, QStringLiteral("kopia obecnego dziennika nie przeszła sprawdzenia: ") + why);
    return {};
  }
  QFile::setPermissions(working, kOwnerReadWrite);
  if ((QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(working, target)) {
    QFile::remove(working);
    fail(error, QStringLiteral("nie można zapisać pliku %1").arg(QDir::toNativeSeparators(target)));
    return {};
  }
  return target;
}

bool upgradeDiary(const Connection& connection, const QString& folder, const QDateTime& moment,
                  QString* keptCopy, QString* error) {
  if (diaryKeepsReadingSources(connection.database()))
    return true;
  QString why;
  const QString kept = takeAsideCopy(connection, folder, moment, &why, AsideReason::Upgrade);
  if (kept.isEmpty())
    return fail(error, QStringLiteral("nie udało się zapisać kopii dziennika: ") + why);
  if (keptCopy != nullptr)
    *keptCopy = kept;
  if (why = addReadingSources(connection.database()); !why.isEmpty())
    return fail(error, why);
  return true;
}

bool restoreDatabase(const Connection& connection, const QString& copyPath, QString* error) {
  const BackupCopy copy = readBackupCopy(copyPath, connection.databasePath());
  if (!copy.intact)
    return fail(error, QStringLiteral("Kopia nie przeszła sprawdzenia: ") + copy.problem);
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

bool keepDamagedDiary(const QString& diaryPath, const QString& folder, const QDateTime& moment,
                      QString* keptPath, QString* error) {
  keptPath->clear();
  const QFileInfo diary(diaryPath);
  if (!diary.exists())
    return true;
  if (!diary.isFile())
    return fail(error, QStringLiteral("%1 nie jest plikiem").arg(native(diaryPath)));
  // The folder of copies, private and no link: only its owner reads the diary.
  if (!makePrivateFolder(folder, error))
    return false;
  const QString target = QDir(folder).filePath(damagedDiaryFileName(moment));
  // The journal of a write cut short belongs to the file: kept together, the file opens as it
  // would have.
  const QString journal = diaryPath + kJournalSuffix;
  if (QFileInfo::exists(journal) && !keepFile(journal, target + kJournalSuffix, error))
    return false;
  if (!keepFile(diaryPath, target, error)) {
    QFile::remove(target + kJournalSuffix);
    return false;
  }
  syncFolder(folder);
  *keptPath = target;
  return true;
}

bool replaceDiaryFile(const QString& diaryPath, const QString& copyPath, QString* error) {
  const QFileInfo diary(diaryPath);
  if (diary.exists() && !diary.isFile())
    return fail(error, QStringLiteral("%1 nie jest plikiem").arg(native(diaryPath)));
  const QString working = diaryPath + kWorkingSuffix;
  const QFile::Permissions permissions =
      diary.exists() ? QFile::permissions(diaryPath) : kOwnerReadWrite;
  if (!copyBytes(copyPath, working, permissions, error))
    return false;
  // The file that goes in is checked where it lies, after it was written.
  if (const QString problem = diaryFileProblem(working, PageCheck::Full); !problem.isEmpty()) {
    QFile::remove(working);
    return fail(error, QStringLiteral("Kopia nie przeszła sprawdzenia: ") + problem);
  }
  // A journal left by the old file would be played back into the new one when it opens.
  const QString journal = diaryPath + kJournalSuffix;
  if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
    QFile::remove(working);
    return fail(error, QStringLiteral("nie można usunąć pliku %1").arg(native(journal)));
  }
  if (!renameOver(working, diaryPath, error))
    return false;
  syncFolder(diary.absolutePath());
  return true;
}

} // namespace vermilo
