#include "platform/shell/desktop_shell.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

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
  return startDetached(QStringLiteral("soffice"),
                       {QStringLiteral("--headless"), QStringLiteral("-p"), file});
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
  // xdg-email returns at once when the mail client is already running, but runs one that is
  // not in the foreground until the person closes the message. So it is never waited for to
  // the end, and never ended: the client may be its child. What it is given is a short look
  // for a failure at once; a hand-over still going after that has started.
  auto process = std::make_unique<QProcess>();
  process->setProgram(QStringLiteral("xdg-email"));
  process->setArguments(mailArguments(mail));
  // No pipes back to us: a client left running must not lose its output when we close first.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  // Only the start itself: it fails or succeeds as soon as the program is looked up and run.
  if (!process->waitForStarted(5000))
    return false;
  if (process->state() == QProcess::Running) {
    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(mailCheckMs_, &loop, &QEventLoop::quit);
    // Windows keep repainting; clicks and keys wait, so no handler runs again meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (process->state() != QProcess::NotRunning) {
    // Left to end in its own time: it is reaped then, and the object goes with it. A process
    // still running when we quit is neither ended nor waited for.
    QProcess* running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return true;
  }
  return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

RunResult DesktopShell::run(const QString& program, const QStringList& arguments, int timeoutMs) {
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
