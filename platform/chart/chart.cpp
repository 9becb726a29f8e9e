#include "platform/chart/chart.h"
#include "platform/chart/chart_canvas.h"

#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDataStream>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace chart {

namespace {

QFont titleFont() {
  QFont font;
  font.setPointSizeF(10.5);
  font.setBold(true);
  return font;
}

QFont smallFont() {
  QFont font;
  font.setPointSizeF(8);
  return font;
}

// Text painted over the scene is sized in pixels of the screen, so that a picture or a printout,
// which scales the scene, scales the text with it instead of sizing it for its own resolution.
QFont sceneFont(QFont font, const QWidget* widget) {
  font.setPixelSize(qMax(1, qRound(font.pointSizeF() * widget->logicalDpiY() / 72.0)));
  return font;
}

// Whether two scene inputs agree in everything but their series and mapping.
bool samePlainInput(const SceneInput& a, const SceneInput& b) {
  return a.plot == b.plot && a.device == b.device && a.markWidth == b.markWidth &&
         a.markHeight == b.markHeight && a.threeD == b.threeD && a.depth == b.depth &&
         a.depthFraction == b.depthFraction && a.rotation == b.rotation &&
         a.pieScale == b.pieScale && a.valueFloor == b.valueFloor && a.valueLow == b.valueLow &&
         a.valueHigh == b.valueHigh && a.decimalSeparator == b.decimalSeparator &&
         a.gridValues == b.gridValues && a.withHits == b.withHits &&
         a.withAnchors == b.withAnchors && a.hitWindow == b.hitWindow;
}

QValueAxis* valueAxis(QChart* chart, Qt::Orientation orientation) {
  const auto axes = chart->axes(orientation);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

} // namespace

Chart::Chart(QWidget* parent) : QWidget(parent), m_chart(new QChart) {
  QLinearGradient background(0, 0, 0, 1);
  background.setCoordinateMode(QGradient::ObjectBoundingMode);
  background.setColorAt(0, Qt::white);
  background.setColorAt(1, QColor(234, 234, 234));
  m_chart->setBackgroundBrush(background);
  m_chart->setBackgroundRoundness(0);
  m_chart->setPlotAreaBackgroundVisible(false);
  m_chart->setAnimationOptions(QChart::NoAnimation);
  m_chart->legend()->setAlignment(Qt::AlignBottom);
  m_chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
  m_chart->legend()->setFont(smallFont());
  m_chart->layout()->setContentsMargins(0, 0, 0, 0);

  m_view = new ChartCanvas(m_chart, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  setMinimumSize(120, 90);
}

Chart::~Chart() = default;

int Chart::addSeries(SeriesKind kind, const QColor& color, const QString& legendText) {
  ChartSeries series;
  series.kind = kind;
  series.color = color;
  series.legendText = legendText;
  m_series.push_back(series);
  changed(true);
  return seriesCount() - 1;
}

void Chart::setLegendText(int series, const QString& text) {
  m_series.at(series).legendText = text;
  changed(true);
}

void Chart::setLineWidth(int series, int width) {
  m_series.at(series).lineWidth = std::max(1, width);
  changed(false);
}

void Chart::setMarkers(int series, MarkerShape shape, int size, bool visible) {
  ChartSeries& s = m_series.at(series);
  s.marker = shape;
  s.markerSize = std::max(1, size);
  s.markersVisible = visible;
  changed(false);
}

void Chart::setMarksVisible(int series, bool visible) {
  m_series.at(series).marksVisible = visible;
  changed(false);
}

void Chart::addPoint(int series, double y, const QColor& color, const QString& label) {
  addXY(series, static_cast<double>(m_series.at(series).points.size()), y, color, label);
}

void Chart::reservePoints(int series, std::size_t count) {
  m_series.at(series).points.reserve(count);
}

void Chart::addXY(int series, double x, double y, const QColor& color, const QString& label) {
  m_series.at(series).points.push_back({x, y, color, label});
  // Pies and bar labels live in Qt's legend and axis; plain points only move the ranges.
  changed(m_series[series].kind == SeriesKind::Pie || !label.isEmpty());
}

void Chart::addRange(int series, double x, double low, double high) {
  ChartPoint point{x, high, {}, {}};
  point.low = low;
  m_series.at(series).points.push_back(point);
  changed(false);
}

void Chart::addGap(int series) {
  ChartPoint gap;
  gap.y = gap.low = std::numeric_limits<double>::quiet_NaN();
  if (!m_series.at(series).points.empty())
    gap.x = m_series[series].points.back().x;
  m_series[series].points.push_back(gap);
  changed(false);
}

void Chart::clearPoints() {
  // The room goes too: a chart of a long list keeps tens of megabytes of points, which the next
  // search needs for its own rows while it reads them.
  for (ChartSeries& s : m_series)
    std::vector<ChartPoint>().swap(s.points);
  changed(true);
}

void Chart::setTitle(const QString& text) {
  m_title = text;
  changed(false);
}

void Chart::setFootText(const QString& text) {
  m_foot = text;
  changed(false);
}

void Chart::setLegendVisible(bool visible) {
  m_chart->legend()->setVisible(visible);
  changed(false);
}

void Chart::setLeftAxisTitle(const QString& text) {
  m_leftTitle = text;
  changed(true);
}

void Chart::setBottomAxisTitle(const QString& text, bool visible) {
  m_bottomTitle = text;
  m_bottomTitleVisible = visible;
  changed(true);
}

void Chart::setMarginsPercent(double top, double left, double right, double bottom) {
  m_margins[0] = top;
  m_margins[1] = left;
  m_margins[2] = right;
  m_margins[3] = bottom;
  changed(false);
}

// ---- ranges and zoom

bool Chart::hasAxes() const {
  return std::any_of(m_series.begin(), m_series.end(),
                     [](const ChartSeries& s) { return s.kind != SeriesKind::Pie; });
}

void Chart::setFixedXAxis(double min, double max, double step) {
  m_fixedX = AxisRange{min, max};
  m_fixedXStep = step;
  changed(false);
}

AxisRange Chart::autoXRange() const {
  if (m_fixedX)
    return *m_fixedX;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const ChartSeries& s : m_series)
    if (s.kind != SeriesKind::Pie)
      for (const ChartPoint& p : s.points) {
        if (std::isnan(p.y))
          continue; // a gap in an area
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
      }
  if (lo > hi)
    return {0.0, 1.0};
  return {lo - 0.5, hi + 0.5};
}

AxisRange Chart::autoYRange() const {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  bool bars = false;
  for (const ChartSeries& s : m_series) {
    if (s.kind == SeriesKind::Pie)
      continue;
    bars = bars || (s.kind == SeriesKind::Bar && !s.points.empty());
    for (const ChartPoint& p : s.points) {
      if (std::isnan(p.y))
        continue; // a gap in an area
      lo = std::min(lo, s.kind == SeriesKind::Area ? std::min(p.low, p.y) : p.y);
      hi = std::max(hi, p.y);
    }
  }
  if (!bars)
    return lo > hi ? AxisRange{0.0, 1.0} : autoRange(lo, hi);
  // Bars stand on zero.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  AxisRange range = autoRange(lo, hi);
  if (lo >= 0.0)
    range.min = 0.0;
  if (hi == 0.0)
    range.max = 1.0;
  return range;
}

bool Chart::wholeValues() const {
  if (m_wholeVersion == m_version)
    return m_whole;
  m_whole = std::all_of(m_series.begin(), m_series.end(), [](const ChartSeries& s) {
    if (s.kind == SeriesKind::Pie)
      return true;
    const auto whole = [](double v) { return std::isnan(v) || v == std::round(v); };
    return std::all_of(s.points.begin(), s.points.end(), [&](const ChartPoint& p) {
      return whole(p.y) && (s.kind != SeriesKind::Area || whole(p.low));
    });
  });
  m_wholeVersion = m_version;
  return m_whole;
}

double Chart::yTickStep() { return niceTickInterval(yRange().span(), 8, wholeValues()); }

void Chart::setDecimalSeparator(QChar separator) {
  m_decimalSeparator = separator;
  // Qt Charts writes the axis labels with a locale's separator only when told to localize them;
  // any locale with a decimal comma serves, without grouping as the rest of the program writes.
  QLocale locale =
      separator == QLatin1Char(',') ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  m_chart->setLocale(locale);
  m_chart->setLocalizeNumbers(true);
  changed(false);
}

AxisRange Chart::xRange() { return m_zoomed ? m_x : autoXRange(); }
AxisRange Chart::yRange() { return m_zoomed ? m_y : autoYRange(); }

void Chart::zoom(double percent) {
  m_x = zoomRange(xRange(), percent);
  m_y = zoomRange(yRange(), percent);
  // A pie has no axes; it grows and shrinks as an axis span would shrink and grow.
  const double span = 1.0 - 2.0 * (percent - 100.0) / 100.0;
  if (span > 0.0)
    m_pieScale = std::clamp(m_pieScale / span, 0.05, 20.0);
  m_zoomed = true;
  changed(false);
}

void Chart::resetZoom() {
  m_zoomed = false;
  m_pieScale = 1.0;
  changed(false);
}

// ---- 3D

void Chart::setView3D(bool on) {
  m_view3D = on;
  changed(false);
}

void Chart::setDepthPercent(int percent) {
  m_depthPercent = std::clamp(percent, 1, 100);
  changed(false);
}

void Chart::setRotation(int degrees) {
  m_rotation = std::clamp(degrees, 0, 360);
  m_orthogonal = false;
  changed(false);
}

void Chart::setOrthogonal(bool orthogonal) {
  m_orthogonal = orthogonal;
  changed(false);
}

// ---- keeping Qt Charts in step

void Chart::changed(bool structure) {
  ++m_version;
  m_structureDirty = m_structureDirty || structure;
  const bool repaintAsked = m_dirty;
  m_dirty = true;
  if (!m_syncQueued) {
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_syncQueued = false;
      syncNow();
    });
  }
  // A search adds points by the hundred thousand; one repaint request is enough.
  if (!repaintAsked)
    m_view->viewport()->update();
}

void Chart::syncNow() {
  if (!m_dirty)
    return;
  if (m_structureDirty) {
    // A new search gives the same series with new points: Qt Charts keeps what it has.
    QByteArray structure = qtStructure();
    if (structure != m_qtStructure) {
      rebuildQtSeries();
      m_qtStructure = std::move(structure);
    }
  }
  m_structureDirty = false;
  m_dirty = false;
  applyRanges();
  applyMargins();
}

void Chart::releasePoints() {
  for (ChartSeries& s : m_series)
    std::vector<ChartPoint>().swap(s.points);
}

QByteArray Chart::qtStructure() const {
  QByteArray key;
  QDataStream out(&key, QIODevice::WriteOnly);
  out << m_leftTitle << m_bottomTitle << m_bottomTitleVisible << hasAxes();
  for (const ChartSeries& s : m_series) {
    out << int(s.kind) << s.color << s.legendText;
    // Pie slices and bar labels are Qt's legend entries and axis categories.
    for (const ChartPoint& p : s.points)
      if (s.kind == SeriesKind::Pie || !p.label.isEmpty())
        out << p.x << p.y << p.color << p.label;
  }
  return key;
}

void Chart::rebuildQtSeries() {
  m_chart->removeAllSeries();
  m_proxies.clear();
  std::vector<std::pair<QString, double>> categories;
  for (const ChartSeries& s : m_series)
    if (s.kind == SeriesKind::Bar)
      for (const ChartPoint& p : s.points)
        if (!p.label.isEmpty())
          categories.emplace_back(p.label, p.x);
  // The axes are kept while their kind fits: Qt Charts removes the drawing of a dropped axis
  // only later, and a picture taken before that would show both.
  QValueAxis* x = valueAxis(m_chart, Qt::Horizontal);
  QValueAxis* y = valueAxis(m_chart, Qt::Vertical);
  const bool wantCategories = !categories.empty();
  const bool axesWanted = hasAxes();
  if (x != nullptr &&
      (!axesWanted || (qobject_cast<QCategoryAxis*>(x) != nullptr) != wantCategories)) {
    m_chart->removeAxis(x);
    delete x;
    x = nullptr;
  }
  if (y != nullptr && !axesWanted) {
    m_chart->removeAxis(y);
    delete y;
    y = nullptr;
  }
  if (axesWanted) {
    if (x == nullptr) {
      if (wantCategories) {
        x = new QCategoryAxis;
      } else {
        x = new QValueAxis;
        x->setTickType(QValueAxis::TicksDynamic);
        x->setLabelFormat(QStringLiteral("%.0f"));
      }
      m_chart->addAxis(x, Qt::AlignBottom);
    }
    if (auto* axis = qobject_cast<QCategoryAxis*>(x)) {
      for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
      axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
      axis->setStartValue(categories.front().second - 0.5);
      // Qt Charts reads axis labels as rich text: "< 60" would vanish as a broken tag.
      for (const auto& [label, at] : categories)
        if (!axis->categoriesLabels().contains(label.toHtmlEscaped()))
          axis->append(label.toHtmlEscaped(), at + 0.5);
    }
    if (y == nullptr) {
      y = new QValueAxis;
      y->setTickType(QValueAxis::TicksDynamic);
      m_chart->addAxis(y, Qt::AlignLeft);
    }
    const QColor titleColor(0, 64, 128);
    for (QValueAxis* axis : {x, y}) {
      axis->setLabelsFont(smallFont());
      axis->setTitleFont(smallFont());
      axis->setTitleBrush(titleColor);
      axis->setLinePen(QPen(QColor(90, 90, 90), 2));
      axis->setGridLinePen(QPen(QColor(215, 218, 222), 1));
      axis->setMinorGridLineVisible(false);
    }
    y->setTitleText(m_leftTitle);
    x->setTitleText(m_bottomTitle);
    x->setTitleVisible(m_bottomTitleVisible && !m_bottomTitle.isEmpty());
  }
  for (const ChartSeries& s : m_series) {
    if (s.kind == SeriesKind::Pie) {
      auto* pie = new QPieSeries;
      for (const ChartPoint& p : s.points) {
        auto* slice = pie->append(p.label.isEmpty() ? s.legendText : p.label, std::max(0.0, p.y));
        slice->setBrush(Qt::transparent);
        slice->setPen(Qt::NoPen);
        slice->setLabelVisible(false);
      }
      m_chart->addSeries(pie);
      m_proxies.push_back(pie);
      const auto markers = m_chart->legend()->markers(pie);
      for (int i = 0; i < markers.size() && i < static_cast<int>(s.points.size()); ++i) {
        const QColor color = s.points[i].color.isValid() ? s.points[i].color : s.color;
        markers[i]->setBrush(color);
        markers[i]->setPen(QPen(color.darker(130)));
        markers[i]->setLabelBrush(color.darker(110));
      }
      continue;
    }
    // The proxy line is never drawn; it gives the legend its entry and the chart its mapping.
    auto* line = new QLineSeries;
    line->setName(s.legendText);
    line->setPen(Qt::NoPen);
    m_chart->addSeries(line);
    for (QAbstractAxis* axis : m_chart->axes())
      line->attachAxis(axis);
    m_proxies.push_back(line);
    for (QLegendMarker* marker : m_chart->legend()->markers(line)) {
      marker->setBrush(s.color);
      marker->setPen(QPen(s.color.darker(130)));
    }
  }
}

void Chart::applyRanges() {
  QValueAxis* x = valueAxis(m_chart, Qt::Horizontal);
  QValueAxis* y = valueAxis(m_chart, Qt::Vertical);
  if (x == nullptr || y == nullptr)
    return;
  const AxisRange xr = xRange();
  const AxisRange yr = yRange();
  // The tick steps go first: Qt Charts lays out the labels of a new range with the step it has,
  // and a small step over a wide range leaves every label cut to "..." until the next resize.
  // Qt Charts lays its axes out again at every setting, even an unchanged one.
  const auto setTicks = [](QValueAxis* axis, double interval) {
    if (axis->tickAnchor() != 0.0)
      axis->setTickAnchor(0.0);
    if (axis->tickInterval() != interval)
      axis->setTickInterval(interval);
  };
  if (qobject_cast<QCategoryAxis*>(x) == nullptr)
    setTicks(x, m_fixedX ? m_fixedXStep : std::max(1.0, niceTickInterval(xr.span(), 12)));
  const double step = yTickStep();
  setTicks(y, step);
  const QString format = QStringLiteral("%.%1f").arg(tickDecimals(step));
  if (y->labelFormat() != format)
    y->setLabelFormat(format);
  if (x->min() != xr.min || x->max() != xr.max)
    x->setRange(xr.min, xr.max);
  if (y->min() != yr.min || y->max() != yr.max)
    y->setRange(yr.min, yr.max);
  if (auto* categories = qobject_cast<QCategoryAxis*>(x)) {
    // Qt Charts cuts labels wider than their category: turn them when they would not fit.
    const QFontMetricsF metrics(categories->labelsFont());
    double widest = 0;
    for (const QString& label : categories->categoriesLabels())
      widest = std::max(
          widest, metrics.horizontalAdvance(QTextDocumentFragment::fromHtml(label).toPlainText()));
    // The plot area, once laid out, is what the categories share; the 3D walls take from it.
    const QRectF plot = m_chart->plotArea();
    const double share = plot.width() > 1 ? plot.width() : m_view->viewport()->width() * 0.85;
    // Qt Charts keeps a few pixels of padding around each label before it cuts it.
    const double room = share / std::max(1, categories->count()) * 100.0 / 110.0 - 8;
    const double slanted = (widest + metrics.height()) * std::numbers::sqrt2 / 2;
    categories->setLabelsAngle(widest <= room ? 0 : slanted <= room ? -45 : -90);
  }
  // The value axis goes to the side the 3D depth does not recede to, so the walls never cover
  // its labels.
  const Qt::Alignment side =
      m_view3D && sceneInput().depth.x() < -0.5 ? Qt::AlignRight : Qt::AlignLeft;
  if (y->alignment() != side) {
    m_chart->removeAxis(y);
    m_chart->addAxis(y, side);
    for (QAbstractSeries* proxy : m_proxies)
      if (qobject_cast<QLineSeries*>(proxy) != nullptr)
        proxy->attachAxis(y);
  }
  for (QValueAxis* axis : {x, y})
    axis->setGridLineVisible(!m_view3D);
}

void Chart::applyMargins() {
  const QSizeF size = m_view->viewport()->size();
  const double titleHeight =
      m_title.isEmpty()
          ? 4
          : QFontMetricsF(sceneFont(titleFont(), this)).height() * fittedTitle().size() + 6;
  const double footHeight =
      m_foot.isEmpty() ? 0 : QFontMetricsF(sceneFont(smallFont(), this)).height() + 2;
  double top = size.height() * m_margins[0] / 100 + titleHeight;
  double left = size.width() * m_margins[1] / 100;
  double right = size.width() * m_margins[2] / 100;
  double bottom = size.height() * m_margins[3] / 100 + footHeight;
  if (m_view3D && hasAxes()) {
    // Room for the walls that recede behind the plot.
    const QPointF d = depthOffset(depthPixels(size.width(), size.height(), m_depthPercent),
                                  m_rotation, m_orthogonal);
    (d.x() >= 0 ? right : left) += std::abs(d.x());
    (d.y() <= 0 ? top : bottom) += std::abs(d.y());
  }
  m_chart->setMargins(QMargins(qRound(left), qRound(top), qRound(right), qRound(bottom)));
}

void Chart::layoutNow() {
  // A chart that was never shown (the report's off-screen chart) has had no resize events yet;
  // deliver them now so the view, the scene and the plot area have the widget's size.
  if (m_view->size() != size())
    m_view->setGeometry(rect());
  if (m_view->testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent event(m_view->size(), QSize());
    QCoreApplication::sendEvent(m_view, &event);
    m_view->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  QWidget* viewport = m_view->viewport();
  if (viewport->size() != m_view->size() || viewport->testAttribute(Qt::WA_PendingResizeEvent)) {
    viewport->setGeometry(m_view->rect());
    QResizeEvent event(viewport->size(), QSize());
    QCoreApplication::sendEvent(viewport, &event);
    viewport->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  m_chart->resize(viewport->size());
  m_view->scene()->setSceneRect(QRectF(QPointF(0, 0), viewport->size()));
  syncNow();
  // Drawings of removed series and axes go away only with their deferred deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  applyMargins();
  m_chart->layout()->activate();
}

void Chart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  changed(false);
}

// ---- painting

QPointF Chart::mapValue(double x, double y) {
  for (QAbstractSeries* proxy : m_proxies) {
    if (qobject_cast<QLineSeries*>(proxy) != nullptr)
      return m_chart->mapToScene(m_chart->mapToPosition(QPointF(x, y), proxy));
  }
  return {};
}

SceneInput Chart::sceneInput() {
  SceneInput in;
  in.series = &m_series;
  // Value axes map linearly; three positions from Qt Charts give the mapping for every point.
  const QPointF origin = mapValue(0.0, 0.0);
  const QPointF perX = mapValue(1.0, 0.0) - origin;
  const QPointF perY = mapValue(0.0, 1.0) - origin;
  in.map = [origin, perX, perY](double x, double y) { return origin + x * perX + y * perY; };
  in.plot = m_chart->mapRectToScene(m_chart->plotArea());
  in.threeD = m_view3D;
  const QSizeF size = m_view->viewport()->size();
  in.depth = depthOffset(depthPixels(size.width(), size.height(), m_depthPercent), m_rotation,
                         m_orthogonal);
  in.depthFraction = m_depthPercent / 100.0;
  const QFontMetricsF markMetrics(sceneFont(smallFont(), this));
  in.markWidth = markMetrics.horizontalAdvance(QStringLiteral("000")) + 8;
  in.markHeight = markMetrics.height() + 2;
  in.pieScale = m_pieScale;
  in.rotation = (m_view3D && !m_orthogonal) ? m_rotation : 0.0;
  const AxisRange yr = yRange();
  in.valueFloor = std::clamp(0.0, yr.min, yr.max);
  in.valueLow = yr.min;
  in.valueHigh = yr.max;
  in.decimalSeparator = m_decimalSeparator;
  const double step = yTickStep();
  for (double v = std::ceil(yr.min / step) * step; v <= yr.max + 1e-9; v += step)
    in.gridValues.push_back(v);
  return in;
}

QStringList Chart::fittedTitle() const {
  // The chart fills the viewport; the title keeps 3 pixels at its left and 10 at its right.
  const QFontMetricsF metrics(sceneFont(titleFont(), this));
  return titleLines(
      m_title, [&metrics](const QString& line) { return metrics.horizontalAdvance(line); },
      m_view->viewport()->width() - 3 - 10);
}

void Chart::paintOverlay(QPainter& painter) {
  const QRectF plot = m_chart->mapRectToScene(m_chart->plotArea());
  SceneInput input = sceneInput();
  input.withHits = false;
  input.withAnchors = false;
  input.device = painter.deviceTransform();
  painter.save();
  // Zoomed-in series stay inside the plot (and its walls).
  QRectF clip = plot;
  if (m_view3D && hasAxes())
    clip = clip.united(clip.translated(input.depth));
  painter.setClipRect(clip.adjusted(-4, -4, 4, 4));
  const QPointF mapping[3] = {input.map(0, 0), input.map(1, 0), input.map(0, 1)};
  if (!m_painted || m_painted->version != m_version ||
      !std::equal(mapping, mapping + 3, m_painted->mapping) ||
      !samePlainInput(m_painted->input, input)) {
    m_painted.reset(); // the last scene goes before the next is built
    m_painted =
        PaintedScene{m_version, {mapping[0], mapping[1], mapping[2]}, input, buildScene(input)};
  }
  paintScene(painter, m_painted->scene, sceneFont(smallFont(), this));
  painter.restore();

  const QRectF whole = m_chart->mapRectToScene(m_chart->rect());
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (!m_title.isEmpty()) {
    painter.setFont(sceneFont(titleFont(), this));
    painter.setPen(Qt::black);
    const double lineHeight = QFontMetricsF(sceneFont(titleFont(), this)).height();
    QRectF box(whole.left() + 3, whole.top() + whole.height() * m_margins[0] / 100 + 2,
               whole.width() - 3 - 10, lineHeight);
    for (const QString& line : fittedTitle()) {
      painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, line);
      box.translate(0, lineHeight);
    }
  }
  if (!m_foot.isEmpty()) {
    painter.setFont(sceneFont(smallFont(), this));
    painter.setPen(QColor(128, 128, 128));
    const double height = QFontMetricsF(sceneFont(smallFont(), this)).height();
    painter.drawText(
        QRectF(whole.left() + 6, whole.bottom() - height - 2, whole.width() - 16, height),
        Qt::AlignRight | Qt::AlignVCenter, m_foot);
  }
  painter.restore();
}

void Chart::handleClick(const QPointF& scenePosition) {
  syncNow();
  SceneInput input = sceneInput();
  input.hitWindow = QRectF(scenePosition - QPointF(2, 2), QSizeF(4, 4));
  const auto [series, point] = hitTest(buildScene(input), scenePosition);
  if (series >= 0)
    emit seriesClicked(series, point);
}

QPointF Chart::pointPosition(int series, int point) {
  layoutNow();
  SceneInput input = sceneInput();
  input.withHits = false;
  const Scene scene = buildScene(input);
  const auto& anchors = scene.anchors.at(series);
  if (point < 0 || point >= static_cast<int>(anchors.size()))
    return {};
  return m_view->mapTo(this, m_view->mapFromScene(anchors[point]));
}

QColor Chart::legendColor(int series) {
  layoutNow();
  if (series < 0 || series >= static_cast<int>(m_proxies.size()))
    return {};
  const auto markers = m_chart->legend()->markers(m_proxies[series]);
  return markers.isEmpty() ? QColor() : markers.first()->brush().color();
}

} // namespace chart
