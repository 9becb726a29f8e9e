// The ground of the window tests: a temporary program folder and the services a window is
// given (scripted prompts and shell, printouts into a PDF file of the folder, a fixed clock,
// regional settings and the office), with or without a diary on the folder.
#pragma once

#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "export/report_word.h"
#include "platform/office/office_runner.h"
#include "platform/printing/printing.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "ui/services.h"

#include <QDateTime>

namespace vermilo::test {

// The services alone, for the main window's fixture, which makes its diary when it builds the
// window.
struct WindowServices {
  // Copies the initial diary into the folder unless withDatabase is false.
  explicit WindowServices(const QDateTime& now, bool withDatabase = true);
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

  ProgramFolder folder;
  ScriptedPrompts prompts;
  ScriptedShell shell;
  // Printouts go into printout.pdf of the folder.
  PdfPrinting printing;
  FixedClock clock;
  RegionalSettings regional;
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  Services services;
};

// A window on its own: the services and a diary on the folder, not yet opened.
struct WindowFixture : WindowServices {
  explicit WindowFixture(const QDateTime& now, bool withDatabase = true);

  Diary diary;
};

} // namespace vermilo::test
