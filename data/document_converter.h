// What turns an HTML page into a word processor's own document.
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

} // namespace vermilo
