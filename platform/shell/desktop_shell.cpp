#include "platform/shell/desktop_shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vermilo {

namespace {

// Nothing here goes through a shell: every value is one argument of its own, so a file name
// or an address can never become part of a command.
bool startDetached(const QString& program, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
    return false;
  return QProcess::startDetached(program, arguments);
}

} // namespace

bool DesktopShell::open(const QString& fileOrUrl) {
  return startDetached(QStringLiteral("xdg-open"), {fileOrUrl});
}

bool DesktopShell::print(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  // The spooler prints PDF, PostScript and plain text itself; documents go through LibreOffice.
  if (suffix == QLatin1String("pdf") || suffix == QLatin1String("ps") ||
      suffix == QLatin1String("txt"))
    return startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
  return startDetached(QStringLiteral("soffice"), {QStringLiteral("--headless"),
                                                   QStringLiteral("-p"), file});
}

bool DesktopShell::startProgram(const QString& program, const QString& argument) {
  return startDetached(program, {argument});
}

QStringList DesktopShell::mailArguments(const MailMessage& mail) {
  QStringList arguments{QStringLiteral("--utf8")};
  if (!mail.subject.isEmpty())
    arguments << QStringLiteral("--subject") << mail.subject;
  if (!mail.body.isEmpty())
    arguments << QStringLiteral("--body") << mail.body;
  for (const QString& attachment : mail.attachments)
    arguments << QStringLiteral("--attach") << attachment;
  // The address is the one value without an option before it: one that xdg-email would take
  // for an option ("-...") or for a ready mailto: link with fields of its own goes as a
  // mailto: link we encode, so that it can only ever be the recipient.
  if (mail.to.startsWith(QLatin1Char('-')) || mail.to.contains(QLatin1Char(':')) ||
      mail.to.contains(QLatin1Char('?')))
    arguments << QStringLiteral("mailto:") +
                     QString::fromLatin1(QUrl::toPercentEncoding(mail.to, "@"));
  else if (!mail.to.isEmpty())
    arguments << mail.to;
  return arguments;
}

bool DesktopShell::sendMail(const MailMessage& mail) {
  QProcess process;
  process.start(QStringLiteral("xdg-email"), mailArguments(mail));
  if (!process.waitForStarted(5000))
    return false;
  // xdg-email returns once the mail client has the message.
  if (!process.waitForFinished(60000))
    return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

RunResult DesktopShell::run(const QString& program, const QStringList& arguments,
                            int timeoutMs) {
  RunResult result;
  QProcess process;
  process.start(program, arguments);
  result.started = process.waitForStarted(5000);
  if (!result.started)
    return result;
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromUtf8(process.readAllStandardOutput());
  result.errorOutput = QString::fromUtf8(process.readAllStandardError());
  return result;
}

} // namespace vermilo
