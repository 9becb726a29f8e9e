// The doctor's statistics over the 20-year results: the figures and the daily profile computed
// from the snapshot, and the window that shows them drawn offscreen, against the 20-year search
// that made the snapshot, alternately in the same process.
#include "analysis/doctor_stats.h"
#include "analysis/doctor_view_window.h"
#include "bench/searched_diary.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

void BM_DoctorStatistics(benchmark::State& state) {
  SearchedDiary diary(ModeDateRange);
  std::vector<double> search;
  std::vector<double> figures;
  std::vector<double> window;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.search(); }));
    const ResultsSnapshot& snapshot = diary.form->resultsSnapshot();
    figures.push_back(millisecondsOf([&] {
      const PeriodStatistics stats = periodStatistics(snapshot, diary.diary->Ust);
      const std::vector<ProfileHour> profile = dailyProfile(snapshot);
      benchmark::DoNotOptimize(stats.readings);
      benchmark::DoNotOptimize(profile.data());
    }));
    window.push_back(millisecondsOf([&] {
      DoctorViewWindow shown(diary.services, diary.diary->Ust, snapshot);
      shown.show();
      QApplication::processEvents();
      QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
      shown.render(&image);
      benchmark::DoNotOptimize(image.bits());
      // With VERMILO_BENCH_SHOT naming a PNG file, the window is saved there as shown.
      if (const QString shot = qEnvironmentVariable("VERMILO_BENCH_SHOT"); !shot.isEmpty())
        image.save(shot);
    }));
  }
  state.counters["rows"] = double(diary.form->resultsSnapshot().rows.size());
  state.counters["search_ms"] = medianOf(search);
  state.counters["figures_ms"] = medianOf(figures);
  state.counters["window_ms"] = medianOf(window);
  state.counters["figures_ratio"] = medianOf(figures) / medianOf(search);
}

BENCHMARK(BM_DoctorStatistics)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
