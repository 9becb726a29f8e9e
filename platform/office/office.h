// What the windows ask of the office suite: whether its programs are there, and its conversions.
#pragma once

#include "data/document_converter.h"

#include <QString>

namespace vermilo {

class Office : public DocumentConverter {
public:
  // Whether the office's word processor is installed. Looks for it only, never starts it.
  virtual bool wordAvailable() = 0;
  // Whether the desktop has a program for .xlsx workbooks. Starts nothing but a lookup.
  virtual bool spreadsheetAvailable() = 0;
  // Reads a rich-text file and writes it as an HTML page at `target`.
  virtual Conversion rtfToHtml(const QString& rtfFile, const QString& target) = 0;
};

} // namespace vermilo
