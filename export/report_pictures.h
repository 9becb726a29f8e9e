// The report's chart pictures, each drawn at the size the report shows it.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace chart {
class Chart;
}

namespace vermilo {

// The chart laid out and drawn at `size`, as a window of that size shows it, rather than its
// picture at its present size stretched to fit. The chart keeps its own size.
QImage chartPicture(chart::Chart& chart, const QSize& size);

// Saves that picture as a Windows bitmap; empty when saved, else why not.
QString saveChartPicture(chart::Chart& chart, const QSize& size, const QString& path);

} // namespace vermilo
