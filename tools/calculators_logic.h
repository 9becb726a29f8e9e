// The calculators' arithmetic: HbA1c from an average glucose, BMI, and the ideal body mass by
// Lorentz and by Broca, with the texts and verdicts the window shows.
#pragma once

#include <QString>

#include <optional>

namespace vermilo {

class RegionalSettings;

// The articles behind the two "Więcej..." links. Change them here and nowhere else.
struct CalculatorLinks {
  QString hba1cArticle;
  QString bmiArticle;
};
CalculatorLinks defaultCalculatorLinks();

// The average the HbA1c field starts with: the last search's average when there is one, else
// the header's weekly average unless it reads "Brak danych", else nothing.
QString prefilledAverage(const QString& globalAverage, const QString& weeklyAverage);

// A verdict line: its text and colour. The colour is a named one the window maps to its own.
enum class VerdictColor { Red, Green, Blue, Purple };
struct Verdict {
  QString text;
  VerdictColor color = VerdictColor::Red;
};

struct HbA1cResult {
  enum class Outcome {
    Cleared,    // nothing to compute: empty, 0 or below
    NotANumber, // "Wpisana wartość nie jest liczbą"
    TooHigh,    // above kMaxAverageGlucose: no glucose meter shows it
    Computed,
  };
  Outcome outcome = Outcome::Cleared;
  QString input; // the field's text with every '.' turned into the decimal separator
  QString value; // "5,11 %"
  Verdict verdict;
};
// The highest average glucose the HbA1c takes: the editor refuses results of 5500 mg/dl and more.
constexpr double kMaxAverageGlucose = 5499;
// HbA1c = (g + 46.7) / 28.7, g in mg/dl; a fraction in the average is kept.
HbA1cResult computeHbA1c(const QString& averageText, const RegionalSettings& regional);

struct BmiResult {
  enum class Outcome {
    HeightEmpty,   // "Pole: Wzrost nie może być puste"
    HeightInvalid, // "W polu wzrost wpisz liczbę rzeczywistą np. 1,75"; also a height of 0
    MassEmpty,     // no message
    MassNotAbove0, // "Masa ciała musi być większa od 0"
    Computed,
  };
  Outcome outcome = Outcome::HeightEmpty;
  QString height; // trimmed, '.' turned into the decimal separator
  QString mass;   // trimmed
  QString value;  // "22,86"
  // Nothing where the thresholds leave a gap (above 24.9 and below 25, above 29.9 up to 30).
  std::optional<Verdict> verdict;
};
BmiResult computeBmi(const QString& heightText, const QString& massText,
                     const RegionalSettings& regional);

// The height in metres as the centimetre fields take it: its digits alone ("1,75" gives
// "175"); empty when the trimmed text is empty.
QString centimetresFromMetres(const QString& heightText);

// "62,5 kg". Nothing when the height is empty. `male` picks f = 0.25, else 0.5.
std::optional<QString> lorentzMass(const QString& heightCm, bool male,
                                   const RegionalSettings& regional);
// "75,0 kg". Nothing when the height is empty.
std::optional<QString> brocaMass(const QString& heightCm, const RegionalSettings& regional);

} // namespace vermilo
