// The list as plain text in windows-1250: every value after its column's caption.
#pragma once

#include "export/list_export.h"

namespace vermilo {

// The header carries the header line and the column separator joined by "^"; without a "^"
// the header line is empty and the whole text is the separator.
class TextFormat final : public ListFormat {
public:
  QString code() const override { return QStringLiteral("TXT"); }
  QString fileName() const override { return QStringLiteral("report.txt"); }
  bool canStop() const override { return false; }
  ExportOutcome write(const ExportJob& job, const QString& workFolder,
                      const Progress& progress) const override;
};

} // namespace vermilo
