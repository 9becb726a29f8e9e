// The list as a spreadsheet workbook: header cell, grey header row, rows with fills, comment.
#pragma once

#include "export/list_export.h"

namespace vermilo {

// Writes "report.xlsx" (and deletes an old "report.xls"). A stopped export still writes the
// rows done so far, and that workbook is what the caller opens.
class SpreadsheetFormat final : public ListFormat {
public:
  QString code() const override { return QStringLiteral("XLS"); }
  QString fileName() const override { return QStringLiteral("report.xlsx"); }
  bool canStop() const override { return true; }
  ExportOutcome write(const ExportJob& job, const QString& workFolder,
                      const Progress& progress) const override;

  // The spreadsheet column width of a list column this many pixels wide.
  static double columnWidth(int pixels);
};

} // namespace vermilo
