// Counting the results of a search: the four level classes against the thresholds, and the
// fourteen mg/dl bands of the distribution, read from the results snapshot as the list holds it.
#pragma once

#include "data/settings_record.h"
#include "export/list_table.h"

#include <QString>

#include <array>

namespace vermilo {

struct ResultsSnapshot;

// How many results fall into each level class. A row without a result is listed but not
// counted, as the list's own average leaves it out.
struct LevelCounts {
  int low = 0;
  int high = 0;
  int norm = 0;
  int other = 0;
  int total() const { return low + high + norm + other; }
};

constexpr int kBandCount = 14;

// The band text of the list and of the bar labels: "< 60", "60 - 80", ..., "> 300".
QString bandText(int band);
// The band a whole mg/dl value falls into: 0..59 the first, 60..80 the second, then 20 wide up
// to 300, and everything above.
int bandOf(int value);

struct LevelDistribution {
  std::array<int, kBandCount> bands{};
  LevelCounts levels;
  int total() const { return levels.total(); }
};

LevelCounts countLevels(const ResultsSnapshot& snapshot, const SettingsRecord& ust);
LevelDistribution countDistribution(const ResultsSnapshot& snapshot, const SettingsRecord& ust);

// The distribution as its window lists it and the export receives it: fourteen band rows, an
// empty row, and the five summary rows, each with the row marker ">" in a 1-pixel column.
ListTable distributionTable(const LevelDistribution& distribution, const SettingsRecord& ust);

} // namespace vermilo
