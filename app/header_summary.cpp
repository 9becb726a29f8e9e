#include "app/header_summary.h"
#include "data/diary_terms.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/normalize_date.h"
#include "data/regional_settings.h"

#include <array>

namespace vermilo {

namespace {
const QString kNoData = QStringLiteral("Brak danych");
}

int headerLevelColor(int value, const SettingsRecord& settings) {
  return levelColor(glucoseLevel(value, settings, LevelRule::Header), settings);
}

QString headerTimeOfDayCaption(int code) {
  // A measurement without a time of day shows no caption in the header.
  return code == kNoTimeOfDayCode ? QString() : timeOfDayCaption(code, CaptionStyle::Sentence);
}

namespace {
// The date line and the result of the latest measurement of the latest day with that code.
void readLatestResult(DataSet& ado, const QString& latestText, int code, const QString& dayName,
                      const QString& today, const SettingsRecord& settings,
                      const RegionalSettings& regional, HeaderSummary& into);
} // namespace

void computeHeaderSummary(DataSet& ado, const SettingsRecord& settings, const Clock& clock,
                          const RegionalSettings& regional, HeaderSummary& into) {
  ado.close();
  ado.setSql(QStringLiteral("SELECT MAX(Data) as dat FROM Dane;"));
  ado.open();
  const FieldValue latest = ado.field(QStringLiteral("dat"));
  if (latest.isNull()) {
    // An empty diary: the colours stay as they were.
    into.dateLine = kNoData;
    into.resultText = kNoData;
    into.averageText = kNoData;
    ado.close();
    return;
  }
  const QString latestText = regional.formatDate(latest.toDate());
  ado.close();

  ado.setSql(QStringLiteral("SELECT MAX(Pora) AS pora FROM Dane WHERE Data=#") + latestText +
             QStringLiteral("# ;"));
  ado.open();
  const FieldValue highestCode = ado.field(QStringLiteral("pora"));
  ado.close();
  const QString dayName = weekdayName(latest.toDate());
  const QString today = regional.formatDate(clock.today());
  // Rows written by other tools may lack a time of day or a result: the header then says what
  // it knows instead of failing every load.
  if (highestCode.isNull()) {
    into.dateLine =
        Normalizuj_date(latestText, today) + QStringLiteral(" (") + dayName + QLatin1Char(')');
    into.resultColor = kBlack;
    into.resultText = kNoData;
  } else {
    readLatestResult(ado, latestText, highestCode.toInt(), dayName, today, settings, regional,
                     into);
  }

  // Eight calendar days, today included; rows without a result do not count.
  ado.setSql(QStringLiteral("SELECT Wynik FROM Dane WHERE Data BETWEEN #") +
             regional.formatDate(clock.today().addDays(-7)) + QStringLiteral("# AND #") + today +
             QStringLiteral("# ;"));
  ado.open();
  qint64 sum = 0;
  qint64 count = 0;
  while (!ado.eof()) {
    const FieldValue wynik = ado.field(QStringLiteral("Wynik"));
    if (!wynik.isNull()) {
      sum += wynik.toInt();
      ++count;
    }
    ado.next();
  }
  ado.close();
  if (count == 0) {
    into.averageColor = kBlack;
    into.averageText = kNoData;
    return;
  }
  const qint64 average = sum / count;
  into.averageColor = headerLevelColor(static_cast<int>(average), settings);
  into.averageText = QString::number(average);
}

namespace {

void readLatestResult(DataSet& ado, const QString& latestText, int code, const QString& dayName,
                      const QString& today, const SettingsRecord& settings,
                      const RegionalSettings& regional, HeaderSummary& into) {
  const QString caption = headerTimeOfDayCaption(code);

  ado.setSql(QStringLiteral("SELECT Data,Godz,Wynik FROM Dane WHERE Data=#") + latestText +
             QStringLiteral("# AND Pora=") + QString::number(code) + QStringLiteral(";"));
  ado.open();
  const QString rowDate =
      Normalizuj_date(regional.formatDate(ado.field(QStringLiteral("Data")).toDate()), today);
  into.dateLine = rowDate + QStringLiteral(" (") + dayName + QStringLiteral(");  Godz: ") +
                  ado.field(QStringLiteral("Godz")).toString() + QStringLiteral(";  Pora dnia: ") +
                  caption;
  const FieldValue wynik = ado.field(QStringLiteral("Wynik"));
  if (wynik.isNull()) {
    into.resultColor = kBlack;
    into.resultText = kNoData;
  } else {
    const int result = wynik.toInt();
    into.resultColor = headerLevelColor(result, settings);
    into.resultText = QString::number(result);
  }
  ado.close();
}

} // namespace

} // namespace vermilo
