// The diary's own vocabulary, each fact in one place: times of day, weekdays, glucose levels
// and their colours, and the title of error messages.
#pragma once

#include "data/settings_record.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace vermilo {

class RegionalSettings;

// The title of every database error message.
inline const QString kErrorTitle = QStringLiteral("eGlikaro");

// The highest result the editor takes, in mg/dl.
constexpr int kHighestResult = 5499;
// The most units of insulin the diary takes for one entry, from the dose table or an imported
// file: generous, as some people note a day's total, but finite, so that a slip of the keyboard
// such as 1e21 is never stored or suggested.
constexpr double kMaxInsulinUnits = 999;
// Whether a dose may be stored in the dose table and suggested by the editor: from 0 to
// kMaxInsulinUnits (never NaN or infinite).
constexpr bool isDoseInRange(double units) { return units >= 0 && units <= kMaxInsulinUnits; }

// Time-of-day codes: 0..6 the day from fasting to night, 7 a measurement without one.
constexpr int kNightCode = 6;
constexpr int kNoTimeOfDayCode = 7;
constexpr int kTimeOfDayCodes = 8;

// Where a stored reading came from: typed in the editor, a meter's strip (from its file or
// read from the meter itself), a scan of a sensor, or a sensor's own history, written every few
// minutes. Stored as these numbers in Dane.Zrodlo; a row from before sources were kept is typed.
enum class ReadingSource : quint8 { Typed = 0, Meter = 1, SensorScan = 2, SensorHistory = 3 };
constexpr int kReadingSources = 4;
// The source of a stored number; nothing outside 0..3.
std::optional<ReadingSource> readingSourceOf(qint64 stored);
// "wpisany", "glukometr", "skan czujnika", "historia czujnika".
QString readingSourceCaption(ReadingSource source);

enum class CaptionStyle {
  Upper,     // the editor's list: "NA CZCZO"
  Sentence,  // the results list, the header and the search: "Na czczo"
  AfterEdit, // a list row rewritten by the editor: as Sentence, but code 7 is "Bez pory dnia"
};
// Caption of a code; empty outside 0..7.
QString timeOfDayCaption(int code, CaptionStyle style);
// The first `count` captions, in code order.
QStringList timeOfDayCaptions(CaptionStyle style, int count = kTimeOfDayCodes);

// "Poniedziałek" .. "Niedziela"; upper case for the editor. Empty for an invalid date.
QString weekdayName(const QDate& date, bool upperCase = false);

enum class GlucoseLevel { Low, High, Norm, Other };

// The windows differ on purpose where a result meets a threshold exactly:
enum class LevelRule {
  Header,     // high first (>= high), then low (<= low); no norm colour
  List,       // low first (<= low), then high (>= high), then the norm (inclusive)
  ColumnView, // low (<= low), high only above the threshold (> high), then the norm
};
GlucoseLevel glucoseLevel(double value, const SettingsRecord& ust, LevelRule rule);
// The colour of a level from the settings (0x00BBGGRR); black (0) for Other.
int levelColor(GlucoseLevel level, const SettingsRecord& ust);

// A stored colour 0x00BBGGRR as its three components.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};
constexpr Rgb rgbFromBgr(int bgr) {
  const auto v = static_cast<unsigned>(bgr);
  return {int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu)};
}

// mg/dl to mmol/l as the editor shows it: single precision, divided by 18.1, "##0.0". Empty for
// an empty or non-numeric text.
QString toMmol(const QString& resultText, const RegionalSettings& regional);

} // namespace vermilo
