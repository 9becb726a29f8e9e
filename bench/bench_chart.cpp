// Repaints of the chart component at the size of the results page: the five series of the results
// chart with as many points as twenty years of results, against an empty chart and a year of
// daily results in the same run.
#include "platform/chart/chart.h"

#include <QImage>

#include "bench/window_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

using vermilo::bench::medianOf;
using vermilo::bench::millisecondsOf;

// Processor time of this thread in milliseconds: on a busy machine the wall clock also counts the
// time other programs had the processor.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The results line and the four threshold lines, as the results page fills them.
void fillResultsChart(chart::Chart& c, int points) {
  const QColor low(Qt::red), high(Qt::magenta), norm(0, 160, 0);
  for (const auto& [color, width] : {std::pair{QColor(Qt::red), 3},
                                     {QColor(Qt::blue), 2},
                                     {QColor(Qt::magenta), 3},
                                     {QColor(Qt::green), 3},
                                     {QColor(Qt::green), 3}}) {
    const int s = c.addSeries(chart::SeriesKind::Line, color);
    c.setLineWidth(s, width);
  }
  c.setMarkers(1, chart::MarkerShape::Circle, 3, true);
  for (int i = 0; i < points; ++i) {
    const double value =
        std::round(140 + 60 * std::sin(i * 0.9) + 30 * std::sin(i * 0.13) + 25 * std::sin(i * 2.3));
    c.addPoint(0, 70, low);
    c.addPoint(1, value);
    c.addPoint(2, 180, high);
    c.addPoint(3, 80, norm);
    c.addPoint(4, 140, norm);
  }
  c.setTitle(QStringLiteral("Poziom glukozy we krwi od: 2006-01-01 do: 2026-12-31"));
  c.setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  c.setLeftAxisTitle(QStringLiteral("Poziom glukozy (mg/dl)"));
}

// range(0): points per series; range(1): 3D view; range(2): value marks of the results line.
void BM_ChartRepaint(benchmark::State& state) {
  chart::Chart c;
  c.resize(1042, 668);
  const double fill = millisecondsOf([&] { fillResultsChart(c, int(state.range(0))); });
  c.setView3D(state.range(1) != 0);
  c.setMarksVisible(1, state.range(2) != 0);
  QImage image(c.size(), QImage::Format_RGB32);
  const double first = millisecondsOf([&] { c.renderTo(image); });
  std::vector<double> paints, processor;
  for (auto _ : state) {
    image.fill(Qt::white);
    const double start = threadMilliseconds();
    paints.push_back(millisecondsOf([&] { c.renderTo(image); }));
    processor.push_back(threadMilliseconds() - start);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["fill_ms"] = fill;
  state.counters["first_paint_ms"] = first;
  state.counters["paint_ms"] = medianOf(paints);
  state.counters["paint_cpu_ms"] = medianOf(processor);
}

BENCHMARK(BM_ChartRepaint)
    ->ArgNames({"points", "3d", "marks"})
    ->Args({0, 0, 0})
    ->Args({365, 0, 0})
    ->Args({51000, 0, 0})
    ->Args({51000, 0, 1})
    ->Args({0, 1, 0})
    ->Args({365, 1, 0})
    ->Args({51000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace
