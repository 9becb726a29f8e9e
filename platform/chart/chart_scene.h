// Builds what the chart paints over Qt Charts' frame: series in 2D or extruded 3D, walls and
// value marks, as a list of shapes that is also used to find the point under a click.
#pragma once

#include "platform/chart/chart_model.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <functional>
#include <limits>
#include <vector>

class QPainter;

namespace chart {

struct SceneShape {
  QPainterPath path;
  QPen pen = Qt::NoPen;
  QBrush brush = Qt::NoBrush;
  // Faces that tile a ribbon are filled without smoothing, so that neighbours meet without a
  // light seam; their smoothed outlines go on top.
  bool antialiased = true;
  // A wide line drawn as one-pixel strokes side by side: Qt strokes a long zigzag with a wide pen
  // very slowly, and one pixel wide very fast.
  bool sideBySide = false;
  // Convex polygons filled with the brush, without smoothing, instead of the path: the columns of
  // a dense line.
  std::vector<QPolygonF> polygons;
};

struct SceneLabel {
  QPointF anchor; // the label sits centred above this point (below it when `below`)
  QString text;
  QColor frame;
  bool below = false;
  // Shown only where it covers no label shown before it; the others are always shown.
  bool fitted = false;
};

// A region a click can hit, topmost last.
struct SceneHit {
  QPainterPath area;
  int series = -1;
  int point = -1;
};

struct SceneInput {
  const std::vector<ChartSeries>* series = nullptr;
  std::function<QPointF(double x, double y)> map; // value to position on the front plane
  QRectF plot;                                    // plot area, same coordinates as map
  QTransform device; // positions to the pixels painted, to draw long lines only as fine as those
  double markWidth = 30.0; // size of a typical value mark, to judge which points have room
  double markHeight = 16.0;
  bool threeD = false;
  QPointF depth;                  // offset of the full depth (3D only)
  double depthFraction = 0.15;    // depth percent / 100, for the pie's thickness
  double rotation = 0.0;          // degrees; turns the pie
  double pieScale = 1.0;          // zoom of a pie
  double valueFloor = 0.0;        // where bars start
  std::vector<double> gridValues; // value-axis ticks drawn on the 3D walls
  bool withHits = true;           // painting alone does not need the click areas
  bool withAnchors = true;        // nor where each point is drawn
  QRectF hitWindow;               // when set, click areas are only built near it
  // The values the plot shows: a bar is drawn only within them, so that a zoomed-in axis that
  // no longer starts at 0 has no bar hanging below it.
  double valueLow = -std::numeric_limits<double>::infinity();
  double valueHigh = std::numeric_limits<double>::infinity();
  QChar decimalSeparator = QLatin1Char('.'); // of the value marks
};

struct Scene {
  std::vector<SceneShape> shapes; // in painting order
  std::vector<SceneLabel> labels;
  std::vector<SceneHit> hits;
  QRectF labelBounds;  // marks are kept inside it when set
  QRectF fittedBounds; // marks shown only where they fit lie wholly inside it, when set
  std::vector<std::vector<QPointF>> anchors; // where each point is drawn, per series
};

Scene buildScene(const SceneInput& input);
void paintScene(QPainter& painter, const Scene& scene, const QFont& markFont);
// The series and point under a position, or {-1, -1}.
std::pair<int, int> hitTest(const Scene& scene, const QPointF& position);

} // namespace chart
