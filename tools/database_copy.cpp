#include "tools/database_copy.h"

#include "data/database.h"

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

namespace vermilo {

namespace {

bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

QString engineText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

} // namespace

sqlite3* engineHandle(const Connection& connection) {
  if (!connection.isOpen())
    return nullptr;
  const QVariant handle = connection.database().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

QString copyAllPages(sqlite3* target, sqlite3* source) {
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  if (backup == nullptr)
    return engineText(target);
  // All pages in one step: the step reads under one read transaction of the source, so a
  // writer on another connection either finished before or starts after the copy. While a
  // writer holds the file the step is busy and is tried again.
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < 200; ++attempt) {
    rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
      break;
    sqlite3_sleep(50);
  }
  const int finished = sqlite3_backup_finish(backup);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    return QStringLiteral("Baza danych jest zajęta.");
  if (rc != SQLITE_DONE || finished != SQLITE_OK)
    return engineText(target);
  return {};
}

bool backupDatabase(const Connection& connection, const QString& targetPath, QString* error) {
  sqlite3* source = engineHandle(connection);
  if (source == nullptr)
    return fail(error, QStringLiteral("Baza danych nie jest otwarta."));
  // A file left by an earlier copy is replaced whole, with its journal.
  for (const QString& old : {targetPath, targetPath + QStringLiteral("-journal")})
    if (QFile::exists(old) && !QFile::remove(old))
      return fail(error, QStringLiteral("Nie można usunąć pliku ") + old);

  sqlite3* target = nullptr;
  const QByteArray path = QFile::encodeName(targetPath);
  if (sqlite3_open_v2(path.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    const QString message = target != nullptr ? engineText(target) : QString();
    sqlite3_close(target);
    QFile::remove(targetPath);
    return fail(error, message);
  }
  QString message = copyAllPages(target, source);
  const bool closed = sqlite3_close(target) == SQLITE_OK;
  if (message.isEmpty() && !closed)
    message = QStringLiteral("Nie można zamknąć kopii bazy.");
  if (!message.isEmpty()) {
    QFile::remove(targetPath);
    return fail(error, message);
  }
  return true;
}

} // namespace vermilo
