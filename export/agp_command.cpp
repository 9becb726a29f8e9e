/*
 * Runs the command-line report of a sensor's figures. `parse` fills an `Arguments` record from the
 * flags. `runAgpCommand` then checks the diary file, reads it once on the calling thread and
 * prints one line per figure to `out`, with every problem going to `err`. Failures are checked in
 * a fixed order, each with its exit status: bad arguments, a missing or failing diary, an
 * unreadable or older-format diary, no sensor readings, and finally a PDF that cannot be written.
 * Numbers go through `QString::number`, so the decimal point does not follow the locale.
 */
#include "export/agp_command.h"

#include "analysis/agp_diary.h"
#include "data/diary_check.h"
#include "data/diary_upgrade.h"
#include "data/reading_connection.h"

#include <QFileInfo>
#include <QTextStream>

namespace vermilo {

namespace {

// Printed after every argument error, right below the reason.
const char* const kUsage =
    "Usage: vermilo-agp [--diary PATH] [--days N] [--end YYYY-MM-DD]\n"
    "                   [--group standard|older|pregnancy] [--pdf FILE]\n"
    "Prints a sensor's figures counted as time for the N days (14 by default) ending on the\n"
    "day given, by default the day of the newest sensor reading; --pdf writes the same page.\n";

struct Arguments {
  QString diary;
  AgpOptions options;
  QString pdf;
};

// Returns an empty text on success, else the reason for stopping. Each flag takes the next
// argument as its value. A repeated flag overwrites the earlier value, so "--days 30 --days 7"
// leaves 7 days.
QString parse(const QStringList& arguments, Arguments& parsed) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    QString value;
    const bool hasValue = i + 1 < arguments.size();
    // Every known flag takes a value, so an argument outside this list, or a flag at the very end,
    // stops parsing at once.
    if (a == u"--diary" || a == u"--days" || a == u"--end" || a == u"--group" || a == u"--pdf") {
      if (!hasValue)
        return a + QStringLiteral(" needs a value");
      value = arguments[++i];
    } else {
      return QStringLiteral("unknown argument: ") + a;
    }
    if (a == u"--diary") {
      parsed.diary = value;
    } else if (a == u"--days") {
      bool read = false;
      const int days = value.toInt(&read);
      // `toInt` clears `read` for text such as "7.5" or "abc". Zero, negatives and anything above
      // kAgpMaxDays are refused as well.
      if (!read || days < 1 || days > kAgpMaxDays)
        return QStringLiteral("--days takes a whole number from 1 to %1").arg(kAgpMaxDays);
      parsed.options.days = days;
    } else if (a == u"--end") {
      // A date that cannot exist, such as 2026-02-30, comes back invalid and is refused.
      const QDate end = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
      if (!end.isValid())
        return QStringLiteral("--end takes a date as YYYY-MM-DD");
      parsed.options.last = end;
    } else if (a == u"--group") {
      if (value == u"standard")
        parsed.options.group = AgpGroup::Standard;
      else if (value == u"older")
        parsed.options.group = AgpGroup::OlderOrHighRisk;
      else if (value == u"pregnancy")
        parsed.options.group = AgpGroup::Pregnancy;
      else
        return QStringLiteral("--group takes standard, older or pregnancy");
    } else {
      // Only --pdf reaches this branch, since the check above lets no other flag through.
      if (value.isEmpty())
        return QStringLiteral("--pdf needs a file");
      parsed.pdf = value;
    }
  }
  return {};
}

// Fixed notation with one decimal, so 71.04 prints as "71.0".
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

} // namespace

int runAgpCommand(const QStringList& arguments, const QString& defaultDiary, QTextStream& out,
                  QTextStream& err, const AgpCommandSetup& setup) {
  Arguments parsed;
  parsed.diary = defaultDiary;
  // `parse` leaves `parsed` partly filled on failure, but nothing reads it after an error.
  if (const QString why = parse(arguments, parsed); !why.isEmpty()) {
    err << "vermilo-agp: " << why << "\n" << kUsage;
    return kAgpBadArgument;
  }
  // Only a diary as this program writes it is read.
  if (!QFileInfo(parsed.diary).isFile()) {
    err << "vermilo-agp: no diary at " << parsed.diary << "\n";
    return kAgpDiaryProblem;
  }
  // The whole file is checked before it is opened for reading.
  if (const QString problem = diaryFileProblem(parsed.diary, PageCheck::Full);
      !problem.isEmpty()) {
    err << "vermilo-agp: the diary failed its check: " << problem << "\n";
    return kAgpDiaryProblem;
  }
  DiaryAgp made;
  bool older = false;
  // The lambda runs only once the diary is open. `older` is set first, and figures are computed
  // only for a diary that keeps reading sources, so `made` stays default-built for an older
  // format.
  const QString opened = readDiaryOnThisThread(parsed.diary, [&](const QSqlDatabase& diary) {
    older = !diaryKeepsReadingSources(diary);
    if (!older)
      made = diaryAgpFigures(diary, parsed.options, setup.zone);
  });
  // When both texts are set, the opening error is the one reported.
  if (!opened.isEmpty() || !made.error.isEmpty()) {
    err << "vermilo-agp: the diary cannot be read: " << (opened.isEmpty() ? made.error : opened)
        << "\n";
    return kAgpDiaryProblem;
  }
  if (older) {
    err << "vermilo-agp: " << olderDiaryFormatMessage() << "\n";
    return kAgpDiaryProblem;
  }
  // No figures means the period holds no sensor reading, which has its own exit status.
  if (!made.figures) {
    err << "vermilo-agp: no sensor readings in the period\n";
    return kAgpNoSensorReadings;
  }
  const AgpFigures& f = *made.figures;
  out << "period: " << f.first.toString(Qt::ISODate) << " \u2013 " << f.last.toString(Qt::ISODate)
      << "\n";
  out << "sensor active: " << oneDecimal(f.sensorActive) << " %\n";
  // The names follow the order of `f.bands`, from very low to very high.
  const char* const bandNames[kConsensusBandCount] = {"very low", "low", "in range", "high",
                                                      "very high"};
  for (int band = 0; band < kConsensusBandCount; ++band)
    out << bandNames[band] << ": " << oneDecimal(f.bands[std::size_t(band)].shown()) << " %\n";
  // A figure without a value prints "-" instead of a number.
  const auto figure = [](const Figure& shown, int decimals) {
    return shown.value ? QString::number(*shown.value, 'f', decimals) : QStringLiteral("-");
  };
  out << "mean: " << figure(f.mean, 0) << " mg/dL\n";
  out << "gmi: " << figure(f.gmiPercent, 1) << " %\n";
  out << "cv: " << figure(f.cv, 1) << " %\n";
  out << "gri: " << figure(f.gri, 0) << " (zone " << agpGriZoneText(f.griZone) << ")\n";
  // Too little data still prints every figure and can end with success; only the note goes to
  // `err`.
  if (!f.enoughData)
    err << "vermilo-agp: " << f.dataNote << "\n";
  if (!parsed.pdf.isEmpty()) {
    QString error;
    // A setup without `writePdf` counts as a failed write with an empty error text. The figures
    // have already been printed by then.
    if (!setup.writePdf || !setup.writePdf(parsed.pdf, f, &error)) {
      err << "vermilo-agp: cannot write " << parsed.pdf << ": " << error << "\n";
      return kAgpBadArgument;
    }
  }
  return kAgpDone;
}

} // namespace vermilo
