/*
 * Counts the level classes, the listed rows and the sum of the results in a snapshot, then turns
 * those counts into the window's bar texts and pie slices. The texts and slices read only the
 * QuickStats, so they are computed once and can be rebuilt without going back to the rows.
 */
#include "analysis/quick_stats.h"

#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"

namespace vermilo {

QuickStats countQuickStats(const ResultsSnapshot& snapshot, const SettingsRecord& ust) {
  QuickStats stats;
  stats.levels = countLevels(snapshot, ust);
  // Rows without a result are counted here too. With 10 rows of which 8 have a result,
  // withoutResult() gives 10 - 8 = 2.
  stats.listed = int(snapshot.rows.size());
  // Empty results add nothing to the sum, so the average divides only by the results that were
  // counted.
  for (const ResultRow& row : snapshot.rows)
    if (row.result)
      stats.sum += *row.result;
  return stats;
}

QuickStatsTexts quickStatsTexts(const QuickStats& stats, const SettingsRecord& ust,
                                const RegionalSettings& regional) {
  const LevelCounts& c = stats.levels;
  QuickStatsTexts texts;
  texts.all = QStringLiteral("Wszystkich wyników: %1.  Średnia: %2")
                  .arg(stats.listed)
                  .arg(regional.formatNumber(stats.average(), 1));
  texts.norm = QStringLiteral("Wyników w normie (od: %1 do: %2): %3")
                   .arg(ust.Liczba_norma1)
                   .arg(ust.Liczba_norma2)
                   .arg(c.norm);
  texts.low = QStringLiteral("Za niskich wyników (hipoglikemia): %1").arg(c.low);
  texts.high = QStringLiteral("Za wysokich wyników (hiperglikemia): %1").arg(c.high);
  texts.other = QStringLiteral("Pozostałych wyników: %1").arg(c.other);
  // Otherwise withoutResult stays an empty QString, which the window reads as "hide that bar".
  if (stats.withoutResult() > 0)
    texts.withoutResult =
        withoutResultCaption() + QStringLiteral(": %1").arg(stats.withoutResult());
  return texts;
}

std::array<PieSlice, 4> quickStatsSlices(const QuickStats& stats, const SettingsRecord& ust) {
  const LevelCounts& c = stats.levels;
  // Every slice is built even at value 0, so the order norm, low, high, other never shifts.
  return {{{c.norm, QStringLiteral("W normie: %1").arg(c.norm), ust.Kolor_norma_krwi},
           {c.low, QStringLiteral("Hipoglikemia: %1").arg(c.low), ust.Kolor_malo_krwi},
           {c.high, QStringLiteral("Hiperglikemia: %1").arg(c.high), ust.Kolor_duzo_krwi},
           {c.other, QStringLiteral("Pozostałe: %1").arg(c.other), kBlueBgr}}};
}

} // namespace vermilo
