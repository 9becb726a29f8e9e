/*
 * Parses the command line of vermilo-import, opens the diary through a connection of its own,
 * plans the file or the meter download against it, prints the plan and, only with --commit, stores
 * its rows. runGlucoseImportCommand checks in a fixed order: help, the arguments, the meter
 * listing, the diary path, the diary's own check, the connection, then the plan's file error and
 * an undecided unit. Each refusal returns its exit status before anything is stored.
 * DiaryConnection closes and removes its named connection when destroyed, so the handle from
 * database() is only of use while it lives. printPlan and listMeters only write to the stream they
 * are given.
 */
#include "import/glucose_import_command.h"

#include "data/diary_check.h"
#include "import/glucose_import.h"
#include "import/meters/found_meters.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUrl>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace vermilo {

namespace {

// Printed for --help and -h, and after every argument error.
const char* const kUsage =
    "Usage: vermilo-import [--diary PATH] [--sensor-history] [--unit mg/dL|mmol/L]\n"
    "                      [--date-order dmy|mdy] [--commit] [--] FILE\n"
    "       vermilo-import --meter KIND --device PATH [--diary PATH] [--sensor-history]\n"
    "                      [--commit]\n"
    "       vermilo-import --list-meters\n"
    "Shows what FILE, or the meter on PATH, would add to the diary; --commit stores it.\n"
    "--unit is needed when neither the file nor its values tell the unit.\n"
    "--list-meters lists the kinds of meters that are read and the meters found.\n";

// What parse fills in. A file run leaves `meter` and `device` empty and a meter run leaves `file`
// empty; parse's closing checks keep the two apart.
struct Arguments {
  QString diary;
  QString file;
  QString meter;  // the kind of meter, for a download
  QString device; // the meter's port
  bool listMeters = false;
  GlucoseImportOptions options;
  bool commit = false;
};

// Parses the arguments; an empty text when they are fine, else why not.
QString parse(const QStringList& arguments, Arguments& parsed) {
  // After "--" every word is taken as the file, even one that begins with "--".
  bool options = true; // until "--"
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (options && a == u"--") {
      options = false;
      continue;
    }
    if (!options) {
      if (!parsed.file.isEmpty())
        return QStringLiteral("only one file at a time");
      parsed.file = a;
      continue;
    }
    // Takes the next argument as the option's value and moves `i` past it, so "--diary --commit"
    // takes "--commit" as the diary path. At the end of the list it fails and leaves `into`
    // unchanged.
    const auto value = [&](QString* into) {
      if (i + 1 >= arguments.size())
        return false;
      *into = arguments[++i];
      return true;
    };
    if (a == u"--commit") {
      parsed.commit = true;
    } else if (a == u"--list-meters") {
      parsed.listMeters = true;
    } else if (a == u"--meter") {
      if (!value(&parsed.meter))
        return QStringLiteral("--meter needs a kind (--list-meters lists them)");
    } else if (a == u"--device") {
      if (!value(&parsed.device))
        return QStringLiteral("--device needs a path");
    } else if (a == u"--sensor-history") {
      parsed.options.sensorHistory = true;
    } else if (a == u"--diary") {
      if (!value(&parsed.diary))
        return QStringLiteral("--diary needs a path");
    } else if (a == u"--unit") {
      QString unit;
      if (!value(&unit))
        return QStringLiteral("--unit needs mg/dL or mmol/L");
      // The unit is matched without regard to case, so "MG/DL" and "mmol/L" both pass; the date
      // order must be exactly "dmy" or "mdy".
      if (unit.compare(u"mg/dl", Qt::CaseInsensitive) == 0)
        parsed.options.read.unit = GlucoseUnit::MgDl;
      else if (unit.compare(u"mmol/l", Qt::CaseInsensitive) == 0)
        parsed.options.read.unit = GlucoseUnit::MmolL;
      else
        return QStringLiteral("unknown unit: ") + unit;
    } else if (a == u"--date-order") {
      QString order;
      if (!value(&order))
        return QStringLiteral("--date-order needs dmy or mdy");
      if (order == u"dmy")
        parsed.options.read.dateOrder = DateOrder::DayMonth;
      else if (order == u"mdy")
        parsed.options.read.dateOrder = DateOrder::MonthDay;
      else
        return QStringLiteral("unknown date order: ") + order;
    } else if (a.startsWith(u"--") && a.size() > 2) {
      return QStringLiteral("unknown option: ") + a;
    } else if (parsed.file.isEmpty()) {
      parsed.file = a;
    } else {
      return QStringLiteral("only one file at a time");
    }
  }
  // With --list-meters the checks below are skipped, so a file or a meter given beside it is not
  // refused.
  if (parsed.listMeters)
    return {};
  // Either --meter or --device makes this a meter run. Both are then required, and a file given
  // with them is refused.
  if (!parsed.meter.isEmpty() || !parsed.device.isEmpty()) {
    if (!parsed.file.isEmpty())
      return QStringLiteral("a file or a meter, not both");
    if (parsed.meter.isEmpty())
      return QStringLiteral("--device needs --meter KIND");
    if (parsed.device.isEmpty())
      return QStringLiteral("--meter needs --device PATH");
    if (!meterDriver(parsed.meter))
      return QStringLiteral("unknown kind of meter: ") + parsed.meter +
             QStringLiteral(" (--list-meters lists them)");
    if (parsed.options.read.unit || parsed.options.read.dateOrder)
      return QStringLiteral("--unit and --date-order are for files: a meter tells both");
    return {};
  }
  if (parsed.file.isEmpty())
    return QStringLiteral("no file given");
  return {};
}

// One connection of this run, removed when it ends.
class DiaryConnection {
public:
  // Every connection gets a new name from a counter shared by the whole process, so two
  // connections never share a Qt connection name; the first is "vermilo_import_1".
  explicit DiaryConnection(const QString& path) {
    static std::atomic<int> made{0};
    name_ = QStringLiteral("vermilo_import_%1").arg(++made);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // mode=rw: the engine never creates a diary that is not there.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // QSQLITE_OPEN_URI makes the driver read the name as a URI, so the mode=rw query takes effect.
    // Full encoding escapes spaces and '?' in the path. The busy timeout makes the engine wait up
    // to kDiaryLockWaitMs for another writer's lock.
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kDiaryLockWaitMs));
    // On failure `error_` is set and the constructor returns, but the destructor still removes the
    // registered connection.
    if (!db.open()) {
      error_ = db.lastError().text();
      return;
    }
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")))
      error_ = pragma.lastError().text();
  }
  // The inner scope lets go of the local handle before removeDatabase, which expects no handle of
  // the connection to remain.
  ~DiaryConnection() {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  DiaryConnection(const DiaryConnection&) = delete;
  DiaryConnection& operator=(const DiaryConnection&) = delete;

  // `false` returns the registered connection without opening it again.
  QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }
  const QString& error() const { return error_; }

private:
  QString name_;
  QString error_;
};

void printPlan(const GlucoseImportPlan& plan, const GlucoseImportOptions& options,
               const QDateTime& now, QTextStream& out) {
  const CsvImportPlan& rows = plan.rows;
  if (plan.meter) {
    out << "meter: " << plan.meter->name << '\n';
    out << "serial: " << plan.meter->serial << '\n';
    if (plan.meter->clock) {
      // Positive when the meter is ahead. The sign is printed apart from the magnitude: a meter at
      // 08:18 with the computer at 08:15 gives "+3 min", and at 08:12 gives "-3 min".
      const qint64 ahead = meterClockMinutesAhead(*plan.meter->clock, now);
      out << "meter clock: " << plan.meter->clock->toString(QStringLiteral("yyyy-MM-dd HH:mm"))
          << " (" << (ahead >= 0 ? "+" : "-") << std::abs(ahead) << " min from this computer)\n";
      // Only a difference above the limit is warned of; exactly five minutes either way is not.
      if (std::abs(ahead) > kMeterClockWarningMinutes)
        out << "warning: the meter's clock is more than " << kMeterClockWarningMinutes
            << " minutes off: the readings' times may be off too\n";
    } else {
      out << "meter clock: not set\n";
    }
  } else {
    out << "format: " << plan.format->name() << '\n';
    out << "unit: " << unitName(plan.unit) << (plan.unitOpen ? " (from the values)" : "") << '\n';
  }
  if (plan.dateOrder)
    out << "date order: " << (*plan.dateOrder == DateOrder::DayMonth ? "day-month" : "month-day")
        << (plan.dateOrderOpen ? " (no date decides; --date-order to change)" : "") << '\n';
  for (const QString& notice : plan.notices)
    out << "note: " << notice << '\n';
  if (const QString notice = replacedCharactersNotice(plan); !notice.isEmpty())
    out << "warning: " << notice << '\n';
  out << "to add: " << rows.rows.size() << '\n';
  // Counts both bad lines and duplicates, including those the plan counts but does not list.
  out << "skipped: " << rows.badLineCount + rows.duplicateCount << '\n';
  if (!plan.passedOver.isEmpty()) {
    QStringList kinds;
    for (const PassedOver& passed : plan.passedOver)
      kinds << QStringLiteral("%1 %2").arg(passed.kind).arg(passed.count);
    out << "not readings: " << kinds.join(QStringLiteral(", ")) << '\n';
  }
  if (plan.canHoldSensorHistory)
    out << "sensor history: " << plan.sensorReadings
        << (options.sensorHistory ? " readings, added" : " readings, not added (--sensor-history)")
        << '\n';
  // Bad lines and duplicates are merged and ordered by line. stable_sort keeps a bad-line note
  // ahead of a duplicate note with the same line number. Newlines in a reason are flattened so
  // that each note stays one line of output.
  QList<CsvLineNote> skipped = rows.badLines + rows.duplicates;
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const CsvLineNote& a, const CsvLineNote& b) { return a.line < b.line; });
  for (const CsvLineNote& note : skipped)
    out << "line " << note.line << ": " << QString(note.reason).replace(u'\n', u' ') << '\n';
  // The counts may exceed the notes listed; the difference is shown as one line. For example, 120
  // skipped with 100 listed gives "… and 20 more".
  const qsizetype unlisted = rows.badLineCount + rows.duplicateCount - skipped.size();
  if (unlisted > 0)
    out << "… and " << unlisted << " more\n";
}

// Uses setup.findMeters when it is set and the real search otherwise; the kinds come from every
// registered driver.
void listMeters(const MeterCommandSetup& setup, QTextStream& out) {
  out << "kinds:\n";
  for (const auto& driver : meterDrivers())
    out << "  " << driver->kind() << "  " << driver->name() << '\n';
  const QList<FoundMeter> found = setup.findMeters ? setup.findMeters() : findMeters();
  if (found.isEmpty()) {
    out << "found: none\n";
    return;
  }
  out << "found:\n";
  for (const FoundMeter& meter : found)
    out << "  " << meter.path << "  " << meter.driver->kind() << "  " << meter.label << '\n';
}

} // namespace

int runGlucoseImportCommand(const QStringList& arguments, const QString& defaultDiary,
                            const QDate& today, QTextStream& out, QTextStream& err,
                            const MeterCommandSetup& setup) {
  Arguments parsed;
  // --help or -h anywhere in the list wins before parsing, even after "--" or where an option's
  // value is expected.
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
    out << kUsage;
    return kImportDone;
  }
  if (const QString why = parse(arguments, parsed); !why.isEmpty()) {
    err << "vermilo-import: " << why << '\n' << kUsage;
    return kImportFileRefused;
  }
  if (parsed.listMeters) {
    listMeters(setup, out);
    return kImportDone;
  }
  // Without --diary the caller's default diary is used.
  const QString diaryPath = parsed.diary.isEmpty() ? defaultDiary : parsed.diary;
  if (QFileInfo(diaryPath).isDir()) {
    err << "vermilo-import: the diary " << diaryPath
        << " cannot be used: to jest folder, a nie plik dziennika\n";
    return kImportDiaryRefused;
  }
  // Only a diary this program could have written is read or written.
  if (const QString problem = diaryFileProblem(diaryPath); !problem.isEmpty()) {
    err << "vermilo-import: the diary " << diaryPath << " cannot be used: " << problem << '\n';
    return kImportDiaryRefused;
  }
  // Lives to the end of the function, so the planning queries and the store use the same
  // connection.
  const DiaryConnection diary(diaryPath);
  if (!diary.error().isEmpty()) {
    err << "vermilo-import: the diary " << diaryPath << " cannot be opened: " << diary.error()
        << '\n';
    return kImportDiaryRefused;
  }
  GlucoseImportPlan plan;
  if (!parsed.meter.isEmpty()) {
    // parse has already refused an unknown kind, so the driver is found here.
    const MeterDriver& driver = *meterDriver(parsed.meter);
    std::unique_ptr<MeterLink> link;
    try {
      // A port that cannot be opened is reported as a refused file (status 2), not as a meter
      // failure.
      link = driver.linkKind() == MeterLinkKind::Serial
                 ? openSerialLink(parsed.device, driver.lineSettings())
                 : openHidLink(parsed.device);
    } catch (const MeterLinkError& failure) {
      err << "vermilo-import: " << parsed.device << ": " << failure.message() << '\n';
      return kImportFileRefused;
    }
    MeterDownload download;
    try {
      MeterSession session;
      // setup.waits lets the caller shorten the meter's waits.
      session.waits = setup.waits;
      download = driver.download(*link, session);
    } catch (const MeterError& failure) {
      err << "vermilo-import: " << driver.name() << ": " << failure.message()
          << " Nie zapisano niczego.\n";
      return kImportMeterFailed;
    } catch (const MeterLinkError& failure) {
      err << "vermilo-import: " << driver.name() << ": " << failure.message()
          << " Nie zapisano niczego.\n";
      return kImportMeterFailed;
    }
    plan = planMeterDownload(std::move(download), parsed.options, diary.database(), today);
  } else {
    plan = planGlucoseImportFile(parsed.file, parsed.options, diary.database(), today);
  }
  // The file error is checked first. For a meter plan the device path is named in place of the
  // file.
  if (!plan.rows.fileError.isEmpty()) {
    err << "vermilo-import: " << (plan.meter ? parsed.device : parsed.file) << ": "
        << plan.rows.fileError << '\n';
    return kImportFileRefused;
  }
  // Rows wait for a unit the values cannot decide, so the run is refused rather than printing a
  // plan with nothing in it.
  if (plan.unitUndecided) {
    err << "vermilo-import: " << parsed.file << ": "
        << QStringLiteral("Nie wiadomo, w jakiej jednostce są wyniki (%1): ani plik jej nie "
                          "podaje, ani wartości nie rozstrzygają – liczby całkowite od 20 do 39 "
                          "pasują i do mg/dL, i do mmol/L. Podaj ją: --unit mg/dL albo --unit "
                          "mmol/L. Nie zapisano niczego.")
               .arg(plan.undecidedReadings)
        << '\n';
    return kImportFileRefused;
  }
  // setup.now, when set, replaces this computer's clock for the meter-clock line.
  printPlan(plan, parsed.options, setup.now ? setup.now() : QDateTime::currentDateTime(), out);
  // Without --commit, or with nothing to add, nothing is stored. A commit that finds nothing still
  // prints "stored: 0".
  if (!parsed.commit || plan.rows.rows.isEmpty()) {
    if (parsed.commit)
      out << "stored: 0\n";
    return kImportDone;
  }
  QString error;
  qsizetype stored = 0;
  // `stored` receives how many rows were actually added. `out` is flushed first so that the
  // printed plan comes before the error where both streams reach one terminal.
  if (!storeDiaryCsv(diary.database(), plan.rows.rows, &error, {}, &stored)) {
    out.flush();
    err << "vermilo-import: nothing stored: " << error << '\n';
    return kImportDiaryRefused;
  }
  out << "stored: " << stored;
  // Another import stored the rest after this one read the diary.
  if (stored < plan.rows.rows.size())
    out << " (" << plan.rows.rows.size() - stored << " stored meanwhile by another import)";
  out << '\n';
  return kImportDone;
}

} // namespace vermilo
