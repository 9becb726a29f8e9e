// The daily copy at start-up on the 20-year diary, against the deferred load it follows.
#include "app/header_summary.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "data/settings_record.h"
#include "tools/automatic_backup.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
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

} // namespace
