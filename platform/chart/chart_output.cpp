// The chart's pictures and printouts.
#include "platform/chart/chart.h"
#include "platform/chart/chart_canvas.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace chart {

// Runs layoutNow before reading the viewport's size. The viewport's rectangle is then mapped onto
// `target` with separate x and y factors. For example, a 400×300 viewport drawn into an 800×300
// target is scaled by 2 in x and 1 in y. An empty viewport returns before the division by its
// width or height.
void Chart::render(QPainter& painter, const QRectF& target) {
  layoutNow();
  // Stretched to the target in both directions, not proportionally.
  const QRect source = m_view->viewport()->rect();
  if (source.isEmpty())
    return;
  // Saving and restoring keeps the translation and scale out of the caller's painter.
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / source.width(), target.height() / source.height());
  m_view->render(&painter, QRectF(source), source);
  painter.restore();
}

void Chart::renderTo(QPaintDevice& device) {
  QPainter painter(&device);
  render(painter, QRectF(0, 0, device.width(), device.height()));
}

QImage Chart::toImage() {
  // The image takes the chart's own size and is filled white first, because a new RGB32 image
  // holds undefined pixels.
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  renderTo(image);
  return image;
}

bool Chart::saveBitmap(const QString& name) { return toImage().save(bitmapFileName(name), "BMP"); }

bool Chart::print(QPrinter& printer) {
  // Orientation, full-page mode and zero margins are set before begin(), so fullRectPixels reports
  // the whole sheet. Returns false if painting cannot start, otherwise the result of end().
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  render(painter, printer.pageLayout().fullRectPixels(printer.resolution()));
  return painter.end();
}

} // namespace chart
