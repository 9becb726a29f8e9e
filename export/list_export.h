// Exporting a list table: what a writer is fed, what it reports, and the formats by their code.
#pragma once

#include "data/list_table.h"
#include "data/progress.h"
#include "data/regional_settings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vermilo {

class DocumentConverter;

// Everything a writer needs besides the folder: the list (a copy, so the caller's list may
// change while the export runs), the header line, the comment and the row highlighting.
struct ExportJob {
  ListTable table;
  QString header;
  QString comment;        // under the table of the page, the document and the workbook
  bool highlight = false; // every second row in colour
  // How the list writes its dates and numbers, for a workbook that reads them as such.
  RegionalSettings regional = {};
};

enum class ExportStatus { Written, Stopped, Failed };

struct ExportOutcome {
  ExportStatus status = ExportStatus::Written;
  QString fileToOpen; // what the caller hands to the desktop; empty when nothing
  QString message;    // why it failed, for the person
  QString note;       // what the person should know about a file that was written

  static ExportOutcome written(const QString& file, const QString& note = {}) {
    return {ExportStatus::Written, file, {}, note};
  }
  static ExportOutcome stopped(const QString& file = {}) {
    return {ExportStatus::Stopped, file, {}, {}};
  }
  static ExportOutcome failed(const QString& message) {
    return {ExportStatus::Failed, {}, message, {}};
  }
};

// One output format. A writer deletes an earlier file of its name first, creates the work
// folder when it is missing, and leaves no half-written file behind.
class ListFormat {
public:
  virtual ~ListFormat() = default;

  // "HTML", "DOC", "XLS", "XML" or "TXT".
  virtual QString code() const = 0;
  // The file the writer writes in the work folder.
  virtual QString fileName() const = 0;
  // Whether a person may stop this export while it runs.
  virtual bool canStop() const = 0;
  virtual ExportOutcome write(const ExportJob& job, const QString& workFolder,
                              const Progress& progress) const = 0;
};

// The formats, found by their code. Without a document converter there is no "DOC".
class ListFormats {
public:
  explicit ListFormats(DocumentConverter* converter = nullptr);
  ~ListFormats();
  ListFormats(const ListFormats&) = delete;
  ListFormats& operator=(const ListFormats&) = delete;

  // Nothing for an unknown code.
  const ListFormat* find(const QString& code) const;
  QStringList codes() const;

private:
  std::vector<std::unique_ptr<ListFormat>> formats_;
};

// Writes the header and then the text of one column, a line per row, as "report.txt".
// Column 0 is the rows' own captions.
ExportOutcome writeSingleColumn(const ExportJob& job, int column, const QString& workFolder,
                                const Progress& progress);

} // namespace vermilo
