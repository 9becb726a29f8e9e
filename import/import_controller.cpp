/*
 * Runs one piece of work at a time on a QThread and relays its progress. The worker writes its
 * counts into atomics, and a 40 ms timer on the owner's thread reports them only when they change.
 * The thread's finished signal, delivered on the owner's thread, stops the timer and sends the
 * last counts. It then clears the thread, which allows the next start.
 */
#include "import/import_controller.h"

#include <QThread>

namespace vermilo {

namespace {
// Often enough for a bar that moves smoothly, seldom enough to cost nothing.
constexpr int kReportMs = 40;
} // namespace

ImportController::ImportController(QObject* parent) : QObject(parent) {
  ticker_.setInterval(kReportMs);
  connect(&ticker_, &QTimer::timeout, this, &ImportController::report);
}

// Setting stop_ is only a request; wait blocks until the work notices it and returns.
ImportController::~ImportController() {
  if (thread_) {
    stop_ = true;
    thread_->wait();
    delete thread_;
  }
}

void ImportController::start(std::function<void(const ImportTask&)> work) {
  if (thread_)
    return;
  stop_ = false;
  done_ = 0;
  total_ = 0;
  // -1 never equals a count, so the first report after each start always emits, even for 0 of 0.
  shownDone_ = shownTotal_ = -1;
  thread_ = QThread::create([this, work = std::move(work)] {
    ImportTask task;
    task.progress = [this](qsizetype done, qsizetype total) {
      done_ = done;
      total_ = total;
    };
    task.stopRequested = [this] { return stop_.load(); };
    work(task);
  });
  connect(thread_, &QThread::finished, this, [this] {
    ticker_.stop();
    report();
    thread_->deleteLater();
    thread_ = nullptr;
    emit finished();
  });
  ticker_.start();
  thread_->start();
}

void ImportController::report() {
  const qsizetype done = done_, total = total_;
  if (done == shownDone_ && total == shownTotal_)
    return;
  shownDone_ = done;
  shownTotal_ = total;
  emit progressed(done, total);
}

} // namespace vermilo
