// The column view of the main window on the generated diary, against the bare form of its
// reading (one query per day and time of day), run alternately in the same process. Also the
// longest time the window goes without handling its events while the view builds.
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
#include "results/column_view_page.h"
#include "results/results_page.h"
#include "results/search_page.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "bench/window_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// The days of the list, each with one prepared query per time of day: the reading as written.
int perQueryRead(QSqlDatabase& db, const QStringList& days) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.prepare(QStringLiteral("SELECT Wynik FROM Dane WHERE Data=? AND Pora=?"));
  int cells = 0;
  for (const QString& day : days) {
    for (int code = 0; code < 7; ++code) {
      query.addBindValue(day);
      query.addBindValue(code);
      query.exec();
      if (query.next()) {
        benchmark::DoNotOptimize(query.value(0).toInt());
        ++cells;
      }
    }
  }
  return cells;
}

void BM_ColumnView(benchmark::State& state, bool twentyYears) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int diaryRows = bench::generateDiary(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cv"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(
        QStringLiteral("UPDATE Ustawienia SET Grupuj_dane=1, Pokazuj_kolory=1, Zapis=1"));

    QuietPrompts prompts;
    QuietShell shell;
    const FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    const RegionalSettings regional;
    PdfPrinting printing(dir.filePath(QStringLiteral("printout.pdf")));
    OfficeRunner office;
    OfficeReportMaker reportMaker;
    Diary diary(regional, dir.path());
    CurrentResults results(diary, regional);
    TForm1 form(
        Services{prompts, shell, printing, clock, regional, dir.path(), office, reportMaker}, diary,
        results);
    form.show();
    // The deferred load (and the day's backup) runs on a timer once the window is shown; it is
    // let run here, not inside the first measured build.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    diary.Polacz.open();
    form.Odczyt_danych();
    if (twentyYears) {
      form.findChild<QComboBox*>(QStringLiteral("cmb_wyniki"))->setCurrentIndex(ModeDateRange);
      form.findChild<DatePicker*>(QStringLiteral("Data1"))->setDate(QDate(2000, 1, 1));
      form.findChild<DatePicker*>(QStringLiteral("Data2"))->setDate(QDate(2026, 12, 31));
    } else {
      form.findChild<QComboBox*>(QStringLiteral("cmb_wyniki"))->setCurrentIndex(ModeYear);
      form.findChild<QComboBox*>(QStringLiteral("cmb_rok"))->setCurrentText(QStringLiteral("2025"));
    }
    form.searchPage()->pokaz_wynikiClick();
    QApplication::processEvents();
    // The results page (list and chart) paints before the column view is asked for, as it
    // does for a person; its painting is not the view's.
    state.counters["results_page_paint_ms"] = millisecondsOf([&] { form.grab(); });
    QApplication::processEvents();
    auto* table = form.findChild<QTreeView*>(QStringLiteral("Lista2"));
    QStringList days;
    {
      const ListTable list = form.resultsPage()->resultsListTable();
      for (const QStringList& row : list.rows)
        if (days.isEmpty() || days.last() != row.at(1))
          days << row.at(1);
    }

    // A timer that the window handles whenever it handles its events: the longest gap between
    // two of its ticks (and from the start and to the end of the build) is the longest the
    // window went without repainting.
    QTimer ticker;
    ticker.setInterval(5);
    QElapsedTimer sinceStart;
    std::vector<qint64> ticks;
    std::vector<qint64> cpuTicks;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      ticks.push_back(sinceStart.nsecsElapsed());
      cpuTicks.push_back(threadCpuNs());
    });

    std::vector<double> view;
    std::vector<double> bare;
    double longestGap = 0;
    double longestCpuGap = 0;
    for (auto _ : state) {
      ticks.clear();
      cpuTicks.assign(1, threadCpuNs());
      ticker.start();
      sinceStart.start();
      view.push_back(millisecondsOf([&] { form.columnViewPage()->wykres2Click(); }));
      ticks.push_back(sinceStart.nsecsElapsed());
      cpuTicks.push_back(threadCpuNs());
      ticker.stop();
      longestCpuGap = std::max(longestCpuGap, longestStepMs(cpuTicks));
      qint64 previous = 0;
      for (const qint64 at : ticks) {
        longestGap = std::max(longestGap, double(at - previous) / 1e6);
        previous = at;
      }
      QApplication::processEvents();
      bare.push_back(millisecondsOf([&] { benchmark::DoNotOptimize(perQueryRead(db, days)); }));
    }
    state.counters["days"] = days.size();
    state.counters["table_rows"] = table->model()->rowCount();
    state.counters["diary_rows"] = diaryRows;
    state.counters["view_ms"] = medianOf(view);
    state.counters["view_max_ms"] = *std::max_element(view.begin(), view.end());
    state.counters["per_query_ms"] = medianOf(bare);
    state.counters["ratio"] = medianOf(view) / medianOf(bare);
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["longest_gap_cpu_ms"] = longestCpuGap;
    // With VERMILO_BENCH_SHOT naming a PNG file, the column view is saved there as shown.
    if (const QString shot = qEnvironmentVariable("VERMILO_BENCH_SHOT"); !shot.isEmpty())
      form.grab().save(shot);
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("cv"));
}

BENCHMARK_CAPTURE(BM_ColumnView, year, false)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_ColumnView, twenty_years, true)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
