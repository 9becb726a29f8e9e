/*
 * Runs LibreOffice headless as a one-shot converter and turns its failures into Polish messages
 * with the office's own words appended. convert copies the input into a temporary folder, starts
 * the office there with a throwaway profile and waits up to the runner's timeout. It then moves
 * the single file the office wrote to the target. htmlToWord and rtfToHtml are convert with fixed
 * formats. program() searches PATH afresh on each call. spreadsheetOpenerAvailable asks xdg-mime
 * for the desktop's xlsx handler and falls back to localc on PATH.
 */
#include "platform/office/office_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace vermilo {

namespace {

// Its own lines about a missing Java runtime say nothing about the conversion.
QString officeMessage(QProcess& process) {
  // Error output comes first, then standard output.
  const QString all = QString::fromLocal8Bit(process.readAllStandardError()) +
                      QString::fromLocal8Bit(process.readAllStandardOutput());
  QStringList kept;
  for (const QString& line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString text = line.trimmed();
    // Lines mentioning javaldx and lines starting "convert " are dropped; blank lines were already
    // skipped.
    if (!text.isEmpty() && !text.contains(QLatin1StringView("javaldx")) &&
        !text.startsWith(QLatin1StringView("convert ")))
      kept << text;
  }
  return kept.join(QLatin1Char('\n'));
}

Conversion failure(const QString& message) { return {false, message}; }

// What the office's own words of a failed conversion mean, said in Polish.
QString conversionFailure(const QString& input, const QString& officeWords, int exitCode) {
  QString polish;
  // Phrases match case-insensitively and the first match wins; unrecognised words fall back to the
  // exit code.
  if (officeWords.contains(QLatin1StringView("source file could not be loaded"),
                           Qt::CaseInsensitive))
    polish = QStringLiteral("LibreOffice nie mógł odczytać pliku %1.")
                 .arg(QDir::toNativeSeparators(input));
  else if (officeWords.contains(QLatin1StringView("no export filter"), Qt::CaseInsensitive))
    polish = QStringLiteral("LibreOffice nie potrafi zapisać pliku w tym formacie.");
  else
    polish = QStringLiteral("LibreOffice nie utworzył pliku (kod wyjścia %1).").arg(exitCode);
  return officeFailureText(polish, officeWords);
}

} // namespace

// Example: ("X", "  ") gives "X"; ("X", " err ") gives "X\nSzczegóły: err".
QString officeFailureText(const QString& polish, const QString& detail) {
  const QString words = detail.trimmed();
  if (words.isEmpty())
    return polish;
  return polish + QStringLiteral("\nSzczegóły: ") + words;
}

OfficeRunner::OfficeRunner(std::chrono::milliseconds timeout) : timeout_(timeout) {}

QString OfficeRunner::program() {
  // soffice is preferred over libreoffice when both are on PATH.
  for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
      return found;
  }
  return {};
}

bool OfficeRunner::isAvailable() { return !program().isEmpty(); }

Conversion OfficeRunner::convert(const QString& input, const QString& convertTo,
                                 const QString& target, const QString& inputFilter) {
  const QString office = program();
  if (office.isEmpty())
    return failure(QStringLiteral("Nie znaleziono programu LibreOffice."));
  // The result takes the input's name, so input and result need folders of their own.
  QTemporaryDir work;
  // The temporary folder, with the profile and anything left in it, is deleted on every return
  // below.
  if (!work.isValid())
    return failure(work.errorString());
  const QDir dir(work.path());
  if (!dir.mkdir(QStringLiteral("in")) || !dir.mkdir(QStringLiteral("out")))
    return failure(QStringLiteral("Nie można utworzyć folderu tymczasowego."));
  // The copy keeps the input's file name, which the office gives its result too.
  const QString copy = dir.filePath(QStringLiteral("in/") + QFileInfo(input).fileName());
  if (!QFile::copy(input, copy))
    return failure(QStringLiteral("Nie można odczytać pliku %1.").arg(input));
  const QString outDir = dir.filePath(QStringLiteral("out"));

  // The profile lives inside the temporary folder, passed as a file URL.
  QStringList arguments = {
      QStringLiteral("-env:UserInstallation=") +
          QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
      QStringLiteral("--nologo")};
  if (!inputFilter.isEmpty())
    arguments << QStringLiteral("--infilter=") + inputFilter;
  arguments << QStringLiteral("--convert-to") << convertTo << QStringLiteral("--outdir") << outDir
            << copy;

  QProcess process;
  process.setProgram(office);
  process.setArguments(arguments);
  // A group of its own, so that a hung office can be ended with all it started.
  process.setChildProcessModifier([] { setsid(); });
  process.start();
  if (!process.waitForStarted())
    return failure(process.errorString());
  // With the default two minutes the wait is 120000 ms and the message says 120 s.
  if (!process.waitForFinished(int(timeout_.count()))) {
    if (const qint64 pid = process.processId(); pid > 0)
      ::kill(-pid_t(pid), SIGKILL);
    // Reaps the killed process before returning.
    process.waitForFinished(5000);
    return failure(QStringLiteral("LibreOffice nie skończył pracy w ciągu %1 s.")
                       .arg(timeout_.count() / 1000));
  }
  const QString message = officeMessage(process);
  const QFileInfoList results = QDir(outDir).entryInfoList(QDir::Files);
  // Exactly one non-empty file must appear in out; none, several, an empty one or a crash all
  // count as failure.
  if (process.exitStatus() != QProcess::NormalExit || results.size() != 1 ||
      results.first().size() == 0)
    return failure(conversionFailure(input, message, process.exitCode()));
  // QFile::rename does not replace an existing file, so the old target is removed first.
  QFile::remove(target);
  if (!QFile::rename(results.first().filePath(), target)) {
    QFile::remove(target);
    return failure(QStringLiteral("Nie można zapisać pliku %1.").arg(target));
  }
  return {true, {}};
}

Conversion OfficeRunner::htmlToWord(const QString& htmlPage, const QString& target) {
  // The input filter makes the office read the page as HTML whatever its extension.
  return convert(htmlPage, QStringLiteral("doc:MS Word 97"), target,
                 QStringLiteral("HTML (StarWriter)"));
}

Conversion OfficeRunner::rtfToHtml(const QString& rtfFile, const QString& target) {
  return convert(rtfFile, QStringLiteral("html:HTML (StarWriter)"), target);
}

bool OfficeRunner::spreadsheetAvailable() { return spreadsheetOpenerAvailable(); }

bool spreadsheetOpenerAvailable() {
  QProcess query;
  query.start(
      QStringLiteral("xdg-mime"),
      {QStringLiteral("query"), QStringLiteral("default"),
       QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
  // Waits at most 3 s; a failed or crashed query falls through to the localc check.
  if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
      query.exitCode() == 0) {
    const QString desktopFile = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // The handler's desktop file must exist in an applications folder, so an association with an
    // uninstalled program does not count.
    if (!desktopFile.isEmpty() &&
        !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile).isEmpty())
      return true;
  } else if (query.state() != QProcess::NotRunning) {
    // A query still running after the wait is killed and reaped.
    query.kill();
    query.waitForFinished(1000);
  }
  // Also reached when the handler was empty or its desktop file was missing.
  return !QStandardPaths::findExecutable(QStringLiteral("localc")).isEmpty();
}

} // namespace vermilo
