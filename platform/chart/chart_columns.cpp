/*
 * Gathers the segments of a line that are under a pixel across into one top-to-bottom pixel span
 * per column, then turns those spans into polygons. take maps each segment to pixels and widens
 * the spans of the columns it crosses. bars and sweeps build pixel rectangles from the spans, and
 * toDrawing maps them back through the inverse transform. Spans accumulate until clear.
 */
#include "platform/chart/chart_columns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace chart {

ColumnSpans::ColumnSpans(const QTransform& device)
    : m_device(device), m_drawing(device.inverted()) {}

bool ColumnSpans::take(QPointF a, QPointF b) {
  const QPointF p = m_device.map(a), q = m_device.map(b);
  // A NaN x also fails the "< 1.0" test, so that segment is refused along with wide ones.
  if (!(std::abs(q.x() - p.x()) < 1.0) || !std::isfinite(p.y()) || !std::isfinite(q.y()))
    return false;
  const QPointF left = p.x() <= q.x() ? p : q, right = p.x() <= q.x() ? q : p;
  // A segment under a pixel wide touches at most two columns. From (3.7, 10) to (4.3, 20), column
  // 3 gets 10..15 and column 4 gets 15..20.
  const double first = std::floor(left.x()), last = std::floor(right.x());
  for (double column = first; column <= last; ++column) {
    // The part of the segment inside the column.
    auto yAt = [&](double x) {
      if (right.x() == left.x())
        return left.y();
      return left.y() + (right.y() - left.y()) * (x - left.x()) / (right.x() - left.x());
    };
    const double y1 = column == first ? left.y() : yAt(column);
    const double y2 = column == last ? right.y() : yAt(column + 1);
    const auto [it, added] =
        m_spans.try_emplace(static_cast<long long>(column), std::min(y1, y2), std::max(y1, y2));
    if (!added)
      it->second = {std::min({it->second.first, y1, y2}), std::max({it->second.second, y1, y2})};
  }
  return true;
}

QPolygonF ColumnSpans::toDrawing(const QRectF& pixels) const {
  return m_drawing.map(QPolygonF(pixels));
}

std::vector<QPolygonF> ColumnSpans::bars(double width, QPointF shift) const {
  // Whole pixels wide, so that neighbouring bars tile.
  const double pixels = width * std::abs(m_device.m11());
  // Width 2 at scale 1.5 gives 3 pixels, so a bar covers column-1 to column+2 and reaches 1.5
  // pixels past each end.
  const int columns = std::max(1, static_cast<int>(std::lround(pixels)));
  const double half = pixels / 2;
  // Subtracting the mapped origin removes the translation, so shift moves bars as a distance.
  const QPointF move = m_device.map(shift) - m_device.map(QPointF());
  std::vector<QPolygonF> bars;
  bars.reserve(m_spans.size());
  for (const auto& [column, span] : m_spans) {
    const double left = static_cast<double>(column - (columns - 1) / 2);
    bars.push_back(toDrawing(
        QRectF(QPointF(left, span.first - half), QPointF(left + columns, span.second + half))
            .translated(move)));
  }
  return bars;
}

namespace {

double cross(QPointF o, QPointF a, QPointF b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The convex hull of a few points, by the monotone chain.
QPolygonF hull(std::array<QPointF, 8> points) {
  std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  QPolygonF chain;
  for (int pass = 0; pass < 2; ++pass) {
    const qsizetype start = chain.size();
    for (QPointF p : points) {
      // A cross of zero or less drops the middle point, collinear points included.
      while (chain.size() >= start + 2 && cross(chain[chain.size() - 2], chain.back(), p) <= 0)
        chain.removeLast();
      chain << p;
    }
    // Each pass ends where the next begins, so that point is dropped once.
    chain.removeLast();
    std::reverse(points.begin(), points.end());
  }
  return chain;
}

} // namespace

std::vector<QPolygonF> ColumnSpans::sweeps(QPointF thickness) const {
  std::vector<QPolygonF> sweeps;
  sweeps.reserve(m_spans.size());
  for (const auto& [column, span] : m_spans) {
    const QPolygonF front =
        toDrawing(QRectF(QPointF(static_cast<double>(column), span.first),
                         QPointF(static_cast<double>(column + 1), span.second)));
    std::array<QPointF, 8> corners;
    for (int k = 0; k < 4; ++k) {
      corners[k] = front[k];
      corners[k + 4] = front[k] + thickness;
    }
    sweeps.push_back(hull(corners));
  }
  return sweeps;
}

} // namespace chart
