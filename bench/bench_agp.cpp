// The sensor's figures and profile, counted as time, for 14 days and for a year of readings every
// 15 minutes with a few scans, against the 20-year search, alternately in the same process.
#include "analysis/agp_figures.h"
#include "bench/searched_diary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

const QDate kLastDay(2026, 12, 13);

// A sensor's history every 15 minutes over `days` days: a curve that rises after meals, with
// noise; and four scans a day, two of them in a minute of the history.
std::vector<SensorReading> sensorReadings(int days) {
  std::mt19937 random(20260101);
  std::normal_distribution<double> noise(0, 18);
  std::vector<SensorReading> readings;
  readings.reserve(std::size_t(days) * 100);
  for (QDate date = kLastDay.addDays(-(days - 1)); date <= kLastDay; date = date.addDays(1)) {
    for (int minute = 0; minute < 1440; minute += 15) {
      double mgdl = 120;
      for (int meal : {7 * 60, 13 * 60, 19 * 60})
        if (minute >= meal && minute < meal + 180)
          mgdl += 70 * std::sin(M_PI * (minute - meal) / 180.0);
      readings.push_back({date, minute, std::clamp(int(std::lround(mgdl + noise(random))), 40, 400),
                          SensorReadingKind::History});
    }
    for (int minute : {8 * 60, 12 * 60 + 7, 18 * 60, 22 * 60 + 41})
      readings.push_back({date, minute, std::clamp(int(std::lround(140 + noise(random))), 40, 400),
                          SensorReadingKind::Scan});
  }
  return readings;
}

void BM_AgpFigures(benchmark::State& state) {
  const int days = int(state.range(0));
  SearchedDiary diary(ModeDateRange);
  const std::vector<SensorReading> readings = sensorReadings(days);
  // Warsaw's clock changes twice a year, so the year's figures convert across both.
  const QTimeZone zone(QByteArrayLiteral("Europe/Warsaw"));
  std::vector<double> search;
  std::vector<double> figures;
  int profileBins = 0;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.search(); }));
    figures.push_back(millisecondsOf([&] {
      const AgpFigures f = agpFigures(readings, AgpOptions{kLastDay, days}, zone);
      profileBins = int(f.profile.size());
      benchmark::DoNotOptimize(f.bands.data());
    }));
  }
  state.counters["readings"] = double(readings.size());
  state.counters["profile_bins"] = profileBins;
  state.counters["search_rows"] = double(diary.form->resultsSnapshot().rows.size());
  state.counters["search_ms"] = medianOf(search);
  state.counters["figures_ms"] = medianOf(figures);
  state.counters["ratio"] = medianOf(figures) / medianOf(search);
}

BENCHMARK(BM_AgpFigures)->Arg(14)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
