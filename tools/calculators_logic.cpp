/*
 * Turns the texts of the calculator fields into results and holds no state between calls. Each
 * compute function normalises the field text, parses it through the RegionalSettings passed in,
 * checks its range, and returns a result whose outcome tells the window which value or message to
 * show. The result also carries the normalised text for the window to write back. The HbA1c
 * average and the height in metres go through the regional number parser; the heights in
 * centimetres and the mass go through a digits-only parse.
 */
#include "tools/calculators_logic.h"

#include "data/regional_settings.h"

#include <cmath>

namespace vermilo {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Works on its own copy of the text. Where the separator is a comma, "1.75" becomes "1,75", so a
// typed point still parses.
QString withDecimalSeparator(QString text, const RegionalSettings& regional) {
  return text.replace(QLatin1Char('.'), regional.decimalSeparator());
}

// The height fields take digits only; a text of digits too long for an int is still a number.
std::optional<double> wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  for (const QChar c : t)
    if (!isAsciiDigit(c))
      return std::nullopt;
  // Every character is a digit at this point, so "175" gives 175.0.
  return t.toDouble();
}

} // namespace

CalculatorLinks defaultCalculatorLinks() {
  return {QStringLiteral("https://pl.wikipedia.org/wiki/Hemoglobina_glikowana"),
          QStringLiteral("https://pl.wikipedia.org/wiki/Wska%C5%BAnik_masy_cia%C5%82a")};
}

QString prefilledAverage(const QString& globalAverage, const QString& weeklyAverage) {
  if (!globalAverage.isEmpty())
    return globalAverage;
  if (weeklyAverage != QLatin1String("Brak danych"))
    return weeklyAverage;
  return {};
}

// A blank field returns Cleared with input left as typed, so the window writes nothing back into
// the field.
HbA1cResult computeHbA1c(const QString& averageText, const RegionalSettings& regional) {
  HbA1cResult result;
  result.input = averageText;
  if (averageText.trimmed().isEmpty())
    return result;
  result.input = withDecimalSeparator(averageText, regional);
  const auto average = regional.parseNumber(result.input);
  if (!average) {
    result.outcome = HbA1cResult::Outcome::NotANumber;
    return result;
  }
  // Zero and below clear the result without a message; because the test is negated, a NaN also
  // lands here.
  if (!(*average > 0))
    return result;
  // Beyond it the single-precision HbA1c overflows and its rounding gives any verdict.
  if (!(*average <= kMaxAverageGlucose)) {
    result.outcome = HbA1cResult::Outcome::TooHigh;
    return result;
  }
  // An average of 100 gives 146.7 / 28.7 = 5.11, shown as "5,11 %" with a comma separator; lround
  // gives 5, so the verdict is green.
  const float h = float((*average + 46.7) / 28.7);
  result.outcome = HbA1cResult::Outcome::Computed;
  result.value = regional.formatNumber(h, 2) + QStringLiteral(" %");
  // The verdict follows the rounded value: an average of 197 gives 8.49, which rounds to 8 (blue),
  // while 198 gives 8.53, which rounds to 9 (red).
  const long r = std::lround(h);
  if (r <= 3)
    result.verdict = {QStringLiteral("UWAGA! Wynik poza normą! Za niski"), VerdictColor::Red};
  else if (r <= 6)
    result.verdict = {QStringLiteral("Gratuluję. Wynik doskonały"), VerdictColor::Green};
  else if (r <= 8)
    result.verdict = {QStringLiteral("Gratuluję. Wynik w normie"), VerdictColor::Blue};
  else
    result.verdict = {QStringLiteral("UWAGA! Wynik poza normą! Za wysoki"), VerdictColor::Red};
  return result;
}

BmiResult computeBmi(const QString& heightText, const QString& massText,
                     const RegionalSettings& regional) {
  BmiResult result;
  result.height = heightText.trimmed();
  result.mass = massText;
  if (result.height.isEmpty())
    return result;
  result.height = withDecimalSeparator(result.height, regional);
  // The mass is trimmed only after the height passes the empty check, so on HeightEmpty the window
  // leaves the mass field as it was typed.
  result.mass = massText.trimmed();
  const auto height = regional.parseNumber(result.height);
  // A height of 0 would divide by zero: it is as wrong as a text.
  if (!height || !(*height > 0)) {
    result.outcome = BmiResult::Outcome::HeightInvalid;
    return result;
  }
  if (result.mass.isEmpty()) {
    result.outcome = BmiResult::Outcome::MassEmpty;
    return result;
  }
  const auto mass = wholeNumber(result.mass);
  if (!mass || !(*mass > 0)) {
    result.outcome = BmiResult::Outcome::MassNotAbove0;
    return result;
  }
  const long double h = *height;
  // A height of 1.75 m and a mass of 70 kg give 70 / 3.0625 = 22.857, shown as "22,86" and green;
  // 54 kg gives 17.63, purple.
  const long double bmi = (long double)*mass / (h * h);
  result.outcome = BmiResult::Outcome::Computed;
  result.value = regional.formatNumber(double(bmi), 2);
  if (bmi <= 18.5L)
    result.verdict = Verdict{QStringLiteral("UWAGA! Masz niedowagę!"), VerdictColor::Purple};
  else if (bmi <= 24.9L)
    result.verdict =
        Verdict{QStringLiteral("Gratuluję. Twoja waga jest prawidłowa"), VerdictColor::Green};
  else if (bmi >= 25.0L && bmi <= 29.9L)
    result.verdict = Verdict{QStringLiteral("UWAGA! Masz nadwagę!"), VerdictColor::Red};
  else if (bmi > 30.0L)
    result.verdict = Verdict{QStringLiteral("UWAGA! Jesteś otyły(a)!"), VerdictColor::Red};
  return result;
}

QString centimetresFromMetres(const QString& heightText) {
  QString digits;
  for (const QChar c : heightText.trimmed())
    if (isAsciiDigit(c))
      digits += c;
  return digits;
}

std::optional<QString> lorentzMass(const QString& heightCm, bool male,
                                   const RegionalSettings& regional) {
  const auto h = wholeNumber(heightCm);
  if (!h)
    return std::nullopt;
  const float f = male ? 0.25f : 0.5f;
  // For 175 cm a man gets 75 - 0.25 * 25 = 68.75 kg. Below 150 cm the second factor turns
  // negative, so that term adds to the mass.
  const float mass = float(*h - 100) - f * float(*h - 150);
  return regional.formatNumber(mass, 1) + QStringLiteral(" kg");
}

std::optional<QString> brocaMass(const QString& heightCm, const RegionalSettings& regional) {
  const auto h = wholeNumber(heightCm);
  if (!h)
    return std::nullopt;
  return regional.formatNumber(float(*h - 100), 1) + QStringLiteral(" kg");
}

} // namespace vermilo
