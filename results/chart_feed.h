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

  // Start of every search: no title, no points, legend texts from the current settings.
  void reset(const SettingsRecord& ust);
  // One fetched row of a list search.
  void addRow(int result, const SettingsRecord& ust);
  // The one result of the highest/lowest search: the norm lines stay empty.
  void addExtreme(int result, const SettingsRecord& ust);
};

} // namespace vermilo
