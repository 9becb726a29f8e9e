// What the results chart shows of a search: legend texts, five points per row with a result,
// and the title. Made from the snapshot when the chart is fed, never kept beside it.
#pragma once

#include "data/results_snapshot.h"
#include "data/settings_record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace vermilo {

struct ChartFeed {
  // Low threshold, results, high threshold, lower and upper norm limit.
  static constexpr int kSeries = 5;
  static constexpr int kSeriesColor = -1;

  struct Point {
    double y = 0;
    int color = kSeriesColor; // 0x00BBGGRR, or the series' own colour
  };

  QString title;
  QStringList legend;
  std::array<std::vector<Point>, kSeries> series;
};

// The legend of the chart under these settings.
QStringList chartLegend(const SettingsRecord& ust);
// The points of one series for the rows of `snapshot` that hold a result, in list order. The
// highest/lowest search has no norm lines.
std::vector<ChartFeed::Point> chartSeries(const ResultsSnapshot& snapshot, int series,
                                          const SettingsRecord& ust);
// Every series at once, with the snapshot's title and legend.
ChartFeed chartFeed(const ResultsSnapshot& snapshot, const SettingsRecord& ust);
// The list row of a chart point, or -1: a row without a result has no point, so the two
// positions may differ.
int chartPointRow(const ResultsSnapshot& snapshot, int point);

} // namespace vermilo
