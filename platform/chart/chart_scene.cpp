/*
 * Turns chart series into a flat list of painted shapes, value labels and click areas, then paints
 * that list and reports which point lies under a position. buildScene takes one of two paths. If a
 * series is a pie with points, the first such pie fills the scene alone. Otherwise, in 3D, walls
 * come first and each series with points becomes a line, bars or an area, each in its own depth
 * slice from back to front. Shapes are painted in list order and hits are searched from the end,
 * so anything added later lies on top both on screen and for clicks. Labels are collected while
 * building and placed only at paint time, where fitBoxes drops fitted labels that would cover
 * earlier ones.
 */
#include "platform/chart/chart_scene.h"
#include "platform/chart/chart_geometry.h"
#include "platform/chart/chart_reduce.h"
#include "platform/chart/chart_scene_parts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace chart {

namespace {

using namespace parts;

constexpr double kPi = std::numbers::pi;

// Series without points are not counted, so they take no depth slice or bar slot.
int seriesCount(const SceneInput& in, SeriesKind kind) {
  return static_cast<int>(
      std::count_if(in.series->begin(), in.series->end(),
                    [kind](const ChartSeries& s) { return s.kind == kind && !s.points.empty(); }));
}

// Walls of the 3D box: back wall, the side wall and the floor that face the viewer.
void addWalls(Scene& scene, const SceneInput& in) {
  // The back wall is the plot rectangle moved by the full depth, shaded lighter at the top.
  const QPointF d = in.depth;
  const QRectF r = in.plot;
  const QColor wallPen(190, 190, 190);
  QLinearGradient backFill(r.topLeft() + d, r.bottomLeft() + d);
  backFill.setColorAt(0, QColor(255, 255, 255));
  backFill.setColorAt(1, QColor(240, 242, 245));
  addShape(scene, polygonPath(QRectF(r.translated(d))), outline(wallPen), backFill);

  // A depth that goes right (d.x >= 0) exposes the wall along the plot's left edge; a depth that
  // goes left exposes the right one.
  const bool leftSide = d.x() >= 0;
  const QPointF sideTop = leftSide ? r.topLeft() : r.topRight();
  const QPointF sideBottom = leftSide ? r.bottomLeft() : r.bottomRight();
  addShape(scene, polygonPath(QPolygonF{sideTop, sideTop + d, sideBottom + d, sideBottom}),
           outline(wallPen), QColor(228, 231, 236));

  // Screen y grows downward, so a depth going up (d.y <= 0) exposes the floor along the bottom
  // edge; otherwise a ceiling along the top edge is drawn.
  const bool floor = d.y() <= 0;
  const QPointF edgeLeft = floor ? r.bottomLeft() : r.topLeft();
  const QPointF edgeRight = floor ? r.bottomRight() : r.topRight();
  addShape(scene, polygonPath(QPolygonF{edgeLeft, edgeRight, edgeRight + d, edgeLeft + d}),
           outline(wallPen), QColor(214, 218, 224));

  // Grid lines of the value axis run along the side wall and across the back wall.
  QPen grid(QColor(200, 204, 210), 1.0, Qt::DotLine);
  for (double value : in.gridValues) {
    // Only the y of the mapped value is used. Ticks more than half a pixel outside the plot are
    // skipped.
    const double y = in.map(0.0, value).y();
    if (y < r.top() - 0.5 || y > r.bottom() + 0.5)
      continue;
    // Each grid line runs back along the side wall, then across the back wall to its far edge.
    QPainterPath path;
    const QPointF side(sideTop.x(), y);
    path.moveTo(side);
    path.lineTo(side + d);
    path.lineTo(QPointF(leftSide ? r.right() : r.left(), y) + d);
    addShape(scene, path, grid, Qt::NoBrush);
  }
}

// In 2D the bar series share a group 0.7 wide around each x, and each series takes its slot in it.
// With 3 bar series, barWidth is about 0.233, and slot 1 is shifted by -0.35 + 0.233·1.5 = 0,
// which is the centre. In 3D each series has its own depth slice, so its bars take the full group
// width unshifted.
void addBars(Scene& scene, const SceneInput& in, int index, int slot, int slotCount, QPointF front,
             QPointF back) {
  const ChartSeries& series = (*in.series)[index];
  const double groupWidth = 0.7;
  const double barWidth = in.threeD ? groupWidth : groupWidth / slotCount;
  const double shift = in.threeD ? 0.0 : -groupWidth / 2 + barWidth * (slot + 0.5);
  const QPointF d = back - front;
  scene.anchors[index].resize(series.points.size());
  std::vector<size_t> order(series.points.size());
  // Later bars cover earlier ones. The points run left to right when depth goes right, otherwise
  // right to left, so each bar hides the side wall that its neighbour extends toward it.
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = in.depth.x() >= 0 ? i : order.size() - 1 - i;
  for (size_t i : order) {
    const ChartPoint& p = series.points[i];
    const QColor color = pointColor(series, p);
    const double x = p.x + shift;
    // With the default infinite limits the value passes unchanged. Otherwise it is held inside the
    // shown range, so no bar reaches past the plot.
    const double shown = std::clamp(p.y, std::min(in.valueLow, in.valueHigh), in.valueHigh);
    const QPointF top = in.map(x - barWidth / 2, shown) + front;
    const QPointF base = in.map(x + barWidth / 2, in.valueFloor) + front;
    // normalized() keeps the face valid when the value lies below valueFloor and the base is above
    // the top on screen.
    const QRectF face = QRectF(top, base).normalized();
    QPainterPath hit = polygonPath(QPolygonF(face));
    // Side and cap are added before the face, so the face is painted over their shared edges. The
    // click area takes all three.
    if (in.threeD) {
      const bool rightSide = d.x() >= 0;
      const QPointF s1 = rightSide ? face.topRight() : face.topLeft();
      const QPointF s2 = rightSide ? face.bottomRight() : face.bottomLeft();
      const QPolygonF side{s1, s1 + d, s2 + d, s2};
      addShape(scene, polygonPath(side), outline(color.darker(160)), color.darker(135));
      const bool topSide = d.y() <= 0;
      const QPointF t1 = topSide ? face.topLeft() : face.bottomLeft();
      const QPointF t2 = topSide ? face.topRight() : face.bottomRight();
      const QPolygonF cap{t1, t2, t2 + d, t1 + d};
      addShape(scene, polygonPath(cap), outline(color.darker(140)), color.lighter(135));
      hit.addPolygon(side);
      hit.addPolygon(cap);
    }
    QLinearGradient fill(face.topLeft(), face.topRight());
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color);
    addShape(scene, polygonPath(QPolygonF(face)), outline(color.darker(150)), fill);
    scene.anchors[index][i] = QPointF(face.center().x(), face.top());
    if (in.withHits)
      scene.hits.push_back({hit.simplified(), index, static_cast<int>(i)});
    if (series.marksVisible) {
      // When the cap rises behind the face (d.y < 0), the label moves to the middle of the cap's
      // depth so it stays clear of the cap.
      const QPointF anchor = (in.threeD && d.y() < 0)
                                 ? QPointF(face.center().x(), face.top()) + d / 2
                                 : QPointF(face.center().x(), face.top());
      scene.labels.push_back(
          {anchor - QPointF(0, 4), markText(p.y, in.decimalSeparator), series.color});
    }
  }
}

// Angles run counter-clockwise from three o'clock, and y is subtracted because screen y grows
// downward. For example, 90° gives (cx, cy − ry), the top of the ellipse.
QPointF onEllipse(QPointF centre, double rx, double ry, double degrees) {
  const double a = degrees * kPi / 180.0;
  return {centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a)};
}

// A pie; in 3D a cylinder seen from above: the front half of its rim is a wall below the top.
// A band between the points' lower edges and their values, flat at `front`; a point whose value
// is not a number leaves a gap. It takes no clicks.
void addArea(Scene& scene, const SceneInput& in, int index, QPointF front) {
  const ChartSeries& series = (*in.series)[index];
  const auto& points = series.points;
  QPainterPath bands;
  // Each run of points between NaN values becomes one closed polygon: forward along the values,
  // then back along `low`. For example, y = 1, 2, NaN, 4, 5 gives bands over points 0–1 and 3–4.
  for (std::size_t from = 0; from < points.size();) {
    std::size_t to = from;
    while (to < points.size() && !std::isnan(points[to].y))
      ++to;
    if (to > from) {
      QPolygonF band;
      for (std::size_t i = from; i < to; ++i)
        band << in.map(points[i].x, points[i].y) + front;
      for (std::size_t i = to; i-- > from;)
        band << in.map(points[i].x, points[i].low) + front;
      bands.addPolygon(band);
      bands.closeSubpath();
    }
    // Stepping past `to` skips the NaN that ended the run.
    from = to + 1;
  }
  addShape(scene, bands, Qt::NoPen, series.color);
  if (in.withAnchors)
    for (const ChartPoint& p : points)
      scene.anchors[index].push_back(in.map(p.x, std::isnan(p.y) ? p.low : p.y) + front);
}

void addPie(Scene& scene, const SceneInput& in, int index) {
  const ChartSeries& series = (*in.series)[index];
  // Keeps pie labels inside the plot.
  scene.labelBounds = in.plot;
  double total = 0.0;
  // Negative values count as zero, both in the total and in each sweep.
  for (const ChartPoint& p : series.points)
    total += std::max(0.0, p.y);
  const QRectF r = in.plot;
  const double tilt = in.threeD ? 0.55 : 1.0;
  const double thicknessRatio = in.threeD ? 0.6 * in.depthFraction : 0.0;
  // The radius is at most 34% of the plot's width, and small enough that the tilted height plus
  // the wall fits in 82% of its height. It is at least 1, then zoomed by pieScale. For a 600×400
  // plot in 3D with depthFraction 0.15, the height limit is 328/1.19 ≈ 275.6 and the width limit
  // is 204. So rx = 204, ry = 112.2 and the thickness is 18.36.
  const double rx =
      in.pieScale *
      std::max(1.0, std::min(r.width() * 0.34, r.height() * 0.82 / (2 * tilt + thicknessRatio)));
  const double ry = rx * tilt;
  const double thickness = rx * thicknessRatio;
  // Raising the centre by half the thickness keeps the top and its wall centred together.
  const QPointF centre = r.center() - QPointF(0, thickness / 2);
  const QPointF down(0, thickness);

  struct Slice {
    double from, to;
    QColor color;
  };
  std::vector<Slice> slices;
  // Clockwise from twelve o'clock, turned by the rotation.
  double angle = 90.0 - in.rotation;
  for (const ChartPoint& p : series.points) {
    // For values 1 and 3 with rotation 0, the first slice spans 0°..90° and the second −270°..0°;
    // falling angles run clockwise on screen.
    const double sweep = total > 0 ? 360.0 * std::max(0.0, p.y) / total : 0.0;
    slices.push_back({angle - sweep, angle, pointColor(series, p)});
    angle -= sweep;
  }
  std::vector<QPainterPath> hitAreas(slices.size());

  // Walls are added before every top face, so the faces cover the upper edges of the walls.
  if (in.threeD && thickness > 0) {
    for (size_t k = 0; k < slices.size(); ++k) {
      const Slice& s = slices[k];
      // Walk the rim in one-degree steps and close a wall over every run that faces the viewer.
      QPolygonF topEdge;
      auto flush = [&] {
        if (topEdge.size() >= 2) {
          QPolygonF wall = topEdge;
          // The wall goes forward along the rim and back along the same points moved down by the
          // thickness.
          for (auto it = topEdge.crbegin(); it != topEdge.crend(); ++it)
            wall << *it + down;
          QLinearGradient fill(centre - QPointF(rx, 0), centre + QPointF(rx, 0));
          fill.setColorAt(0, s.color.darker(170));
          fill.setColorAt(0.45, s.color.darker(105));
          fill.setColorAt(1, s.color.darker(190));
          addShape(scene, polygonPath(wall), outline(s.color.darker(200), 0.8), fill);
          hitAreas[k].addPolygon(wall);
        }
        topEdge.clear();
      };
      // Roughly one step per degree, and at least one.
      const int steps = std::max(1, static_cast<int>(std::ceil(s.to - s.from)));
      for (int i = 0; i <= steps; ++i) {
        const double a = s.from + (s.to - s.from) * i / steps;
        // A rim point with sin ≤ 0 lies on the lower half of the ellipse, the half facing the
        // viewer. Reaching a point on the upper half closes the current wall.
        const bool facing = std::sin(a * kPi / 180.0) <= 0.0;
        if (facing)
          topEdge << onEllipse(centre, rx, ry, a);
        else
          flush();
      }
      flush();
    }
  }
  for (size_t k = 0; k < slices.size(); ++k) {
    const Slice& s = slices[k];
    if (s.to - s.from <= 0.0)
      continue;
    QPolygonF face{centre};
    // At least two steps give even a tiny slice a curved edge.
    const int steps = std::max(2, static_cast<int>(std::ceil(s.to - s.from)));
    for (int i = 0; i <= steps; ++i)
      face << onEllipse(centre, rx, ry, s.from + (s.to - s.from) * i / steps);
    QLinearGradient fill(centre - QPointF(0, ry), centre + QPointF(0, ry));
    fill.setColorAt(0, s.color.lighter(130));
    fill.setColorAt(1, s.color);
    addShape(scene, polygonPath(face), outline(QColor(255, 255, 255), 1.5), fill);
    hitAreas[k].addPolygon(face);
  }
  // One anchor per slice, at 60% of the radius on its middle angle, indexed like the points.
  scene.anchors[index].clear();
  for (size_t k = 0; k < slices.size(); ++k) {
    scene.anchors[index].push_back(
        onEllipse(centre, rx * 0.6, ry * 0.6, (slices[k].from + slices[k].to) / 2));
    if (in.withHits)
      scene.hits.push_back({hitAreas[k], index, static_cast<int>(k)});
    if (series.marksVisible) {
      const double middle = (slices[k].from + slices[k].to) / 2;
      // Labels sit outside the rim, at 118% of the radius plus 8 pixels vertically. On the lower
      // half they also drop below the wall plus 14 pixels.
      QPointF anchor = onEllipse(centre, rx * 1.18, ry * 1.18 + 8, middle);
      if (std::sin(middle * kPi / 180.0) < 0)
        anchor += down + QPointF(0, 14);
      const ChartPoint& p = series.points[k];
      scene.labels.push_back({anchor,
                              p.label.isEmpty() ? markText(p.y, in.decimalSeparator) : p.label,
                              slices[k].color});
    }
  }
}

// One-pixel strokes, a pixel or less apart, over a square as wide as the pen. Where that takes
// more than a few (a printer's fine pixels), the pen itself.
void strokeSideBySide(QPainter& painter, const SceneShape& shape) {
  painter.setBrush(Qt::NoBrush);
  const QTransform& device = painter.deviceTransform();
  // `scale` is the device's horizontal scale. `reach` is how far, in pixels, the pen extends past
  // a one-pixel stroke on each side. A 3-unit pen at scale 1 gives reach 1 and steps 2: that is
  // 3×3 cosmetic strokes offset by −1, 0 and 1 pixel each way.
  const double scale = std::hypot(device.m11(), device.m12());
  const double reach = (shape.pen.widthF() * scale - 1.0) / 2.0;
  const int steps = static_cast<int>(std::ceil(2.0 * reach));
  // More than 3 steps would mean more than 16 strokes. That case, and a degenerate transform, use
  // the real pen.
  if (steps > 3 || !(scale > 0.0)) {
    painter.setPen(shape.pen);
    painter.drawPath(shape.path);
    return;
  }
  QPen thin = shape.pen;
  thin.setWidthF(1.0);
  thin.setCosmetic(true);
  painter.setPen(thin);
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; j <= steps; ++j) {
      const QPointF offset(-reach + 2.0 * reach * i / std::max(1, steps),
                           -reach + 2.0 * reach * j / std::max(1, steps));
      // Offsets are in device pixels, so they are divided by the scale to become painter units,
      // and each one is undone after its stroke.
      painter.translate(offset / scale);
      painter.drawPath(shape.path);
      painter.translate(-offset / scale);
    }
}

} // namespace

Scene buildScene(const SceneInput& in) {
  Scene scene;
  // With no series or no mapping, the scene stays empty.
  if (in.series == nullptr || !in.map)
    return scene;
  // One anchor list per series, so the indices match the series even for those not drawn.
  scene.anchors.resize(in.series->size());
  const auto& all = *in.series;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind == SeriesKind::Pie && !all[i].points.empty()) {
      addPie(scene, in, static_cast<int>(i)); // a pie fills the chart on its own
      return scene;
    }
  }
  // Walls come first so every series paints over them.
  if (in.threeD)
    addWalls(scene, in);

  // In 3D every series gets its own slice of the depth; the first series is in front.
  const int slotCount =
      std::max(1, seriesCount(in, SeriesKind::Line) + seriesCount(in, SeriesKind::Bar) +
                      seriesCount(in, SeriesKind::Area));
  // Only bars share slots side by side in 2D.
  const int barSlots = std::max(1, seriesCount(in, SeriesKind::Bar));
  std::vector<int> visible;
  for (size_t i = 0; i < all.size(); ++i)
    if (!all[i].points.empty())
      visible.push_back(static_cast<int>(i));
  // In 3D the last series is built first, so the back is painted before the front.
  if (in.threeD)
    std::reverse(visible.begin(), visible.end());
  int barSlot = 0;
  for (int position = 0; position < static_cast<int>(visible.size()); ++position) {
    const int index = visible[position];
    const int slot = in.threeD ? static_cast<int>(visible.size()) - 1 - position : 0;
    const QPointF front =
        in.threeD ? in.depth * (static_cast<double>(slot) / slotCount) : QPointF();
    const QPointF back = in.threeD ? in.depth * ((slot + 0.85) / slotCount) : QPointF();
    if (all[index].kind == SeriesKind::Line)
      addLine(scene, in, index, front, back);
    else if (all[index].kind == SeriesKind::Bar)
      addBars(scene, in, index, barSlot++, barSlots, front, back);
    else if (all[index].kind == SeriesKind::Area)
      addArea(scene, in, index, front);
  }
  return scene;
}

void paintScene(QPainter& painter, const Scene& scene, const QFont& markFont) {
  painter.save();
  // The hint changes only when a shape asks for a different setting.
  bool antialiased = true;
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
  for (const SceneShape& shape : scene.shapes) {
    if (shape.antialiased != antialiased) {
      antialiased = shape.antialiased;
      painter.setRenderHint(QPainter::Antialiasing, antialiased);
    }
    if (!shape.polygons.empty()) {
      // Polygon shapes switch smoothing off and record it, so the next smoothed shape switches it
      // back on.
      painter.setRenderHint(QPainter::Antialiasing, antialiased = false);
      painter.setPen(Qt::NoPen);
      painter.setBrush(shape.brush);
      for (const QPolygonF& polygon : shape.polygons)
        painter.drawConvexPolygon(polygon);
      continue;
    }
    // Only pens wider than one unit are split into strokes.
    if (shape.sideBySide && shape.pen.widthF() > 1.0) {
      strokeSideBySide(painter, shape);
      continue;
    }
    painter.setPen(shape.pen);
    painter.setBrush(shape.brush);
    painter.drawPath(shape.path);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(markFont);
  const QFontMetricsF metrics(markFont);
  std::vector<QRectF> boxes;
  boxes.reserve(scene.labels.size());
  std::vector<int> wanted;
  for (const SceneLabel& label : scene.labels) {
    // The box is the text's width plus 8 and its height plus 2. It sits centred above the anchor,
    // or starts at the anchor when `below`.
    const QSizeF size(metrics.horizontalAdvance(label.text) + 8, metrics.height() + 2);
    QRectF box(label.anchor.x() - size.width() / 2,
               label.below ? label.anchor.y() : label.anchor.y() - size.height(), size.width(),
               size.height());
    if (!scene.labelBounds.isEmpty()) {
      const QRectF& b = scene.labelBounds;
      // Using max as the upper limit lets a box wider or taller than the bounds settle at their
      // left or top edge.
      box.moveLeft(std::clamp(box.left(), b.left(), std::max(b.left(), b.right() - box.width())));
      box.moveTop(std::clamp(box.top(), b.top(), std::max(b.top(), b.bottom() - box.height())));
    }
    // Only fitted labels whose box lies within fittedBounds compete, earliest first. The other
    // fitted labels are never shown.
    if (label.fitted && (scene.fittedBounds.isEmpty() || scene.fittedBounds.contains(box)))
      wanted.push_back(static_cast<int>(boxes.size()));
    boxes.push_back(box);
  }
  const std::vector<bool> fits = fitBoxes(boxes, wanted);
  for (size_t i = 0; i < scene.labels.size(); ++i) {
    const SceneLabel& label = scene.labels[i];
    // Labels that are not fitted are always drawn.
    if (label.fitted && !fits[i])
      continue;
    painter.setPen(QPen(label.frame, 1.0));
    painter.setBrush(QColor(255, 255, 238));
    painter.drawRoundedRect(boxes[i], 3, 3);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(boxes[i], Qt::AlignCenter, label.text);
  }
  painter.restore();
}

std::pair<int, int> hitTest(const Scene& scene, const QPointF& position) {
  // The list is searched from its end, because later areas were painted on top.
  for (auto it = scene.hits.crbegin(); it != scene.hits.crend(); ++it) {
    if (it->area.contains(position))
      return {it->series, it->point};
  }
  return {-1, -1};
}

} // namespace chart
