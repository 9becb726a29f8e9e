/*
 * OfficeReportMaker makes the Word report by running an embedded Python script that drives
 * LibreOffice. problem() only checks that LibreOffice, a python3 and its uno module can be found.
 * makeWordReport writes the script into a temporary folder and passes it the office program, a
 * private profile URL, a fresh pipe name, the page, the target and the credit. It waits up to the
 * timeout and treats a timeout, a crash, a non-zero exit or an empty target as failure. Each
 * failure removes the target, and a script failure is explained by its exit code and the last
 * lines of its error output.
 */
#include "export/report_word.h"

#include "export/report_word_script.h"
#include "platform/office/office_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <csignal>
#include <unistd.h>

namespace vermilo {

namespace {

Conversion failure(const QString& message) { return {false, message}; }

// Ends the process with everything it started (it runs in a group of its own).
void endGroup(QProcess& process) {
  // The negative pid signals the whole process group that setsid made, office included; a pid of 0
  // means nothing is running, so only the wait is left, bounded to 5 s.
  if (const qint64 pid = process.processId(); pid > 0)
    ::kill(-pid_t(pid), SIGKILL);
  process.waitForFinished(5000);
}

QString lastLines(const QByteArray& output) {
  QStringList kept;
  // Keeps the trimmed, non-empty lines of the error output except those mentioning "javaldx".
  for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!line.contains(QLatin1StringView("javaldx")))
      kept << line.trimmed();
  // Only the last three are kept; with two lines the max gives mid(0), so both stay.
  return kept.mid(std::max<qsizetype>(0, kept.size() - 3)).join(QLatin1Char('\n'));
}

} // namespace

// Exit codes 3 to 7 each name one step of the script; any other code, including the -1 passed for
// a crash, gets the general sentence with the code in it.
QString reportWordFailure(int exitCode, const QString& detail) {
  QString polish;
  switch (exitCode) {
  case 3:
    polish = QStringLiteral("Nie udało się uruchomić programu LibreOffice ani połączyć się z nim.");
    break;
  case 4:
    polish = QStringLiteral("LibreOffice nie mógł odczytać strony raportu.");
    break;
  case 5:
    polish = QStringLiteral("LibreOffice nie mógł wczytać obrazu wykresu.");
    break;
  case 6:
    polish = QStringLiteral("LibreOffice nie mógł dodać stopki z numerami stron.");
    break;
  case 7:
    polish = QStringLiteral("LibreOffice nie mógł zapisać dokumentu Word.");
    break;
  default:
    polish =
        QStringLiteral("LibreOffice nie utworzył dokumentu Word (kod wyjścia %1).").arg(exitCode);
  }
  return officeFailureText(polish, detail);
}

OfficeReportMaker::OfficeReportMaker(std::chrono::milliseconds timeout) : timeout_(timeout) {}

QString OfficeReportMaker::python() {
  // Debian's python3-uno serves the system's Python only.
  if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
    return QStringLiteral("/usr/bin/python3");
  return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

QString OfficeReportMaker::problem() {
  if (!OfficeRunner::isAvailable())
    return QStringLiteral("Nie znaleziono programu LibreOffice (pakiet libreoffice-writer).");
  const QString interpreter = python();
  if (interpreter.isEmpty())
    return QStringLiteral("Nie znaleziono programu python3.");
  // If the check hangs it is killed after 15 s, which leaves a crashed exit status and so reads as
  // a missing uno module.
  QProcess check;
  check.start(interpreter, {QStringLiteral("-c"), QStringLiteral("import uno")});
  if (!check.waitForFinished(15000)) {
    check.kill();
    check.waitForFinished(1000);
  }
  if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
    return QStringLiteral("Python nie ma modułu automatyzacji LibreOffice (pakiet python3-uno).");
  return {};
}

Conversion OfficeReportMaker::makeWordReport(const QString& page, const QString& target,
                                             const QString& credit) {
  const QString office = OfficeRunner::program();
  if (office.isEmpty())
    return failure(QStringLiteral("Nie znaleziono programu LibreOffice."));
  const QString interpreter = python();
  if (interpreter.isEmpty())
    return failure(QStringLiteral("Nie znaleziono programu python3."));
  // The temporary folder, with the script and the private profile in it, is removed on every
  // return, failures included.
  QTemporaryDir work;
  if (!work.isValid())
    return failure(work.errorString());
  const QString script = work.filePath(QStringLiteral("report_word.py"));
  QFile scriptFile(script);
  // Comparing the written size with the script's size catches a short write as well as a failed
  // one.
  if (!scriptFile.open(QIODevice::WriteOnly) ||
      scriptFile.write(reportWordScript()) != reportWordScript().size() || !scriptFile.flush())
    return failure(QStringLiteral("Nie można zapisać pliku %1.").arg(script));
  scriptFile.close();

  // The profile is given as a fully encoded file URL so that spaces or other special characters in
  // the temporary path survive.
  const QString profile =
      QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
  // A new UUID per run keeps two runs from ever sharing a pipe.
  const QString pipe =
      QStringLiteral("vermilo_report_") + QUuid::createUuid().toString(QUuid::Id128);
  QProcess process;
  process.setProgram(interpreter);
  // Absolute paths keep the script and the office independent of the working directory.
  process.setArguments({script, office, profile, pipe, QFileInfo(page).absoluteFilePath(),
                        QFileInfo(target).absoluteFilePath(), credit});
  // A group of its own, so that a hung office can be ended with all it started.
  process.setChildProcessModifier([] { setsid(); });
  process.start();
  if (!process.waitForStarted())
    return failure(process.errorString());
  if (!process.waitForFinished(int(timeout_.count()))) {
    endGroup(process);
    QFile::remove(target);
    // The default timeout of 120000 ms is reported as 120 s; the division truncates to whole
    // seconds.
    return failure(QStringLiteral("LibreOffice nie skończył pracy w ciągu %1 s.")
                       .arg(timeout_.count() / 1000));
  }
  const QString message = lastLines(process.readAllStandardError());
  // A target of size 0 (a missing file reads as 0) counts as failure even after a clean exit.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
      QFileInfo(target).size() == 0) {
    QFile::remove(target);
    return failure(reportWordFailure(
        process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, message));
  }
  return {true, {}};
}

} // namespace vermilo
