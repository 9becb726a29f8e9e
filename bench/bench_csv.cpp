// The whole 20-year diary to CSV, and a CSV file of it checked and stored into an empty diary,
// against a bare prepared INSERT of the same rows in one transaction in the same run; and a
// file of two million lines, checked as a stream, with its time and peak memory.
#include "bench/diary_generator.h"
#include "bench/resident_memory.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "import/diary_csv.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTime>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>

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

using vermilo::bench::emptyDiary;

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
  const QDate today(2026, 12, 16);
  const vermilo::CsvImportPlan parsed = vermilo::checkDiaryCsv(
      diary.csv, *emptyDiary(work.filePath(QStringLiteral("parsed")), diary.regional), today);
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
    if (const QString why = vermilo::bench::bareInsert(*bare, parsed.rows); !why.isEmpty())
      state.SkipWithError(qPrintable(why));
    bareNs += double(timer.nsecsElapsed());

    timer.restart();
    const vermilo::CsvImportPlan plan = vermilo::checkDiaryCsv(diary.csv, *target, today);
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

using vermilo::bench::resetPeak;
using vermilo::bench::resident;

// A file as an export of a diary of `lines` rows writes it: from 1900-01-01 on, seven times of
// day a day and 37 results without a time of day at hours of their own.
void writeLargeCsv(const QString& path, int lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return;
  const char* const notes[] = {"",
                               "",
                               "",
                               "",
                               "po spacerze",
                               "stres",
                               "ćwiczenia",
                               "\"kolacja u rodziny, tort\"",
                               "zapomniana insulina"};
  std::mt19937 random(20261216);
  const int perDay = 44; // two million lines end in 2024
  QByteArray block = vermilo::diaryCsvHeader().toUtf8() + "\r\n";
  for (int n = 0; n < lines; ++n) {
    const QDate day = QDate(1900, 1, 1).addDays(n / perDay);
    const int slot = n % perDay;
    const int code = slot < 7 ? slot : 7;
    const int minutes = slot < 7 ? 7 * 60 + slot * 120 : (slot - 7) * 37;
    const int result = 40 + int(random() % 360);
    block += QByteArray::number(n + 1) + ',' + day.toString(Qt::ISODate).toLatin1() + ',' +
             QTime(minutes / 60, minutes % 60).toString(QStringLiteral("HH:mm")).toLatin1() + ',' +
             QByteArray::number(result) + ',' +
             QByteArray::number(double(float(result) / 18.1f), 'g', 17) + ',' +
             QByteArray::number(code) + ',' + notes[random() % std::size(notes)] + ',' +
             QByteArray::number(code % 2 == 0 ? int(2 + random() % 9) : 0) + "\r\n";
    if (block.size() > (1 << 20)) {
      file.write(block);
      block.clear();
    }
  }
  file.write(block);
}

// Two million lines, about 120 MB: the check as a stream against reading the bare bytes and
// against splitting them into lines of text; its peak resident memory above what the process
// held before it, per byte of the file; then the storing against a bare prepared INSERT of the
// same rows.
void BM_CsvLargeFile(benchmark::State& state) {
  const int lines = int(state.range(0));
  const vermilo::RegionalSettings regional;
  QTemporaryDir work;
  const QString csv = work.filePath(QStringLiteral("duzy.csv"));
  writeLargeCsv(csv, lines);
  const qint64 fileBytes = QFileInfo(csv).size();
  const QDate today(2026, 12, 16);
  double readNs = 0, linesNs = 0, checkNs = 0, bareNs = 0, storeNs = 0, peakBytes = 0;
  int round = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    {
      QFile file(csv);
      file.open(QIODevice::ReadOnly);
      QByteArray block(1 << 20, Qt::Uninitialized);
      while (file.read(block.data(), block.size()) > 0) {
      }
    }
    readNs += double(timer.nsecsElapsed());
    timer.restart();
    {
      // Decoding and splitting into lines, and nothing more.
      QFile file(csv);
      file.open(QIODevice::ReadOnly);
      QTextStream stream(&file);
      QString line;
      qint64 count = 0;
      while (stream.readLineInto(&line))
        ++count;
      benchmark::DoNotOptimize(count);
    }
    linesNs += double(timer.nsecsElapsed());

    auto target = emptyDiary(work.filePath(QStringLiteral("import%1").arg(round)), regional);
    auto bare = emptyDiary(work.filePath(QStringLiteral("bare%1").arg(round)), regional);
    ++round;
    if (!resetPeak())
      state.SkipWithError("cannot reset the peak of resident memory");
    const qint64 before = resident().now;
    timer.restart();
    const vermilo::CsvImportPlan plan =
        vermilo::checkDiaryCsvFile(csv, target->databasePath(), today);
    checkNs += double(timer.nsecsElapsed());
    peakBytes += double(resident().peak - before);
    if (!plan.fileError.isEmpty() || plan.badLineCount != 0 || plan.duplicateCount != 0 ||
        plan.rows.size() != lines)
      state.SkipWithError(qPrintable(
          QStringLiteral("the file did not read whole: %1 %2 bad, %3 repeated")
              .arg(plan.fileError, plan.badLines.isEmpty() ? QString() : plan.badLines[0].reason)
              .arg(plan.badLineCount)
              .arg(plan.duplicateCount)));

    timer.restart();
    if (const QString why = vermilo::bench::bareInsert(*bare, plan.rows); !why.isEmpty())
      state.SkipWithError(qPrintable(why));
    bareNs += double(timer.nsecsElapsed());

    timer.restart();
    QString error;
    if (!vermilo::storeDiaryCsv(*target, plan.rows, &error))
      state.SkipWithError(qPrintable(error));
    storeNs += double(timer.nsecsElapsed());
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["lines"] = lines;
  state.counters["file_mb"] = double(fileBytes) / 1e6;
  state.counters["bare_read_ms"] = readNs / n / 1e6;
  state.counters["check_ms"] = checkNs / n / 1e6;
  state.counters["bare_lines_ms"] = linesNs / n / 1e6;
  state.counters["check_to_bare_lines"] = checkNs / linesNs;
  state.counters["check_peak_mb"] = peakBytes / n / 1e6;
  state.counters["peak_per_file_byte"] = peakBytes / n / double(fileBytes);
  state.counters["bare_insert_ms"] = bareNs / n / 1e6;
  state.counters["store_ms"] = storeNs / n / 1e6;
  state.counters["store_to_bare_insert"] = storeNs / bareNs;
}
BENCHMARK(BM_CsvLargeFile)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
