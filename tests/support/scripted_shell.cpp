/*
 * Logs each desktop request as a Call and answers it with the one result set by setResult; runs
 * instead take the next queued RunResult in order.
 */
#include "tests/support/scripted_shell.h"

namespace vermilo::test {

bool ScriptedShell::open(const QString& fileOrUrl) {
  calls_.append({Kind::Open, fileOrUrl, {}, {}, {}});
  return result_;
}

bool ScriptedShell::print(const QString& file) {
  calls_.append({Kind::Print, file, {}, {}, {}});
  return result_;
}

bool ScriptedShell::startProgram(const QString& program, const QString& argument) {
  calls_.append({Kind::StartProgram, program, argument, {}, {}});
  return result_;
}

bool ScriptedShell::sendMail(const MailMessage& mail) {
  calls_.append({Kind::SendMail, mail.to, {}, mail, {}});
  return result_;
}

RunResult ScriptedShell::run(const QString& program, const QStringList& arguments,
                             int /*timeoutMs*/) {
  calls_.append({Kind::Run, program, QString(), MailMessage(), arguments});
  if (!runs_.isEmpty())
    return runs_.takeFirst();
  // Without a queued result, a run counts as started and finished with exit code 0, and the
  // timeout is ignored.
  RunResult done;
  done.started = true;
  done.finished = true;
  done.exitCode = 0;
  return done;
}

} // namespace vermilo::test
