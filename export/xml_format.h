// The list as an XML element tree in UTF-8: a root "xml", an element per row, one per column.
#pragma once

#include "export/list_export.h"

namespace vermilo {

// An element name made from a text: trimmed, "_" before a leading digit, blanks and "?" as
// "_", and the signs . % ( ) / \ < > ; $ # @ : removed.
QString xmlElementName(const QString& text);
// Whether XML accepts the name as an element name.
bool isValidXmlName(QStringView name);

// The rows are named after the header, their elements after the column captions ("_" for an
// empty one). A name XML would not accept ends the export before anything is written.
class XmlFormat final : public ListFormat {
public:
  QString code() const override { return QStringLiteral("XML"); }
  QString fileName() const override { return QStringLiteral("report.xml"); }
  bool canStop() const override { return false; }
  ExportOutcome write(const ExportJob& job, const QString& workFolder,
                      const Progress& progress) const override;
};

} // namespace vermilo
