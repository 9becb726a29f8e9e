// Readings and skipped lines of an import as short texts, so a test compares a whole reading
// in one line and a failure shows every field that differs.
#pragma once

#include "import/formats/glucose_formats.h"

#include <QString>
#include <QStringList>

namespace vermilo::test {

// "line 2: 2017-08-07 21:42 142 mg/dL before-meal insulin 5.5 note «Pasta»".
inline QString readingText(const GlucoseReading& reading) {
  QString text = QStringLiteral("line %1: %2 %3 %4 %5")
                     .arg(reading.line)
                     .arg(reading.date.toString(Qt::ISODate), reading.time.toString(u"HH:mm"))
                     .arg(reading.value)
                     .arg(unitName(reading.unit));
  switch (reading.marker) {
  case MealMarker::BeforeMeal:
    text += QStringLiteral(" before-meal");
    break;
  case MealMarker::AfterMeal:
    text += QStringLiteral(" after-meal");
    break;
  case MealMarker::Fasting:
    text += QStringLiteral(" fasting");
    break;
  case MealMarker::None:
    break;
  }
  if (reading.insulin)
    text += QStringLiteral(" insulin %1").arg(*reading.insulin);
  if (reading.sensorHistory)
    text += QStringLiteral(" sensor");
  if (reading.code)
    text += QStringLiteral(" code %1").arg(int(*reading.code));
  if (!reading.note.isEmpty())
    text += QStringLiteral(" note «%1»").arg(reading.note);
  return text;
}

inline QStringList readingTexts(const GlucoseReadout& readout) {
  QStringList texts;
  for (const GlucoseReading& reading : readout.readings)
    texts.append(readingText(reading));
  return texts;
}

// "6: wynik HI (poza zakresem glukometru)".
inline QStringList skippedTexts(const GlucoseReadout& readout) {
  QStringList texts;
  for (const SkippedReading& skipped : readout.skipped)
    texts.append(QStringLiteral("%1: %2").arg(skipped.line).arg(skipped.reason));
  return texts;
}

} // namespace vermilo::test
