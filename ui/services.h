// What every window is given instead of reaching for the desktop, the clock or the locale.
#pragma once

#include <QString>

namespace vermilo {

class Clock;
class Printing;
class Prompts;
class RegionalSettings;
class Shell;

struct Services {
  Prompts& prompts;
  Shell& shell;
  Printing& printing;
  const Clock& clock;
  const RegionalSettings& regional;
  // The folder that holds the program, its library and the diary file.
  QString programFolder;
};

} // namespace vermilo
