// Progress and stop of long work: one callback type, and a throttle that keeps repainting cheap.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace vermilo {

// Told how far long work has come; returns false to stop it. Work calls it with done = 0 …
// total before each step and once more with done == total at the end.
using Progress = std::function<bool(int done, int total)>;

using ProgressTicks = std::function<std::chrono::steady_clock::time_point()>;

// Passes calls on to `progress` at most once per `every` of wall time, plus the first call and
// the last (done == total), so that work of tens of thousands of steps is not slowed down by
// repainting a window after each one. In between it repeats the last answer; once `progress`
// has said stop, it says stop without asking again.
inline Progress throttled(Progress progress,
                          std::chrono::milliseconds every = std::chrono::milliseconds(30),
                          ProgressTicks now = &std::chrono::steady_clock::now) {
  if (!progress)
    return {};
  struct State {
    std::chrono::steady_clock::time_point last;
    bool asked = false;
    bool go = true;
  };
  auto state = std::make_shared<State>();
  return [progress = std::move(progress), every, now = std::move(now), state](int done, int total) {
    if (!state->go)
      return false;
    const auto tick = now();
    if (state->asked && done < total && tick - state->last < every)
      return true;
    state->asked = true;
    state->last = tick;
    state->go = progress(done, total);
    return state->go;
  };
}

} // namespace vermilo
