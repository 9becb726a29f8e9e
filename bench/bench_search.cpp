// The results search of the main window against a bare fetch of the same rows plus one average
// query per day, on the generated diary, run alternately in the same process.
#include "app/main_window.h"
#include "bench/diary_generator.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "platform/printing/printing.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "platform/widgets/date_picker.h"
#include "results/results_search.h"
#include "results/search_page.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>

#include "bench/window_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// The rows between two date texts with every field read, and one AVG query per date.
int bareFetch(QSqlDatabase& db, const QString& from, const QString& to) {
  QSqlQuery rows(db);
  rows.setForwardOnly(true);
  rows.prepare(
      QStringLiteral("SELECT * FROM Dane WHERE Data BETWEEN ? AND ? ORDER BY Data,Godz,Pora"));
  rows.addBindValue(from);
  rows.addBindValue(to);
  rows.exec();
  std::vector<QString> dates;
  int count = 0;
  while (rows.next()) {
    for (int i = 0; i < 8; ++i)
      benchmark::DoNotOptimize(rows.value(i));
    const QString date = rows.value(1).toString();
    if (dates.empty() || dates.back() != date)
      dates.push_back(date);
    ++count;
  }
  QSqlQuery average(db);
  average.prepare(QStringLiteral("SELECT AVG(Wynik) FROM Dane WHERE Data=?"));
  for (const QString& date : dates) {
    average.addBindValue(date);
    average.exec();
    average.next();
    benchmark::DoNotOptimize(average.value(0).toDouble());
  }
  return count;
}

void BM_Search(benchmark::State& state, int mode) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vermilo_db.mdb"));
  const int diaryRows = bench::generateDiary(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("UPDATE Ustawienia SET Grupuj_dane=1, Pokazuj_kolory=1"));

    QuietPrompts prompts;
    QuietShell shell;
    const FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    const RegionalSettings regional;
    PdfPrinting printing(dir.filePath(QStringLiteral("printout.pdf")));
    Diary diary(regional, dir.path());
    TForm1 form(Services{prompts, shell, printing, clock, regional, dir.path()}, diary);
    form.show();
    diary.Polacz.open();
    form.Odczyt_danych();
    auto* modes = form.findChild<QComboBox*>(QStringLiteral("cmb_wyniki"));
    modes->setCurrentIndex(mode);
    QString from = QStringLiteral("2025-01-01");
    QString to = QStringLiteral("2025-12-31");
    if (mode == ModeYear) {
      form.findChild<QComboBox*>(QStringLiteral("cmb_rok"))->setCurrentText(QStringLiteral("2025"));
    } else {
      from = QStringLiteral("2000-01-01");
      to = QStringLiteral("2026-12-31");
      form.findChild<DatePicker*>(QStringLiteral("Data1"))->setDate(QDate(2000, 1, 1));
      form.findChild<DatePicker*>(QStringLiteral("Data2"))->setDate(QDate(2026, 12, 31));
    }
    auto* list = form.findChild<QTreeView*>(QStringLiteral("Lista"));

    std::vector<double> search;
    std::vector<double> bare;
    int rows = 0;
    for (auto _ : state) {
      search.push_back(millisecondsOf([&] { form.searchPage()->pokaz_wynikiClick(); }));
      // Painting the new list and chart belongs to the event loop, not to the search.
      QApplication::processEvents();
      bare.push_back(millisecondsOf([&] { rows = bareFetch(db, from, to); }));
    }
    state.counters["rows"] = rows;
    state.counters["groups"] = list->model()->rowCount();
    state.counters["diary_rows"] = diaryRows;
    state.counters["search_ms"] = medianOf(search);
    state.counters["bare_ms"] = medianOf(bare);
    state.counters["ratio"] = medianOf(search) / medianOf(bare);
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}

BENCHMARK_CAPTURE(BM_Search, year, int(ModeYear))->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_Search, twenty_years, int(ModeDateRange))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
