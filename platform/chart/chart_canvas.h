// The view inside the chart component: Qt Charts' frame with the chart's own series painted over
// it.
#pragma once

#include "platform/chart/chart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QMouseEvent>

namespace chart {

// The view of the chart: Qt Charts draws the frame, axes, title and legend, and the series are
// painted over it from the chart's own data, in 2D or 3D.
class ChartCanvas : public QChartView {
public:
  ChartCanvas(QChart* chart, Chart* owner) : QChartView(chart, owner), m_owner(owner) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // The series are painted over the whole plot from its current layout. Repainting only the
    // parts of Qt Charts' frame that moved would leave the series of the last layout in the
    // rest: ribbons cut at every grid line when the 3D view is switched on.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    m_owner->syncNow();
    // Qt Charts lays out a changed frame only later; lay it out now, so that the frame and the
    // series painted over it agree in this painting already.
    m_owner->qchart()->layout()->activate();
    QChartView::paintEvent(event);
  }
  void drawForeground(QPainter* painter, const QRectF& rect) override {
    QChartView::drawForeground(painter, rect);
    m_owner->paintOverlay(*painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton)
      m_owner->handleClick(mapToScene(event->position().toPoint()));
    QChartView::mousePressEvent(event);
  }

private:
  Chart* m_owner;
};

} // namespace chart
