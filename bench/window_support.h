// What the window benchmarks share: prompts and a shell that stay silent, and wall-clock timing.
#pragma once

#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace vermilo::bench {

// Answers every prompt as a person who declines everything would, without showing anything.
class QuietPrompts final : public Prompts {
public:
  void message(Icon, const QString&, const QString&) override {}
  bool ask(const QString&, const QString&) override { return false; }
  quint8 messageWindow(const QString&, const QString&, int) override { return 0; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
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

inline double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.at(values.size() / 2);
}

} // namespace vermilo::bench
