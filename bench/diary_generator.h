// A generated diary of realistic size for the benchmarks.
#pragma once

#include <QDate>
#include <QString>

namespace vermilo::bench {

struct DiaryShape {
  QDate lastDay = QDate(2026, 12, 14);
  int years = 20;
  int measurementsPerDay = 7; // codes 0..6
  double missingShare = 0.02; // measurements the person forgot
  double noTimeOfDayShare = 0.01; // extra rows of code 7
  unsigned randomState = 20261214;
};

// Copies the initial diary to `path` (which must not exist) and fills it. Returns the row count.
int generateDiary(const QString& path, const DiaryShape& shape = {});

} // namespace vermilo::bench
