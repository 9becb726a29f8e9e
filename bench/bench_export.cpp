// The list exports against the search that fills the list, on the generated diary: the
// 20-year results list written as HTML, text, XML and a workbook, each run alternately with the
// 20-year search in the same process; and one Word conversion of a year's list.
#include "app/main_window.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/progress.h"
#include "data/regional_settings.h"
#include "export/list_export.h"
#include "platform/office/office_runner.h"
#include "platform/widgets/date_picker.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/window_support.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// A main window on a fresh generated diary, set up for the search of one mode.
struct SearchedDiary {
  QTemporaryDir dir;
  QuietPrompts prompts;
  QuietShell shell;
  FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(18, 0))};
  RegionalSettings regional;
  std::unique_ptr<TForm1> form;
  int diaryRows = 0;

  explicit SearchedDiary(int mode) {
    diaryRows = generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
    form = std::make_unique<TForm1>(Services{prompts, shell, clock, regional, dir.path()});
    form->show();
    form->Polacz.open();
    form->Odczyt_danych();
    form->findChild<QComboBox*>(QStringLiteral("cmb_wyniki"))->setCurrentIndex(mode);
    if (mode == ModeYear) {
      form->findChild<QComboBox*>(QStringLiteral("cmb_rok"))
          ->setCurrentText(QStringLiteral("2025"));
    } else {
      form->findChild<DatePicker*>(QStringLiteral("Data1"))->setDate(QDate(2000, 1, 1));
      form->findChild<DatePicker*>(QStringLiteral("Data2"))->setDate(QDate(2026, 12, 31));
    }
    search();
  }
  void search() {
    form->pokaz_wynikiClick();
    QApplication::processEvents();
  }
  ExportJob job() const {
    return {form->resultsListTable(), QStringLiteral("Wyniki od 2000-01-01 do 2026-12-31"),
            QStringLiteral("Komentarz dla lekarza"), true};
  }
};

// As the progress window is told: every row offered, at most one call per 30 ms let through.
Progress quietProgress() {
  return throttled([](int, int) { return true; });
}

void BM_Export(benchmark::State& state, const char* code) {
  SearchedDiary diary(ModeDateRange);
  const ExportJob job = diary.job();
  ListFormats formats;
  const ListFormat* format = formats.find(QString::fromLatin1(code));
  const QString folder = diary.dir.filePath(QStringLiteral("tmp_obj"));

  std::vector<double> search;
  std::vector<double> exports;
  qint64 bytes = 0;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.form->pokaz_wynikiClick(); }));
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
  state.counters["rows"] = double(job.table.rows.size());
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
  const ExportJob job = diary.job();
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
  state.counters["rows"] = double(job.table.rows.size());
  state.counters["convert_ms"] = medianOf(times);
}

BENCHMARK(BM_WordDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
