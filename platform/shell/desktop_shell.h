// The real shell: xdg-utils and the print spooler, always started with an argument list.
#pragma once

#include "platform/shell/shell.h"

namespace vermilo {

class DesktopShell final : public Shell {
public:
  // `mailCheckMs`: how long a started xdg-email is given to fail before the hand-over counts as
  // taken. Its failures (no mail program set, no client found) show within moments, while a
  // client it runs in the foreground keeps it going until the person closes the message.
  explicit DesktopShell(int mailCheckMs = 1500) : mailCheckMs_(mailCheckMs) {}

  bool open(const QString& fileOrUrl) override;
  bool print(const QString& file) override;
  bool startProgram(const QString& program, const QString& argument) override;
  bool sendMail(const MailMessage& mail) override;
  RunResult run(const QString& program, const QStringList& arguments, int timeoutMs) override;

  // The argument list handed to xdg-email; public so that it can be checked.
  static QStringList mailArguments(const MailMessage& mail);

private:
  int mailCheckMs_;
};

} // namespace vermilo
