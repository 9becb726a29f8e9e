// A failed Word conversion told in Polish: the office's English words come under a Polish
// sentence, never in its place. A stand-in office on PATH says what the real one says.
#include "export/report_word.h"
#include "platform/office/office_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vermilo;

namespace {

// Puts an executable "soffice" that prints `words` to its error output and ends with
// `exitCode` first on PATH, for as long as it lives.
class StandInOffice {
public:
  // path_ takes PATH before anything changes, so the destructor can put it back. dir_ is declared
  // first, so it is built first and its folder exists before the script is written. If the script
  // cannot be opened, the constructor returns with PATH unchanged. The installed soffice, if any,
  // is then found, and the check that OfficeRunner::program() equals program() fails.
  StandInOffice(const QString& words, int exitCode) : path_(qgetenv("PATH")) {
    QFile script(dir_.filePath(QStringLiteral("soffice")));
    if (!script.open(QIODevice::WriteOnly))
      return;
    script.write("#!/bin/sh\n");
    // With no words the script prints nothing, which is the "nothing said" row. Otherwise printf
    // '%s\n' prints the words as one line on error output. They sit inside single quotes, so the
    // shell expands nothing; that holds for every row here because none contains a quote.
    if (!words.isEmpty())
      script.write("printf '%s\\n' '" + words.toUtf8() + "' >&2\n");
    script.write("exit " + QByteArray::number(exitCode) + "\n");
    script.close();
    // Without ExeOwner the file could not be run, and a PATH lookup would pass over it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Putting the folder first, joined with the Unix ':' separator, makes this script win over any
    // installed soffice further down PATH.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + path_);
  }
  // This runs on every way out of the test, including an early return from a failed QVERIFY. PATH
  // is restored here, and dir_, destroyed after this body, then removes the script.
  ~StandInOffice() { qputenv("PATH", path_); }
  // Copying is deleted so that each object restores PATH exactly once.
  StandInOffice(const StandInOffice&) = delete;
  StandInOffice& operator=(const StandInOffice&) = delete;
  // This is the path the test expects OfficeRunner::program() to resolve to, which proves the
  // script is what gets run.
  QString program() const { return dir_.filePath(QStringLiteral("soffice")); }

private:
  QTemporaryDir dir_;
  QByteArray path_;
};

// The first line is the Polish sentence; the office's words, when it said any, follow it.
void checkMessage(const QString& message, const QString& polish, const QString& words) {
  const QStringList lines = message.split(QLatin1Char('\n'));
  // The sentence is matched as a prefix, so text following it on the first line, such as a file
  // name, is allowed.
  QVERIFY2(lines.first().startsWith(polish), qPrintable(message));
  if (words.isEmpty()) {
    // When the office said nothing, the message must be exactly the Polish sentence with no
    // details line.
    QCOMPARE(lines.size(), 1);
  } else {
    QVERIFY2(lines.size() >= 2, qPrintable(message));
    // The details line after the sentence must start with the "Szczegóły: " label.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Szczegóły: ")), qPrintable(message));
    // The office's words may appear anywhere in the message, not only on the second line.
    QVERIFY2(message.contains(words), qPrintable(message));
  }
}

// The path is returned even when opening fails. A write failure then shows up later as a failed
// conversion, not here.
QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
  return path;
}

} // namespace

class TestOfficeMessages : public QObject {
  Q_OBJECT

private slots:
  void listConversion_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("polish");
    // Exit code 0 together with error words still counts as a failure, because no output file
    // appears.
    QTest::newRow("page not read") << "Error: source file could not be loaded" << 0
                                   << QStringLiteral("LibreOffice nie mógł odczytać pliku ");
    QTest::newRow("no filter") << "Error: no export filter for /tmp/x/report.doc found, aborting."
                               << 0
                               << QStringLiteral(
                                      "LibreOffice nie potrafi zapisać pliku w tym formacie.");
    // Words the runner does not recognise fall back to the generic sentence, which names the exit
    // code, 134 here.
    QTest::newRow("other words, exit code named")
        << "Fatal exception: Signal 6" << 134
        << QStringLiteral("LibreOffice nie utworzył pliku (kod wyjścia 134).");
    // A null QString makes the script print nothing; the message is then the single exit-code
    // sentence for exit code 1.
    QTest::newRow("nothing said") << QString() << 1
                                  << QStringLiteral(
                                         "LibreOffice nie utworzył pliku (kod wyjścia 1).");
  }
  void listConversion() {
    QFETCH(QString, words);
    QFETCH(int, exitCode);
    QFETCH(QString, polish);
    // office must outlive the conversion call, because its destructor removes the script and
    // restores PATH.
    StandInOffice office(words, exitCode);
    QCOMPARE(OfficeRunner::program(), office.program());
    QTemporaryDir dir;
    // The input is named report.doc but holds HTML, which is what htmlToWord is given.
    const QString page = writeFile(dir.filePath(QStringLiteral("report.doc")), "<html></html>");
    const QString target = dir.filePath(QStringLiteral("export_report.doc"));
    const Conversion conversion = OfficeRunner().htmlToWord(page, target);
    QVERIFY(!conversion.ok);
    checkMessage(conversion.message, polish, words);
    // A failed conversion must leave no target file behind.
    QVERIFY(!QFile::exists(target));
  }

  // The report's script names the step that failed; the person reads it in Polish.
  void reportDocument_data() {
    QTest::addColumn<bool>("realOffice");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("polish");
    QTest::addColumn<QString>("words");
    // The script exits 1 at once and prints nothing. The row expects the start-or-connect sentence
    // followed by the runner's own English words.
    QTest::newRow("office ends at once")
        << false << "Export1.doc"
        << QStringLiteral("Nie udało się uruchomić programu LibreOffice ani połączyć się z nim.")
        << "LibreOffice ended before it could be reached";
    // This row uses the real office with a page inside the missing folder "brak". The read
    // sentence is expected with no office words checked.
    QTest::newRow("page missing") << true << "brak/Export1.doc"
                                  << QStringLiteral("LibreOffice nie mógł odczytać strony raportu.")
                                  << "";
  }
  void reportDocument() {
    QFETCH(bool, realOffice);
    QFETCH(QString, page);
    QFETCH(QString, polish);
    QFETCH(QString, words);
    // The optional means the script is built only for the non-real row, and it then lives until
    // the end of the function.
    std::optional<StandInOffice> standIn;
    if (!realOffice)
      standIn.emplace(QString(), 1);
    OfficeReportMaker maker;
    // When the maker reports a problem, such as no office found, the row is skipped rather than
    // failed.
    if (const QString problem = maker.problem(); !problem.isEmpty())
      QSKIP(qPrintable(problem));
    QTemporaryDir dir;
    // The page is always written at the top of dir, so the "brak/Export1.doc" row points at a file
    // that does not exist.
    writeFile(dir.filePath(QStringLiteral("Export1.doc")), "<html><body>Raport</body></html>");
    const QString target = dir.filePath(QStringLiteral("GK_Export.doc"));
    const Conversion made = maker.makeWordReport(dir.filePath(page), target, QStringLiteral("x"));
    QVERIFY(!made.ok);
    const QStringList lines = made.message.split(QLatin1Char('\n'));
    // This is an exact comparison of the first line, stricter than checkMessage's prefix match.
    QCOMPARE(lines.first(), polish);
    // For the row with no words, nothing beyond the first line is checked.
    if (!words.isEmpty())
      checkMessage(made.message, polish, words);
    QVERIFY(!QFile::exists(target));
  }
};

QTEST_GUILESS_MAIN(TestOfficeMessages)
#include "tst_office_messages.moc"
