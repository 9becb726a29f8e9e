// The report's Word document made by LibreOffice, driven through its automation interface by a
// small Python script.
#pragma once

#include "export/report_document.h"

#include <chrono>

namespace vermilo {

class OfficeReportMaker final : public WordReportMaker {
public:
  explicit OfficeReportMaker(std::chrono::milliseconds timeout = std::chrono::minutes(2));

  // Looks for the office and for Python with its automation module; starts no office.
  QString problem() override;
  // Runs the script with an office of its own (a private profile and pipe), so that an office
  // the person has open is left alone; waits at most the timeout, then ends it all.
  Conversion makeWordReport(const QString& page, const QString& target,
                            const QString& credit) override;

  // The Python that has the office's automation module: Debian's own before any other.
  static QString python();

private:
  std::chrono::milliseconds timeout_;
};

// What the person reads when the script failed: a Polish sentence for the step its exit code
// names, with the office's own words under it.
QString reportWordFailure(int exitCode, const QString& detail);

} // namespace vermilo
