#include "platform/chart/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace chart {

AxisRange zoomRange(AxisRange range, double percent) {
  const double shift = range.span() * (percent - 100.0) / 100.0;
  return {range.min + shift, range.max - shift};
}

AxisRange autoRange(const std::vector<double>& values, double headroom) {
  if (values.empty())
    return {0.0, 1.0};
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return autoRange(*lo, *hi, headroom);
}

AxisRange autoRange(double lowest, double highest, double headroom) {
  double pad = (highest - lowest) * headroom;
  if (pad <= 0.0)
    pad = std::max(1.0, std::abs(lowest) * 0.1);
  return {lowest - pad, highest + pad};
}

double niceTickInterval(double span, int ticks, bool whole) {
  if (!(span > 0.0) || ticks < 1)
    return 1.0;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double nice = 10.0 * power;
  for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (raw <= step * power) {
      nice = step * power;
      break;
    }
  }
  if (!whole)
    return nice;
  // A count has no tick between two whole numbers; of the round steps only 2.5 itself is not
  // whole (25 and 250 are).
  if (nice <= 1.0)
    return 1.0;
  return std::abs(nice - std::round(nice)) < 1e-9 ? nice : 2.0;
}

int tickDecimals(double step) {
  if (!(step > 0.0) || !std::isfinite(step))
    return 0;
  for (int decimals = 0; decimals < 6; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
      return decimals;
  }
  return 6;
}

QPointF depthOffset(double depthPixels, double rotationDegrees, bool orthogonal) {
  const double diagonal = depthPixels * std::numbers::sqrt2 / 2;
  if (orthogonal)
    return {diagonal, -diagonal};
  // Turning the chart about its vertical axis swings the depth from the right (0 degrees)
  // through straight back (90) to the left (180); the view from above stays.
  const double radians = rotationDegrees * std::numbers::pi / 180.0;
  return {diagonal * std::cos(radians), -diagonal};
}

double depthPixels(double chartWidth, double chartHeight, int depthPercent) {
  const int percent = std::clamp(depthPercent, 1, 100);
  return std::min(chartWidth, chartHeight) * 0.8 * percent / 100.0;
}

QString bitmapFileName(const QString& name) { return name + QStringLiteral(".bmp"); }

QString markText(double value, QChar decimalSeparator) {
  if (std::abs(value - std::round(value)) < 1e-9)
    return QString::number(static_cast<long long>(std::llround(value)));
  return QString::number(value, 'g', 6).replace(QLatin1Char('.'), decimalSeparator);
}

QStringList titleLines(const QString& title, const std::function<double(const QString&)>& width,
                       double room) {
  const auto fits = [&](const QString& line) { return width(line) <= room; };
  if (title.isEmpty() || fits(title))
    return {title};
  for (const QString& separator : {QStringLiteral(" - "), QStringLiteral(" ")}) {
    for (qsizetype at = title.lastIndexOf(separator); at > 0;
         at = title.lastIndexOf(separator, at - 1)) {
      const QString first = title.left(at + separator.size()).trimmed();
      if (!fits(first))
        continue;
      if (fits(title.mid(at + separator.size())))
        return {first, title.mid(at + separator.size())};
      break; // an earlier break would only lengthen the second line
    }
  }
  // The longest beginning that fits with the ellipsis (a longer beginning is never narrower).
  const QString ellipsis(QChar(0x2026));
  qsizetype lo = 0, hi = title.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (fits(title.left(mid).trimmed() + ellipsis))
      lo = mid;
    else
      hi = mid - 1;
  }
  return {title.left(lo).trimmed() + ellipsis};
}

} // namespace chart
