// What the parts of a scene share: point colours, outlines and the shading of ribbon faces.
#pragma once

#include "platform/chart/chart_scene.h"

#include <QPolygonF>

namespace chart::parts {

inline QColor pointColor(const ChartSeries& series, const ChartPoint& point) {
  return point.color.isValid() ? point.color : series.color;
}

inline QPainterPath polygonPath(const QPolygonF& polygon) {
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return path;
}

inline SceneShape& addShape(Scene& scene, QPainterPath path, QPen pen, QBrush brush,
                            bool antialiased = true) {
  SceneShape& shape = scene.shapes.emplace_back();
  shape.path = std::move(path);
  shape.pen = std::move(pen);
  shape.brush = std::move(brush);
  shape.antialiased = antialiased;
  return shape;
}

inline QPen outline(const QColor& color, double width = 1.0) {
  QPen pen(color, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// A ribbon face lit from above: faces going down to the right show their lit top side, faces
// going up their shaded underside. `slope` runs from -1 (straight up) to 1 (straight down).
inline QColor ribbonFace(const QColor& color, double slope) {
  const double light = 0.45 + 0.25 * slope;
  return QColor::fromRgbF(color.redF() + (1 - color.redF()) * light,
                          color.greenF() + (1 - color.greenF()) * light,
                          color.blueF() + (1 - color.blueF()) * light);
}

// A line series: in 2D the line with its markers, in 3D a ribbon from `front` to `back`.
void addLine(Scene& scene, const SceneInput& in, int index, QPointF front, QPointF back);

} // namespace chart::parts
