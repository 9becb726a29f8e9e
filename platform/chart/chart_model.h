// The data a chart shows: series of points with their own colours, independent of any widget.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace chart {

// An area is a band between each point's lower edge and its value, drawn flat behind lines.
enum class SeriesKind { Line, Bar, Pie, Area };
enum class MarkerShape { Rectangle, Circle };

struct ChartPoint {
  double x = 0.0;
  double y = 0.0;
  QColor color;
  QString label;    // bar category or pie slice text; empty for plain points
  double low = 0.0; // an area's lower edge
};

struct ChartSeries {
  SeriesKind kind = SeriesKind::Line;
  QString legendText;
  QColor color = Qt::blue; // shown in the legend; points carry their own colours
  int lineWidth = 2;
  MarkerShape marker = MarkerShape::Rectangle;
  int markerSize = 3;
  bool markersVisible = false;
  bool marksVisible = false; // value labels at every point
  std::vector<ChartPoint> points;
};

} // namespace chart
