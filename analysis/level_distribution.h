// Counting the results of a search: the four level classes against the thresholds, and the
// fourteen mg/dl bands of the distribution, read from the results snapshot as the list holds it.
#pragma once

#include "data/list_table.h"
#include "data/settings_record.h"

#include <QString>

#include <array>

namespace vermilo {

struct ResultsSnapshot;

// How many results fall into each level class. A row without a result is listed but falls into
// no class, as the list's own average leaves it out.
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
  // The rows of the list, those without a result too: the total the window writes, which
  // always agrees with the results page.
  int listed = 0;
  // The results counted in the bands and classes.
  int total() const { return levels.total(); }
  int withoutResult() const { return listed - total(); }
};

LevelCounts countLevels(const ResultsSnapshot& snapshot, const SettingsRecord& ust);
LevelDistribution countDistribution(const ResultsSnapshot& snapshot, const SettingsRecord& ust);

// The distribution as its window lists it and the export receives it: fourteen band rows, an
// empty row, and the five summary rows, each with the row marker ">" in a 1-pixel column. When
// some rows of the list have no result, a row saying how many follows the total.
ListTable distributionTable(const LevelDistribution& distribution, const SettingsRecord& ust);

// The caption of the row of results without a value.
QString withoutResultCaption();

} // namespace vermilo
