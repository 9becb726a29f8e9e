// ImportController: runs the slow half of an import (a meter's download, a file's reading and
// planning) on a thread of its own, while the window that started it keeps answering: it hears
// how far the work has come and can stop it.
#pragma once

#include "data/progress.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

class QThread;

namespace vermilo {

// What the work is given: where to say how far it has come, and whether to stop.
struct ImportTask {
  std::function<void(qsizetype done, qsizetype total)> progress;
  std::function<bool()> stopRequested;
  // Both as one callback, for work that takes a Progress.
  Progress asProgress() const {
    return [this](int done, int total) {
      progress(done, total);
      return !stopRequested();
    };
  }
};

class ImportController : public QObject {
  Q_OBJECT
public:
  explicit ImportController(QObject* parent = nullptr);
  // Waits for work still running (after asking it to stop).
  ~ImportController() override;

  // Starts `work` on a thread of its own; `finished` is emitted on this object's thread when it
  // returns. One piece of work at a time.
  void start(std::function<void(const ImportTask&)> work);
  // Asks the work to stop; it stops at its next record.
  void stop() { stop_ = true; }
  bool isRunning() const { return thread_ != nullptr; }
  bool stopRequested() const { return stop_; }

signals:
  // How far the work has come, at most every few tens of milliseconds.
  void progressed(qsizetype done, qsizetype total);
  void finished();

private:
  void report();

  QThread* thread_ = nullptr;
  QTimer ticker_;
  std::atomic<bool> stop_{false};
  std::atomic<qsizetype> done_{0};
  std::atomic<qsizetype> total_{0};
  qsizetype shownDone_ = -1;
  qsizetype shownTotal_ = -1;
};

} // namespace vermilo
