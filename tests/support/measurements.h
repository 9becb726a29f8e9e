// Writes measurements straight into a diary file, past the code under test.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace vermilo::test {

struct Measurement {
  QDate date;
  QString hour = QStringLiteral("08:00");
  int result = 100;
  int code = 0; // time of day 0..7
  QString description;
  double insulin = 0;
};

// A measurement of a day: the fields the tests vary most, in the order they are usually given.
Measurement measurement(const QDate& date, int result, int code = 0,
                        const QString& hour = QStringLiteral("08:00"));

// Adds the rows in one transaction; returns their ids in order. Fails the test on error.
QList<qint64> addMeasurements(const QString& databasePath, const QList<Measurement>& rows);
// Runs one statement of the engine's own dialect on the file (for setting up odd states).
void execOnFile(const QString& databasePath, const QString& sql);
// Number of rows of a table, read directly from the file.
int rowCount(const QString& databasePath, const QString& table);

} // namespace vermilo::test
