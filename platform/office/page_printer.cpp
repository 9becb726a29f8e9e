/*
 * Lays the HTML out in a QTextDocument and prints all pages onto the device.
 */
#include "platform/office/page_printer.h"

#include <QTextDocument>

namespace vermilo {

void printHtmlPage(const QString& html, QPagedPaintDevice& device) {
  QTextDocument document;
  document.setHtml(html);
  document.print(&device);
}

} // namespace vermilo
