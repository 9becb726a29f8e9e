// Build tool: writes the initial diary file. Refuses to touch a file that already exists.
#include "data/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Exit codes: 2 for wrong usage, 1 for any failure, 0 on success.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_initial_database <file>\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  // The path is refused when it already exists, so the removal after a failed build deletes only a
  // file this run created.
  if (QFileInfo::exists(path)) {
    std::fprintf(stderr, "make_initial_database: %s exists, left untouched\n", argv[1]);
    return 1;
  }
  int status = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("init"));
    db.setDatabaseName(path);
    if (!db.open()) {
      std::fprintf(stderr, "make_initial_database: %s\n", qPrintable(db.lastError().text()));
      return 1;
    }
    try {
      vermilo::createInitialDatabase(db);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make_initial_database: %s\n", e.what());
      status = 1;
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("init"));
  // A partly built file is removed when createInitialDatabase threw.
  if (status != 0)
    QFile::remove(path);
  return status;
}
