// The small report the wizard's tests build: two days of the column view in either recording
// mode, a results list across the edges of the distribution bins, and a maker of Word documents
// that stands in for the office.
#pragma once

#include "export/report_document.h"

#include <QFile>

namespace vermilo::test {

inline ReportContent reportContent(int zapis) {
  ReportContent content;
  content.header = QStringLiteral("Średnia - 143");
  content.description = QStringLiteral("od 2026-12-14 do 2026-12-15");
  content.zapis = zapis;
  const QString none = QStringLiteral("<Brak wyniku>");
  if (zapis == 1)
    content.columnTable.rows = {
        {"2026-12-14", "59", "60", none, "80", "81", "300", "301", "169"},
        {"2026-12-15", "120", none, none, none, none, none, none, "120"},
        {QStringLiteral("Średnia:"), "90", "60", none, "80", "81", "300", "301", "156"}};
  else
    content.columnTable.rows = {{"2026-12-14", "59", "80", "301", "147"},
                                {"2026-12-15", "120", none, none, "120"},
                                {QStringLiteral("Średnia:"), "90", "80", "301", "138"}};
  content.results = {59, 60, 80, 81, 300, 301, 120, std::nullopt};
  content.liczba_za_malo = 70;
  content.liczba_za_duzo = 180;
  content.Liczba_norma1 = 80;
  content.Liczba_norma2 = 140;
  content.globalAverage = QStringLiteral("120");
  return content;
}

// Writes a stand-in document holding the page it was given, or fails with the office's words.
class FakeWordMaker final : public WordReportMaker {
public:
  QString problemText;
  QString failure;
  QString credit;
  QByteArray page;
  QString problem() override { return problemText; }
  Conversion makeWordReport(const QString& pagePath, const QString& target,
                            const QString& creditLine) override {
    credit = creditLine;
    QFile in(pagePath);
    if (in.open(QIODevice::ReadOnly))
      page = in.readAll();
    if (!failure.isEmpty())
      return {false, failure};
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
      return {false, out.errorString()};
    out.write("converted");
    return {true, {}};
  }
};

} // namespace vermilo::test
