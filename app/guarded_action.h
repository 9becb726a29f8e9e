// Runs a step that talks to the diary and reports a database failure in the program's one way.
#pragma once

#include "data/database.h"
#include "data/diary_terms.h"
#include "platform/prompts/prompts.h"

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

} // namespace vermilo
