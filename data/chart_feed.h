// What the results search puts into the chart: legend texts, five points per row and a title.
#pragma once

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
  // The results list row of each point. A row without a result has no point, so the two
  // positions may differ.
  std::vector<int> pointRows;

  // Start of every search: no title, no points, legend texts from the current settings.
  void reset(const SettingsRecord& ust);
  // One fetched row of a list search, at position `row` of the list.
  void addRow(int result, int row, const SettingsRecord& ust);
  // The one result of the highest/lowest search: the norm lines stay empty.
  void addExtreme(int result, int row, const SettingsRecord& ust);
  // The list row of a point, or -1.
  int listRowOf(int point) const;
};

} // namespace vermilo
