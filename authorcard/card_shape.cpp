/*
 * Turns a window's panel rectangles into one outline region, shifted by the window's border and
 * title offset.
 */
#include "authorcard/card_shape.h"

namespace authorcard {

ShapeOffset shapeOffset(QSize window, QSize client) {
  ShapeOffset offset;
  offset.border = (window.width() - client.width()) / 2;
  // Window 495×386, client 485×356: border 5, top 386 − 356 − 5 = 25.
  offset.top = window.height() - client.height() - offset.border;
  return offset;
}

QRegion cardRegion(const QList<QRect>& childRects, ShapeOffset offset) {
  QRegion region;
  for (const QRect& rect : childRects)
    region += rect.translated(offset.border, offset.top);
  return region;
}

} // namespace authorcard
