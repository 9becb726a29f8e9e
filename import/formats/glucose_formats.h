// Files of readings from meters, sensors and other diaries: one reader per kind of file.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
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
  // A scan of a sensor, which the person took; a reading neither of these is a meter's strip.
  bool sensorScan = false;
};

// The readings of a file, packed to 32 bytes each with the notes kept side by side, in blocks
// that never move: a file's readings take less memory than its text, and growing never holds
// them twice. A reading is handed out as a copy. A note keeps at most 65,535 characters (the
// diary keeps 255), a line number at most 268,435,455, a time-of-day code 0 to 14 (any other
// is handed back as 14, which is no time of day either).
class GlucoseReadings {
public:
  GlucoseReadings() = default;
  GlucoseReadings(const std::vector<GlucoseReading>& readings); // NOLINT: as a list of readings

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  GlucoseReading operator[](std::size_t index) const;
  GlucoseReading front() const { return (*this)[0]; }
  void push_back(const GlucoseReading& reading);
  // Every reading's unit, or one reading's.
  void setUnit(GlucoseUnit unit);
  void setUnit(std::size_t index, GlucoseUnit unit);
  // Drops the readings `drop` says, keeping the others in their order.
  void removeIf(const std::function<bool(const GlucoseReading&)>& drop);
  // Orders the readings by day and minute, a sensor's history after the other readings of the
  // same minute, and otherwise as they were (a stable sort, done in place).
  void sortByTime();
  // Lets go of the readings before `index`, which are no longer read.
  void releaseBefore(std::size_t index);

  class const_iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = GlucoseReading;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = GlucoseReading;
    const_iterator(const GlucoseReadings* readings, std::size_t index)
        : readings_(readings), index_(index) {}
    GlucoseReading operator*() const { return (*readings_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

  private:
    const GlucoseReadings* readings_;
    std::size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  struct Packed;

private:
  std::vector<std::vector<Packed>> blocks_;
  std::vector<QString> notes_; // blocks of notes one after another
  std::size_t count_ = 0;
  std::size_t releasedBlocks_ = 0;
};

struct GlucoseReadings::Packed {
  double value = 0;
  double insulin = 0;            // NaN: none
  std::int32_t day = 0;          // Julian day; INT32_MIN: none
  std::uint32_t note = 0;        // where the note starts among all notes
  std::uint32_t lineAndCode = 0; // the line in the low 28 bits; the code + 1 above (0: none)
  std::uint16_t noteLength = 0;
  std::uint16_t bits = 0; // minute (11 bits; 2047: none), unit, marker (2 bits), history, scan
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
  GlucoseReadings readings;
  QList<SkippedReading> skipped;
  QList<PassedOver> passedOver;
  // What the person should know about the file as a whole, in Polish.
  QStringList notices;
  // Of a file read as UTF-8 all the same, the first lines holding bytes that are no UTF-8 (read
  // as "�"), and how many lines hold any. Their readings are taken when their fields are sound.
  QList<int> replacedLines;
  qsizetype replacedLineCount = 0;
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
