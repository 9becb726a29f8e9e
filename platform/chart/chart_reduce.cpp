#include "platform/chart/chart_reduce.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace chart {

long long PixelColumns::of(double x) const {
  const double column = std::floor(x * scale + offset);
  // Everything outside the picture, and positions that are no number at all, fall into the column
  // beside it.
  if (!(column >= static_cast<double>(first)))
    return first - 1;
  if (column > static_cast<double>(last))
    return last + 1;
  return static_cast<long long>(column);
}

namespace {

// The slopes a straight stretch from an anchor may take so that, at every point it replaces, it
// runs within `tolerance` above or below that point: the line keeps its reach in every pixel
// column. Only stretches that run to the right are straightened.
class Sleeve {
public:
  explicit Sleeve(double tolerance) : m_tolerance(tolerance) {}
  void reset(QPointF anchor) {
    m_anchor = anchor;
    m_lo = -std::numeric_limits<double>::infinity();
    m_hi = std::numeric_limits<double>::infinity();
    m_right = anchor.x();
  }
  // Whether the stretch from the anchor to `q` passes by all points taken so far and `p`; if so,
  // `p` is taken.
  bool take(QPointF p, QPointF q) {
    const double dx = p.x() - m_anchor.x();
    if (!(dx > 0.0) || !(q.x() >= std::max(m_right, p.x())))
      return false;
    const double dy = p.y() - m_anchor.y();
    const double lo = std::max(m_lo, (dy - m_tolerance) / dx);
    const double hi = std::min(m_hi, (dy + m_tolerance) / dx);
    const double slope = (q.y() - m_anchor.y()) / (q.x() - m_anchor.x());
    if (!(slope >= lo && slope <= hi))
      return false;
    m_lo = lo;
    m_hi = hi;
    m_right = p.x();
    return true;
  }

private:
  double m_tolerance;
  QPointF m_anchor;
  double m_lo = 0.0, m_hi = 0.0, m_right = 0.0;
};

} // namespace

std::vector<int> columnExtremes(const std::vector<QPointF>& at, const PixelColumns& columns,
                                const std::vector<QRgb>& runColors) {
  const size_t n = at.size();
  const bool colored = runColors.size() == n;
  std::vector<int> kept;
  size_t start = 0;
  long long column = n > 0 ? columns.of(at[0].x()) : 0;
  while (start < n) {
    size_t lowest = start, highest = start, end = start + 1;
    long long next = column;
    for (; end < n; ++end) {
      next = columns.of(at[end].x());
      if (next != column || (colored && runColors[end] != runColors[start]))
        break;
      if (at[end].y() < at[lowest].y())
        lowest = end;
      if (at[end].y() > at[highest].y())
        highest = end;
    }
    int run[] = {int(start), int(lowest), int(highest), int(end - 1)};
    std::sort(std::begin(run), std::end(run));
    for (int index : run)
      if (kept.empty() || kept.back() != index)
        kept.push_back(index);
    start = end;
    column = next;
  }
  return kept;
}

std::vector<int> reduceLine(const std::vector<QPointF>& at, const PixelColumns& columns,
                            const std::vector<QRgb>& runColors) {
  const std::vector<int> kept = columnExtremes(at, columns, runColors);
  const bool colored = runColors.size() == at.size();

  // Straight stretches need only their ends: the threshold lines become one segment each.
  Sleeve sleeve(0.01 / std::max(1e-9, std::abs(columns.scale)));
  std::vector<int> straight;
  straight.reserve(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    const int p = kept[k];
    if (!straight.empty() && k + 1 < kept.size()) {
      const int q = kept[k + 1];
      if ((!colored || runColors[p] == runColors[q]) && sleeve.take(at[p], at[q]))
        continue;
    }
    straight.push_back(p);
    sleeve.reset(at[p]);
  }
  return straight;
}

bool markersFit(const std::vector<QPointF>& at, double markerWidth, double left, double right) {
  size_t count = 0;
  double lo = right, hi = left;
  for (const QPointF& p : at) {
    if (p.x() < left || p.x() > right)
      continue;
    ++count;
    lo = std::min(lo, p.x());
    hi = std::max(hi, p.x());
  }
  return count <= 1 || (hi - lo) / static_cast<double>(count - 1) >= markerWidth;
}

std::vector<bool> fitBoxes(const std::vector<QRectF>& boxes, const std::vector<int>& order) {
  std::vector<bool> shown(boxes.size(), false);
  // A grid of cells as large as the largest box: a box touches at most two cells each way, so
  // only the boxes kept in those cells need a look.
  double cellWidth = 1.0, cellHeight = 1.0;
  for (const QRectF& box : boxes) {
    cellWidth = std::max(cellWidth, box.width());
    cellHeight = std::max(cellHeight, box.height());
  }
  std::unordered_map<long long, std::vector<int>> cells;
  auto cellsOf = [&](const QRectF& box, auto&& visit) {
    const auto x0 = static_cast<long long>(std::floor(box.left() / cellWidth));
    const auto x1 = static_cast<long long>(std::floor(box.right() / cellWidth));
    const auto y0 = static_cast<long long>(std::floor(box.top() / cellHeight));
    const auto y1 = static_cast<long long>(std::floor(box.bottom() / cellHeight));
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        visit((x << 32) ^ (y & 0xffffffffLL));
  };
  for (int index : order) {
    if (index < 0 || index >= static_cast<int>(boxes.size()) || shown[index])
      continue;
    const QRectF& box = boxes[index];
    if (!std::isfinite(box.left()) || !std::isfinite(box.top()))
      continue;
    bool free = true;
    cellsOf(box, [&](long long key) {
      if (!free)
        return;
      const auto found = cells.find(key);
      if (found == cells.end())
        return;
      for (int other : found->second)
        if (boxes[other].intersects(box)) {
          free = false;
          return;
        }
    });
    if (!free)
      continue;
    shown[index] = true;
    cellsOf(box, [&](long long key) { cells[key].push_back(index); });
  }
  return shown;
}

} // namespace chart
