// Baseline figures of the generated diary; the benchmarks of each part of the program sit beside.
#include "bench/diary_generator.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Plain QSqlQuery: all rows of one year, the baseline most other figures are a ratio against.
void BM_BareYearFetch(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int rows = vermilo::bench::generateDiary(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(path);
    db.open();
    for (auto _ : state) {
      QSqlQuery query(db);
      query.setForwardOnly(true);
      query.exec(QStringLiteral("SELECT * FROM Dane WHERE Data BETWEEN '2025-01-01' AND "
                                "'2025-12-31' ORDER BY Data,Godz,Pora"));
      int count = 0;
      while (query.next())
        ++count;
      benchmark::DoNotOptimize(count);
    }
    state.counters["diary_rows"] = rows;
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}
BENCHMARK(BM_BareYearFetch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Some benchmarks build windows; they need no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
