// What the window benchmarks share: prompts and a shell that stay silent, and wall-clock timing.
#pragma once

#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace vermilo::bench {

// Answers every prompt as a person who declines everything would, without showing anything.
class QuietPrompts final : public Prompts {
public:
  void message(Icon, const QString&, const QString&) override {}
  bool ask(const QString&, const QString&) override { return false; }
  quint8 messageWindow(const QString&, const QString&, int) override { return 0; }
  QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  int printerCount() override { return 0; }
  int runDialog(QDialog&) override { return 0; }
  bool isPromptOpen() const override { return false; }
};

class QuietShell final : public Shell {
public:
  bool open(const QString&) override { return true; }
  bool print(const QString&) override { return true; }
  bool startProgram(const QString&, const QString&) override { return true; }
  bool sendMail(const MailMessage&) override { return true; }
  RunResult run(const QString&, const QStringList&, int) override { return {}; }
};

inline double millisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The processor time this thread has used: on a machine shared with other work, the gaps in
// event handling measured in it show what the program did, not how long it waited for a core.
inline qint64 threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest step between two times noted, in milliseconds.
inline double longestStepMs(const std::vector<qint64>& times) {
  qint64 longest = 0;
  for (std::size_t i = 1; i < times.size(); ++i)
    longest = std::max(longest, times[i] - times[i - 1]);
  return double(longest) / 1e6;
}

// Notes each time the window handles its pending events: an event posted again whenever it is
// delivered arrives once per pass of the event loop. Timers are not used, since a search holds
// them back while it reads.
class EventPasses : public QObject {
public:
  void start() {
    passes_.assign(1, 0);
    cpu_.assign(1, threadCpuNs());
    clock_.start();
    running_ = true;
    QCoreApplication::postEvent(this, new QEvent(kPass));
  }
  // The longest time without a pass, from the start to now, on the clock and in processor time.
  std::pair<double, double> stopLongestGapMs() {
    running_ = false;
    note();
    return {longestStepMs(passes_), longestStepMs(cpu_)};
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() != kPass)
      return QObject::event(event);
    if (running_) {
      note();
      QCoreApplication::postEvent(this, new QEvent(kPass));
    }
    return true;
  }

private:
  void note() {
    passes_.push_back(clock_.nsecsElapsed());
    cpu_.push_back(threadCpuNs());
  }

  static constexpr QEvent::Type kPass = QEvent::Type(QEvent::User + 14);
  QElapsedTimer clock_;
  std::vector<qint64> passes_;
  std::vector<qint64> cpu_;
  bool running_ = false;
};

inline double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.at(values.size() / 2);
}

} // namespace vermilo::bench
