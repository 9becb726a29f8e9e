// vermilo-agp: a sensor's figures counted as time, from the command line, for clinics and
// scripts; with --pdf the same on an A4 page.
#pragma once

#include "analysis/agp_figures.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>

class QTextStream;

namespace vermilo {

// Exit statuses.
inline constexpr int kAgpDone = 0;
inline constexpr int kAgpBadArgument = 2;
inline constexpr int kAgpDiaryProblem = 3;   // the diary cannot be read
inline constexpr int kAgpNoSensorReadings = 4; // the period holds no sensor reading

struct AgpCommandSetup {
  QTimeZone zone = QTimeZone::systemTimeZone(); // the wall clock the diary's hours are of
  // Writes the page as a PDF; false with `error` when it cannot.
  std::function<bool(const QString& path, const AgpFigures& figures, QString* error)> writePdf;
};

// Runs `vermilo-agp [--diary PATH] [--days N] [--end YYYY-MM-DD]
// [--group standard|older|pregnancy] [--pdf FILE]` (`arguments` without the program's name)
// and prints one line a figure, numbers with a decimal point whatever the locale:
//   period: 2026-12-04 – 2026-12-17
//   sensor active: 93.2 %
//   very low: 0.4 %   low: 2.1 %   in range: 71.0 %   high: 20.3 %   very high: 6.2 %
//   mean: 152 mg/dL   gmi: 6.9 %   cv: 33.5 %   gri: 28 (zone B)
// each on a line of its own. The diary is only read. Returns the exit status.
int runAgpCommand(const QStringList& arguments, const QString& defaultDiary, QTextStream& out,
                  QTextStream& err, const AgpCommandSetup& setup = {});

} // namespace vermilo
