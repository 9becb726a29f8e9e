/*
 * Turns a results snapshot into the counts that the distribution window shows. bandOf maps a whole
 * mg/dl value to one of kBandCount bands and bandText gives each band's label; countLevel sorts a
 * value into a level class by the list's rule. countDistribution fills the bands and the classes
 * in one pass, and distributionTable lays the counts out as rows. Rows without a result count only
 * towards listed.
 */
#include "analysis/level_distribution.h"

#include "data/diary_terms.h"
#include "data/results_snapshot.h"

namespace vermilo {

// Bands at or below 0, or at or above the last, clamp to the open-ended labels. Example: band 2
// gives 81–100, and band 12 gives 281–300.
QString bandText(int band) {
  if (band <= 0)
    return QStringLiteral("< 60");
  if (band == 1)
    return QStringLiteral("60 - 80");
  if (band >= kBandCount - 1)
    return QStringLiteral("> 300");
  const int from = 81 + (band - 2) * 20;
  return QStringLiteral("%1 - %2").arg(from).arg(from + 19);
}

// This is the inverse of bandText. Example: 95 gives 2 + 14/20 = 2, 300 gives 2 + 219/20 = 12, and
// 301 gives 13; negative values fall into band 0.
int bandOf(int value) {
  if (value < 60)
    return 0;
  if (value <= 80)
    return 1;
  if (value > 300)
    return kBandCount - 1;
  return 2 + (value - 81) / 20;
}

namespace {

// Counted by the list's own rule (low first, both thresholds inclusive), so that the counts
// agree with the colours of the list they are read from.
void countLevel(LevelCounts& counts, int value, const SettingsRecord& ust) {
  switch (glucoseLevel(value, ust, LevelRule::List)) {
  case GlucoseLevel::Low:
    ++counts.low;
    break;
  case GlucoseLevel::High:
    ++counts.high;
    break;
  case GlucoseLevel::Norm:
    ++counts.norm;
    break;
  case GlucoseLevel::Other:
    ++counts.other;
    break;
  }
}

} // namespace

LevelCounts countLevels(const ResultsSnapshot& snapshot, const SettingsRecord& ust) {
  LevelCounts counts;
  for (const ResultRow& row : snapshot.rows)
    if (row.result)
      countLevel(counts, *row.result, ust);
  return counts;
}

LevelDistribution countDistribution(const ResultsSnapshot& snapshot, const SettingsRecord& ust) {
  LevelDistribution distribution;
  // Every row is counted here, including those without a result, so withoutResult() is the listed
  // rows less the classified ones.
  distribution.listed = int(snapshot.rows.size());
  for (const ResultRow& row : snapshot.rows) {
    if (!row.result)
      continue;
    ++distribution.bands[std::size_t(bandOf(*row.result))];
    countLevel(distribution.levels, *row.result, ust);
  }
  return distribution;
}

QString withoutResultCaption() { return QStringLiteral("w tym bez wyniku"); }

ListTable distributionTable(const LevelDistribution& distribution, const SettingsRecord& ust) {
  ListTable table;
  table.columns = {{QString(), 1, Qt::AlignLeft},
                   {QStringLiteral("Poziom glukozy (mg/dL)"), 164, Qt::AlignHCenter},
                   {QStringLiteral("Ilość wyników"), 100, Qt::AlignHCenter}};
  const QString marker = QStringLiteral(">");
  for (int band = 0; band < kBandCount; ++band)
    table.rows.append(
        {marker, bandText(band), QString::number(distribution.bands[std::size_t(band)])});
  // An empty row separates the bands from the summary rows.
  table.rows.append({QString(), QString(), QString()});
  const LevelCounts& c = distribution.levels;
  table.rows.append(
      {marker, QStringLiteral("W sumie wyników"), QString::number(distribution.listed)});
  // The row appears only when some rows have no result, so a complete list shows the same five
  // summary rows as before.
  if (distribution.withoutResult() > 0)
    table.rows.append(
        {marker, withoutResultCaption(), QString::number(distribution.withoutResult())});
  table.rows.append({marker, QStringLiteral("Hipoglikemi (< %1)").arg(ust.liczba_za_malo),
                     QString::number(c.low)});
  table.rows.append({marker, QStringLiteral("Hiperglikemi (> %1)").arg(ust.liczba_za_duzo),
                     QString::number(c.high)});
  table.rows.append(
      {marker, QStringLiteral("W normie (%1 - %2)").arg(ust.Liczba_norma1).arg(ust.Liczba_norma2),
       QString::number(c.norm)});
  table.rows.append({marker, QStringLiteral("Pozostałe"), QString::number(c.other)});
  return table;
}

} // namespace vermilo
