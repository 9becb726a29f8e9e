#include "backup/automatic_backup.h"

#include "data/private_files.h"
#include "backup/database_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace vermilo {

namespace {

constexpr int kDailyKept = 7;
constexpr int kWeeklyKept = 8;
const QString kPrefix = QStringLiteral("Vermilo_db-");
const QString kSuffix = QStringLiteral(".mdb");
// A copy being written; a crash can leave one behind, and the next run removes it.
const QString kWorkingSuffix = QStringLiteral(".part");

BackupOutcome failed(const QString& why) { return {BackupOutcome::Failed, why, {}}; }

// The ISO week as one comparable number; the ISO year differs from the calendar year around
// New Year.
int isoWeekKey(const QDate& day) {
  int year = 0;
  const int week = day.weekNumber(&year);
  return year * 100 + week;
}

} // namespace

QString backupFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("kopie"));
}

QString backupFileName(const QDate& day) {
  return kPrefix + day.toString(QStringLiteral("yyyy-MM-dd")) + kSuffix;
}

std::optional<QDate> backupFileDay(const QString& fileName) {
  static const QRegularExpression pattern(
      QStringLiteral("^Vermilo_db-(\\d{4}-\\d{2}-\\d{2})\\.mdb$"));
  const QRegularExpressionMatch match = pattern.match(fileName);
  if (!match.hasMatch())
    return std::nullopt;
  const QDate day = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid())
    return std::nullopt;
  return day;
}

QList<QDate> backupDaysToKeep(QList<QDate> days) {
  std::sort(days.begin(), days.end(), std::greater<>());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  QList<QDate> kept;
  // Newest first: the first day met in a week is that week's newest.
  QList<int> weeks;
  for (qsizetype i = 0; i < days.size(); ++i) {
    const int week = isoWeekKey(days[i]);
    const bool newWeek = weeks.isEmpty() || weeks.last() != week;
    if (newWeek)
      weeks.append(week);
    if (i < kDailyKept || (newWeek && weeks.size() <= kWeeklyKept))
      kept.append(days[i]);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

bool databaseIntact(const QString& path, QString* error) {
  QString why;
  sqlite3* db = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("brak pamięci");
  } else {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
      why = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
      // One row "ok" when all is well, otherwise one row per fault.
      const int rc = sqlite3_step(statement);
      if (rc != SQLITE_ROW)
        why = QString::fromUtf8(sqlite3_errmsg(db));
      else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
               text == nullptr || qstrcmp(text, "ok") != 0)
        why = QStringLiteral("kopia jest uszkodzona (%1)").arg(QString::fromUtf8(text));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  if (why.isEmpty())
    return true;
  if (error != nullptr)
    *error = why;
  return false;
}

BackupOutcome runDailyBackup(const Connection& connection, const QString& folder,
                             const QDate& today) {
  QString error;
  // The copies hold the whole diary: only its owner may enter their folder, whatever its mode
  // was, and a link in its place is not followed.
  if (!makePrivateFolder(folder, &error))
    return failed(error);
  const QDir dir(folder);
  // What a copy or a restore cut short left behind goes at every start, not only with the next
  // day's copy. Only regular files go: a link under a working name stays, and the copy below
  // refuses to write through it.
  for (const QString& stale : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix + kWorkingSuffix},
                                            QDir::Files | QDir::NoSymLinks))
    QFile::remove(dir.filePath(stale));

  const QString target = dir.filePath(backupFileName(today));
  // Only today's copy itself means there is nothing to do; a folder, a link or anything else
  // under its name keeps the copy from being made, and that is said.
  const QString occupied = ownRegularFileProblem(target, true);
  if (!occupied.isEmpty())
    return failed(occupied + QStringLiteral(" w miejscu dzisiejszej kopii; kopii nie zrobiono"));
  if (QFileInfo::exists(target))
    return {BackupOutcome::AlreadyTaken, {}, {}};

  const QString working = target + kWorkingSuffix;
  if (!backupDatabase(connection, working, &error))
    return failed(error);
  if (!databaseIntact(working, &error)) {
    QFile::remove(working);
    return failed(error);
  }
  QFile::setPermissions(working,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  if (!QFile::rename(working, target)) {
    QFile::remove(working);
    return failed(
        QStringLiteral("nie można zapisać pliku %1").arg(QDir::toNativeSeparators(target)));
  }

  QList<QDate> days;
  const QStringList names = dir.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
  for (const QString& name : names)
    if (const std::optional<QDate> day = backupFileDay(name))
      days.append(*day);
  const QList<QDate> kept = backupDaysToKeep(days);
  BackupOutcome outcome{BackupOutcome::Taken, {}, {}};
  for (const QDate& day : days)
    if (!kept.contains(day) && QFile::remove(dir.filePath(backupFileName(day))))
      outcome.removed.append(backupFileName(day));
  return outcome;
}

} // namespace vermilo
