// Plain arithmetic of the chart: axis ranges, zoom by percent, ticks, 3D depth projection, the
// lines of a title.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace chart {

struct AxisRange {
  double min = 0.0;
  double max = 1.0;
  double span() const { return max - min; }
  bool operator==(const AxisRange&) const = default;
};

// Moves both ends by span * (percent - 100) / 100 towards the middle: 110 keeps 80 % of the
// span, 90 widens it to 120 %.
AxisRange zoomRange(AxisRange range, double percent);

// The smallest range holding all values, widened by a little headroom on both sides. An empty
// list gives 0..1; a single value gets a band around it so the axis never collapses.
AxisRange autoRange(const std::vector<double>& values, double headroom = 0.05);
// The same for values known only by their lowest and highest.
AxisRange autoRange(double lowest, double highest, double headroom = 0.05);

// A round tick step (1, 2, 2.5 or 5 times a power of ten) giving about `ticks` intervals. For
// values that are all whole numbers (counts) the step is whole too: at least 1, and 2 for 2.5.
double niceTickInterval(double span, int ticks = 8, bool whole = false);
// The decimals a tick label needs to show the ticks of `step` exactly: 0 for 5, 1 for 0.5, 2
// for 0.25.
int tickDecimals(double step);

// Screen offset of the full depth of a 3D view. The unrotated (orthogonal) view recedes up and
// to the right at 45 degrees; a rotation (0..360 degrees) swings the sideways part of the depth
// as if the chart turned about its vertical axis, so 0 and 360 coincide with the unrotated view.
QPointF depthOffset(double depthPixels, double rotationDegrees, bool orthogonal);

// Depth of a 3D view in pixels for a chart of the given size and depth percent (1..100).
double depthPixels(double chartWidth, double chartHeight, int depthPercent);

// The file name a bitmap is saved under: the name given with ".bmp" always appended.
QString bitmapFileName(const QString& name);

// The text of a value mark: whole numbers without decimals, others with `decimalSeparator`.
QString markText(double value, QChar decimalSeparator = QLatin1Char('.'));

// The lines of a title that must fit in `room`, each measured by `width`. One too wide for a
// line breaks after its last " - " that leaves a first line that fits (a results title puts its
// figures after it), else after the last space that does; one that does not fit in two lines
// is cut at its end with "…".
QStringList titleLines(const QString& title, const std::function<double(const QString&)>& width,
                       double room);

} // namespace chart
