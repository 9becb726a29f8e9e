// What turns an HTML page into a word processor's own document: a list's page, or the report
// with its footer and pictures.
#pragma once

#include <QString>

namespace vermilo {

struct Conversion {
  bool ok = false;
  QString message; // the converting program's own words when it failed
};

class DocumentConverter {
public:
  virtual ~DocumentConverter() = default;
  // Reads the HTML page (whatever its file is named) and writes a Word 97 document at
  // `target`. On failure nothing is left at `target`.
  virtual Conversion htmlToWord(const QString& htmlPage, const QString& target) = 0;
};

// Turns the report page into a Word document with the report's footer and the pictures held
// inside it.
class WordReportMaker {
public:
  virtual ~WordReportMaker() = default;
  // Why no Word document can be made here; empty when it can.
  virtual QString problem() = 0;
  virtual Conversion makeWordReport(const QString& page, const QString& target,
                                    const QString& credit) = 0;
};

} // namespace vermilo
