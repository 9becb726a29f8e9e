#include "export/report_pictures.h"

#include "platform/chart/chart.h"

#include <QDir>

namespace vermilo {

QImage chartPicture(chart::Chart& chart, const QSize& size) {
  // Laid out again at the report's size, the axes, labels and title keep their proportions;
  // the window's own size is back before anything repaints.
  const QSize shown = chart.size();
  if (shown != size)
    chart.resize(size);
  QImage picture = chart.toImage();
  if (shown != size)
    chart.resize(shown);
  return picture;
}

QString saveChartPicture(chart::Chart& chart, const QSize& size, const QString& path) {
  if (!chartPicture(chart, size).save(path, "BMP"))
    return QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
  return {};
}

} // namespace vermilo
