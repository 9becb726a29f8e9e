// The header summary: latest measurement and the week's average, with their level colours.
#pragma once

#include "data/settings_record.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vermilo {

class Clock;
class DataSet;
class RegionalSettings;

// Colours are 0x00BBGGRR, as stored in the settings row; black is 0.
constexpr int kBlack = 0x000000;

// What the three value labels of the header receive. An empty optional leaves a label as it is.
struct HeaderSummary {
  std::optional<QString> dateLine;   // et_data
  std::optional<QString> resultText; // et_wynik
  std::optional<int> resultColor;
  std::optional<QString> averageText; // et_srednia
  std::optional<int> averageColor;
};

// High first, then low, otherwise black; the norm bounds play no part here.
int headerLevelColor(int value, const SettingsRecord& settings);
// "Poniedziałek" ... "Niedziela".
// The header caption of a time-of-day code; empty for 7 (no time of day).
QString headerTimeOfDayCaption(int code);

// Reads the diary on `ado` and fills `into` step by step. Throws DatabaseError; what was
// computed before the failing statement stays in `into`.
void computeHeaderSummary(DataSet& ado, const SettingsRecord& settings, const Clock& clock,
                          const RegionalSettings& regional, HeaderSummary& into);

} // namespace vermilo
