// Where printouts go: the system's default printer, or a PDF file when tests print.
#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace vermilo {

class Printing {
public:
  virtual ~Printing() = default;
  // The printer of the next print job. Each print path sets its own orientation and margins,
  // paints, and ends its painter; the job goes out then.
  virtual QPrinter& printer() = 0;
};

// The default printer of the system, at high resolution, without a dialog.
class SystemPrinting final : public Printing {
public:
  SystemPrinting();
  ~SystemPrinting() override;
  QPrinter& printer() override;

private:
  std::unique_ptr<QPrinter> printer_;
};

// Prints into a PDF file, page after page of each job; tests read it back.
class PdfPrinting final : public Printing {
public:
  explicit PdfPrinting(const QString& pdfFile);
  ~PdfPrinting() override;
  QPrinter& printer() override;
  const QString& file() const { return file_; }
  void setFile(const QString& pdfFile) { file_ = pdfFile; }

private:
  QString file_;
  std::unique_ptr<QPrinter> printer_;
};

} // namespace vermilo
