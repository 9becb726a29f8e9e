// Files of readings from meters, sensors and other diaries: one reader per kind of file.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace vermilo {

enum class GlucoseUnit : quint8 { MgDl, MmolL };
// How a file writes its dates when the numbers alone could be read either way.
enum class DateOrder : quint8 { DayMonth, MonthDay };
enum class MealMarker : quint8 { None, BeforeMeal, AfterMeal, Fasting };

// "mg/dL" or "mmol/L".
QString unitName(GlucoseUnit unit);

// What the person chose where a file leaves something open; unset means "as the file tells,
// or the readers' best guess".
struct GlucoseReadOptions {
  std::optional<GlucoseUnit> unit;
  std::optional<DateOrder> dateOrder;
};

// One reading as the file writes it: the clock time of the place it was taken (never shifted
// by this computer's time zone), the value in the file's unit.
// Its members are ordered so that a year of a sensor's history packs tightly.
struct GlucoseReading {
  QDate date;
  double value = 0;
  QString note;
  std::optional<double> insulin; // units
  QTime time;                    // to the minute; seconds are dropped
  int line = 0;                  // where it starts in the file, from 1
  // A time-of-day code the file gives itself (only a file of this program has one).
  std::optional<qint8> code;
  GlucoseUnit unit = GlucoseUnit::MgDl;
  MealMarker marker = MealMarker::None;
  // A reading of a sensor's own history (every few minutes), stored only when asked for.
  bool sensorHistory = false;
};

// A line (or record) of the file that gives no reading, and why, in Polish for the person.
struct SkippedReading {
  int line = 0;
  QString reason;
};

// Rows of one kind that hold no reading (a note, a meal), counted rather than listed.
struct PassedOver {
  QString kind; // in Polish, plural: "notatki", "posiłki"
  qsizetype count = 0;
};
// Counts one more row of `kind`, keeping the kinds in the order first met.
void countPassedOver(QList<PassedOver>& counts, const QString& kind);

struct GlucoseReadout {
  // The file as a whole cannot be read as this kind; nothing else is filled.
  QString error;
  GlucoseUnit unit = GlucoseUnit::MgDl;
  // The header does not tell the unit: it was taken from the options or guessed from the values.
  bool unitOpen = false;
  // Neither the header nor the values tell the unit, and none was chosen: `unit` is only a
  // placeholder, and nothing may be stored until the person chooses.
  bool unitUndecided = false;
  std::optional<DateOrder> dateOrder; // set for files whose dates are day-month or month-day
  // No date in the file tells day-month from month-day: taken from the options or guessed.
  bool dateOrderOpen = false;
  // The readings in the order of the file; sensor history included, marked.
  std::vector<GlucoseReading> readings;
  QList<SkippedReading> skipped;
  QList<PassedOver> passedOver;
  // What the person should know about the file as a whole, in Polish.
  QStringList notices;
};

class GlucoseFormat {
public:
  virtual ~GlucoseFormat() = default;
  // The name shown to the person ("LibreView CSV").
  virtual QString name() const = 0;
  // Whether a file whose first bytes are `head` (up to 64 KB, possibly cut mid-line) is of this
  // kind. Cheap; never throws.
  virtual bool recognises(const QByteArray& head) const = 0;
  // Reads the whole file. Never throws; a file it cannot read at all gets `error`.
  virtual GlucoseReadout read(const QByteArray& content,
                              const GlucoseReadOptions& options) const = 0;
  // Whether the file can hold a sensor's history (the switch in the preview).
  virtual bool hasSensorHistory() const { return false; }
};

// Every kind of file that is read, in the order they are tried.
const std::vector<std::unique_ptr<GlucoseFormat>>& glucoseFormats();
// The first kind that recognises `head`, or null.
const GlucoseFormat* recogniseGlucoseFormat(const QByteArray& head);

// The readers, one per kind (each in its own file).
std::unique_ptr<GlucoseFormat> makeLibreViewFormat();
std::unique_ptr<GlucoseFormat> makeMySugrFormat();
std::unique_ptr<GlucoseFormat> makeDiaguardFormat();
std::unique_ptr<GlucoseFormat> makeNightscoutFormat();
std::unique_ptr<GlucoseFormat> makeAccuChekMobileFormat();
std::unique_ptr<GlucoseFormat> makeGlucometerutilsFormat();
std::unique_ptr<GlucoseFormat> makeSpreadsheetDiaryCsvFormat();

} // namespace vermilo
