// The look shared by the pages of the main window: fonts, title colour and common controls.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace vermilo {

class DatePicker;

namespace style {

// The blue of the pages' title bars and of the results page's arrows.
QColor titleBlue();
// Tahoma where present; DejaVu Sans stands in explicitly rather than whatever fontconfig picks.
QFont tahoma(int pixelSize, bool bold);
// Arial Narrow or its nearest narrow relative.
QFont narrow(int pixelSize);
QFont bold(const QFont& font);
// The white ground of the program's windows and panels, filled by the widget itself.
void whiteBackground(QWidget* widget);
// A stored colour 0x00BBGGRR.
QColor colorFromBgr(int bgr);
// The same the other way: a colour as 0x00BBGGRR.
int bgrFromColor(const QColor& color);

// A date picker of the pages, named for tests and people alike.
DatePicker* datePicker(const QString& name, QWidget* parent);
// The back image at the left of a page's title bar (hint "Cofnij...").
QLabel* backImage(const QString& name, QWidget* parent);
// A page's coloured title bar named `objectName`, its caption label `<objectName>_caption`, and
// at its left the back image `backName`, handed out through `back`.
QFrame* titleBar(const QString& objectName, const QString& caption, const QString& backName,
                 QLabel** back);

} // namespace style

// The hourglass while a window works on files; the normal cursor again on every way out.
class BusyCursor {
public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace vermilo
