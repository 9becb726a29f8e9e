// The whole 20-year diary to CSV, and a CSV file of it checked and stored into an empty diary,
// against a bare prepared INSERT of the same rows in one transaction in the same run.
#include "bench/diary_generator.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "tools/diary_csv.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CsvDiary {
  QTemporaryDir dir;
  vermilo::RegionalSettings regional;
  std::unique_ptr<vermilo::Connection> connection;
  int rows = 0;
  QByteArray csv;
};

CsvDiary& csvDiary() {
  static CsvDiary* diary = [] {
    auto* made = new CsvDiary;
    made->rows =
        vermilo::bench::generateDiary(made->dir.filePath(QStringLiteral("Vermilo_db.mdb")));
    made->connection = std::make_unique<vermilo::Connection>(made->regional);
    made->connection->setConnectionString(vermilo::Connection::connectionTextFor(made->dir.path()));
    made->connection->open();
    QBuffer buffer(&made->csv);
    buffer.open(QIODevice::WriteOnly);
    vermilo::writeDiaryCsv(*made->connection, buffer, nullptr);
    return made;
  }();
  return *diary;
}

// A fresh, empty diary in its own folder, opened as the program opens it.
std::unique_ptr<vermilo::Connection> emptyDiary(const QString& folder,
                                                const vermilo::RegionalSettings& regional) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("Vermilo_db.mdb"));
  QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  auto connection = std::make_unique<vermilo::Connection>(regional);
  connection->setConnectionString(vermilo::Connection::connectionTextFor(folder));
  connection->open();
  return connection;
}

// Every row with its stored types, in id order.
QStringList storedRows(const vermilo::Connection& connection) {
  QStringList rows;
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  query.exec(QStringLiteral("SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina, "
                            "typeof(Godz), typeof(Wynik_mol), typeof(Opis), typeof(Insulina) "
                            "FROM Dane ORDER BY id"));
  while (query.next()) {
    QString row;
    for (int i = 0; i < 12; ++i)
      row += query.value(i).toString() + QLatin1Char('|');
    rows << row;
  }
  return rows;
}

void BM_CsvExport(benchmark::State& state) {
  CsvDiary& diary = csvDiary();
  qint64 bytes = 0;
  for (auto _ : state) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!vermilo::writeDiaryCsv(*diary.connection, buffer, &error))
      state.SkipWithError(qPrintable(error));
    bytes = out.size();
  }
  state.counters["diary_rows"] = diary.rows;
  state.counters["file_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Each iteration: the bare INSERT of the already parsed rows into one empty diary, then the
// whole check and store of the file into another.
void BM_CsvImport(benchmark::State& state) {
  CsvDiary& diary = csvDiary();
  QTemporaryDir work;
  // The rows as the import reads them, for the bare INSERT to store as they are.
  const vermilo::CsvImportPlan parsed = vermilo::checkDiaryCsv(
      diary.csv, *emptyDiary(work.filePath(QStringLiteral("parsed")), diary.regional));
  if (parsed.rows.size() != diary.rows)
    state.SkipWithError("the exported diary did not read back whole");
  double importNs = 0;
  double bareNs = 0;
  int round = 0;
  std::unique_ptr<vermilo::Connection> last;
  for (auto _ : state) {
    auto bare = emptyDiary(work.filePath(QStringLiteral("bare%1").arg(round)), diary.regional);
    auto target = emptyDiary(work.filePath(QStringLiteral("import%1").arg(round)), diary.regional);
    ++round;

    QElapsedTimer timer;
    timer.start();
    {
      QSqlDatabase db = bare->database();
      db.transaction();
      QSqlQuery insert(db);
      insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, "
                                    "Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"));
      for (const vermilo::CsvMeasurement& row : parsed.rows) {
        insert.bindValue(0, row.date);
        insert.bindValue(1, row.hour);
        insert.bindValue(2, row.result);
        insert.bindValue(3, row.mmol);
        insert.bindValue(4, row.code);
        insert.bindValue(5, row.description);
        insert.bindValue(6, row.insulin);
        if (!insert.exec())
          state.SkipWithError(qPrintable(insert.lastError().text()));
      }
      db.commit();
    }
    bareNs += double(timer.nsecsElapsed());

    timer.restart();
    const vermilo::CsvImportPlan plan = vermilo::checkDiaryCsv(diary.csv, *target);
    QString error;
    if (!plan.fileError.isEmpty() || !plan.badLines.isEmpty() || !plan.duplicates.isEmpty() ||
        !vermilo::storeDiaryCsv(*target, plan.rows, &error))
      state.SkipWithError("the exported diary did not read back whole");
    importNs += double(timer.nsecsElapsed());
    if (plan.rows.size() != diary.rows)
      state.SkipWithError("the import lost rows");
    last = std::move(target);
  }
  // The round trip gives back every row as it was, value and type.
  if (last && storedRows(*last) != storedRows(*diary.connection))
    state.SkipWithError("the imported rows differ from the exported diary");
  state.counters["diary_rows"] = diary.rows;
  if (state.iterations() > 0) {
    state.counters["bare_insert_ms"] = bareNs / double(state.iterations()) / 1e6;
    state.counters["check_and_import_ms"] = importNs / double(state.iterations()) / 1e6;
    state.counters["ratio_to_bare_insert"] = importNs / bareNs;
  }
}
BENCHMARK(BM_CsvImport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace
