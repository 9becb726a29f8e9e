/*
 * Writes and reads diary files through private Qt SQLite connections, bypassing the program's own
 * data layer. Each helper goes through withDatabase, which opens a uniquely named connection, runs
 * one piece of work and removes the connection again. Any SQL error ends the run through fail.
 */
#include "tests/support/measurements.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace vermilo::test {

namespace {

// Opens a private connection to the file for the length of one call.
void withDatabase(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
  static QAtomicInt counter;
  // The counter gives each call its own connection name, so connections never clash, even across
  // threads.
  const QString name = QStringLiteral("test_support_%1").arg(counter.fetchAndAddRelaxed(1));
  // SQLite would quietly create a missing file; a test writing into nothing is a broken test.
  if (!QFileInfo(path).isFile())
    qFatal("test support: %s is not a diary file", qPrintable(path));
  {
    // The inner scope destroys the QSqlDatabase handle before removeDatabase, which otherwise
    // warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
      qFatal("test support: cannot open %s: %s", qPrintable(path),
             qPrintable(db.lastError().text()));
    work(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void fail(const QSqlQuery& query) {
  qFatal("test support: %s", qPrintable(query.lastError().text()));
}

} // namespace

Measurement measurement(const QDate& date, int result, int code, const QString& hour) {
  Measurement row;
  row.date = date;
  row.hour = hour;
  row.result = result;
  row.code = code;
  return row;
}

QList<qint64> addMeasurements(const QString& databasePath, const QList<Measurement>& rows) {
  QList<qint64> ids;
  withDatabase(databasePath, [&](QSqlDatabase& db) {
    db.transaction();
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const Measurement& row : rows) {
      query.addBindValue(row.date.toString(Qt::ISODate));
      query.addBindValue(row.hour);
      query.addBindValue(row.result);
      // The mmol value is computed in float, then widened: 100 gives about 5.5249, with float's
      // rounding kept in the stored double.
      query.addBindValue(double(float(row.result) / 18.1f));
      query.addBindValue(row.code);
      query.addBindValue(row.description);
      query.addBindValue(row.insulin);
      if (!query.exec())
        fail(query);
      // Ids are collected per row, in the order the rows were given.
      ids.append(query.lastInsertId().toLongLong());
    }
    db.commit();
  });
  return ids;
}

void execOnFile(const QString& databasePath, const QString& sql) {
  withDatabase(databasePath, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(sql))
      fail(query);
  });
}

int rowCount(const QString& databasePath, const QString& table) {
  int count = -1;
  withDatabase(databasePath, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    // The table name is pasted into the SQL text, so it must be a plain table name.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query.next())
      fail(query);
    count = query.value(0).toInt();
  });
  return count;
}

} // namespace vermilo::test
