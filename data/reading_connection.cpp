#include "data/reading_connection.h"

#include <QSqlError>

#include <atomic>

namespace vermilo {

QString readDiaryOnThisThread(const QString& diaryPath,
                              const std::function<void(const QSqlDatabase&)>& use) {
  // Each connection has a name of its own, so that threads never share one.
  static std::atomic<int> made{0};
  const QString name = QStringLiteral("diary_reader_%1").arg(++made);
  QString error;
  {
    QSqlDatabase diary = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    diary.setDatabaseName(diaryPath);
    diary.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (diary.open())
      use(diary);
    else
      error = diary.lastError().text();
    diary.close();
  }
  QSqlDatabase::removeDatabase(name);
  return error;
}

} // namespace vermilo
