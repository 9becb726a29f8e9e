// The dense part of a line, gathered per pixel column: where points lie closer than a pixel, a
// line is a vertical bar in each column, which is far quicker to fill than to stroke.
#pragma once

#include <QPolygonF>
#include <QTransform>
#include <map>
#include <vector>

namespace chart {

class ColumnSpans {
public:
  // `device` maps drawing positions to the pixels painted (a move and a scale).
  explicit ColumnSpans(const QTransform& device);

  // Takes a segment that is less than a pixel across into the spans of the columns it crosses,
  // and returns true; leaves a wider one to be stroked.
  bool take(QPointF a, QPointF b);
  bool empty() const { return m_spans.empty(); }
  void clear() { m_spans.clear(); }

  // One bar per column, as wide as a pen of `width` (in drawing units) would draw the line, its
  // span lengthened by half that at each end, moved by `shift`. In drawing positions.
  std::vector<QPolygonF> bars(double width, QPointF shift = {}) const;
  // One polygon per column: the column's span, one pixel wide, swept along `thickness`.
  std::vector<QPolygonF> sweeps(QPointF thickness) const;

private:
  QPolygonF toDrawing(const QRectF& pixels) const;

  QTransform m_device;
  QTransform m_drawing;
  std::map<long long, std::pair<double, double>> m_spans; // column: top, bottom in pixels
};

} // namespace chart
