// The report wizard's web page against the search that fills the list, on the generated diary:
// every section of a year's results and of twenty years' results, each run alternately with the
// search of the same period in the same process; and one Word document of a year's report.
#include "bench/searched_diary.h"
#include "data/work_folder.h"
#include "export/report_wizard.h"
#include "export/report_word.h"
#include "platform/chart/chart.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/toggle_switch.h"
#include "results/column_view_page.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using namespace vermilo;
using namespace vermilo::bench;

// What the column view's "Kreator eksportu" hands the wizard.
ReportWizardSource sourceOf(const SearchedDiary& searched) {
  TForm1& form = *searched.form;
  ReportWizardSource source;
  const ResultsSnapshot& results = searched.results->snapshot();
  source.content.description = results.description;
  for (const ResultRow& row : results.rows)
    source.content.results.append(row.result);
  const ColumnViewSnapshot& columns = searched.results->columnView();
  source.content.zapis = columns.zapis;
  source.content.columnTable = columns.table;
  source.content.liczba_za_malo = searched.diary->Ust.liczba_za_malo;
  source.content.liczba_za_duzo = searched.diary->Ust.liczba_za_duzo;
  source.content.Liczba_norma1 = searched.diary->Ust.Liczba_norma1;
  source.content.Liczba_norma2 = searched.diary->Ust.Liczba_norma2;
  source.content.globalAverage = searched.results->globalAverageText();
  source.resultsChart = form.resultsPage()->resultsChart();
  source.content.doctorStatistics = periodStatistics(results, searched.diary->Ust);
  source.profile = dailyProfile(results);
  source.content.dailyProfile = !source.profile.empty();
  return source;
}

// The wizard's "Generuj", looked up once so that the lookup stays out of the times.
QPushButton* generateButton(const TF_kreator_exp& wizard) {
  return wizard.findChild<QPushButton*>(QStringLiteral("Generuj"));
}

void BM_ReportPage(benchmark::State& state, int mode) {
  SearchedDiary diary(mode);
  diary.form->columnViewPage()->wykres2Click();
  QApplication::processEvents();
  OfficeReportMaker office;
  const ReportWizardSource source = sourceOf(diary);
  TF_kreator_exp wizard(diary.services, source, &office);
  wizard.setWordProblem(QStringLiteral("only the page is measured here"));
  QPushButton* generate = generateButton(wizard);
  const QString page = WorkFolder(diary.dir.path()).file(kReportPageFile);

  std::vector<double> search;
  std::vector<double> report;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.search(); }));
    report.push_back(millisecondsOf([&] { generate->click(); }));
    if (!QFileInfo::exists(page)) {
      state.SkipWithError("no report page was written");
      return;
    }
  }
  state.counters["rows"] = double(source.content.results.size());
  state.counters["days"] = double(source.content.columnTable.rows.size());
  state.counters["page_kb"] = double(QFileInfo(page).size()) / 1024.0;
  state.counters["search_ms"] = medianOf(search);
  state.counters["report_ms"] = medianOf(report);
  state.counters["ratio"] = medianOf(report) / medianOf(search);
}

BENCHMARK_CAPTURE(BM_ReportPage, year, int(ModeYear))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ReportPage, twenty_years, int(ModeDateRange))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A year's report made into a Word document by the office, start to end.
void BM_ReportWordDocument(benchmark::State& state) {
  OfficeReportMaker office;
  if (const QString problem = office.problem(); !problem.isEmpty()) {
    state.SkipWithError(problem.toStdString().c_str());
    return;
  }
  SearchedDiary diary(ModeYear);
  diary.form->columnViewPage()->wykres2Click();
  QApplication::processEvents();
  TF_kreator_exp wizard(diary.services, sourceOf(diary), &office);
  wizard.setWordProblem({});
  QPushButton* generate = generateButton(wizard);
  const QString document = WorkFolder(diary.dir.path()).file(kReportDocumentFile);
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(millisecondsOf([&] { generate->click(); }));
    if (!QFileInfo::exists(document)) {
      state.SkipWithError("no Word document was written");
      return;
    }
  }
  state.counters["convert_ms"] = medianOf(times);
}

BENCHMARK(BM_ReportWordDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The last 90 days as a PDF with every section and the doctor's figures, against their search.
// VERMILO_REPORT_COPY=<file> keeps a copy of the document for a look.
void BM_ReportPdf(benchmark::State& state) {
  SearchedDiary diary(ModeDateRange);
  diary.form->findChild<DatePicker*>(QStringLiteral("Data1"))->setDate(QDate(2026, 9, 16));
  diary.form->findChild<DatePicker*>(QStringLiteral("Data2"))->setDate(QDate(2026, 12, 14));
  diary.search();
  diary.form->columnViewPage()->wykres2Click();
  QApplication::processEvents();
  TF_kreator_exp wizard(diary.services, sourceOf(diary), nullptr);
  wizard.setWordProblem(QStringLiteral("the PDF is measured here"));
  wizard.findChild<QComboBox*>(QStringLiteral("cmb"))->setCurrentIndex(2);
  wizard.findChild<ToggleSwitch*>(QStringLiteral("ch_lekarz"))->setChecked(true);
  QPushButton* generate = generateButton(wizard);
  const QString pdf = WorkFolder(diary.dir.path()).file(kReportPdfFile);
  std::vector<double> search;
  std::vector<double> report;
  for (auto _ : state) {
    search.push_back(millisecondsOf([&] { diary.search(); }));
    report.push_back(millisecondsOf([&] { generate->click(); }));
    if (!QFileInfo::exists(pdf)) {
      state.SkipWithError("no PDF was written");
      return;
    }
  }
  if (const QString copy = qEnvironmentVariable("VERMILO_REPORT_COPY"); !copy.isEmpty()) {
    QFile::remove(copy);
    QFile::copy(pdf, copy);
  }
  state.counters["rows"] = double(diary.results->snapshot().rows.size());
  state.counters["search_ms"] = medianOf(search);
  state.counters["pdf_ms"] = medianOf(report);
  state.counters["pdf_kb"] = double(QFileInfo(pdf).size()) / 1024.0;
}

BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
