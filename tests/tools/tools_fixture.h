// The ground of the tools tests: a program folder with its diary and the services a window is
// given.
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

#include <QDir>

namespace vermilo::test {

// Members are built in declaration order. folder comes first because printing, diary and services
// read its path, and regional precedes diary because diary takes it. Every member services refers
// to is declared before it.
struct ToolsFixture {
  explicit ToolsFixture(bool withDatabase = true)
      : folder(withDatabase),
        printing(QDir(folder.path()).filePath(QStringLiteral("printout.pdf"))),
        clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0))),
        diary(regional, folder.path()), services{prompts,  shell,         printing, clock,
                                                 regional, folder.path(), office,   reportMaker} {}

  ProgramFolder folder;
  ScriptedPrompts prompts;
  ScriptedShell shell;
  PdfPrinting printing;
  FixedClock clock;
  RegionalSettings regional;
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  Diary diary;
  Services services;
};

} // namespace vermilo::test
