// One save of the measurement editor on a generated diary (checks, duplicate count, INSERT and
// the header summary), against a bare prepared INSERT on the same file in the same run.
//   vermilo_bench --benchmark_filter=BM_Editor --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true
// Both write with the connection's synchronous=FULL, so the disk's flush is in both; the ratio
// of the medians is what the editor adds to a write.
#include "app/header_summary.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "data/settings_record.h"
#include "entry/measurement_logic.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vermilo;

const RegionalSettings& regional() {
  static const RegionalSettings settings;
  return settings;
}

struct Diary {
  QTemporaryDir dir;
  std::unique_ptr<Connection> connection;
  int rows = 0;
  // Every save goes to a day of its own after the generated ones, so none is a duplicate.
  QDate nextDay = bench::DiaryShape().lastDay.addDays(1);
  Diary() {
    rows = bench::generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
    connection = std::make_unique<Connection>(regional());
    connection->setConnectionString(Connection::connectionTextFor(dir.path()));
    connection->open();
  }
};

Diary& diary() {
  static Diary instance;
  return instance;
}

void BM_EditorSave(benchmark::State& state) {
  Diary& data = diary();
  const FixedClock clock(QDateTime(bench::DiaryShape().lastDay, QTime(18, 0)));
  DataSet ado(*data.connection);
  DataSet ado2(*data.connection);
  Command adoi(*data.connection);
  SettingsRecord ust;
  readSettingsRecord(ado, ust);
  MeasurementInput input;
  input.hourText = QStringLiteral("08:15");
  input.resultText = QStringLiteral("128");
  input.molText = toMmol(input.resultText, regional());
  input.insulinText = QStringLiteral("5");
  input.description = QStringLiteral(" po spacerze ");
  input.code = 0;
  for (auto _ : state) {
    input.date = data.nextDay;
    data.nextDay = data.nextDay.addDays(1);
    if (checkFields(input, SaveButton::SaveAndNext, regional()) != Refusal::None ||
        isDuplicate(ado2, input, clock, regional())) {
      state.SkipWithError("refused");
      break;
    }
    writeMeasurement(adoi, input, regional());
    HeaderSummary summary;
    computeHeaderSummary(ado, ust, clock, regional(), summary);
    benchmark::DoNotOptimize(summary.resultText);
  }
  state.counters["diary_rows"] = data.rows;
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorBareInsert(benchmark::State& state) {
  Diary& data = diary();
  QSqlQuery query(data.connection->database());
  query.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, "
                               "Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  for (auto _ : state) {
    query.addBindValue(data.nextDay.toString(Qt::ISODate));
    data.nextDay = data.nextDay.addDays(1);
    query.addBindValue(QStringLiteral("08:15"));
    query.addBindValue(128);
    query.addBindValue(7.1);
    query.addBindValue(0);
    query.addBindValue(QStringLiteral("po spacerze"));
    query.addBindValue(5.0);
    if (!query.exec()) {
      state.SkipWithError("insert failed");
      break;
    }
  }
  state.counters["diary_rows"] = data.rows;
}
BENCHMARK(BM_EditorBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
