// What a long step shows while it runs: the hourglass, the navigation panel's busy label and
// bar, and the window's repaints. The main window gives it to its pages and to the windows
// opened from them.
#pragma once

namespace vermilo {

class BusyFeedback {
public:
  virtual ~BusyFeedback() = default;

  // The hourglass, and the navigation panel's busy bar moving; see BusyScope.
  virtual void setBusyCursor(bool busy) = 0;
  virtual bool isBusyCursor() const = 0;
  virtual void setBusyBarMoving(bool moving) = 0;
  // The navigation panel's bar as a progress bar: `value` of `maximum`.
  virtual void setBusyBarProgress(int value, int maximum) = 0;
  // The navigation panel's "Ładowanie. Czekaj..." over its buttons; see BusyLabelScope.
  virtual void setBusyLabelShown(bool shown) = 0;
  // Lets repaints and timers run in a long step, holding back the person's keys and clicks.
  virtual void letWindowRepaint() = 0;
};

// The hourglass for as long as the scope lasts, however it is left; with `moveBar` the busy
// bar moves too. A scope inside another leaves the cursor as the outer one wants it.
class BusyScope {
public:
  explicit BusyScope(BusyFeedback& feedback, bool moveBar = false)
      : feedback_(feedback), wasBusy_(feedback.isBusyCursor()), moveBar_(moveBar) {
    feedback_.setBusyCursor(true);
    if (moveBar_)
      feedback_.setBusyBarMoving(true);
  }
  ~BusyScope() {
    if (moveBar_)
      feedback_.setBusyBarMoving(false);
    feedback_.setBusyCursor(wasBusy_);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  BusyFeedback& feedback_;
  bool wasBusy_;
  bool moveBar_;
};

// The navigation panel's "Ładowanie. Czekaj..." for as long as the scope lasts.
class BusyLabelScope {
public:
  explicit BusyLabelScope(BusyFeedback& feedback) : feedback_(feedback) {
    feedback_.setBusyLabelShown(true);
  }
  ~BusyLabelScope() { feedback_.setBusyLabelShown(false); }
  BusyLabelScope(const BusyLabelScope&) = delete;
  BusyLabelScope& operator=(const BusyLabelScope&) = delete;

private:
  BusyFeedback& feedback_;
};

} // namespace vermilo
