// The daily copy at start-up on the 20-year diary, against the deferred load it follows; the
// check of the diary before that load; the backups window over a fortnight of its copies.
#include "app/header_summary.h"
#include "bench/diary_generator.h"
#include "bench/window_support.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/diary.h"
#include "data/diary_check.h"
#include "data/regional_settings.h"
#include "data/settings_record.h"
#include "export/report_word.h"
#include "platform/office/office_runner.h"
#include "platform/printing/printing.h"
#include "backup/automatic_backup.h"
#include "backup/backup_restore.h"
#include "backup/backup_window.h"
#include "ui/services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What the start-up does before the copy, as BM_DeferredLoad measures it.
void deferredLoad(const QString& folder, const vermilo::RegionalSettings& regional,
                  const vermilo::Clock& clock) {
  vermilo::Connection connection(regional);
  connection.setConnectionString(vermilo::Connection::connectionTextFor(folder));
  connection.open();
  vermilo::DataSet ado(connection);
  vermilo::SettingsRecord ust;
  vermilo::readSettingsRecord(ado, ust);
  const QStringList years = vermilo::readYearList(ado, clock.today().year());
  vermilo::HeaderSummary summary;
  vermilo::computeHeaderSummary(ado, ust, clock, regional, summary);
  benchmark::DoNotOptimize(years.size());
  benchmark::DoNotOptimize(summary.averageText);
}

// One iteration is one start-up's copy: each takes the next day, so every iteration writes,
// checks and prunes a full copy; after the first fortnight the folder holds its usual set.
void BM_DailyBackup(benchmark::State& state) {
  QTemporaryDir dir;
  const int rows = vermilo::bench::generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
  const vermilo::RegionalSettings regional;
  const vermilo::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));

  std::vector<double> loads;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer timer;
    timer.start();
    deferredLoad(dir.path(), regional, clock);
    loads.push_back(double(timer.nsecsElapsed()));
  }
  std::sort(loads.begin(), loads.end());
  const double loadNs = loads[loads.size() / 2];

  vermilo::Connection connection(regional);
  connection.setConnectionString(vermilo::Connection::connectionTextFor(dir.path()));
  connection.open();
  const QString folder = vermilo::backupFolder(dir.path());
  QDate day = clock.today();
  double backupNs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const vermilo::BackupOutcome outcome = vermilo::runDailyBackup(connection, folder, day);
    backupNs += double(timer.nsecsElapsed());
    if (outcome.kind != vermilo::BackupOutcome::Taken)
      state.SkipWithError(qPrintable(outcome.error));
    day = day.addDays(1);
  }
  state.counters["diary_rows"] = rows;
  state.counters["deferred_load_ms"] = loadNs / 1e6;
  // The copy's time as a share of the deferred load measured in the same run.
  if (state.iterations() > 0)
    state.counters["ratio_to_deferred_load"] = backupNs / double(state.iterations()) / loadNs;
}
BENCHMARK(BM_DailyBackup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The check of the diary at start-up, with the quick and with the full check of its pages,
// beside the deferred load that follows it. On a machine shared with other work the processor
// time of this thread is the steadier figure; both are reported.
void BM_DiaryCheck(benchmark::State& state) {
  QTemporaryDir dir;
  const QString diaryFile = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int rows = vermilo::bench::generateDiary(diaryFile);
  const vermilo::RegionalSettings regional;
  const vermilo::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
  struct Times {
    std::vector<double> wall, cpu;
  } loads, quick, full;
  const auto measure = [](Times& times, const std::function<void()>& work) {
    const qint64 cpuStart = vermilo::bench::threadCpuNs();
    times.wall.push_back(vermilo::bench::millisecondsOf(work));
    times.cpu.push_back(double(vermilo::bench::threadCpuNs() - cpuStart) / 1e6);
  };
  for (auto _ : state) {
    measure(loads, [&] { deferredLoad(dir.path(), regional, clock); });
    for (const auto& [pages, times] :
         {std::pair{vermilo::PageCheck::Quick, &quick}, std::pair{vermilo::PageCheck::Full, &full}})
      measure(*times, [&, pages = pages] {
        if (!vermilo::diaryFileProblem(diaryFile, pages).isEmpty())
          state.SkipWithError("the generated diary fails its check");
      });
  }
  using vermilo::bench::medianOf;
  state.counters["diary_rows"] = rows;
  state.counters["load_ms"] = medianOf(loads.wall);
  state.counters["load_cpu_ms"] = medianOf(loads.cpu);
  state.counters["quick_ms"] = medianOf(quick.wall);
  state.counters["quick_cpu_ms"] = medianOf(quick.cpu);
  state.counters["full_ms"] = medianOf(full.wall);
  state.counters["full_cpu_ms"] = medianOf(full.cpu);
  state.counters["quick_cpu_ratio_to_load"] = medianOf(quick.cpu) / medianOf(loads.cpu);
  state.counters["full_cpu_ratio_to_load"] = medianOf(full.cpu) / medianOf(loads.cpu);
}
BENCHMARK(BM_DiaryCheck)->Unit(benchmark::kMillisecond)->Iterations(7);

// The backups window over a fortnight of copies of the 20-year diary: the time until it is
// painted (its copies listed by name), and until every copy is checked; beside them the reading
// of every copy in one go (what the window did before it showed) and the deferred load.
void BM_BackupWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString diaryFile = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int rows = vermilo::bench::generateDiary(diaryFile);
  const QString folder = vermilo::backupFolder(dir.path());
  QDir().mkpath(folder);
  const int copies = int(state.range(0));
  for (int i = 0; i < copies; ++i)
    QFile::copy(diaryFile,
                QDir(folder).filePath(vermilo::backupFileName(QDate(2026, 12, 14).addDays(-i))));
  vermilo::bench::QuietPrompts prompts;
  vermilo::bench::QuietShell shell;
  const vermilo::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
  const vermilo::RegionalSettings regional;
  vermilo::PdfPrinting printing(dir.filePath(QStringLiteral("printout.pdf")));
  vermilo::OfficeRunner office;
  vermilo::OfficeReportMaker reportMaker;
  const vermilo::Services services{prompts,  shell,      printing, clock,
                                   regional, dir.path(), office,   reportMaker};
  vermilo::Diary diary(regional, dir.path());

  std::vector<double> loads, reads, painted, checked;
  for (auto _ : state) {
    loads.push_back(
        vermilo::bench::millisecondsOf([&] { deferredLoad(dir.path(), regional, clock); }));
    reads.push_back(vermilo::bench::millisecondsOf([&] {
      if (vermilo::listBackupCopies(folder).size() != copies)
        state.SkipWithError("copies not listed whole");
    }));
    QElapsedTimer timer;
    timer.start();
    vermilo::BackupWindow window(services, diary);
    window.show();
    QApplication::processEvents();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    painted.push_back(double(timer.nsecsElapsed()) / 1e6);
    while (window.checking())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    checked.push_back(double(timer.nsecsElapsed()) / 1e6);
    // With VERMILO_BENCH_SHOT naming a PNG file, the window is saved there as first painted
    // and, beside it ("-checked"), once every copy is checked.
    if (const QString shot = qEnvironmentVariable("VERMILO_BENCH_SHOT"); !shot.isEmpty()) {
      image.save(shot);
      window.grab().save(
          QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-checked.png")));
    }
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["diary_rows"] = rows;
  state.counters["deferred_load_ms"] = median(loads);
  state.counters["read_all_ms"] = median(reads);
  state.counters["painted_ms"] = median(painted);
  state.counters["all_checked_ms"] = median(checked);
  state.counters["painted_ratio_to_read_all"] = median(painted) / median(reads);
}
BENCHMARK(BM_BackupWindow)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
