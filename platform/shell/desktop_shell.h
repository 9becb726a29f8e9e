// The real shell: xdg-utils and the print spooler, always started with an argument list.
#pragma once

#include "platform/shell/shell.h"

namespace vermilo {

class DesktopShell final : public Shell {
public:
  bool open(const QString& fileOrUrl) override;
  bool print(const QString& file) override;
  bool startProgram(const QString& program, const QString& argument) override;
  bool sendMail(const MailMessage& mail) override;
  RunResult run(const QString& program, const QStringList& arguments, int timeoutMs) override;

  // The argument list handed to xdg-email; public so that it can be checked.
  static QStringList mailArguments(const MailMessage& mail);
};

} // namespace vermilo
