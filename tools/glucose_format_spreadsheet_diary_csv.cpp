/*
 * Builds a reader that recognises no head and reads any content into a default, empty readout.
 */
#include "tools/glucose_formats.h"

namespace vermilo {

// Not read yet.
std::unique_ptr<GlucoseFormat> makeSpreadsheetDiaryCsvFormat() {
  class Unread final : public GlucoseFormat {
  public:
    QString name() const override { return QStringLiteral("SpreadsheetDiaryCsv"); }
    // Always false, so recogniseGlucoseFormat moves on to the next kind.
    bool recognises(const QByteArray&) const override { return false; }
    GlucoseReadout read(const QByteArray&, const GlucoseReadOptions&) const override {
      return {};
    }
  };
  return std::make_unique<Unread>();
}

} // namespace vermilo
