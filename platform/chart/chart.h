// The chart component: line, bar and pie series over Qt Charts with 3D depth and rotation,
// zoom by percent, value marks, bitmap saving, landscape printing and clicks on points.
#pragma once

#include "platform/chart/chart_geometry.h"
#include "platform/chart/chart_model.h"
#include "platform/chart/chart_scene.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QChart;
class QPrinter;
class QAbstractSeries;

namespace chart {

class ChartCanvas;

class Chart : public QWidget {
  Q_OBJECT

public:
  explicit Chart(QWidget* parent = nullptr);
  ~Chart() override;

  // Series
  int addSeries(SeriesKind kind, const QColor& color, const QString& legendText = {});
  int seriesCount() const { return static_cast<int>(m_series.size()); }
  const ChartSeries& series(int index) const { return m_series.at(index); }
  void setLegendText(int series, const QString& text);
  void setLineWidth(int series, int width);
  void setMarkers(int series, MarkerShape shape, int size, bool visible);
  void setMarksVisible(int series, bool visible);
  // Adds a point at the next position (0, 1, 2, ...) of the series; an invalid colour means
  // the series colour.
  void addPoint(int series, double y, const QColor& color = {}, const QString& label = {});
  // Room for `count` points in all, for a caller about to add many.
  void reservePoints(int series, std::size_t count);
  void addXY(int series, double x, double y, const QColor& color = {}, const QString& label = {});
  // A point of an area series: the band from `low` to `high` at `x`; points go in x order.
  void addRange(int series, double x, double low, double high);
  // Ends an area's band here; the next range starts a new one.
  void addGap(int series);
  void clearPoints(); // all points of all series
  // Gives the points' memory back while new points are being made elsewhere; the chart keeps
  // showing what it last drew, without working out anything anew, until points are added or
  // cleared again.
  void releasePoints();

  // Frame
  void setTitle(const QString& text);
  QString title() const { return m_title; }
  void setFootText(const QString& text);
  void setLegendVisible(bool visible);
  void setLeftAxisTitle(const QString& text);
  void setBottomAxisTitle(const QString& text, bool visible);
  // Margins around the plot in percent of the chart size.
  void setMarginsPercent(double top, double left, double right, double bottom);

  // Zoom: both ends of every axis move by span * (percent - 100) / 100 towards the middle.
  void zoom(double percent);
  void resetZoom();
  bool isZoomed() const { return m_zoomed; }
  AxisRange xRange();
  AxisRange yRange();
  AxisRange autoXRange() const;
  // A horizontal axis that does not follow the points: from `min` to `max`, a tick every `step`.
  void setFixedXAxis(double min, double max, double step);
  AxisRange autoYRange() const;
  // The step of the value axis' ticks: whole when every value shown is whole (counts, mg/dl).
  double yTickStep();

  // The decimal separator of the axis labels and value marks ('.' until set).
  void setDecimalSeparator(QChar separator);
  QChar decimalSeparator() const { return m_decimalSeparator; }

  // 3D view
  void setView3D(bool on);
  bool isView3D() const { return m_view3D; }
  void setDepthPercent(int percent); // 1..100
  int depthPercent() const { return m_depthPercent; }
  void setRotation(int degrees); // 0..360; leaves the orthogonal projection
  int rotation() const { return m_rotation; }
  void setOrthogonal(bool orthogonal);
  bool isOrthogonal() const { return m_orthogonal; }

  // Output
  bool saveBitmap(const QString& name); // writes name + ".bmp" at the size shown
  QImage toImage();
  void render(QPainter& painter, const QRectF& target);
  void renderTo(QPaintDevice& device);
  bool print(QPrinter& printer); // landscape, whole page, not proportional, margins 0

  // Where a point is drawn, in widget coordinates: on the front edge of its line or ribbon, at
  // the top of its bar, inside its pie slice.
  QPointF pointPosition(int series, int point);
  QColor legendColor(int series);
  QChart* qchart() const { return m_chart; }

signals:
  void seriesClicked(int series, int point);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class ChartCanvas;
  void changed(bool structure);
  void syncNow();
  void rebuildQtSeries();
  void applyRanges();
  void applyMargins();
  void layoutNow();
  SceneInput sceneInput();
  QByteArray qtStructure() const;
  QStringList fittedTitle() const;
  void paintOverlay(QPainter& painter);
  void handleClick(const QPointF& scenePosition);
  QPointF mapValue(double x, double y);
  bool hasAxes() const;
  bool wholeValues() const;

  QChart* m_chart = nullptr;
  ChartCanvas* m_view = nullptr;
  std::vector<ChartSeries> m_series;
  std::vector<QAbstractSeries*> m_proxies; // one per series, for the legend and the mapping
  QString m_title;
  QString m_foot;
  QString m_leftTitle;
  QString m_bottomTitle;
  bool m_bottomTitleVisible = true;
  double m_margins[4] = {2, 1, 2, 0}; // top, left, right, bottom
  bool m_zoomed = false;
  AxisRange m_x, m_y;
  std::optional<AxisRange> m_fixedX;
  double m_fixedXStep = 1.0;
  QChar m_decimalSeparator = QLatin1Char('.');
  // Whether every value is whole, as of the change it was worked out for.
  mutable std::uint64_t m_wholeVersion = 0;
  mutable bool m_whole = false;
  double m_pieScale = 1.0;
  bool m_view3D = false;
  int m_depthPercent = 15;
  int m_rotation = 0;
  bool m_orthogonal = true;
  bool m_structureDirty = true;
  bool m_dirty = true;
  bool m_syncQueued = false;
  // What Qt Charts was last given (series, legend, axis titles): unchanged, it is not rebuilt.
  QByteArray m_qtStructure;
  // The scene last painted and what it was built from: a repaint of an unchanged chart at the
  // same place paints it again without building it.
  struct PaintedScene {
    std::uint64_t version = 0;
    QPointF mapping[3]; // the positions of the values (0,0), (1,0) and (0,1)
    SceneInput input;
    Scene scene;
  };
  std::uint64_t m_version = 1; // counts the changes of what the chart shows
  std::optional<PaintedScene> m_painted;
};

} // namespace chart
