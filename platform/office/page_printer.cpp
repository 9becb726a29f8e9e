#include "platform/office/page_printer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace vermilo {

void printHtmlPage(const QString& html, QPagedPaintDevice& device) {
  QTextDocument document;
  document.setHtml(html);
  document.print(&device);
}

PagePrint printHtmlPageOnDefaultPrinter(const QString& html) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull())
    return PagePrint::NoPrinter;
  QPrinter printer(info, QPrinter::HighResolution);
  if (!printer.isValid())
    return PagePrint::Failed;
  printHtmlPage(html, printer);
  return printer.printerState() == QPrinter::Error ? PagePrint::Failed : PagePrint::Printed;
}

} // namespace vermilo
