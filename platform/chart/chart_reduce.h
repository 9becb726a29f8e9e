// Thinning a long line to what the pixels of the picture can show, and choosing which markers and
// value marks have room: plain functions over drawing positions, without widgets.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <vector>

namespace chart {

// The pixel columns of the picture: a drawing x lies in column floor(x * scale + offset). Points
// left of `first` or right of `last` (columns) share one column on each side, so a zoomed-in line
// keeps only what leads into the picture.
struct PixelColumns {
  double scale = 1.0;
  double offset = 0.0;
  long long first = -(1LL << 40);
  long long last = 1LL << 40;
  long long of(double x) const;
};

// The points of a line that shape it at the pixels of the picture, as indices into `at` in their
// order. Of every run of consecutive points that fall into one pixel column (and, when
// `runColors` holds one colour per point, share their colour), the first, the lowest, the highest
// and the last are kept: a line through them covers the same pixels as the line through all
// points, so no peak is lost.
std::vector<int> columnExtremes(const std::vector<QPointF>& at, const PixelColumns& columns,
                                const std::vector<QRgb>& runColors = {});

// The points worth drawing: the column extremes, less those that lie on the straight stretch
// between their neighbours in the same colour (a threshold line becomes one segment).
std::vector<int> reduceLine(const std::vector<QPointF>& at, const PixelColumns& columns,
                            const std::vector<QRgb>& runColors = {});

// Whether the markers of a line can be told apart: the points inside [left, right] lie on average
// at least one marker width apart across the picture.
bool markersFit(const std::vector<QPointF>& at, double markerWidth, double left, double right);

// Which boxes can be shown without covering one another: taken in `order` (most wanted first),
// a box is kept when it does not overlap a box kept before it. Returns one flag per box.
std::vector<bool> fitBoxes(const std::vector<QRectF>& boxes, const std::vector<int>& order);

} // namespace chart
