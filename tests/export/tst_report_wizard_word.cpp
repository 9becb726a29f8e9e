// The report's Word document made by the real office: a Word 97 file whose footer counts its
// pages, and which still shows both charts when it travels alone to another folder.
#include "data/regional_settings.h"
#include "export/report_document.h"
#include "export/report_word.h"
#include "tests/export/report_wizard_fixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vermilo;

namespace {

// Runs a program to its end and gives its standard output.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(180000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString savePicture(const QString& path, const QColor& color, const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return image.save(path, "BMP") ? QString() : QStringLiteral("Nie można zapisać %1").arg(path);
}

} // namespace

class TestReportWord : public QObject {
  Q_OBJECT

private slots:
  void documentTravelsWithItsPictures();
};

void TestReportWord::documentTravelsWithItsPictures() {
  OfficeReportMaker maker;
  if (const QString problem = maker.problem(); !problem.isEmpty())
    QSKIP(qPrintable(problem));
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
    QSKIP("poppler-utils are missing");

  QTemporaryDir work;
  const ReportHooks hooks{
      {},
      [](const QString& path) { return savePicture(path, Qt::red, QSize(400, 250)); },
      {},
      [](const QString& path) { return savePicture(path, Qt::blue, QSize(649, 351)); }};
  // A day-first date, the widest the day table holds.
  ReportContent content = test::reportContent(1);
  content.columnTable.rows[0][0] = QStringLiteral("23.11.2026");
  const ReportRun result = generateReport(content, ReportSections{}, ReportOutput::Word,
                                          work.path(), RegionalSettings(), hooks, &maker);
  QVERIFY2(result.ok, qPrintable(result.error));
  const QDir folder(work.path());
  QCOMPARE(result.file, folder.filePath(kReportDocumentFile));
  QVERIFY(!QFile::exists(folder.filePath(kReportWordPageFile)));

  // A Word 97 document is an OLE compound file with a WordDocument stream.
  QFile document(result.file);
  QVERIFY(document.open(QIODevice::ReadOnly));
  const QByteArray bytes = document.readAll();
  QVERIFY(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
  QVERIFY(bytes.contains(QByteArray("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24)));

  // Alone in an empty folder, without the bitmaps it was made from.
  QTemporaryDir elsewhere;
  const QString moved = QDir(elsewhere.path()).filePath(kReportDocumentFile);
  QVERIFY(QFile::copy(result.file, moved));
  QVERIFY(QFile::remove(folder.filePath(kReportResultsChartFile)));
  QVERIFY(QFile::remove(folder.filePath(kReportDistributionChartFile)));
  run(QStringLiteral("soffice"),
      {QStringLiteral("-env:UserInstallation=") +
           QUrl::fromLocalFile(QDir(work.path()).filePath(QStringLiteral("profile")))
               .toString(QUrl::FullyEncoded),
       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
       QStringLiteral("pdf"), QStringLiteral("--outdir"), elsewhere.path(), moved});
  const QString pdf = QDir(elsewhere.path()).filePath(QStringLiteral("GK_Export.pdf"));
  QVERIFY(QFile::exists(pdf));

  const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  QVERIFY2(text.contains(reportCredit()), qPrintable(text.right(400)));
  static const QRegularExpression pageLine(QStringLiteral("Strona 1 z \\d+"));
  QVERIFY2(text.contains(pageLine), qPrintable(text.right(400)));
  QVERIFY(text.contains(QStringLiteral("Gęstość rozkładu poziomów glukozy")));
  QVERIFY(text.contains(QStringLiteral("5,81 %")));
  // The narrow date column keeps each date on one line.
  QVERIFY2(text.contains(QStringLiteral("23.11.2026")), qPrintable(text.left(600)));

  // Header and rule lines of the listing, then one line per image.
  const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2);
  QCOMPARE(images.size(), 2);
}

QTEST_MAIN(TestReportWord)
#include "tst_report_wizard_word.moc"
