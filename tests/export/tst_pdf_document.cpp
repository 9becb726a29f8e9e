// The report as a PDF, read back with the poppler tools: A4 pages, the footer's page numbers,
// Polish letters, every font embedded, the picture kept; and a file that cannot be written.
#include "export/pdf_document.h"
#include "export/report_document.h"
#include "tests/export/report_wizard_fixture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

using namespace vermilo;

namespace {

// An empty string comes back on a 60-second timeout or a non-zero exit. The callers' regex and
// contains checks then fail instead of reading partial output.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Enough text for `pages` A4 pages and a picture, relative to the document's folder.
PdfDocument report(const QString& folder, int paragraphs) {
  // The picture is 649×351 and saved beside the document. It is referenced by a relative src, so
  // the folder field must be the base the writer resolves it against.
  QImage picture(649, 351, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 200));
  picture.save(folder + QStringLiteral("/Wykres2.bmp"));
  QString html = QStringLiteral("<html><body><h2>Raport dla lekarza</h2>"
                                "<p>Zażółć gęślą jaźń – ĄĘŁŃÓŚŹŻ</p>"
                                "<p><img src=\"Wykres2.bmp\" width=\"649\" height=\"351\"></p>");
  // Each paragraph is numbered from 1. 3 paragraphs fit one page, and 160 spill over several.
  for (int i = 0; i < paragraphs; ++i)
    html += QStringLiteral("<p>Wiersz %1: średnia 145,0 mg/dl, odczytów 540.</p>").arg(i + 1);
  html += QStringLiteral("</body></html>");
  // The fields are html, base folder, the text the writer repeats on every page, and the name. The
  // test counts the third field once per page.
  return {html, folder, QStringLiteral("Vermilo - dziennik glukozy"), QStringLiteral("Raport")};
}

// Days cycle from 1 to 30 through i % 30 + 1, and the third cell holds escaped angle brackets as
// text. 120 rows make a table that crosses pages.
QString tableOfDays(int rows) {
  QString table = QStringLiteral("<table width=100% border=1>");
  for (int i = 0; i < rows; ++i)
    table += QStringLiteral("<tr><td>2026-11-%1</td><td>120</td><td>&lt;Brak wyniku&gt;</td></tr>")
                 .arg(i % 30 + 1);
  return table + QStringLiteral("</table><br>");
}

// This walks depth-first through every child frame, so tables nested inside other frames or tables
// are collected too, in document order.
void collectTables(QTextFrame* frame, QList<QTextTable*>& tables) {
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child))
      tables << table;
    collectTables(child, tables);
  }
}

} // namespace

class TestPdfDocument : public QObject {
  Q_OBJECT

private slots:
  // A skip here skips every test in the class, since each test reads the PDF with the poppler
  // tools.
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("poppler-utils are not installed");
  }

  void pagesFooterFontsAndPicture_data() {
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("pages");
    // One page must be exactly one. For several pages only a lower bound is set, because layout
    // may add a page.
    QTest::newRow("one page") << 3 << 1;
    QTest::newRow("several pages") << 160 << 3;
  }
  void pagesFooterFontsAndPicture() {
    QFETCH(int, paragraphs);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Raport.pdf"));
    QString error;
    QVERIFY2(writePdfDocument(report(dir.path(), paragraphs), path, &error), qPrintable(error));

    // pdfinfo prints lines such as "Pages: 3"; the regex takes that number.
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(count.hasMatch());
    const int found = count.captured(1).toInt();
    if (pages == 1)
      QCOMPARE(found, 1);
    else
      QVERIFY2(found >= pages, qPrintable(info));
    // The "Page size" line of pdfinfo names A4 when the page is A4.
    QVERIFY(info.contains(QStringLiteral("A4")));

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The first page reads "Strona 1 z N" and the last "Strona N z N". With one page both are the
    // same text.
    QVERIFY(text.contains(QStringLiteral("Strona 1 z %1").arg(found)));
    QVERIFY(text.contains(QStringLiteral("Strona %1 z %1").arg(found)));
    QVERIFY(text.contains(QStringLiteral("Zażółć gęślą jaźń – ĄĘŁŃÓŚŹŻ")));
    // The repeated text appears once per page and nowhere else, so its count equals the page
    // count.
    QCOMPARE(text.count(QStringLiteral("Vermilo - dziennik glukozy")), found);

    // Every font embedded: the "emb" column of each font line says "yes".
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two header lines, so a size above 2 means at least one font row.
    QVERIFY(fonts.size() > 2);
    // In each font row the "emb" column must say yes. The regex finds "yes" followed by the two
    // yes/no columns sub and uni.
    for (const QString& line : fonts.mid(2))
      QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)"))),
               qPrintable(line));

    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdfimages -list also starts with two header lines, so this asserts exactly one image.
    QCOMPARE(images.size() - 2, 1);
    // The picture must not have been stored as jpeg.
    QVERIFY2(!images.at(2).contains(QStringLiteral(" jpeg ")), qPrintable(images.at(2)));
  }

  // A picture wider than the page is shrunk to it, and nothing after it is lost, even after a
  // table over two pages.
  void widePictureFitsAndKeepsWhatFollows() {
    QTemporaryDir dir;
    // At 1400 pixels the picture is wider than the 680 CSS pixels of A4 less margins.
    QImage wide(1400, 300, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    wide.save(dir.filePath(QStringLiteral("Wykres.bmp")));
    PdfDocument document = report(dir.path(), 2);
    // %1 is the wide picture as an absolute file URL, while Wykres2.bmp stays relative. %2 is the
    // 120-row table placed before the pictures, so they come after a page break.
    document.html =
        QStringLiteral(
            "<html><body><div align=center><b>Przed wykresem</b></div>%2"
            "<br><div align=center><img width=1400 height=300 src=\"%1\" border=0></div><br>"
            "<br><div align=center><font size=2><b>Gęstość rozkładu</b></font></div>"
            "<br><div align=center><img width=649 height=351 src=\"Wykres2.bmp\" "
            "border=0></div><br>"
            "<div align=center><b>Po wykresach</b></div></body></html>")
            .arg(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Wykres.bmp")))
                     .toString(QUrl::FullyEncoded),
                 tableOfDays(120));
    const QString path = dir.filePath(QStringLiteral("Raport.pdf"));
    QString error;
    QVERIFY2(writePdfDocument(document, path, &error), qPrintable(error));
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Each text placed before, between and after the pictures must survive in the PDF.
    for (const char* expected : {"Przed wykresem", "Gęstość rozkładu", "Po wykresach"})
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The two image rows are the wide picture and Wykres2.bmp.
    QCOMPARE(images.size() - 2, 2);
    // Shrunk to the page: A4 less the margins is 180 mm, 680 CSS pixels, for 1400 pixels.
    const QStringList first = images.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Column 12 of a pdfimages row is x-ppi. 1400 px over 180 mm (7.09 in) is about 197 ppi.
    // Unshrunk at 96 px per inch it would be 96, so a value above 180 proves the shrink.
    QVERIFY2(first.value(12).toInt() > 180, qPrintable(images.at(2))); // x-ppi
  }

  // The day table and the distribution have their cell lines, as in a browser, and a date
  // stays on one line however narrow its column.
  void reportTablesHaveCellLines_data() {
    QTest::addColumn<int>("zapis");
    QTest::addColumn<QString>("date");
    // Both table layouts are covered, and the last row also tries a year-first date.
    QTest::newRow("full recording, nine columns") << 1 << "23.11.2026";
    QTest::newRow("reduced recording, five columns") << 0 << "23.11.2026";
    QTest::newRow("full recording, year first") << 1 << "2026-11-23";
  }
  void reportTablesHaveCellLines() {
    QFETCH(int, zapis);
    QFETCH(QString, date);
    QTemporaryDir dir;
    ReportContent content = test::reportContent(zapis);
    // The date goes into the first cell, so the PDF check can see whether it was broken across
    // lines.
    content.columnTable.rows[0][0] = date;
    ReportLines page;
    // The page is built in order: start, main table, distribution table, end.
    page.start(QStringLiteral("Raport"));
    page.addMainTable(content);
    page.addDistributionTable(countReportBins(content.results));
    page.endDocument();

    QTextDocument text;
    // setReportPage loads the page text with dir as base folder, so the table formats can be
    // inspected before any PDF exists.
    setReportPage(text, page.text(), dir.path());
    QList<QTextTable*> tables;
    collectTables(text.rootFrame(), tables);
    // Exactly two tables are expected: the main table and the distribution table.
    QCOMPARE(tables.size(), 2);
    for (const QTextTable* table : tables) {
      const QTextTableFormat format = table->format();
      QCOMPARE(format.border(), 1.0);
      QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
      QCOMPARE(format.borderBrush().color(), QColor(Qt::black));
      // The table must have a one-unit solid black border with collapsed cells, to match the cell
      // lines a browser draws.
      QVERIFY(format.borderCollapse());
    }

    const QString path = dir.filePath(QStringLiteral("Raport.pdf"));
    QString error;
    QVERIFY2(writePdfDocument({page.text(), dir.path(), reportCredit(), QStringLiteral("Raport")},
                              path, &error),
             qPrintable(error));
    const QString written =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // With -layout, a date split across lines would not be found whole. Only the first 800
    // characters go into the failure message.
    QVERIFY2(written.contains(date), qPrintable(written.left(800)));
    // This label of the distribution table must reach the PDF.
    QVERIFY(written.contains(QStringLiteral("więcej niż 300")));
  }

  void unwritablePathFailsAndLeavesNothing() {
    QTemporaryDir dir;
    // The folder "brak" does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("brak/Raport.pdf"));
    QString error;
    QVERIFY(!writePdfDocument(report(dir.path(), 3), path, &error));
    // The error text must name the path that failed.
    QVERIFY(error.contains(path));
    QVERIFY(!QFile::exists(path));
  }
};

QTEST_MAIN(TestPdfDocument)
#include "tst_pdf_document.moc"
