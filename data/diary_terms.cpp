/*
 * Turns stored codes and numbers into the diary's Polish captions, glucose levels, colours and
 * mmol/l text. Captions for times of day and weekdays come from fixed tables indexed by code.
 * glucoseLevel sorts a result using thresholds from a SettingsRecord, and levelColor reads that
 * level's colour from the same record.
 */
#include "data/diary_terms.h"

#include "data/regional_settings.h"

#include <array>

namespace vermilo {

namespace {

constexpr std::array<const char*, kTimeOfDayCodes> kSentenceCaptions = {
    "Na czczo",      "Po śniadaniu", "Przed obiadem", "Po obiedzie",
    "Przed kolacją", "Po kolacji",   "Noc",           "Brak pory dnia"};

// Indexed by QDate::dayOfWeek() minus one, so Monday (1) is index 0 and Sunday (7) is index 6.
constexpr std::array<const char*, 7> kWeekdays = {"Poniedziałek", "Wtorek", "Środa",    "Czwartek",
                                                  "Piątek",       "Sobota", "Niedziela"};

} // namespace

std::optional<ReadingSource> readingSourceOf(qint64 stored) {
  // Checked before the cast, so an out-of-range number such as 4 or -1 gives no source at all.
  if (stored < 0 || stored >= kReadingSources)
    return std::nullopt;
  return ReadingSource(stored);
}

QString readingSourceCaption(ReadingSource source) {
  switch (source) {
  case ReadingSource::Typed:
    return QStringLiteral("wpisany");
  case ReadingSource::Meter:
    return QStringLiteral("glukometr");
  case ReadingSource::SensorScan:
    return QStringLiteral("skan czujnika");
  case ReadingSource::SensorHistory:
    return QStringLiteral("historia czujnika");
  }
  // Reached only for a value outside the four named sources.
  return {};
}

QString timeOfDayCaption(int code, CaptionStyle style) {
  if (code < 0 || code >= kTimeOfDayCodes)
    return {};
  // Differs from Sentence only for code 7.
  if (style == CaptionStyle::AfterEdit && code == kNoTimeOfDayCode)
    return QStringLiteral("Bez pory dnia");
  const QString caption = QString::fromUtf8(kSentenceCaptions[std::size_t(code)]);
  return style == CaptionStyle::Upper ? caption.toUpper() : caption;
}

QStringList timeOfDayCaptions(CaptionStyle style, int count) {
  QStringList captions;
  // A count above kTimeOfDayCodes is clamped to it, and a count of zero or less gives an empty
  // list.
  for (int code = 0; code < count && code < kTimeOfDayCodes; ++code)
    captions << timeOfDayCaption(code, style);
  return captions;
}

QString weekdayName(const QDate& date, bool upperCase) {
  if (!date.isValid())
    return {};
  const QString name = QString::fromUtf8(kWeekdays[std::size_t(date.dayOfWeek() - 1)]);
  return upperCase ? name.toUpper() : name;
}

GlucoseLevel glucoseLevel(double value, const SettingsRecord& ust, LevelRule rule) {
  switch (rule) {
  // Testing high first decides the value when the low and high thresholds overlap.
  case LevelRule::Header:
    if (value >= ust.liczba_za_duzo)
      return GlucoseLevel::High;
    if (value <= ust.liczba_za_malo)
      return GlucoseLevel::Low;
    return GlucoseLevel::Other;
  case LevelRule::List:
  case LevelRule::ColumnView:
    if (value <= ust.liczba_za_malo)
      return GlucoseLevel::Low;
    // With a high threshold of 180, a result of 180 is High in List but goes on to the norm check
    // in ColumnView.
    if (rule == LevelRule::List ? value >= ust.liczba_za_duzo : value > ust.liczba_za_duzo)
      return GlucoseLevel::High;
    if (value >= ust.Liczba_norma1 && value <= ust.Liczba_norma2)
      return GlucoseLevel::Norm;
    return GlucoseLevel::Other;
  }
  return GlucoseLevel::Other;
}

int levelColor(GlucoseLevel level, const SettingsRecord& ust) {
  switch (level) {
  case GlucoseLevel::Low:
    return ust.Kolor_malo_krwi;
  case GlucoseLevel::High:
    return ust.Kolor_duzo_krwi;
  case GlucoseLevel::Norm:
    return ust.Kolor_norma_krwi;
  case GlucoseLevel::Other:
    break;
  }
  return 0;
}

QString toMmol(const QString& resultText, const RegionalSettings& regional) {
  const auto value = regional.parseNumber(resultText.trimmed());
  if (!value)
    return {};
  // Held in single precision before and after the division, as the diary always stored it.
  const float mgdl = float(*value);
  // For example, "100" becomes 100 / 18.1 ≈ 5.52, which is shown as "5.5".
  const float mmol = float(double(mgdl) / 18.1);
  return regional.formatNumber(double(mmol), 1);
}

} // namespace vermilo
