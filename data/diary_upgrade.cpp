/*
 * Checks whether the diary's Dane table has the Zrodlo column and adds it when it is missing.
 * addReadingSources checks without a lock, takes the write lock, checks again, and only then runs
 * the statement. Any failure after the lock rolls the change back.
 */
#include "data/diary_upgrade.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vermilo {

QString olderDiaryFormatMessage() {
  return QStringLiteral("Dziennik jest zapisany w starszym formacie. Otwórz go raz w programie "
                        "Vermilo, który zrobi jego kopię i go zaktualizuje, i spróbuj ponownie.");
}

bool diaryKeepsReadingSources(const QSqlDatabase& db) {
  QSqlQuery query(db);
  // A failed query answers false, the same answer an old diary gives.
  if (!query.exec(QStringLiteral("SELECT name FROM pragma_table_info('Dane')")))
    return false;
  while (query.next())
    if (query.value(0).toString().compare(QLatin1String("Zrodlo"), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString addReadingSources(QSqlDatabase db) {
  if (diaryKeepsReadingSources(db))
    return {};
  QSqlQuery query(db);
  // The write lock first, so that no other connection adds a row between the question and
  // the change.
  if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
    return query.lastError().text();
  const auto giveUp = [&](const QString& why) {
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return why;
  };
  // Another connection may have added the column before the lock was taken; that case ends quietly
  // with an empty text.
  if (diaryKeepsReadingSources(db))
    return giveUp({});
  if (!query.exec(QString::fromLatin1(kAddReadingSourceColumn)))
    return giveUp(query.lastError().text());
  if (!query.exec(QStringLiteral("COMMIT")))
    return giveUp(query.lastError().text());
  return {};
}

} // namespace vermilo
