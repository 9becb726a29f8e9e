// A report page written as a PDF for A4: the page laid out by Qt's rich-text engine, its fonts
// embedded, each page closed by a footer with the credit and "Strona N z M".
#pragma once

#include <QString>

class QTextDocument;

namespace vermilo {

struct PdfDocument {
  QString html;   // the page, as text (not yet encoded)
  QString folder; // where relative picture paths are found
  QString credit; // the footer's first line
  QString title;  // the document's title in its properties
};

// Writes `document` to `path`, replacing a file of that name. Returns false with `error` set
// when the file cannot be written; a partial file is removed.
bool writePdfDocument(const PdfDocument& document, const QString& path, QString* error);

// Reads the page into `text` as the PDF lays it out: pictures found in `folder`, and every
// table with the cell lines a browser draws for it.
void setReportPage(QTextDocument& text, const QString& html, const QString& folder);

// The second line of a page's footer: "Strona N z M".
QString pageFooter(int page, int pageCount);

} // namespace vermilo
