// The doctor's figures as the window and the report show them: rows of a caption, a value and
// a detail (the value in mmol/l, a count, or why a figure is missing), under section titles.
#pragma once

#include "analysis/doctor_stats.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vermilo {

class RegionalSettings;

struct DoctorRow {
  enum class Kind { Title, Figure, Missing };
  Kind kind = Kind::Figure;
  QString caption;
  QString value;  // "—" for a missing figure
  QString detail; // for a missing figure: why
  QString target; // the published target of a consensus figure, "cel: poniżej 1 %"
  QString note;   // a line the window shows under the row
};

QList<DoctorRow> doctorFigureRows(const PeriodStatistics& stats, const SettingsRecord& ust,
                                  const RegionalSettings& regional);

// The table of the times of day: a heading row, then one row per time of day with readings.
QList<QStringList> timeOfDayRows(const PeriodStatistics& stats, const RegionalSettings& regional);

// What every figure is about.
QString readingsNote();
// What the GMI is worth when it comes from meter readings.
QString gmiNote();
// Where the targets beside the consensus figures come from.
QString targetsNote();
// Why the daily profile has nothing to draw.
QString noProfileNote();
// "8,0 mmol/l"
QString mmolText(double mgdl, const RegionalSettings& regional);

} // namespace vermilo
