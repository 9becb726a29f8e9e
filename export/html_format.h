// The list as an HTML page in windows-1250, and that page turned into a Word document.
#pragma once

#include "export/list_export.h"

#include <functional>
#include <optional>

namespace vermilo {

class DocumentConverter;

// The head every exported page opens with: one entry of three lines, charset windows-1250.
QLatin1StringView htmlPageHead();

enum class PageEnd { Complete, Stopped, Failed };

// Builds the page line by line into `page`. When `drain` is given it is handed the text
// gathered so far whenever that has grown large, empties it, and returns false when it could
// not keep it.
PageEnd buildHtmlPage(const ExportJob& job, const Progress& progress, QString& page,
                      const std::function<bool(QString&)>& drain = {});

// The whole page as text, as it is printed; nothing when stopped.
std::optional<QString> htmlListPage(const ExportJob& job, const Progress& progress = {});

class HtmlFormat final : public ListFormat {
public:
  QString code() const override { return QStringLiteral("HTML"); }
  QString fileName() const override { return QStringLiteral("report.htm"); }
  bool canStop() const override { return true; }
  ExportOutcome write(const ExportJob& job, const QString& workFolder,
                      const Progress& progress) const override;
};

// Writes the HTML page as "report.doc", has it converted into the Word document
// "export_report.doc" beside it, and removes the page.
class DocFormat final : public ListFormat {
public:
  explicit DocFormat(DocumentConverter& converter) : converter_(converter) {}
  QString code() const override { return QStringLiteral("DOC"); }
  QString fileName() const override { return QStringLiteral("report.doc"); }
  bool canStop() const override { return true; }
  ExportOutcome write(const ExportJob& job, const QString& workFolder,
                      const Progress& progress) const override;

  static QString documentName() { return QStringLiteral("export_report.doc"); }

private:
  DocumentConverter& converter_;
};

} // namespace vermilo
