// A generated diary of realistic size for the benchmarks.
#pragma once

#include <QDate>
#include <QString>

#include <memory>

namespace vermilo {
class Connection;
class CsvRows;
class RegionalSettings;
}

namespace vermilo::bench {

struct DiaryShape {
  QDate lastDay = QDate(2026, 12, 14);
  int years = 20;
  // Up to 7: one of each time of day 0..6. More: spread over the day, as a sensor reads.
  int measurementsPerDay = 7;
  double missingShare = 0.02;     // measurements the person forgot
  double noTimeOfDayShare = 0.01; // extra rows of code 7
  unsigned randomState = 20261214;
};

// Copies the initial diary to `path` (which must not exist) and fills it. Returns the row count.
int generateDiary(const QString& path, const DiaryShape& shape = {});

// The baseline of every import benchmark: the rows stored by one prepared INSERT, bound row by
// row, in one transaction on `connection`. An empty text when all went in, else why not.
QString bareInsert(const Connection& connection, const CsvRows& rows);

// A fresh, empty diary in its own folder, opened as the program opens it.
std::unique_ptr<Connection> emptyDiary(const QString& folder, const RegionalSettings& regional);

} // namespace vermilo::bench
