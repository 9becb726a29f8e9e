// The office suite run headless as a converter of documents, and what the desktop can open.
#pragma once

#include "platform/office/office.h"

#include <QString>

#include <chrono>

namespace vermilo {

class OfficeRunner final : public Office {
public:
  explicit OfficeRunner(std::chrono::milliseconds timeout = std::chrono::minutes(2));

  // The office program found on PATH; empty when there is none.
  static QString program();
  // Whether the office program is installed. Looks for it only, never starts it.
  static bool isAvailable();

  // Converts `input` with the office's `convertTo` ("doc:MS Word 97", "csv", "txt:Text") and
  // puts the result at `target`. `inputFilter` forces how the input is read when not empty.
  // Runs in a private folder with a profile of its own, so that an office the person has
  // open is left alone, and waits at most the runner's timeout.
  Conversion convert(const QString& input, const QString& convertTo, const QString& target,
                     const QString& inputFilter = {});

  // The page is read as HTML whatever its name says: left to guess, the office takes a
  // windows-1250 page named .doc for plain text and the document shows the markup.
  Conversion htmlToWord(const QString& htmlPage, const QString& target) override;

  bool wordAvailable() override { return isAvailable(); }
  bool spreadsheetAvailable() override;
  // Qt reads no rich-text files; the office writes them as HTML pages for it.
  Conversion rtfToHtml(const QString& rtfFile, const QString& target) override;

private:
  std::chrono::milliseconds timeout_;
};

// A failure of the office as the person reads it: the Polish sentence, and under it the
// office's own words (English, as it writes them) for whoever looks into the problem.
QString officeFailureText(const QString& polish, const QString& detail);

// Whether the desktop has a program for .xlsx workbooks: the default handler of their type
// with its desktop file present, or the office's spreadsheet. Starts nothing but a lookup.
bool spreadsheetOpenerAvailable();

} // namespace vermilo
