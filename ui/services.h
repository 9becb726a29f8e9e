// What every window is given instead of reaching for the desktop, the clock or the locale.
#pragma once

#include <QString>

namespace vermilo {

class Clock;
class Office;
class Printing;
class Prompts;
class RegionalSettings;
class Shell;
class WordReportMaker;

struct Services {
  Prompts& prompts;
  Shell& shell;
  Printing& printing;
  const Clock& clock;
  const RegionalSettings& regional;
  // The folder that holds the program, its library and the diary file.
  QString programFolder;
  // The office suite, made once: its conversions and checks, and the report's Word document.
  Office& office;
  WordReportMaker& reportMaker;
};

} // namespace vermilo
