/*
 * Turns PeriodStatistics into the texts of the doctor's report: fixed notes on what the figures
 * mean, a list of DoctorRow entries made of titles, figures and missing figures with their targets
 * and notes, and the table of times of day. Numbers and dates go through RegionalSettings, so they
 * follow the system's decimal separator and date format, and every glucose figure gets an mmol/l
 * detail beside its mg/dl value. No statistic is computed here: each value comes from the
 * PeriodStatistics passed in.
 */
#include "analysis/doctor_stats_texts.h"

#include "data/diary_terms.h"
#include "data/polish_plural.h"
#include "data/regional_settings.h"

namespace vermilo {

QString readingsNote() {
  return QStringLiteral(
      "Wszystkie liczby dotyczą odczytów z glukometru (pomiarów z palca), a nie czasu: udział "
      "odczytów w przedziale to nie jest czas spędzony w tym przedziale.");
}

QString gmiNote() {
  return QStringLiteral("Wzór GMI opracowano dla danych z sensora (CGM); z odczytów glukometru "
                        "jest tylko przybliżeniem.");
}

QString targetsNote() {
  return QStringLiteral("Cele obok przedziałów i CV opublikowano dla danych z sensora (CGM) jako "
                        "udział czasu; tutaj odczytano je jako udział odczytów.");
}

QString noProfileNote() {
  // The minimum is kMinReadingsPerProfileHour, written with its noun in the right plural form.
  return QStringLiteral("Profil dobowy pokazuje tylko godziny z co najmniej %1; "
                        "w tych wynikach nie ma takiej godziny.")
      .arg(countedNoun(kMinReadingsPerProfileHour, nouns::kReadingsWith));
}

namespace {

// The consensus targets, read for readings: the share of each band and of 181 mg/dl and above.
QString consensusTarget(ConsensusBand band, const PeriodStatistics& stats,
                        const RegionalSettings& regional) {
  switch (band) {
  case ConsensusBand::VeryLow:
    return QStringLiteral("cel: poniżej 1 %");
  case ConsensusBand::Low:
    return QStringLiteral("cel: poniżej 4 %");
  case ConsensusBand::InRange:
    return QStringLiteral("cel: powyżej 70 %");
  case ConsensusBand::High: {
    // The target is for this band and the one above together; their sum is shown with it.
    const double together = stats.consensus[std::size_t(ConsensusBand::High)].percent +
                            stats.consensus[std::size_t(ConsensusBand::VeryHigh)].percent;
    return QStringLiteral("cel: łącznie z > 250 poniżej 25 % (tu łącznie %1 %)")
        .arg(regional.formatNumber(together, 1));
  }
  case ConsensusBand::VeryHigh:
    return QStringLiteral("cel: poniżej 5 %");
  }
  // Reached only for a value outside the enum's five bands.
  return {};
}

} // namespace

QString mmolText(double mgdl, const RegionalSettings& regional) {
  // 180 mg/dl is shown as "9,9 mmol/l" with a comma separator, rounded to one decimal.
  return regional.formatNumber(toMmolValue(mgdl), 1) + QStringLiteral(" mmol/l");
}

QList<DoctorRow> doctorFigureRows(const PeriodStatistics& stats, const SettingsRecord& ust,
                                  const RegionalSettings& regional) {
  QList<DoctorRow> rows;
  const auto number = [&regional](double value, int decimals) {
    return regional.formatNumber(value, decimals);
  };
  const auto title = [&rows](const QString& text) {
    // A title has only its text; row fills caption, value and detail, and the target and note stay
    // empty until set through rows.last().
    rows.append({DoctorRow::Kind::Title, text, {}, {}, {}, {}});
  };
  const auto row = [&rows](const QString& caption, const QString& value, const QString& detail) {
    rows.append({DoctorRow::Kind::Figure, caption, value, detail, {}, {}});
  };
  const auto figure = [&](const QString& caption, const Figure& f, int decimals,
                          const QString& unit, bool glucose) {
    // A missing figure shows a dash as its value and its reason as the detail; a shown glucose
    // figure gets its mmol/l value as the detail.
    if (!f.shown())
      rows.append({DoctorRow::Kind::Missing, caption, QStringLiteral("—"), f.why, {}, {}});
    else
      row(caption, number(*f.value, decimals) + unit,
          glucose ? mmolText(*f.value, regional) : QString());
  };
  const auto readings = [](int count) { return countedNoun(count, nouns::kReadings); };
  const auto share = [&](int count, int total) {
    // A zero total gives "0,0 %" rather than dividing by zero.
    return number(total > 0 ? 100.0 * count / total : 0.0, 1) + QStringLiteral(" %");
  };
  const auto withSeparator = [&regional](QString text) {
    // The fixed hypoglycaemia captions are written with a comma; this swaps it for the system's
    // separator, so "3,0" becomes "3.0" where the separator is a dot.
    return text.replace(QLatin1Char(','), regional.decimalSeparator());
  };

  title(QStringLiteral("Odczyty"));
  QString span;
  // The span needs valid first and last dates, so without readings the count's detail stays empty.
  if (stats.readings > 0)
    span = QStringLiteral("w %1 z %2 (%3 – %4)")
               .arg(stats.daysWithReadings)
               .arg(countedNoun(stats.spanDays, nouns::kDaysOf), regional.formatDate(stats.first),
                    regional.formatDate(stats.last));
  row(QStringLiteral("Liczba odczytów"), QString::number(stats.readings), span);
  figure(QStringLiteral("Odczytów na dzień"), stats.readingsPerDay, 1, {}, false);

  title(QStringLiteral("Średnia i zmienność"));
  figure(QStringLiteral("Średnia"), stats.mean, 1, QStringLiteral(" mg/dl"), true);
  figure(QStringLiteral("Odchylenie standardowe (SD)"), stats.sd, 1, QStringLiteral(" mg/dl"),
         true);
  figure(QStringLiteral("Współczynnik zmienności (CV)"), stats.cv, 1, QStringLiteral(" %"), false);
  // rows.last() is the CV row figure has just appended, so the target attaches only when CV was
  // computed.
  if (stats.cv.shown())
    rows.last().target = QStringLiteral("cel: najwyżej 36 %");
  figure(QStringLiteral("GMI (wskaźnik kontroli glikemii)"), stats.gmi, 2, QStringLiteral(" %"),
         false);
  if (stats.gmi.shown())
    rows.last().note = gmiNote();

  title(QStringLiteral("Odczyty w przedziałach"));
  // Bands are listed from > 250 down to < 54; the targets note attaches to the last, the < 54 row.
  for (int band = kConsensusBandCount - 1; band >= 0; --band) {
    const BandShare& s = stats.consensus[std::size_t(band)];
    row(consensusBandText(ConsensusBand(band), regional.decimalSeparator()),
        number(s.percent, 1) + QStringLiteral(" %"), readings(s.count));
    if (stats.readings > 0)
      rows.last().target = consensusTarget(ConsensusBand(band), stats, regional);
  }
  if (stats.readings > 0)
    rows.last().note = targetsNote();
  // Shares of the user's own levels are taken of the readings countLevels placed in a level, not
  // of stats.readings.
  const int levelled = stats.levels.total();
  row(QStringLiteral("W normie z ustawień (%1–%2 mg/dl)")
          .arg(ust.Liczba_norma1)
          .arg(ust.Liczba_norma2),
      share(stats.levels.norm, levelled), readings(stats.levels.norm));
  row(QStringLiteral("Za niskie (próg z ustawień: %1 mg/dl)").arg(ust.liczba_za_malo),
      share(stats.levels.low, levelled), readings(stats.levels.low));
  row(QStringLiteral("Za wysokie (próg z ustawień: %1 mg/dl)").arg(ust.liczba_za_duzo),
      share(stats.levels.high, levelled), readings(stats.levels.high));

  title(QStringLiteral("Niedocukrzenia"));
  row(withSeparator(QStringLiteral("Odczyty poniżej 54 mg/dl (3,0 mmol/l)")),
      QString::number(stats.below54),
      QStringLiteral("w ") + countedNoun(stats.daysBelow54.size(), nouns::kDaysIn));
  row(withSeparator(QStringLiteral("Odczyty poniżej 70 mg/dl (3,9 mmol/l)")),
      QString::number(stats.below70),
      QStringLiteral("w ") + countedNoun(stats.daysBelow70.size(), nouns::kDaysIn));
  return rows;
}

QList<QStringList> timeOfDayRows(const PeriodStatistics& stats, const RegionalSettings& regional) {
  // The header row comes first, then one row per time of day that has readings, in code order.
  QList<QStringList> rows{{QStringLiteral("Pora dnia"), QStringLiteral("Odczyty"),
                           QStringLiteral("Średnia"), QStringLiteral("Najniższy"),
                           QStringLiteral("Najwyższy")}};
  for (const TimeOfDayFigures& t : stats.timesOfDay)
    rows.append({timeOfDayCaption(t.code, CaptionStyle::AfterEdit), QString::number(t.count),
                 regional.formatNumber(t.mean, 1), QString::number(t.lowest),
                 QString::number(t.highest)});
  return rows;
}

} // namespace vermilo
