/*
 * Opens the diary's connection and checks the open file through the engine handle behind Qt's
 * connection; check() stores its refusal and closes the readers and the connection on failure, so
 * that a refused diary reopens only after passing a full page check.
 */
#include "data/diary.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace vermilo {

namespace {

// The engine's handle behind Qt's connection, for the check; null when it is closed.
sqlite3* engineOf(const Connection& connection) {
  if (!connection.isOpen() || connection.database().driver() == nullptr)
    return nullptr;
  const QVariant handle = connection.database().driver()->handle();
  // The handle is a QVariant. Any other type of handle gives null, which diaryProblem() reports as
  // a database that is not open.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

Diary::Diary(const RegionalSettings& regional, const QString& programFolder)
    : Polacz(regional), ADO(Polacz), ADO2(Polacz), ADOI(Polacz), programFolder_(programFolder) {
  Polacz.setConnectionString(Connection::connectionTextFor(programFolder));
}

void Diary::ensureOpen() {
  if (Polacz.isOpen())
    return;
  Polacz.open();
  // An empty refusal means the last check passed or never ran, so an ordinary open is not checked.
  if (refusal_.isEmpty())
    return;
  if (const QString problem = check(PageCheck::Full); !problem.isEmpty())
    throw DatabaseError(QStringLiteral("Dziennik nie przeszedł sprawdzenia: ") + problem);
}

QString Diary::check(PageCheck pages) {
  refusal_ = diaryProblem(engineOf(Polacz), pages);
  if (!refusal_.isEmpty()) {
    closeReaders();
    Polacz.close();
  }
  return refusal_;
}

} // namespace vermilo
