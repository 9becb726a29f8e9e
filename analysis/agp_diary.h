// A sensor's readings as the diary holds them (its history and scans, never fingersticks or
// typed results), and the figures of a period from them.
#pragma once

#include "analysis/agp_figures.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace vermilo {

struct ResultsSnapshot;

// The sensor's readings among a search's rows (its history and scans).
std::vector<SensorReading> sensorReadingsOf(const ResultsSnapshot& snapshot);

// The sensor's readings from `from` to `to`, both days included; rows without a result or an
// hour are left out. `error` gets why the diary could not be read.
std::vector<SensorReading> diarySensorReadings(const QSqlDatabase& diary, const QDate& from,
                                               const QDate& to, QString* error);
// The day of the newest sensor reading, or none.
std::optional<QDate> newestSensorDay(const QSqlDatabase& diary, QString* error);

struct DiaryAgp {
  std::optional<AgpFigures> figures; // none when the period holds no sensor reading
  QString error;                     // the diary could not be read
};
// The figures of the period `options` names (its last day by default the newest sensor
// reading's), read from the diary.
DiaryAgp diaryAgpFigures(const QSqlDatabase& diary, const AgpOptions& options,
                         const QTimeZone& zone);

} // namespace vermilo
