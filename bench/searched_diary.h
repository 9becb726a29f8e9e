// A main window on a fresh generated diary (20 years), with the search of one mode run: what
// the benchmarks of the export and the analysis windows start from.
#pragma once

#include "app/main_window.h"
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
#include "platform/widgets/date_picker.h"
#include "results/results_page.h"
#include "results/search_page.h"
#include "ui/services.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <memory>

namespace vermilo::bench {

struct SearchedDiary {
  QTemporaryDir dir;
  QuietPrompts prompts;
  QuietShell shell;
  FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(18, 0))};
  RegionalSettings regional;
  PdfPrinting printing{dir.filePath(QStringLiteral("printout.pdf"))};
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  Services services{prompts, shell, printing, clock, regional, dir.path(), office, reportMaker};
  std::unique_ptr<Diary> diary;
  std::unique_ptr<CurrentResults> results;
  std::unique_ptr<TForm1> form;
  int diaryRows = 0;

  // ModeYear searches 2025; any other mode is given the whole span of the diary.
  explicit SearchedDiary(int mode) {
    diaryRows = generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
    diary = std::make_unique<Diary>(regional, dir.path());
    results = std::make_unique<CurrentResults>(*diary, regional);
    form = std::make_unique<TForm1>(services, *diary, *results);
    form->show();
    diary->Polacz.open();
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
    form->searchPage()->pokaz_wynikiClick();
    QApplication::processEvents();
  }
};

} // namespace vermilo::bench
