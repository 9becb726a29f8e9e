// Runs a step that talks to the diary and reports a database failure in the program's one way.
#pragma once

#include "data/database.h"
#include "data/diary.h"
#include "data/diary_terms.h"
#include "platform/prompts/prompts.h"
#include "ui/page_host.h"

#include <QApplication>

#include <utility>

namespace vermilo {

// Calls `action`; a DatabaseError is shown as an error box titled "eGlikaro" with the engine's
// message. True when the action ended without one. Busy scopes inside the action have ended
// (and restored the cursor) before the box is shown.
template <typename Action> bool runGuarded(Prompts& prompts, Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const DatabaseError& error) {
    prompts.error(kErrorTitle, error.message());
    return false;
  }
}

// The hourglass for as long as the scope lasts, for a dialog with no page host around it.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Opens the diary's connection when it is closed, under the hourglass; a failure is shown (the
// cursor restored first) and gives false.
inline bool ensureDiaryOpen(Diary& diary, Prompts& prompts, PageHost& host) {
  if (diary.Polacz.isOpen())
    return true;
  return runGuarded(prompts, [&] {
    BusyScope busy(host);
    diary.ensureOpen();
  });
}

} // namespace vermilo
