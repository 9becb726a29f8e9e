// Line series of the scene: the line or ribbon drawn only as finely as the pixels show it,
// markers and value marks where they have room, and click areas that name the original point.
#include "platform/chart/chart_columns.h"
#include "platform/chart/chart_geometry.h"
#include "platform/chart/chart_reduce.h"
#include "platform/chart/chart_scene_parts.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <limits>

namespace chart::parts {

namespace {

// The part of the drawing that is painted: the plot, and in 3D its depth, with the few pixels
// the painting clip leaves around it.
QRectF paintedArea(const SceneInput& in) {
  const QRectF plot = in.threeD ? in.plot.united(in.plot.translated(in.depth)) : in.plot;
  return plot.adjusted(-4, -4, 4, 4);
}

// Pixel columns of the painted picture. Points beyond the painted area (more than the depth of a
// ribbon away from it) only lead the line into the picture, so each side shares one column.
PixelColumns pixelColumns(const SceneInput& in) {
  PixelColumns columns;
  columns.scale = std::abs(in.device.m11()) > 1e-9 ? in.device.m11() : 1.0;
  columns.offset = in.device.dx();
  if (in.plot.isValid() && columns.scale > 0) {
    const QRectF area =
        paintedArea(in).adjusted(-std::abs(in.depth.x()) - 16, 0, std::abs(in.depth.x()) + 16, 0);
    columns.first = columns.of(area.left());
    columns.last = columns.of(area.right());
  }
  return columns;
}

// Positions and colours of the points of a series, kept from one painting to the next: the memory
// for a long series, freshly asked of the system each time, costs more than the drawing itself.
struct Scratch {
  std::vector<QPointF> at;
  std::vector<QRgb> colors;
};

Scratch& scratch() {
  thread_local Scratch kept;
  return kept;
}

double markerWidth(const ChartSeries& series) { return 2.0 * (series.markerSize + 0.5) + 1.0; }

void addMarker(Scene& scene, const ChartSeries& series, const QColor& color, QPointF at) {
  const double half = series.markerSize + 0.5;
  QPainterPath path;
  if (series.marker == MarkerShape::Circle)
    path.addEllipse(at, half, half);
  else
    path.addRect(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
  addShape(scene, path, outline(color.darker(150)), color.lighter(115));
}

// The drawn points as lines, one per run of one colour (a segment takes the colour of the point
// it leads to), so that a run has no joints. Where the points lie closer than a pixel, the run is
// filled as a bar in each pixel column instead.
void addRuns(Scene& scene, const SceneInput& in, const ChartSeries& series,
             const std::vector<QPointF>& at, const std::vector<int>& drawn, QPointF shift,
             double width, int darker, bool withBars = true) {
  ColumnSpans dense(in.device);
  for (size_t k = 1; k < drawn.size();) {
    const QColor color = pointColor(series, series.points[drawn[k]]);
    QPainterPath path;
    for (; k < drawn.size() && pointColor(series, series.points[drawn[k]]) == color; ++k) {
      const QPointF a = at[drawn[k - 1]] + shift, b = at[drawn[k]] + shift;
      if (dense.take(a, b))
        continue;
      if (path.isEmpty() || path.currentPosition() != a)
        path.moveTo(a);
      path.lineTo(b);
    }
    const QColor pen = color.darker(darker);
    if (!path.isEmpty())
      addShape(scene, path, outline(pen, width), Qt::NoBrush).sideBySide = true;
    if (!dense.empty() && withBars)
      addShape(scene, {}, Qt::NoPen, pen, false).polygons = dense.bars(width);
    dense.clear();
  }
}

// The ribbon behind a line, painted from the far side towards the viewer: one shaded face per
// drawn segment, filled without smoothing so that neighbouring faces tile without seams, and
// outlined, smoothed, in its own colour, which softens the ribbon's rim. Where the points lie
// closer than a pixel, the faces of each pixel column are swept as one, in the middle shade.
void addRibbon(Scene& scene, const SceneInput& in, const ChartSeries& series,
               const std::vector<QPointF>& at, const std::vector<int>& drawn, QPointF thickness,
               bool leftToRight) {
  ColumnSpans dense(in.device);
  QColor denseColor;
  auto flush = [&] {
    if (!dense.empty())
      addShape(scene, {}, Qt::NoPen, ribbonFace(denseColor, 0.0), false).polygons =
          dense.sweeps(thickness);
    dense.clear();
  };
  const size_t segments = drawn.size() > 1 ? drawn.size() - 1 : 0;
  for (size_t k = 0; k < segments; ++k) {
    const size_t s = leftToRight ? k : segments - 1 - k;
    const QPointF a = at[drawn[s]], b = at[drawn[s + 1]];
    const QColor color = pointColor(series, series.points[drawn[s + 1]]);
    if (color != denseColor)
      flush();
    denseColor = color;
    if (dense.take(a, b))
      continue;
    flush();
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const QColor face = ribbonFace(color, length > 0 ? (b.y() - a.y()) / length : 0.0);
    const QPainterPath quad = polygonPath(QPolygonF{a, b, b + thickness, a + thickness});
    addShape(scene, quad, Qt::NoPen, face, false);
    addShape(scene, quad, outline(face, 1.0), Qt::NoBrush);
  }
  flush();
  // The back edge; where the points are dense it lies within the swept faces and is left out.
  addRuns(scene, in, series, at, drawn, thickness, 1.0, 110, false);
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  const double t =
      length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

// The stretch a point owns: from the middle of the segment before it to the middle of the
// segment after it.
QPolygonF stretchOf(const std::vector<QPointF>& at, size_t i) {
  QPolygonF stretch;
  stretch << (i > 0 ? (at[i - 1] + at[i]) / 2 : at[i]) << at[i];
  if (i + 1 < at.size())
    stretch << (at[i] + at[i + 1]) / 2;
  return stretch;
}

QPainterPath hitArea(const QPolygonF& stretch, QPointF point, QPointF thickness, double reach) {
  QPainterPathStroker stroker;
  stroker.setWidth(reach);
  stroker.setCapStyle(Qt::RoundCap);
  QPainterPath line;
  line.addPolygon(stretch);
  QPainterPath area = stroker.createStroke(line);
  area.addEllipse(point, 5, 5);
  if (!thickness.isNull())
    for (int k = 0; k + 1 < stretch.size(); ++k)
      area.addPolygon(QPolygonF{stretch[k], stretch[k + 1], stretch[k + 1] + thickness,
                                stretch[k] + thickness});
  return area.simplified();
}

// Click areas of a line: each point owns its stretch of the line, and in 3D the ribbon behind it.
// Near a click, where the stretches of a dense line lie over one another, the point whose stretch
// passes nearest to the click owns it; of equally near ones, the one painted last.
void addLineHits(Scene& scene, int seriesIndex, const std::vector<QPointF>& at, QPointF thickness,
                 double width, bool leftToRight, const QRectF& window) {
  const double reach = std::max(9.0, width + 6.0);
  if (window.isEmpty()) {
    for (size_t i = 0; i < at.size(); ++i)
      scene.hits.push_back(
          {hitArea(stretchOf(at, i), at[i], thickness, reach), seriesIndex, static_cast<int>(i)});
    return;
  }
  const QPointF click = window.center();
  int best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < at.size(); ++i) {
    // Long series: only the stretches near the click are worth a look.
    QRectF span(at[i], at[i]);
    if (i > 0)
      span |= QRectF(at[i - 1], at[i]).normalized();
    if (i + 1 < at.size())
      span |= QRectF(at[i], at[i + 1]).normalized();
    span |= span.translated(thickness);
    if (!span.adjusted(-reach, -reach, reach, reach).intersects(window))
      continue;
    const QPolygonF stretch = stretchOf(at, i);
    double distance = std::hypot(click.x() - at[i].x(), click.y() - at[i].y());
    for (int k = 0; k + 1 < stretch.size(); ++k) {
      distance = std::min(distance, distanceToSegment(click, stretch[k], stretch[k + 1]));
      if (!thickness.isNull() &&
          QPolygonF{stretch[k], stretch[k + 1], stretch[k + 1] + thickness, stretch[k] + thickness}
              .containsPoint(click, Qt::OddEvenFill))
        distance = 0.0;
    }
    const bool later = best < 0 || (leftToRight ? int(i) > best : int(i) < best);
    if (distance < bestDistance || (distance == bestDistance && later)) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  if (best >= 0)
    scene.hits.push_back(
        {hitArea(stretchOf(at, best), at[best], thickness, reach), seriesIndex, best});
}

// Value marks of the line. A point gets one when no point within half a mark's width either side
// is higher (the mark goes above it) or none is lower (the mark goes below it): every point of a
// sparse line, the peaks and troughs of a dense one, never a point halfway up a slope. A mark
// that would stick out of the plot on its side goes to the other. Marks that would cover one
// another are left out when painted; the values farthest from the middle of those in view have
// the first claim.
void addMarks(Scene& scene, const ChartSeries& series, const std::vector<QPointF>& at,
              const std::vector<int>& shaping, const QRectF& view, QSizeF markSize,
              QChar decimalSeparator) {
  const double markWidth = markSize.width();
  struct Candidate {
    int index;
    bool below;
    double prominence;
  };
  std::vector<Candidate> candidates;
  const double reach = markWidth / 2;
  double sum = 0;
  for (size_t k = 0; k < shaping.size(); ++k) {
    const int i = shaping[k];
    if (!view.contains(at[i]))
      continue;
    const double y = series.points[i].y;
    bool highest = true, lowest = true;
    for (size_t j = k; j-- > 0 && std::abs(at[shaping[j]].x() - at[i].x()) <= reach;) {
      highest = highest && series.points[shaping[j]].y <= y;
      lowest = lowest && series.points[shaping[j]].y >= y;
    }
    for (size_t j = k + 1; j < shaping.size() && std::abs(at[shaping[j]].x() - at[i].x()) <= reach;
         ++j) {
      highest = highest && series.points[shaping[j]].y <= y;
      lowest = lowest && series.points[shaping[j]].y >= y;
    }
    if (!highest && !lowest)
      continue;
    candidates.push_back({i, !highest, 0.0});
    sum += y;
  }
  const double middle = candidates.empty() ? 0.0 : sum / static_cast<double>(candidates.size());
  for (Candidate& c : candidates)
    c.prominence = std::abs(series.points[c.index].y - middle);
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Candidate& a, const Candidate& b) { return a.prominence > b.prominence; });
  const double gap = series.lineWidth + 4;
  for (const Candidate& c : candidates) {
    const QPointF point = at[c.index];
    bool below = c.below;
    if (below ? point.y() + gap + markSize.height() > view.bottom()
              : point.y() - gap - markSize.height() < view.top())
      below = !below;
    SceneLabel label{point + QPointF(0, below ? gap : -gap),
                     markText(series.points[c.index].y, decimalSeparator), series.color};
    label.below = below;
    label.fitted = true;
    scene.labels.push_back(std::move(label));
  }
}

} // namespace

void addLine(Scene& scene, const SceneInput& in, int index, QPointF front, QPointF back) {
  const ChartSeries& series = (*in.series)[index];
  const std::vector<ChartPoint>& points = series.points;
  std::vector<QPointF> at = std::move(scratch().at);
  at.clear();
  at.reserve(points.size());
  std::vector<QRgb> colors = std::move(scratch().colors);
  colors.clear();
  colors.reserve(points.size());
  for (const ChartPoint& p : points) {
    at.push_back(in.map(p.x, p.y) + front);
    colors.push_back(pointColor(series, p).rgba());
  }
  // A line of more points than the picture has pixel columns is drawn through those that shape it.
  const PixelColumns columns = pixelColumns(in);
  const std::vector<int> drawn = reduceLine(at, columns, colors);
  const QPointF thickness = in.threeD ? back - front : QPointF();
  const bool leftToRight = in.depth.x() >= 0;
  if (in.threeD)
    addRibbon(scene, in, series, at, drawn, thickness, leftToRight);
  addRuns(scene, in, series, at, drawn, QPointF(), series.lineWidth, 100);

  const QRectF painted = paintedArea(in);
  if (series.markersVisible && markersFit(at, markerWidth(series), in.plot.left() + front.x(),
                                          in.plot.right() + front.x())) {
    const double half = markerWidth(series) / 2;
    const QRectF reach = painted.adjusted(-half, -half, half, half);
    for (size_t i = 0; i < at.size(); ++i)
      if (reach.contains(at[i]))
        addMarker(scene, series, pointColor(series, points[i]), at[i]);
  }
  if (series.marksVisible) {
    scene.fittedBounds = painted;
    addMarks(scene, series, at, columnExtremes(at, columns, colors), painted,
             QSizeF(in.markWidth, in.markHeight), in.decimalSeparator);
  }
  if (in.withHits)
    addLineHits(scene, index, at, thickness, series.lineWidth, in.threeD ? leftToRight : true,
                in.hitWindow);
  if (in.withAnchors)
    scene.anchors[index] = std::move(at);
  else
    scratch().at = std::move(at);
  scratch().colors = std::move(colors);
}

} // namespace chart::parts
