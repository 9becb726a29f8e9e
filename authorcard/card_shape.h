// The visible outline of the card: the union of its visible panels.
#pragma once

#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace authorcard {

// Where the client area starts inside the whole window: the side border is split evenly
// and whatever is left above the client area after the bottom border is the title.
struct ShapeOffset {
  int border = 0;
  int top = 0;
  bool operator==(const ShapeOffset&) const = default;
};

ShapeOffset shapeOffset(QSize window, QSize client);

// The union of the child rectangles (client coordinates) moved by the offset.
QRegion cardRegion(const QList<QRect>& childRects, ShapeOffset offset);

} // namespace authorcard
