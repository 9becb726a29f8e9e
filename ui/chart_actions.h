// What a window does with its chart: save as a bitmap and print, through the
// prompts and the printing service.
#pragma once

class QToolBar;
class QToolButton;
class QString;

namespace chart {
class Chart;
}

namespace vermilo {

struct Services;

// Asks for a file name; the chart is saved with ".bmp" appended.
void saveChartBitmap(Services& services, chart::Chart& chart);
// One landscape page, margins 0, stretched to it; a failure is told with where it was to go.
void printChart(Services& services, chart::Chart& chart);
// A tool button with a caption beside its icon, added to the bar.
QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& caption,
                           const QString& hint, int standardPixmap);

} // namespace vermilo
