// The list exports against the search that fills the list, on the generated diary: the
// 20-year results list written as HTML, text, XML and a workbook, each run alternately with the
// 20-year search in the same process; and one Word conversion of a year's list.
#include "bench/searched_diary.h"
#include "data/progress.h"
#include "export/list_export.h"
#include "platform/office/office_runner.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// The export of what the search listed.
ExportJob jobOf(const SearchedDiary& searched) {
  return {searched.form->resultsPage()->resultsListTable(),
          QStringLiteral("Wyniki od 2000-01-01 do 2026-12-31"),
          QStringLiteral("Komentarz dla lekarza"), true};
}

// As the progress window is told: every row offered, at most one call per 30 ms let through.
Progress quietProgress() {
  return throttled([](int, int) { return true; });
}

void BM_Export(benchmark::State& state, const char* code) {
  SearchedDiary diary(ModeDateRange);
  const ExportJob job = jobOf(diary);
  ListFormats formats;
  const ListFormat* format = formats.find(QString::fromLatin1(code));
  const QString folder = diary.dir.filePath(QStringLiteral("tmp_obj"));

  std::vector<double> search;
  std::vector<double> exports;
  qint64 bytes = 0;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.form->searchPage()->pokaz_wynikiClick(); }));
    QApplication::processEvents();
    ExportOutcome outcome;
    exports.push_back(
        millisecondsOf([&] { outcome = format->write(job, folder, quietProgress()); }));
    if (outcome.status != ExportStatus::Written) {
      state.SkipWithError(outcome.message.toStdString().c_str());
      return;
    }
    bytes = QFileInfo(outcome.fileToOpen).size();
  }
  state.counters["rows"] = double(job.table.rowCount());
  state.counters["columns"] = double(job.table.columns.size());
  state.counters["file_kb"] = double(bytes) / 1024.0;
  state.counters["search_ms"] = medianOf(search);
  state.counters["export_ms"] = medianOf(exports);
  state.counters["ratio"] = medianOf(exports) / medianOf(search);
}

BENCHMARK_CAPTURE(BM_Export, html, "HTML")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Export, txt, "TXT")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Export, xml, "XML")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Export, xlsx, "XLS")->Unit(benchmark::kMillisecond)->Iterations(5);

// The page of a year's list converted into a Word document by the office, start to end.
void BM_WordDocument(benchmark::State& state) {
  if (!OfficeRunner::isAvailable()) {
    state.SkipWithError("the office suite is not installed");
    return;
  }
  SearchedDiary diary(ModeYear);
  const ExportJob job = jobOf(diary);
  OfficeRunner office;
  ListFormats formats(&office);
  const ListFormat* format = formats.find(QStringLiteral("DOC"));
  const QString folder = diary.dir.filePath(QStringLiteral("tmp_obj"));
  std::vector<double> times;
  for (auto _ : state) {
    ExportOutcome outcome;
    times.push_back(millisecondsOf([&] { outcome = format->write(job, folder, {}); }));
    if (outcome.status != ExportStatus::Written) {
      state.SkipWithError(outcome.message.toStdString().c_str());
      return;
    }
  }
  state.counters["rows"] = double(job.table.rowCount());
  state.counters["convert_ms"] = medianOf(times);
}

BENCHMARK(BM_WordDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
