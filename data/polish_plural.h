// Polish nouns after a count: "1 odczyt", "2 odczyty", "5 odczytów".
#pragma once

#include <QString>
#include <QtGlobal>

namespace vermilo {

// The three forms a Polish noun takes after a whole number: after 1 ("odczyt"), after a number
// ending in 2, 3 or 4 but not in 12, 13 or 14 ("odczyty"), and after every other ("odczytów").
// Cases that have only two forms (the locative "dniu", "dniach") give the last one twice.
struct PolishNoun {
  const char* one;
  const char* few;
  const char* many;
};

// The form of `noun` that follows `count`.
QString pluralForm(qint64 count, const PolishNoun& noun);
// The count and the form that follows it: "2 odczyty".
QString countedNoun(qint64 count, const PolishNoun& noun);

// The nouns the program counts with.
namespace nouns {
inline constexpr PolishNoun kReadings{"odczyt", "odczyty", "odczytów"};          // nominative
inline constexpr PolishNoun kReadingsWith{"odczytem", "odczytami", "odczytami"}; // "z 5 odczytami"
inline constexpr PolishNoun kDaysOf{"dnia", "dni", "dni"};                       // "z 14 dni"
inline constexpr PolishNoun kDaysIn{"dniu", "dniach", "dniach"};                 // "w 3 dniach"
} // namespace nouns

} // namespace vermilo
