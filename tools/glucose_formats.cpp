/*
 * Names the units, tallies passed-over rows, and holds the one ordered list of readers, from which
 * recogniseGlucoseFormat returns the first that accepts a file's head.
 */
#include "tools/glucose_formats.h"

namespace vermilo {

QString unitName(GlucoseUnit unit) {
  return unit == GlucoseUnit::MgDl ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L");
}

void countPassedOver(QList<PassedOver>& counts, const QString& kind) {
  // A linear search by kind; a kind not yet seen is appended with count 1.
  for (PassedOver& known : counts)
    if (known.kind == kind) {
      ++known.count;
      return;
    }
  counts.append({kind, 1});
}

const std::vector<std::unique_ptr<GlucoseFormat>>& glucoseFormats() {
  // Built once, on the first call; the readers live until exit, so the pointers handed out stay
  // valid.
  static const std::vector<std::unique_ptr<GlucoseFormat>> formats = [] {
    std::vector<std::unique_ptr<GlucoseFormat>> made;
    // The most particular first: a file without a header of its own is tried last.
    made.push_back(makeSpreadsheetDiaryCsvFormat());
    made.push_back(makeLibreViewFormat());
    made.push_back(makeMySugrFormat());
    made.push_back(makeDiaguardFormat());
    made.push_back(makeAccuChekMobileFormat());
    made.push_back(makeNightscoutFormat());
    made.push_back(makeGlucometerutilsFormat());
    return made;
  }();
  return formats;
}

// Order decides: a head that two readers accept goes to the earlier one.
const GlucoseFormat* recogniseGlucoseFormat(const QByteArray& head) {
  for (const auto& format : glucoseFormats())
    if (format->recognises(head))
      return format.get();
  return nullptr;
}

} // namespace vermilo
