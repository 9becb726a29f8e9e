// The distribution and quick statistics windows over the 20-year results: opening each window,
// counting the snapshot and drawing its chart offscreen, against the 20-year search that made
// the snapshot, alternately in the same process.
#include "analysis/level_distribution_window.h"
#include "analysis/quick_stats_window.h"
#include "bench/searched_diary.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

template <typename Window> void BM_AnalysisWindow(benchmark::State& state) {
  SearchedDiary diary(ModeDateRange);
  std::vector<double> search;
  std::vector<double> window;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.search(); }));
    window.push_back(millisecondsOf([&] {
      Window shown(diary.services, diary.diary->Ust, diary.form->resultsSnapshot(), *diary.form);
      shown.show();
      QApplication::processEvents();
      QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
      shown.render(&image);
      benchmark::DoNotOptimize(image.bits());
    }));
  }
  state.counters["rows"] = double(diary.form->resultsSnapshot().rows.size());
  state.counters["search_ms"] = medianOf(search);
  state.counters["window_ms"] = medianOf(window);
  state.counters["ratio"] = medianOf(window) / medianOf(search);
}

BENCHMARK_TEMPLATE(BM_AnalysisWindow, TF_progi)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_AnalysisWindow, TF_szybka_stat)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
