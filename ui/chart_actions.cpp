/*
 * Chart actions shared by windows: saving a chart as a bitmap under a name the person chooses,
 * printing it on the printing service's printer, and adding captioned tool buttons. Every failure
 * is reported through the prompts; none is thrown.
 */
#include "ui/chart_actions.h"

#include "platform/chart/chart.h"
#include "platform/printing/printing.h"
#include "platform/prompts/prompts.h"
#include "ui/services.h"

#include <QDir>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace vermilo {

void saveChartBitmap(Services& services, chart::Chart& chart) {
  const QString name = services.prompts.saveFileName(QStringLiteral("Zapisz wykres"),
                                                     QStringLiteral("Windows Bitmap (*.bmp)"),
                                                     QString(), QDir::homePath());
  // An empty name means the person cancelled the file prompt.
  if (name.isEmpty())
    return;
  if (!chart.saveBitmap(name))
    services.prompts.error(QStringLiteral("Błąd zapisu..."),
                           QStringLiteral("Nie można zapisać wykresu w pliku:\n") + name +
                               QStringLiteral(".bmp"));
}

void printChart(Services& services, chart::Chart& chart) {
  // With no printer installed, only a warning is shown and the printer is never touched.
  if (services.prompts.printerCount() == 0) {
    services.prompts.warning(QStringLiteral("Brak drukarki..."),
                             QStringLiteral("Nie można wydrukować. Nie masz zainstalowanej "
                                            "żadnej drukarki"));
    return;
  }
  QPrinter& printer = services.printing.printer();
  if (chart.print(printer))
    return;
  // The print system gives no reason; naming where the page was to go helps the person look.
  QString text = QStringLiteral("Nie można wydrukować wykresu.");
  // An output file name comes before the printer's name; with neither, only the first sentence is
  // shown.
  if (!printer.outputFileName().isEmpty())
    text += QStringLiteral("\nPlik wydruku: ") + printer.outputFileName();
  else if (!printer.printerName().isEmpty())
    text += QStringLiteral("\nDrukarka: ") + printer.printerName();
  services.prompts.error(QStringLiteral("Błąd drukowania..."), text);
}

QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& caption,
                           const QString& hint, int standardPixmap) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  // `standardPixmap` is cast to QStyle::StandardPixmap, so callers pass one of its values.
  button->setIcon(bar->style()->standardIcon(QStyle::StandardPixmap(standardPixmap)));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addWidget(button);
  return button;
}

} // namespace vermilo
