#include "backup/database_copy.h"

#include "data/database.h"
#include "data/private_files.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>
#include <unistd.h>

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
  // A file left by an earlier copy is replaced whole, with its journal. Anything else under
  // those names (a link above all) is left alone and the copy refused: the engine would write
  // the whole diary to wherever a link points.
  QString why;
  for (const QString& old : {targetPath, targetPath + QStringLiteral("-journal")})
    if (!clearRegularFile(old, &why))
      return fail(error, why);

  // The file is made here, new and private, and only then opened by the engine, which would
  // otherwise create it by following whatever link appeared under the name.
  const int made = createNewFile(targetPath, &why);
  if (made < 0)
    return fail(error, why);
  const auto dropMadeFile = [&] {
    // Only the file made above goes, never something put in its place since.
    if (sameFileAsDescriptor(targetPath, made))
      QFile::remove(targetPath);
    ::close(made);
  };

  sqlite3* target = nullptr;
  const QByteArray path = QFile::encodeName(targetPath);
  if (sqlite3_open_v2(path.constData(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const QString message = target != nullptr ? engineText(target) : QString();
    sqlite3_close(target);
    dropMadeFile();
    return fail(error, message);
  }
  QString message;
  if (!sameFileAsDescriptor(targetPath, made))
    message = QStringLiteral("Plik kopii %1 został podmieniony w trakcie zapisu.")
                  .arg(QDir::toNativeSeparators(targetPath));
  // The journal stays in memory: no second file is created beside the copy, through a link
  // or otherwise. A copy cut short is removed anyway and never counts as one.
  else if (sqlite3_exec(target, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr) !=
           SQLITE_OK)
    message = engineText(target);
  else
    message = copyAllPages(target, source);
  const bool closed = sqlite3_close(target) == SQLITE_OK;
  if (message.isEmpty() && !closed)
    message = QStringLiteral("Nie można zamknąć kopii bazy.");
  if (!message.isEmpty()) {
    dropMadeFile();
    return fail(error, message);
  }
  ::close(made);
  return true;
}

} // namespace vermilo
