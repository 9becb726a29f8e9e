/*
 * Holds every list format once and finds each by its code: the constructor fixes their order,
 * codes() reports that order and find() walks it.
 */
#include "export/list_export.h"

#include "export/html_format.h"
#include "export/spreadsheet_format.h"
#include "export/text_format.h"
#include "export/xml_format.h"

namespace vermilo {

ListFormats::ListFormats(DocumentConverter* converter) {
  formats_.push_back(std::make_unique<HtmlFormat>());
  // DocFormat keeps a reference to the converter, so the converter must outlive this object.
  if (converter != nullptr)
    formats_.push_back(std::make_unique<DocFormat>(*converter));
  formats_.push_back(std::make_unique<SpreadsheetFormat>());
  formats_.push_back(std::make_unique<XmlFormat>());
  formats_.push_back(std::make_unique<TextFormat>());
}

ListFormats::~ListFormats() = default;

// Codes compare exactly and case-sensitively, so "html" finds nothing.
const ListFormat* ListFormats::find(const QString& code) const {
  for (const auto& format : formats_)
    if (format->code() == code)
      return format.get();
  return nullptr;
}

QStringList ListFormats::codes() const {
  QStringList codes;
  for (const auto& format : formats_)
    codes << format->code();
  return codes;
}

} // namespace vermilo
