// The deferred start-up load without its timer: connect, settings, year list and header.
#include "app/header_summary.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "data/settings_record.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each iteration repeats the deferred start-up load on a fresh connection to the same generated
// diary, with one DataSet used for the settings, the year list and the header summary; generation
// stays outside the loop.
void BM_DeferredLoad(benchmark::State& state) {
  QTemporaryDir dir;
  const int rows = vermilo::bench::generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
  const vermilo::RegionalSettings regional;
  // A fixed clock makes the year list and the summary work from the same day in every run.
  const vermilo::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
  for (auto _ : state) {
    vermilo::Connection connection(regional);
    connection.setConnectionString(vermilo::Connection::connectionTextFor(dir.path()));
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
  state.counters["diary_rows"] = rows;
}
// Five repetitions, with only their aggregates reported.
BENCHMARK(BM_DeferredLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace
