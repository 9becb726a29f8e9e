/*
 * Draws AGP figures with QPainter: the time-in-ranges bar with its labels, the profile by time of
 * day with percentile bands and median, and the daily panels in a seven-column grid. Also provides
 * the group and band names, band limits and number formatting the pictures and their text share.
 * Each paint function opens with begin, which saves the painter, paints white and clips, and ends
 * with the matching restore. The picture helpers wrap a paint function in an RGB image at a
 * device-pixel scale. Glucose maps to height through glucoseY, linearly from 0 to
 * kAgpScaleTopMgdl.
 */
#include "analysis/agp_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace vermilo {

namespace {

const QColor kText(33, 33, 33);
const QColor kMuted(110, 110, 110);
const QColor kGrid(222, 222, 222);
const QColor kFrame(150, 150, 150);
const QColor kRangeLine(0, 150, 60);
const QColor kRangeShade(214, 236, 214);
const QColor kOuterBand(190, 214, 242); // 5–95 %
const QColor kInnerBand(84, 138, 206);  // 25–75 %
const QColor kMedian(16, 48, 112);

// The customary colours of the bands, very low to very high.
QColor bandColor(ConsensusBand band) {
  // Indexed by ConsensusBand, very low to very high; gray only for a value outside the
  // enumerators.
  switch (band) {
  case ConsensusBand::VeryLow:
    return {139, 0, 0};
  case ConsensusBand::Low:
    return {229, 57, 53};
  case ConsensusBand::InRange:
    return {67, 160, 71};
  case ConsensusBand::High:
    return {255, 193, 7};
  case ConsensusBand::VeryHigh:
    return {245, 124, 0};
  }
  return Qt::gray;
}

QFont font(int pixels, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  // A pixel size, so text scales with the painter's transform together with the rest of the
  // picture.
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// Starts a picture: antialiased, on white, clipped to its area.
void begin(QPainter& painter, const QRectF& area) {
  // The save here is matched by the restore each paint function makes before returning, including
  // early returns.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(area, Qt::white);
  // Intersecting keeps any clip the caller set.
  painter.setClipRect(area, Qt::IntersectClip);
}

double glucoseY(const QRectF& plot, double mgdl) {
  // Values below 0 sit on the bottom edge and values above the top of the scale on the top edge,
  // so no curve leaves the plot vertically.
  return plot.bottom() -
         plot.height() * std::clamp(mgdl, 0.0, double(kAgpScaleTopMgdl)) / kAgpScaleTopMgdl;
}

QImage picture(QSize size, qreal scale,
               const std::function<void(QPainter&, const QRectF&)>& paint) {
  // `size` is in logical units: 400 × 300 at scale 2 gives an 800 × 600 image, while painting
  // still uses a 400 × 300 area. An empty result returns a null image.
  const QSize pixels = (QSizeF(size) * scale).toSize();
  if (pixels.isEmpty())
    return {};
  QImage image(pixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// One point of a profile's curve: the middle of a bin, in minutes of the day, and the bin.
struct ProfilePoint {
  double minute;
  const AgpProfileBin* bin;
};

// The runs of bins that have percentiles, each as the points of its curve. A run that reaches
// midnight on both sides goes on past it, so the curves do not stop short of 00:00 and 24:00.
std::vector<std::vector<ProfilePoint>> profileRuns(const std::vector<AgpProfileBin>& profile) {
  // Each run is a maximal stretch of consecutive shown bins, with points at the bins' middles,
  // start + 7.5 minutes.
  std::vector<std::vector<ProfilePoint>> runs;
  const int n = int(profile.size());
  const double half = kAgpProfileBinMinutes / 2.0;
  for (int i = 0; i < n; ++i) {
    if (!profile[std::size_t(i)].shown())
      continue;
    if (i == 0 || !profile[std::size_t(i) - 1].shown())
      runs.emplace_back();
    runs.back().push_back({profile[std::size_t(i)].minute + half, &profile[std::size_t(i)]});
  }
  const bool acrossMidnight = n > 1 && profile.front().shown() && profile.back().shown();
  for (std::vector<ProfilePoint>& run : runs) {
    // When bins 0 and 95 are both shown, a run touching either end gets a point at −7.5 from bin
    // 95 or at 1447.5 from bin 0. The curve then reaches 0:00 and 24:00, and the plot's clip cuts
    // off the overhang. A run covering all 96 bins gets both.
    if (acrossMidnight && run.front().bin == &profile.front())
      run.insert(run.begin(), {-half, &profile.back()});
    if (acrossMidnight && run.back().bin == &profile.back())
      run.push_back({1440 + half, &profile.front()});
    // A lone bin is drawn over its own quarter of an hour rather than as a hairline.
    if (run.size() == 1) {
      // Example: a lone bin starting at minute 300 becomes points at 300 and 315. A run that got a
      // point across midnight is never lone.
      const ProfilePoint only = run.front();
      run = {{only.minute - half, only.bin}, {only.minute + half, only.bin}};
    }
  }
  return runs;
}

// Walks the upper percentile left to right, then the lower one back, giving a closed polygon
// between them. The member pointers choose the pair, 5–95 or 25–75.
QPolygonF band(const std::vector<ProfilePoint>& run, const std::function<double(double)>& x,
               const std::function<double(double)>& y, double AgpProfileBin::*upper,
               double AgpProfileBin::*lower) {
  QPolygonF polygon;
  for (const ProfilePoint& p : run)
    polygon << QPointF(x(p.minute), y(p.bin->*upper));
  for (auto p = run.rbegin(); p != run.rend(); ++p)
    polygon << QPointF(x(p->minute), y(p->bin->*lower));
  return polygon;
}

} // namespace

QString agpGroupName(AgpGroup group) {
  switch (group) {
  case AgpGroup::Standard:
    return QStringLiteral("standardowa (cukrzyca typu 1 i 2)");
  case AgpGroup::OlderOrHighRisk:
    return QStringLiteral("osoby starsze lub z wysokim ryzykiem hipoglikemii");
  case AgpGroup::Pregnancy:
    return QStringLiteral("ciąża w cukrzycy typu 1");
  }
  // Only for a value outside the enumerators.
  return {};
}

QString agpBandName(ConsensusBand band) {
  switch (band) {
  case ConsensusBand::VeryLow:
    return QStringLiteral("Bardzo niskie");
  case ConsensusBand::Low:
    return QStringLiteral("Niskie");
  case ConsensusBand::InRange:
    return QStringLiteral("W zakresie docelowym");
  case ConsensusBand::High:
    return QStringLiteral("Wysokie");
  case ConsensusBand::VeryHigh:
    return QStringLiteral("Bardzo wysokie");
  }
  return {};
}

int agpRangeLow(AgpGroup group) { return group == AgpGroup::Pregnancy ? 63 : 70; }
int agpRangeHigh(AgpGroup group) { return group == AgpGroup::Pregnancy ? 140 : 180; }

// The limits follow the group's range: for pregnancy Low reads "54–62" and High "141–250".
QString agpBandLimits(ConsensusBand band, AgpGroup group) {
  const int low = agpRangeLow(group);
  const int high = agpRangeHigh(group);
  switch (band) {
  case ConsensusBand::VeryLow:
    return QStringLiteral("< 54 mg/dl");
  case ConsensusBand::Low:
    return QStringLiteral("54–%1 mg/dl").arg(low - 1);
  case ConsensusBand::InRange:
    return QStringLiteral("%1–%2 mg/dl").arg(low).arg(high);
  case ConsensusBand::High:
    return QStringLiteral("%1–250 mg/dl").arg(high + 1);
  case ConsensusBand::VeryHigh:
    return QStringLiteral("> 250 mg/dl");
  }
  return {};
}

QString agpNumber(double value, int decimals, QChar decimalSeparator) {
  const double factor = std::pow(10.0, decimals);
  // Example: 12.345 with one decimal becomes 12.3 and, with ',' as separator, "12,3".
  const double rounded = std::round(value * factor) / factor;
  // -0.0 would read "-0,0".
  QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
  return text.replace(QLatin1Char('.'), decimalSeparator);
}

void paintAgpTimeInRanges(QPainter& painter, const QRectF& area, const AgpFigures& figures,
                          QChar decimalSeparator) {
  begin(painter, area);
  const QFont title = font(13, true);
  const QFont name = font(11, true);
  const QFont limits = font(10);
  const double titleHeight = QFontMetricsF(title).height();
  painter.setFont(title);
  painter.setPen(kText);
  painter.drawText(QRectF(area.left() + 4, area.top() + 2, area.width() - 8, titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Czas w zakresach"));

  // The bar is 30 wide and fills the height below the title.
  const QRectF bar(area.left() + 8, area.top() + titleHeight + 12, 30,
                   area.height() - titleHeight - 22);
  const bool counted = figures.countedSeconds > 0;
  // Heights top down: very high first.
  std::array<double, kConsensusBandCount> heights{};
  if (counted) {
    constexpr double sliver = 3;
    double total = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const int tenths = figures.bands[i].tenths;
      // A non-empty share gets at least 3 pixels to stay visible. The difference from the bar's
      // height comes off the largest band, lowest index on a tie. Example: a 200-pixel bar with a
      // 5-tenth share gets 3 pixels instead of 1, and the largest band loses 2.
      heights[i] = tenths > 0 ? std::max(sliver, bar.height() * tenths / 1000.0) : 0;
      total += heights[i];
      if (tenths > figures.bands[largest].tenths)
        largest = i;
    }
    heights[largest] -= total - bar.height();
  }

  std::array<double, kConsensusBandCount> middles{};
  double y = bar.top();
  for (int i = kConsensusBandCount - 1; i >= 0; --i) {
    const auto b = std::size_t(i);
    const QRectF part(bar.left(), y, bar.width(), heights[b]);
    if (heights[b] > 0)
      painter.fillRect(part, bandColor(ConsensusBand(i)));
    // Middles of empty bands fall on the boundary where they would lie. Without counted time all
    // heights are 0, and the middles are replaced below.
    middles[b] = part.center().y();
    y += heights[b];
  }
  if (counted) {
    // Hairlines between neighbouring bands keep amber and orange apart.
    painter.setPen(QPen(Qt::white, 1));
    y = bar.top();
    for (int i = kConsensusBandCount - 1; i > 0; --i) {
      y += heights[std::size_t(i)];
      // A line is drawn only below a non-empty band and never on the bar's bottom edge.
      if (heights[std::size_t(i)] > 0 && y < bar.bottom() - 0.5)
        painter.drawLine(QPointF(bar.left(), y), QPointF(bar.right(), y));
    }
  } else {
    painter.setPen(QPen(kFrame, 1, Qt::DashLine));
    painter.drawRect(bar);
    // Without counted time the labels are spread evenly, very low at the bottom: with a 250-pixel
    // bar, its middle is 25 above the bar's bottom.
    for (std::size_t i = 0; i < middles.size(); ++i)
      middles[i] = bar.bottom() - bar.height() * (double(i) + 0.5) / kConsensusBandCount;
  }

  // The labels beside their bands, moved apart where thin bands lie close together.
  const double nameHeight = QFontMetricsF(name).height();
  const double labelHeight = 2 * nameHeight;
  constexpr double spacing = 4;
  const double labelLeft = bar.right() + 12;
  const double labelWidth = area.right() - 4 - labelLeft;
  std::array<double, kConsensusBandCount> tops{};
  double lowest = area.top() + titleHeight + 4;
  // Top-down pass: each label goes at its band's middle, or below the label above if they would
  // overlap, starting just under the title.
  for (int i = kConsensusBandCount - 1; i >= 0; --i) {
    const auto b = std::size_t(i);
    tops[b] = std::max(middles[b] - labelHeight / 2, lowest);
    lowest = tops[b] + labelHeight + spacing;
  }
  double highest = area.bottom() - 2;
  // Bottom-up pass: each label moves up as needed to stay inside the area and above the label
  // below it.
  for (int i = 0; i < kConsensusBandCount; ++i) {
    const auto b = std::size_t(i);
    tops[b] = std::min(tops[b], highest - labelHeight);
    highest = tops[b] - spacing;
  }

  // Each label: the band's name, and under it its limits and its share.
  for (int i = 0; i < kConsensusBandCount; ++i) {
    const auto b = std::size_t(i);
    const auto kind = ConsensusBand(i);
    const QRectF label(labelLeft, tops[b], labelWidth, labelHeight);
    painter.setPen(QPen(kFrame, 1));
    // A leader line joins the band's middle to the label's name line, since the label may have
    // moved off its band.
    painter.drawLine(QPointF(bar.right() + 2, middles[b]),
                     QPointF(labelLeft - 4, label.top() + nameHeight / 2));
    painter.setPen(kText);
    painter.setFont(name);
    painter.drawText(QRectF(label.left(), label.top(), label.width(), nameHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, agpBandName(kind));
    const QRectF secondLine(label.left(), label.top() + nameHeight, label.width(),
                            labelHeight - nameHeight);
    // The share goes right-aligned and the limits left-aligned on the same line; without counted
    // time the share reads as a dash.
    painter.drawText(secondLine, Qt::AlignRight | Qt::AlignVCenter,
                     counted ? agpNumber(figures.bands[b].shown(), 1, decimalSeparator) +
                                   QStringLiteral(" %")
                             : QStringLiteral("—"));
    painter.setFont(limits);
    painter.setPen(kMuted);
    painter.drawText(secondLine, Qt::AlignLeft | Qt::AlignVCenter,
                     agpBandLimits(kind, figures.group));
  }
  painter.restore();
}

void paintAgpProfile(QPainter& painter, const QRectF& area, const AgpFigures& figures) {
  begin(painter, area);
  const QFont title = font(13, true);
  const QFont axis = font(11);
  const QFont legend = font(10);
  const double titleHeight = QFontMetricsF(title).height();
  const QFontMetricsF axisMetrics(axis);

  painter.setFont(title);
  painter.setPen(kText);
  const QRectF titleLine(area.left() + 4, area.top() + 2, area.width() - 8, titleHeight);
  painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Profil dobowy glikemii (mg/dl)"));

  // The legend, right-aligned on the title's line.
  painter.setFont(legend);
  const QFontMetricsF legendMetrics(legend);
  struct Key {
    QString text;
    QColor color;
    bool line;
  };
  const std::array<Key, 4> keys{{{QStringLiteral("mediana"), kMedian, true},
                                 {QStringLiteral("25–75 %"), kInnerBand, false},
                                 {QStringLiteral("5–95 %"), kOuterBand, false},
                                 {QStringLiteral("zakres docelowy"), kRangeLine, true}}};
  // Laid out right to left from the title's right edge: each key's text, then 20 pixels for a
  // 16-wide swatch, then 14 before the next key. Iterating in reverse leaves the first key
  // leftmost.
  double x = titleLine.right();
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    const double textWidth = legendMetrics.horizontalAdvance(key->text);
    x -= textWidth;
    painter.setPen(kText);
    painter.drawText(QRectF(x, titleLine.top(), textWidth + 1, titleLine.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, key->text);
    x -= 20;
    const QRectF swatch(x, titleLine.center().y() - 5, 16, 10);
    if (key->line) {
      painter.setPen(QPen(key->color, 2));
      painter.drawLine(QPointF(swatch.left(), swatch.center().y()),
                       QPointF(swatch.right(), swatch.center().y()));
    } else {
      painter.fillRect(swatch, key->color);
    }
    x -= 14;
  }

  // The left margin fits the widest glucose label plus its tick. The right margin is half of
  // "24:00", so the last hour label, centred on the plot's right edge, stays inside.
  const double left = axisMetrics.horizontalAdvance(QStringLiteral("350")) + 14;
  const double right = axisMetrics.horizontalAdvance(QStringLiteral("24:00")) / 2 + 6;
  const QRectF plot(area.left() + left, area.top() + titleHeight + 14, area.width() - left - right,
                    area.height() - titleHeight - 14 - axisMetrics.height() - 10);
  // The x axis is the wall clock's day, 1440 minutes across the plot's width.
  const auto xOf = [&plot](double minute) { return plot.left() + plot.width() * minute / 1440; };
  const auto yOf = [&plot](double mgdl) { return glucoseY(plot, mgdl); };

  const int low = agpRangeLow(figures.group);
  const int high = agpRangeHigh(figures.group);
  painter.setPen(QPen(kGrid, 1));
  for (int hour = 3; hour < 24; hour += 3)
    painter.drawLine(QPointF(xOf(hour * 60), plot.top()), QPointF(xOf(hour * 60), plot.bottom()));
  for (int mgdl : {54, 250})
    painter.drawLine(QPointF(plot.left(), yOf(mgdl)), QPointF(plot.right(), yOf(mgdl)));

  const std::vector<std::vector<ProfilePoint>> runs = profileRuns(figures.profile);
  painter.save();
  // The clip keeps the bands and median inside the plot, which cuts the runs' extensions past
  // midnight.
  painter.setClipRect(plot, Qt::IntersectClip);
  painter.setPen(Qt::NoPen);
  for (const std::vector<ProfilePoint>& run : runs) {
    painter.setBrush(kOuterBand);
    painter.drawPolygon(band(run, xOf, yOf, &AgpProfileBin::p95, &AgpProfileBin::p5));
    painter.setBrush(kInnerBand);
    // The inner band is painted over the outer one, and the range lines and median after both, so
    // each stays visible.
    painter.drawPolygon(band(run, xOf, yOf, &AgpProfileBin::p75, &AgpProfileBin::p25));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kRangeLine, 1.5));
  for (int mgdl : {low, high})
    painter.drawLine(QPointF(plot.left(), yOf(mgdl)), QPointF(plot.right(), yOf(mgdl)));
  painter.setPen(QPen(kMedian, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const std::vector<ProfilePoint>& run : runs) {
    QPolygonF median;
    for (const ProfilePoint& p : run)
      median << QPointF(xOf(p.minute), yOf(p.bin->median));
    painter.drawPolyline(median);
  }
  painter.restore();

  painter.setPen(QPen(kFrame, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  // Placed in the space above the 250 line, so no grid line crosses the text.
  if (runs.empty()) {
    painter.setFont(axis);
    painter.setPen(kMuted);
    // Above 250, where no line runs through it.
    painter.drawText(QRectF(plot.left(), plot.top(), plot.width(), yOf(250) - plot.top()),
                     Qt::AlignCenter,
                     QStringLiteral("Za mało odczytów, by wyznaczyć profil dobowy."));
  }

  painter.setFont(axis);
  painter.setPen(kText);
  for (int hour = 0; hour <= 24; hour += 3) {
    const double at = xOf(hour * 60);
    painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + 4));
    painter.drawText(QRectF(at - 30, plot.bottom() + 5, 60, axisMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
  }
  // Top down, each label at its tick or just below the one above it, so that 54 and 70 (or 63)
  // both stay readable; the ticks themselves stay where they belong.
  double below = area.top();
  // Top-down, each label is centred on its tick or pushed half a line below the previous label.
  // Close ticks such as 63 and 54 then both stay readable, while their ticks stay in place.
  for (int mgdl : {kAgpScaleTopMgdl, 250, high, low, 54}) {
    const double at = yOf(mgdl);
    const bool range = mgdl == low || mgdl == high;
    painter.setPen(range ? kRangeLine : kText);
    painter.drawLine(QPointF(plot.left() - 4, at), QPointF(plot.left(), at));
    const double middle = std::max(at, below + axisMetrics.height() / 2);
    below = middle + axisMetrics.height() / 2;
    painter.drawText(
        QRectF(area.left(), middle - axisMetrics.height() / 2, left - 7, axisMetrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, QString::number(mgdl));
  }
  painter.restore();
}

// Seven days a row, rounded up: 14 days give 2 rows and 15 give 3. A negative count gives 0.
int agpDailyRows(int dayCount) { return (std::max(dayCount, 0) + 6) / 7; }

void paintAgpDailyProfiles(QPainter& painter, const QRectF& area, const AgpFigures& figures,
                           int firstDay, int dayCount) {
  begin(painter, area);
  const int total = int(figures.dailyProfiles.size());
  // firstDay is clamped to the panels that exist. A negative dayCount takes every day from
  // firstDay on.
  firstDay = std::clamp(firstDay, 0, total);
  const int count = dayCount < 0 ? total - firstDay : std::min(dayCount, total - firstDay);
  if (count <= 0) {
    // Restores here too, to balance the save in begin.
    painter.restore();
    return;
  }
  // Monday first, matching QDate::dayOfWeek's 1..7.
  static const std::array<QString, 7> weekdays{
      QStringLiteral("pn"), QStringLiteral("wt"), QStringLiteral("śr"), QStringLiteral("cz"),
      QStringLiteral("pt"), QStringLiteral("sb"), QStringLiteral("nd")};
  const QFont header = font(10);
  const double headerHeight = QFontMetricsF(header).height() + 2;
  const double cellWidth = area.width() / 7;
  // Rows share the area's height evenly for the days drawn, not for the whole period.
  const double rowHeight = area.height() / agpDailyRows(count);
  constexpr double gap = 5;
  // Every panel has room for 25 hours; one real minute is as wide in each.
  const double perMinute = (cellWidth - gap) / 1500.0;
  // The daily line breaks where readings are more than two cadences apart, the same gap that
  // agpFigures counts for nothing.
  const double joinMinutes = 2.0 * figures.cadenceMinutes;
  const int low = agpRangeLow(figures.group);
  const int high = agpRangeHigh(figures.group);

  for (int i = 0; i < count; ++i) {
    const AgpDay& day = figures.dailyProfiles[std::size_t(firstDay + i)];
    const double left = area.left() + (i % 7) * cellWidth + gap / 2;
    const double top = area.top() + (i / 7) * rowHeight;
    const QRectF panel(left, top + headerHeight, day.lengthMinutes * perMinute,
                       rowHeight - headerHeight - gap);
    const auto xOf = [&panel, perMinute](double minute) {
      return panel.left() + minute * perMinute;
    };
    const auto yOf = [&panel](double mgdl) { return glucoseY(panel, mgdl); };

    painter.setFont(header);
    painter.setPen(kText);
    painter.drawText(QRectF(left, top, panel.width(), headerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     weekdays[std::size_t(day.date.dayOfWeek() - 1)] + QLatin1Char(' ') +
                         day.date.toString(QStringLiteral("dd.MM")));
    painter.fillRect(QRectF(panel.left(), yOf(high), panel.width(), yOf(low) - yOf(high)),
                     kRangeShade);
    // Noon by the wall clock: the clock changes at night, so after a change noon is an hour
    // earlier or later in real time.
    painter.setPen(QPen(kGrid, 1, Qt::DashLine));
    // Assumes the change happens before noon: on a 1380-minute day, wall-clock noon is at real
    // minute 720 + 1380 − 1440 = 660.
    const double noon = xOf(720 + day.lengthMinutes - 1440);
    painter.drawLine(QPointF(noon, panel.top()), QPointF(noon, panel.bottom()));

    painter.save();
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.setPen(QPen(kMedian, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kMedian);
    QPolygonF line;
    const auto flush = [&painter, &line] {
      // A reading standing alone between gaps is drawn as a dot, since a one-point polyline would
      // not show.
      if (line.size() == 1)
        painter.drawEllipse(line.front(), 1.2, 1.2);
      else if (line.size() > 1)
        painter.drawPolyline(line);
      line.clear();
    };
    int previous = 0;
    for (const AgpPoint& point : day.points) {
      // previous is only read once the line holds a point, so its starting 0 never splits
      // anything.
      if (!line.isEmpty() && point.minute - previous > joinMinutes)
        flush();
      line << QPointF(xOf(point.minute), yOf(point.mgdl));
      previous = point.minute;
    }
    flush();
    painter.restore();

    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the clipped line, so it lies on top.
    painter.drawRect(panel);
  }
  painter.restore();
}

QImage agpTimeInRangesPicture(const AgpFigures& figures, QSize size, QChar decimalSeparator,
                              qreal scale) {
  // The lambda captures by reference; this holds because picture calls it before returning.
  return picture(size, scale, [&](QPainter& painter, const QRectF& area) {
    paintAgpTimeInRanges(painter, area, figures, decimalSeparator);
  });
}

QImage agpProfilePicture(const AgpFigures& figures, QSize size, qreal scale) {
  return picture(size, scale, [&](QPainter& painter, const QRectF& area) {
    paintAgpProfile(painter, area, figures);
  });
}

QImage agpDailyProfilesPicture(const AgpFigures& figures, QSize size, int firstDay, int dayCount,
                               qreal scale) {
  return picture(size, scale, [&](QPainter& painter, const QRectF& area) {
    paintAgpDailyProfiles(painter, area, figures, firstDay, dayCount);
  });
}

} // namespace vermilo
