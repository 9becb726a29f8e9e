/*
 * Reads a sensor's readings, meaning history and scans, and turns a period of them into AGP
 * figures. Readings come either from a search's rows already in memory or from the diary's Dane
 * table. diaryAgpFigures clamps the period's length and takes its last day from newestSensorDay
 * when none is given. It then queries that span with diarySensorReadings and calls agpFigures only
 * when the read succeeded and found something. Errors travel back as text through the `error`
 * pointer. Every function here dereferences that pointer without a check, so it must point to a
 * string.
 */
#include "analysis/agp_diary.h"

#include "data/diary_terms.h"
#include "data/results_snapshot.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace vermilo {

namespace {

// The Zrodlo column holds the source as its enumerator's integer; these are bound into the queries
// and compared against the column's values.
constexpr int kScan = int(ReadingSource::SensorScan);
constexpr int kHistory = int(ReadingSource::SensorHistory);

} // namespace

// Rows keep their order. Any row that is not a scan or history reading, or that lacks a result, an
// hour or a valid date, is dropped without a trace.
std::vector<SensorReading> sensorReadingsOf(const ResultsSnapshot& snapshot) {
  std::vector<SensorReading> readings;
  for (const ResultRow& row : snapshot.rows) {
    const bool scan = row.source == ReadingSource::SensorScan;
    if ((!scan && row.source != ReadingSource::SensorHistory) || !row.result ||
        row.hour.isNull() || !row.date.isValid())
      continue;
    readings.push_back({row.date, row.hour.minutes(), *row.result,
                        scan ? SensorReadingKind::Scan : SensorReadingKind::History});
  }
  return readings;
}

std::vector<SensorReading> diarySensorReadings(const QSqlDatabase& diary, const QDate& from,
                                               const QDate& to, QString* error) {
  std::vector<SensorReading> readings;
  QSqlQuery query(diary);
  query.setForwardOnly(true);
  // Data is compared as ISO text. yyyy-MM-dd strings sort like the dates they name, so BETWEEN
  // includes both ends: from 2024-03-01 to 2024-03-14 takes 14 days.
  query.prepare(QStringLiteral("SELECT Data, Godz, Wynik, Zrodlo FROM Dane WHERE Data BETWEEN ? "
                               "AND ? AND Zrodlo IN (?, ?) AND Wynik IS NOT NULL"));
  query.addBindValue(from.toString(Qt::ISODate));
  query.addBindValue(to.toString(Qt::ISODate));
  query.addBindValue(kScan);
  query.addBindValue(kHistory);
  // On a failed query the caller gets the driver's message and no readings at all.
  if (!query.exec()) {
    *error = query.lastError().text();
    return {};
  }
  while (query.next()) {
    const QDate date = QDate::fromString(query.value(0).toString(), Qt::ISODate);
    // "HH:mm" as the diary stores it; anything else is no moment of the day.
    const DayTime hour(query.value(1).toString());
    // A row whose date or hour cannot be parsed is skipped; it is not reported as an error.
    if (!date.isValid() || hour.isNull())
      continue;
    readings.push_back({date, hour.minutes(), query.value(2).toInt(),
                        query.value(3).toInt() == kScan ? SensorReadingKind::Scan
                                                        : SensorReadingKind::History});
  }
  // An error met while stepping through the rows is reported, but the readings read so far are
  // still returned. diaryAgpFigures then discards them because `error` is no longer empty.
  if (query.lastError().isValid())
    *error = query.lastError().text();
  return readings;
}

// MAX over ISO dates gives the latest day. When no row matches, MAX yields NULL, which parses to
// an invalid date: the result is then none with `error` left untouched, unlike a failed query.
std::optional<QDate> newestSensorDay(const QSqlDatabase& diary, QString* error) {
  QSqlQuery query(diary);
  query.prepare(
      QStringLiteral("SELECT MAX(Data) FROM Dane WHERE Zrodlo IN (?, ?) AND Wynik IS NOT NULL"));
  query.addBindValue(kScan);
  query.addBindValue(kHistory);
  if (!query.exec() || !query.next()) {
    *error = query.lastError().text();
    return std::nullopt;
  }
  const QDate day = QDate::fromString(query.value(0).toString(), Qt::ISODate);
  if (!day.isValid())
    return std::nullopt;
  return day;
}

DiaryAgp diaryAgpFigures(const QSqlDatabase& diary, const AgpOptions& options,
                         const QTimeZone& zone) {
  DiaryAgp made;
  AgpOptions period = options;
  // Days are clamped to 1..kAgpMaxDays before the first day is derived, so 0 or a negative length
  // reads one day.
  period.days = std::clamp(period.days, 1, kAgpMaxDays);
  if (!period.last.isValid()) {
    const std::optional<QDate> newest = newestSensorDay(diary, &made.error);
    if (!newest)
      return made;
    period.last = *newest;
  }
  // Counting back from the last day, both ends included: last 14 March with 14 days gives 1 March.
  const QDate first = period.last.addDays(1 - period.days);
  const std::vector<SensorReading> readings =
      diarySensorReadings(diary, first, period.last, &made.error);
  // On an error, or on a period without readings, `figures` stays empty and agpFigures is never
  // called.
  if (!made.error.isEmpty() || readings.empty())
    return made;
  made.figures = agpFigures(readings, period, zone);
  return made;
}

} // namespace vermilo
