/*
 * Stores readings as 32-byte packed entries in blocks of 32,768 that are never moved, and keeps
 * their notes apart in text blocks of 2^20 characters. push_back packs a GlucoseReading and
 * appends it, and operator[] unpacks a fresh copy on each access. sortByTime, removeIf and setUnit
 * work on the packed entries where they lie, through Slot, which turns one index into a block and
 * an offset. Note offsets point into notes_, which only grows, so sorting and removal never
 * invalidate them. The file also builds the ordered list of file readers that recognition tries.
 */
#include "import/formats/glucose_formats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vermilo {

namespace {

using Packed = GlucoseReadings::Packed;

// Block and offset come from a shift and a mask, so this must stay a power of two. For example,
// reading 40,000 lies in block 1 at offset 7,232.
constexpr int kBlockShift = 15; // 32,768 readings, 1 MB, a block
constexpr std::size_t kBlock = std::size_t(1) << kBlockShift;
constexpr qsizetype kNoteBlock = qsizetype(1) << 20; // characters
constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min();
// Eleven bits hold at most 2047, and the latest real minute, 23:59, is 1,439, so this value never
// means a real time.
constexpr std::uint16_t kNoMinute = 2047;
// The code plus one takes the top four bits. With kLargestCode at 14, the stored value is at most
// 15, which is all that four bits hold.
constexpr std::uint32_t kLineMask = (std::uint32_t(1) << 28) - 1;
constexpr int kLargestCode = 14;

// A random-access place among the packed readings, for sorting them where they lie.
class Slot {
public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Packed;
  using difference_type = std::ptrdiff_t;
  using pointer = Packed*;
  using reference = Packed&;

  // std::stable_sort needs a default-constructible random-access iterator.
  Slot() = default;
  Slot(std::vector<std::vector<Packed>>* blocks, difference_type at) : blocks_(blocks), at_(at) {}
  reference operator*() const {
    return (*blocks_)[std::size_t(at_) >> kBlockShift][std::size_t(at_) & (kBlock - 1)];
  }
  pointer operator->() const { return &**this; }
  reference operator[](difference_type n) const { return *(*this + n); }
  Slot& operator++() { return ++at_, *this; }
  Slot& operator--() { return --at_, *this; }
  Slot operator++(int) { return Slot(blocks_, at_++); }
  Slot operator--(int) { return Slot(blocks_, at_--); }
  Slot& operator+=(difference_type n) { return at_ += n, *this; }
  Slot& operator-=(difference_type n) { return at_ -= n, *this; }
  friend Slot operator+(Slot s, difference_type n) { return s += n; }
  friend Slot operator+(difference_type n, Slot s) { return s += n; }
  friend Slot operator-(Slot s, difference_type n) { return s -= n; }
  friend difference_type operator-(const Slot& a, const Slot& b) { return a.at_ - b.at_; }
  friend bool operator==(const Slot& a, const Slot& b) { return a.at_ == b.at_; }
  // Comparisons look only at the position, so both Slots must walk the same blocks.
  friend auto operator<=>(const Slot& a, const Slot& b) { return a.at_ <=> b.at_; }

private:
  std::vector<std::vector<Packed>>* blocks_ = nullptr;
  difference_type at_ = 0;
};

Packed pack(const GlucoseReading& reading, std::uint32_t note, std::uint16_t noteLength) {
  Packed packed;
  packed.value = reading.value;
  packed.insulin = reading.insulin ? *reading.insulin : std::numeric_limits<double>::quiet_NaN();
  // An invalid date, or a Julian day outside int32 or equal to INT32_MIN, is stored as "no day".
  const qint64 day = reading.date.isValid() ? reading.date.toJulianDay() : qint64(kNoDay);
  packed.day =
      day > kNoDay && day <= std::numeric_limits<std::int32_t>::max() ? std::int32_t(day) : kNoDay;
  packed.note = note;
  packed.noteLength = noteLength;
  std::uint32_t code = 0;
  // Code 3 is stored as 4, and no code is stored as 0. Code 20 or -1 is stored as 15 and read back
  // as 14.
  if (reading.code)
    code = std::uint32_t(*reading.code >= 0 && *reading.code <= kLargestCode ? *reading.code
                                                                             : kLargestCode) +
           1;
  // The line is clamped to 28 bits so that it cannot spill into the code.
  packed.lineAndCode = std::uint32_t(std::clamp<qint64>(reading.line, 0, kLineMask)) | code << 28;
  const std::uint16_t minute = reading.time.isValid()
                                   ? std::uint16_t(reading.time.hour() * 60 + reading.time.minute())
                                   : kNoMinute;
  // Minute in bits 0–10, unit in bit 11, marker in bits 12–13 (values 0–3), sensor history in bit
  // 14, scan in bit 15.
  packed.bits = std::uint16_t(minute | (reading.unit == GlucoseUnit::MmolL ? 1 << 11 : 0) |
                              int(reading.marker) << 12 | (reading.sensorHistory ? 1 << 14 : 0) |
                              (reading.sensorScan ? 1 << 15 : 0));
  return packed;
}

int minuteOf(const Packed& packed) { return packed.bits & 0x7FF; }
bool sensorOf(const Packed& packed) { return packed.bits & (1 << 14); }

} // namespace

GlucoseReadings::GlucoseReadings(const std::vector<GlucoseReading>& readings) {
  for (const GlucoseReading& reading : readings)
    push_back(reading);
}

GlucoseReading GlucoseReadings::operator[](std::size_t index) const {
  // The index must be below size() and must not fall in a block already freed by releaseBefore.
  const Packed& packed = blocks_[index >> kBlockShift][index & (kBlock - 1)];
  GlucoseReading reading;
  reading.value = packed.value;
  if (!std::isnan(packed.insulin))
    reading.insulin = packed.insulin;
  if (packed.day != kNoDay)
    reading.date = QDate::fromJulianDay(packed.day);
  if (packed.noteLength > 0) {
    // A note never spans two note blocks, so division and remainder find it whole. For example,
    // offset 1,048,580 gives block 1, position 4.
    const QString& block = notes_[std::size_t(packed.note / kNoteBlock)];
    reading.note = block.mid(packed.note % kNoteBlock, packed.noteLength);
  }
  reading.line = int(packed.lineAndCode & kLineMask);
  if (const std::uint32_t code = packed.lineAndCode >> 28; code > 0)
    reading.code = qint8(code - 1);
  if (minuteOf(packed) != kNoMinute)
    reading.time = QTime(minuteOf(packed) / 60, minuteOf(packed) % 60);
  reading.unit = packed.bits & (1 << 11) ? GlucoseUnit::MmolL : GlucoseUnit::MgDl;
  reading.marker = MealMarker((packed.bits >> 12) & 3);
  reading.sensorHistory = sensorOf(packed);
  reading.sensorScan = (packed.bits & (1 << 15)) != 0;
  return reading;
}

void GlucoseReadings::push_back(const GlucoseReading& reading) {
  // The note length is kept in 16 bits, so longer notes are cut to 65,535 characters.
  const qsizetype length = std::min<qsizetype>(reading.note.size(), 65535);
  std::uint32_t note = 0;
  if (length > 0) {
    // A note of at most 65,535 characters always fits a fresh block of 1,048,576. The reserve
    // keeps the block's QString from reallocating as it fills.
    if (notes_.empty() || notes_.back().size() + length > kNoteBlock) {
      notes_.emplace_back();
      notes_.back().reserve(kNoteBlock);
    }
    note = std::uint32_t((notes_.size() - 1) * std::size_t(kNoteBlock) +
                         std::size_t(notes_.back().size()));
    notes_.back().append(QStringView(reading.note).first(length));
  }
  if (blocks_.empty() || blocks_.back().size() == kBlock) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock);
  }
  blocks_.back().push_back(pack(reading, note, std::uint16_t(length)));
  ++count_;
}

void GlucoseReadings::setUnit(GlucoseUnit unit) {
  // Blocks freed by releaseBefore are empty, so the loop passes over them.
  for (std::vector<Packed>& block : blocks_)
    for (Packed& packed : block)
      packed.bits =
          std::uint16_t((packed.bits & ~(1 << 11)) | (unit == GlucoseUnit::MmolL ? 1 << 11 : 0));
}

void GlucoseReadings::setUnit(std::size_t index, GlucoseUnit unit) {
  Packed& packed = *Slot(&blocks_, std::ptrdiff_t(index));
  packed.bits =
      std::uint16_t((packed.bits & ~(1 << 11)) | (unit == GlucoseUnit::MmolL ? 1 << 11 : 0));
}

void GlucoseReadings::removeIf(const std::function<bool(const GlucoseReading&)>& drop) {
  std::size_t kept = 0;
  // drop sees an unpacked copy. Because kept never exceeds i, each move overwrites an entry
  // already read, and the order is kept.
  for (std::size_t i = 0; i < count_; ++i)
    if (!drop((*this)[i])) {
      *Slot(&blocks_, std::ptrdiff_t(kept)) = *Slot(&blocks_, std::ptrdiff_t(i));
      ++kept;
    }
  count_ = kept;
  // For example, kept = 40,000 leaves 2 blocks, the second resized to 7,232, and kept = 0 leaves
  // none. notes_ is left as it is, so the kept entries' note offsets still hold.
  const std::size_t blocks = (kept + kBlock - 1) / kBlock;
  blocks_.resize(blocks);
  if (blocks > 0)
    blocks_.back().resize(kept - (blocks - 1) * kBlock);
}

void GlucoseReadings::sortByTime() {
  // Readings with no date (INT32_MIN) sort first. Within a day, readings with no time (2047) sort
  // after all timed ones.
  std::stable_sort(Slot(&blocks_, 0), Slot(&blocks_, std::ptrdiff_t(count_)),
                   [](const Packed& a, const Packed& b) {
                     if (a.day != b.day)
                       return a.day < b.day;
                     if (minuteOf(a) != minuteOf(b))
                       return minuteOf(a) < minuteOf(b);
                     return !sensorOf(a) && sensorOf(b);
                   });
}

void GlucoseReadings::releaseBefore(std::size_t index) {
  // Index 70,000 frees blocks 0 and 1, since 70,000 / 32,768 = 2. Swapping with an empty vector
  // gives the memory back. releasedBlocks_ makes a later call start where the last one stopped.
  // count_ is unchanged, so size() still counts the freed readings.
  for (; releasedBlocks_ < index / kBlock && releasedBlocks_ < blocks_.size(); ++releasedBlocks_)
    std::vector<Packed>().swap(blocks_[releasedBlocks_]);
}

QString unitName(GlucoseUnit unit) {
  return unit == GlucoseUnit::MgDl ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L");
}

void countPassedOver(QList<PassedOver>& counts, const QString& kind) {
  for (PassedOver& known : counts)
    if (known.kind == kind) {
      ++known.count;
      return;
    }
  counts.append({kind, 1});
}

const std::vector<std::unique_ptr<GlucoseFormat>>& glucoseFormats() {
  // The list is built once, on the first call, as a function-local static. Order matters because
  // recogniseGlucoseFormat takes the first reader that matches.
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

const GlucoseFormat* recogniseGlucoseFormat(const QByteArray& head) {
  for (const auto& format : glucoseFormats())
    if (format->recognises(head))
      return format.get();
  return nullptr;
}

} // namespace vermilo
