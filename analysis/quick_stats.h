// The quick statistics of a search: how many results are in the norm, too low, too high or
// elsewhere, their number and average, and the texts of the window's five bars and four slices.
#pragma once

#include "analysis/level_distribution.h"
#include "data/settings_record.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace vermilo {

class RegionalSettings;
struct ResultsSnapshot;

struct QuickStats {
  LevelCounts levels;
  // The rows of the list, those without a result too: the number the window writes.
  int listed = 0;
  // The sum is whole: a single-precision running sum loses units past 2^24 (a few years of
  // results), enough to move the average's one decimal.
  qint64 sum = 0;
  // The results counted in the classes and the average.
  int count() const { return levels.total(); }
  int withoutResult() const { return listed - count(); }
  // 0 without results.
  double average() const { return count() > 0 ? double(sum) / count() : 0.0; }
};

QuickStats countQuickStats(const ResultsSnapshot& snapshot, const SettingsRecord& ust);

// The texts of the five bars, top to bottom.
struct QuickStatsTexts {
  QString all;   // wsz_wyn
  QString norm;  // Norma
  QString low;   // za_nisko
  QString high;  // za_duzo
  QString other; // Pozostale
  // How many of all had no result; empty when every row has one.
  QString withoutResult; // bez_wyniku
};
QuickStatsTexts quickStatsTexts(const QuickStats& stats, const SettingsRecord& ust,
                                const RegionalSettings& regional);

// The four slices in pie order: norm, too low, too high, other; value 0 included.
struct PieSlice {
  int value = 0;
  QString label;
  int color = 0; // 0x00BBGGRR
};
constexpr int kBlueBgr = 0xFF0000;
std::array<PieSlice, 4> quickStatsSlices(const QuickStats& stats, const SettingsRecord& ust);

} // namespace vermilo
