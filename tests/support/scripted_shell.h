// A shell that records what the program asked the desktop to do.
#pragma once

#include "platform/shell/shell.h"

#include <QList>

namespace vermilo::test {

class ScriptedShell final : public Shell {
public:
  enum class Kind { Open, Print, StartProgram, SendMail, Run };

  struct Call {
    Kind kind;
    QString target;   // file, address or program
    QString argument; // the program's argument
    MailMessage mail;
    QStringList arguments; // of a run
  };

  // What every call answers; true unless a test says otherwise.
  void setResult(bool result) { result_ = result; }
  // What the next run answers; without one, a run succeeds with no output.
  void answerRun(RunResult result) { runs_.append(std::move(result)); }

  const QList<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

  bool open(const QString& fileOrUrl) override;
  bool print(const QString& file) override;
  bool startProgram(const QString& program, const QString& argument) override;
  bool sendMail(const MailMessage& mail) override;
  RunResult run(const QString& program, const QStringList& arguments, int timeoutMs) override;

private:
  QList<Call> calls_;
  bool result_ = true;
  QList<RunResult> runs_;
};

} // namespace vermilo::test
