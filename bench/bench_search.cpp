// The results search of the main window against a bare fetch of the same rows plus one average
// query per day, on the generated diary, run alternately in the same process: the search alone,
// and from the click to the painted results page.
#include "app/main_window.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "export/report_word.h"
#include "platform/office/office_runner.h"
#include "platform/printing/printing.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "platform/widgets/date_picker.h"
#include "results/search_page.h"
#include "ui/page_host.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "bench/bare_fetch.h"
#include "bench/window_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// A main window on the generated diary with a search mode chosen, and a bare connection to the
// same file for the baseline.
struct SearchBench {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  int diaryRows = bench::generateDiary(path);
  QSqlDatabase db;
  QuietPrompts prompts;
  QuietShell shell;
  const FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(18, 0))};
  const RegionalSettings regional;
  PdfPrinting printing{dir.filePath(QStringLiteral("printout.pdf"))};
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  std::unique_ptr<Diary> diary;
  std::unique_ptr<CurrentResults> results;
  std::unique_ptr<TForm1> form;
  QString from = QStringLiteral("2025-01-01");
  QString to = QStringLiteral("2025-12-31");

  explicit SearchBench(int mode) {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("UPDATE Ustawienia SET Grupuj_dane=1, Pokazuj_kolory=1"));
    diary = std::make_unique<Diary>(regional, dir.path());
    results = std::make_unique<CurrentResults>(*diary, regional);
    form = std::make_unique<TForm1>(
        Services{prompts, shell, printing, clock, regional, dir.path(), office, reportMaker},
        *diary, *results);
    form->show();
    // The deferred load (and the day's backup) runs on a timer once the window is shown; it is
    // let run here, not inside the first measured search.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    diary->Polacz.open();
    form->Odczyt_danych();
    form->findChild<QComboBox*>(QStringLiteral("cmb_wyniki"))->setCurrentIndex(mode);
    if (mode == ModeYear) {
      form->findChild<QComboBox*>(QStringLiteral("cmb_rok"))
          ->setCurrentText(QStringLiteral("2025"));
    } else {
      from = QStringLiteral("2000-01-01");
      to = QStringLiteral("2026-12-31");
      form->findChild<DatePicker*>(QStringLiteral("Data1"))->setDate(QDate(2000, 1, 1));
      form->findChild<DatePicker*>(QStringLiteral("Data2"))->setDate(QDate(2026, 12, 31));
    }
  }
  ~SearchBench() {
    form.reset();
    results.reset();
    diary.reset();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
  }
  int groups() const {
    return form->findChild<QTreeView*>(QStringLiteral("Lista"))->model()->rowCount();
  }
};

void BM_Search(benchmark::State& state, int mode) {
  SearchBench b(mode);
  std::vector<double> search;
  std::vector<double> bare;
  int rows = 0;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { b.form->searchPage()->pokaz_wynikiClick(); }));
    // Painting the new list and chart belongs to the event loop, not to the search.
    QApplication::processEvents();
    bare.push_back(millisecondsOf([&] { rows = bareFetch(b.db, b.from, b.to); }));
  }
  state.counters["rows"] = rows;
  state.counters["groups"] = b.groups();
  state.counters["diary_rows"] = b.diaryRows;
  state.counters["search_ms"] = medianOf(search);
  state.counters["bare_ms"] = medianOf(bare);
  state.counters["ratio"] = medianOf(search) / medianOf(bare);
}

// What a person waits for: from the click on "Pokaż..." until the results page is painted (the
// search, the events it leaves pending, the window rendered into an image), against the bare
// fetch in the same run. Also a repaint of the page shown, and the longest time the window went
// without handling its events from the click until the page was on the screen.
void BM_ClickToPaintedPage(benchmark::State& state, int mode) {
  SearchBench b(mode);
  QImage image(b.form->size(), QImage::Format_ARGB32_Premultiplied);
  EventPasses passes;
  std::vector<double> click;
  std::vector<double> repaint;
  std::vector<double> bare;
  double longestGap = 0;
  double longestCpuGap = 0;
  int rows = 0;
  for (auto _ : state) {
    // "Pokaż..." is clicked on the search page, as a person does.
    state.PauseTiming();
    b.form->showPage(PageHost::PageSearch);
    QApplication::processEvents();
    state.ResumeTiming();
    click.push_back(millisecondsOf([&] {
      passes.start();
      b.form->searchPage()->pokaz_wynikiClick();
      QApplication::processEvents();
      const auto [wall, cpu] = passes.stopLongestGapMs();
      longestGap = std::max(longestGap, wall);
      longestCpuGap = std::max(longestCpuGap, cpu);
      b.form->render(&image);
    }));
    repaint.push_back(millisecondsOf([&] { b.form->render(&image); }));
    bare.push_back(millisecondsOf([&] { rows = bareFetch(b.db, b.from, b.to); }));
  }
  state.counters["rows"] = rows;
  state.counters["click_to_page_ms"] = medianOf(click);
  state.counters["bare_ms"] = medianOf(bare);
  state.counters["ratio"] = medianOf(click) / medianOf(bare);
  state.counters["repaint_ms"] = medianOf(repaint);
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["longest_gap_cpu_ms"] = longestCpuGap;
}

// One search and nothing else, for the peak memory of the process that made it:
// /usr/bin/time -v vermilo_bench --benchmark_filter=BM_SearchOnce/twenty_years
// With VERMILO_BENCH_SHOT naming a PNG file, the results page is saved there as shown, and the
// window stays up a few seconds for a look at the screen.
void BM_SearchOnce(benchmark::State& state, int mode) {
  SearchBench b(mode);
  for (auto _ : state) {
    b.form->searchPage()->pokaz_wynikiClick();
    QApplication::processEvents();
  }
  state.counters["groups"] = b.groups();
  const QString shot = qEnvironmentVariable("VERMILO_BENCH_SHOT");
  if (!shot.isEmpty()) {
    b.form->grab().save(shot);
    QEventLoop look;
    QTimer::singleShot(4000, &look, &QEventLoop::quit);
    look.exec();
  }
}

BENCHMARK_CAPTURE(BM_Search, year, int(ModeYear))->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_Search, twenty_years, int(ModeDateRange))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ClickToPaintedPage, year, int(ModeYear))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_ClickToPaintedPage, twenty_years, int(ModeDateRange))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SearchOnce, twenty_years, int(ModeDateRange))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
