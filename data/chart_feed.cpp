/*
 * Turns a results snapshot into what the chart draws: legend texts carrying the threshold numbers,
 * five series of points, and the mapping from a point back to its list row. The threshold series
 * are flat lines with one point per row that has a result, so every series has as many points as
 * the results series.
 */
#include "data/chart_feed.h"

namespace vermilo {

QStringList chartLegend(const SettingsRecord& ust) {
  const auto n = [](int value) { return QString::number(value); };
  return {QStringLiteral("Hipoglikemia (") + n(ust.liczba_za_malo) + QLatin1Char(')'),
          QStringLiteral("Wyniki"),
          QStringLiteral("Hiperglikemia (") + n(ust.liczba_za_duzo) + QLatin1Char(')'),
          QStringLiteral("Poziom normalny Min (") + n(ust.Liczba_norma1) + QLatin1Char(')'),
          QStringLiteral("Poziom normalny Max (") + n(ust.Liczba_norma2) + QLatin1Char(')')};
}

std::vector<ChartFeed::Point> chartSeries(const ResultsSnapshot& snapshot, int series,
                                          const SettingsRecord& ust) {
  std::vector<ChartFeed::Point> points;
  if (snapshot.extreme && series > 2)
    return points;
  std::size_t withResult = 0;
  for (const ResultRow& row : snapshot.rows)
    withResult += row.result ? 1 : 0;
  // A threshold becomes one identical point per row with a result, in that threshold's colour.
  const auto line = [&](int y, int color) {
    points.assign(withResult, ChartFeed::Point{double(y), color});
  };
  switch (series) {
  case 0:
    line(ust.liczba_za_malo, ust.Kolor_malo_krwi);
    break;
  case 2:
    line(ust.liczba_za_duzo, ust.Kolor_duzo_krwi);
    break;
  case 3:
    line(ust.Liczba_norma1, ust.Kolor_norma_krwi);
    break;
  case 4:
    line(ust.Liczba_norma2, ust.Kolor_norma_krwi);
    break;
  // Series 1, and any number not listed, gives the results themselves in the series' own colour.
  default:
    points.reserve(withResult);
    for (const ResultRow& row : snapshot.rows)
      if (row.result)
        points.push_back({double(*row.result), ChartFeed::kSeriesColor});
    break;
  }
  return points;
}

ChartFeed chartFeed(const ResultsSnapshot& snapshot, const SettingsRecord& ust) {
  ChartFeed feed;
  feed.title = snapshot.chartTitle;
  feed.legend = snapshot.chartLegend;
  for (int s = 0; s < ChartFeed::kSeries; ++s)
    feed.series[std::size_t(s)] = chartSeries(snapshot, s, ust);
  return feed;
}

// Counts down through the rows that hold a result. With rows [120, none, 95], point 1 skips the
// empty row and gives row 2.
int chartPointRow(const ResultsSnapshot& snapshot, int point) {
  if (point < 0)
    return -1;
  for (int row = 0; row < snapshot.rows.size(); ++row)
    if (snapshot.rows.at(row).result && point-- == 0)
      return row;
  return -1;
}

} // namespace vermilo
