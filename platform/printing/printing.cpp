#include "platform/printing/printing.h"

#include <QPrinter>

namespace vermilo {

SystemPrinting::SystemPrinting() = default;
SystemPrinting::~SystemPrinting() = default;

QPrinter& SystemPrinting::printer() {
  // A new job each time: the settings of the last printout do not carry over.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

PdfPrinting::PdfPrinting(const QString& pdfFile) : file_(pdfFile) {}
PdfPrinting::~PdfPrinting() = default;

QPrinter& PdfPrinting::printer() {
  printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(file_);
  return *printer_;
}

} // namespace vermilo
