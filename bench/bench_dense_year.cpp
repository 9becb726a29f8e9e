// One year of a sensor's readings, searched with "Wszystkie z roku": the peak memory of the
// process that searched it, the heap the search's results keep per row, and the time from the
// click to the painted page against the bare fetch and day averages in the same run. Run one
// size per process, so that its peak is its own:
//   vermilo_bench --benchmark_filter='BM_DenseYearSearch/140/'   (51,100 results)
//   vermilo_bench --benchmark_filter='BM_DenseYearSearch/560/'   (204,400 results)
#include "app/main_window.h"
#include "bench/bare_fetch.h"
#include "bench/diary_generator.h"
#include "bench/window_support.h"
#include "data/clock.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "export/report_word.h"
#include "platform/office/office_runner.h"
#include "platform/printing/printing.h"
#include "results/search_page.h"
#include "ui/page_host.h"
#include "ui/services.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// A field of /proc/self/status in megabytes ("VmHWM", the peak resident memory; "VmRSS").
double statusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name))
      return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// What the heap holds, with the blocks large enough to be mapped on their own.
double heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

DiaryShape denseYear(int perDay) {
  DiaryShape shape;
  shape.lastDay = QDate(2025, 12, 31);
  shape.years = 1;
  shape.measurementsPerDay = perDay;
  shape.missingShare = 0;
  shape.noTimeOfDayShare = 0;
  return shape;
}

// From the click on "Pokaż..." to the painted results page, then again for the timing; the
// peak memory is read after the first search and after the last.
void BM_DenseYearSearch(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int diaryRows = generateDiary(path, denseYear(int(state.range(0))));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
  db.setDatabaseName(path);
  db.open();
  QuietPrompts prompts;
  QuietShell shell;
  const FixedClock clock{QDateTime(QDate(2026, 1, 10), QTime(18, 0))};
  const RegionalSettings regional;
  PdfPrinting printing{dir.filePath(QStringLiteral("printout.pdf"))};
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  auto diary = std::make_unique<Diary>(regional, dir.path());
  auto results = std::make_unique<CurrentResults>(*diary, regional);
  auto form = std::make_unique<TForm1>(
      Services{prompts, shell, printing, clock, regional, dir.path(), office, reportMaker}, *diary,
      *results);
  form->show();
  QEventLoop settle;
  QTimer::singleShot(500, &settle, &QEventLoop::quit);
  settle.exec();
  form->findChild<QComboBox*>(QStringLiteral("cmb_wyniki"))->setCurrentIndex(ModeYear);
  form->findChild<QComboBox*>(QStringLiteral("cmb_rok"))->setCurrentText(QStringLiteral("2025"));
  const double before = statusMegabytes("VmHWM");
  QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> click;
  std::vector<double> bare;
  double firstPeak = 0;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form->showPage(PageHost::PageSearch);
    QApplication::processEvents();
    state.ResumeTiming();
    click.push_back(millisecondsOf([&] {
      form->searchPage()->pokaz_wynikiClick();
      QApplication::processEvents();
      form->render(&image);
    }));
    if (firstPeak == 0)
      firstPeak = statusMegabytes("VmHWM");
    bare.push_back(millisecondsOf(
        [&] { rows = bareFetch(db, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")); }));
  }
  state.counters["diary_rows"] = diaryRows;
  state.counters["rows"] = rows;
  state.counters["peak_before_search_mb"] = before;
  state.counters["peak_after_first_mb"] = firstPeak;
  state.counters["peak_mb"] = statusMegabytes("VmHWM");
  state.counters["click_to_page_ms"] = medianOf(click);
  state.counters["bare_ms"] = medianOf(bare);
  state.counters["ratio"] = medianOf(click) / medianOf(bare);
  form.reset();
  results.reset();
  diary.reset();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}
BENCHMARK(BM_DenseYearSearch)->Arg(140)->Arg(560)->Unit(benchmark::kMillisecond)->Iterations(3);

// The heap the results of a search keep, per row: what is in use with the results held, less
// what was in use before the search, once the search's reading is over.
void BM_ResultsHeapPerRow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  generateDiary(path, denseYear(int(state.range(0))));
  const RegionalSettings regional;
  Diary diary(regional, dir.path());
  diary.ensureOpen();
  diary.Ust.Grupuj_dane = 1;
  SearchChoices choices;
  choices.mode = ModeYear;
  choices.year = QStringLiteral("2025");
  choices.today = QDate(2026, 1, 10);
  double perRow = 0;
  double peakBefore = 0;
  int rows = 0;
  for (auto _ : state) {
    CurrentResults results(diary, regional);
    malloc_trim(0);
    peakBefore = statusMegabytes("VmHWM");
    const double start = heapInUse();
    results.search(choices, QStringLiteral(" ORDER BY Data,Godz,Pora ;"));
    rows = int(results.snapshot().rows.size());
    perRow = (heapInUse() - start) / rows;
  }
  state.counters["rows"] = rows;
  state.counters["bytes_per_row"] = perRow;
  // What reading the rows takes at its height, windows aside.
  state.counters["search_peak_growth_mb"] = statusMegabytes("VmHWM") - peakBefore;
}
BENCHMARK(BM_ResultsHeapPerRow)->Arg(140)->Arg(560)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
