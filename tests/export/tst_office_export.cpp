// Exports read back by real readers: the workbook and the Word document through the office,
// the printed page through a PDF reader.
#include "export/html_format.h"
#include "export/list_export.h"
#include "platform/office/office_runner.h"
#include "platform/office/page_printer.h"
#include "tests/export/export_fixture.h"

#include <QDir>
#include <QMap>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace vermilo;
using namespace std::chrono_literals;

namespace {

// One cell as read back from the workbook: value is the text of the cell's last t or v element,
// and the look comes from the cellXfs entry named by the cell's s attribute.
struct CellLook {
  QString value;
  QString fill; // ARGB of the solid fill, empty without one
  bool bold = false;
  bool italic = false;
  double size = 0;
  QString alignment; // horizontal, empty for the default
};

// What a program's standard output says, or nothing when it failed.
QByteArray outputOf(const QString& program, const QStringList& arguments) {
  // Waits up to 60000 ms; a timeout, a crash or a nonzero exit code all give an empty array, which
  // callers see the same way as empty output.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput();
}

// One member of a zip file, read with Python's zipfile.
QByteArray zipMember(const QString& zip, const QString& member) {
  // The archive path and the member name reach the script as argv entries, so neither is quoted
  // into the code; a missing member makes Python exit nonzero, which gives an empty array.
  return outputOf(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, zipfile; "
                      "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
       zip, member});
}

// The cells of the first sheet with their values and looks, by reference ("A1").
QMap<QString, CellLook> sheetCells(const QString& workbook, QList<double>* widths = nullptr) {
  // One xf of cellXfs: positions in the fonts and fills lists, plus the horizontal alignment.
  struct Style {
    int font = 0;
    int fill = 0;
    QString alignment;
  };
  struct Font {
    bool bold = false;
    bool italic = false;
    double size = 0;
  };
  // The lists fill in document order, so a list position equals the fontId, fillId or s index that
  // refers to it.
  QList<Style> styles;
  QList<Font> fonts;
  QStringList fills;
  QXmlStreamReader css(zipMember(workbook, QStringLiteral("xl/styles.xml")));
  // The last container seen; xf occurs under both cellStyleXfs and cellXfs, and only the cellXfs
  // ones are counted toward the s index a cell uses.
  QString section;
  while (!css.atEnd()) {
    if (css.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QStringView name = css.name();
    const QXmlStreamAttributes a = css.attributes();
    if (name == QLatin1StringView("fonts") || name == QLatin1StringView("fills") ||
        name == QLatin1StringView("cellXfs") || name == QLatin1StringView("cellStyleXfs"))
      section = name.toString();
    else if (name == QLatin1StringView("font") && section == QLatin1StringView("fonts"))
      fonts.append(Font());
    else if (name == QLatin1StringView("b") && !fonts.isEmpty())
      fonts.last().bold = true;
    else if (name == QLatin1StringView("i") && !fonts.isEmpty())
      fonts.last().italic = true;
    else if (name == QLatin1StringView("sz") && section == QLatin1StringView("fonts"))
      fonts.last().size = a.value(QLatin1StringView("val")).toDouble();
    else if (name == QLatin1StringView("fill"))
      fills.append(QString());
    else if (name == QLatin1StringView("fgColor") && !fills.isEmpty())
      fills.last() = a.value(QLatin1StringView("rgb")).toString();
    else if (name == QLatin1StringView("xf") && section == QLatin1StringView("cellXfs"))
      styles.append({a.value(QLatin1StringView("fontId")).toInt(),
                     a.value(QLatin1StringView("fillId")).toInt(),
                     {}});
    else if (name == QLatin1StringView("alignment") && section == QLatin1StringView("cellXfs"))
      styles.last().alignment = a.value(QLatin1StringView("horizontal")).toString();
  }

  QMap<QString, CellLook> cells;
  // Second pass: the sheet's cells are looked up through the tables built above.
  QXmlStreamReader sheet(zipMember(workbook, QStringLiteral("xl/worksheets/sheet1.xml")));
  QString cell;
  while (!sheet.atEnd()) {
    if (sheet.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = sheet.attributes();
    // Column widths are collected in document order, and only when the caller passed a list.
    if (sheet.name() == QLatin1StringView("col") && widths != nullptr) {
      widths->append(a.value(QLatin1StringView("width")).toDouble());
    } else if (sheet.name() == QLatin1StringView("c")) {
      // Remembered so that the t or v children that follow fill this cell's value.
      cell = a.value(QLatin1StringView("r")).toString();
      // A missing s reads as 0, and an index past the end gives a default Style, so an unstyled
      // cell takes font 0 and fill 0.
      const Style style = styles.value(a.value(QLatin1StringView("s")).toInt());
      const Font font = fonts.value(style.font);
      cells[cell] = {QString(), fills.value(style.fill), font.bold, font.italic,
                     font.size, style.alignment};
    } else if (sheet.name() == QLatin1StringView("t") || sheet.name() == QLatin1StringView("v")) {
      cells[cell].value = sheet.readElementText();
    }
  }
  return cells;
}

// Comma-separated rows as the office writes them: quotes around a field that needs them.
QList<QStringList> csvRows(const QString& text) {
  // Trace of a,"b ""c""",d followed by a newline: fields a, b "c" and d, returned as one row.
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Inside quotes, commas and newlines are kept as part of the field.
    if (quoted) {
      // A doubled quote stands for one quote; the pre-increment skips the second one.
      if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
        field += text.at(++i);
      else if (c == QLatin1Char('"'))
        quoted = false;
      else
        field += c;
    } else if (c == QLatin1Char('"')) {
      // The quote character itself is not kept, and quoting may start anywhere in a field.
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      row << field;
      field.clear();
    } else if (c == QLatin1Char('\n')) {
      // A row is emitted only when its newline is read; carriage returns are dropped below, so
      // CRLF line ends parse the same.
      row << field;
      rows << row;
      row.clear();
      field.clear();
    } else if (c != QLatin1Char('\r')) {
      field += c;
    }
  }
  return rows;
}

// Adds a comment with tag-like text, which the tests expect back exactly as typed.
ExportJob workbookJob() {
  ExportJob job = test::smallJob(true);
  job.comment = QStringLiteral("Uwaga <b>ważna</b>");
  return job;
}

} // namespace

class TestOfficeExport : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Both checks fail the whole run up front rather than letting each test fail on its own.
    QVERIFY2(OfficeRunner::isAvailable(), "the office suite is not installed");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils is not installed");
  }

  // The office opens the workbook and finds the header, the captions, the rows as typed and
  // the comment two rows under the table.
  void workbookReadByTheOffice() {
    // An empty report.xls is placed in the folder first; after writing, the folder must hold only
    // report.xlsx, so the stale file must be gone.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp_obj"));
    QDir().mkpath(folder);
    QFile stale(folder + QStringLiteral("/report.xls"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XLS"))->write(workbookJob(), folder, {});
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    QCOMPARE(outcome.fileToOpen, folder + QStringLiteral("/report.xlsx"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("report.xlsx")});

    const QString csv = dir.filePath(QStringLiteral("report.csv"));
    OfficeRunner office;
    // The result is read back as UTF-8 by csvRows, so the filter options must yield
    // comma-separated fields with double-quoted text.
    const Conversion read = office.convert(
        outcome.fileToOpen, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), csv);
    QVERIFY2(read.ok, qPrintable(read.message));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(test::contentsOf(csv)));
    // Tag-like text in the title and rows comes back literally, and the sixth row is the empty gap
    // between the list and the comment label.
    const QList<QStringList> expected = {
        {QStringLiteral("Wyniki <b>grudzień</b>"), "", "", ""},
        {"Data", "1. pomiar", "", QStringLiteral("Uwagi (ważne)")},
        {"2026-12-14", "120", "x", QStringLiteral("Żółć <b>gęś</b>")},
        {"2026-12-15", "95", "", QStringLiteral("zażółć")},
        {"2026-12-16", "310", "y", QStringLiteral("Ąę & \"cytat\" ж")},
        {"", "", "", ""},
        {"Komentarz:", "", "", ""},
        {QStringLiteral("Uwaga <b>ważna</b>"), "", "", ""}};
    QCOMPARE(rows, expected);
  }

  // The looks: bold header cell, grey bold captions, white and yellow rows, italic label,
  // column widths by the list's pixels, alignment of the list's columns.
  void workbookLooks() {
    QTemporaryDir dir;
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XLS"))->write(workbookJob(), dir.path(), {});
    QVERIFY(outcome.status == ExportStatus::Written);
    QList<double> widths;
    const QMap<QString, CellLook> cells = sheetCells(outcome.fileToOpen, &widths);
    // An empty map means the styles or the sheet could not be read from the archive.
    QVERIFY(!cells.isEmpty());

    const CellLook title = cells.value(QStringLiteral("A1"));
    QCOMPARE(title.value, QStringLiteral("Wyniki <b>grudzień</b>"));
    QVERIFY(title.bold);
    QCOMPARE(title.size, 10.0);
    for (const char* ref : {"A2", "B2", "C2", "D2"}) {
      const CellLook caption = cells.value(QString::fromLatin1(ref));
      // Every caption cell carries the grey solid fill.
      QCOMPARE(caption.fill, QStringLiteral("FFC0C0C0"));
      QVERIFY(caption.bold);
      QCOMPARE(caption.size, 8.0);
    }
    QCOMPARE(cells.value(QStringLiteral("B2")).alignment, QStringLiteral("right"));
    QCOMPARE(cells.value(QStringLiteral("C2")).alignment, QStringLiteral("center"));
    QCOMPARE(cells.value(QStringLiteral("D2")).alignment, QStringLiteral("left"));
    // Rows 3 to 5 hold the list; its second row is yellow, the others white.
    const QMap<int, QString> fillOfRow = {{3, "FFFFFFFF"}, {4, "FFFFFF00"}, {5, "FFFFFFFF"}};
    for (auto row = fillOfRow.cbegin(); row != fillOfRow.cend(); ++row) {
      for (const char column : {'A', 'B', 'C', 'D'}) {
        const CellLook cell = cells.value(QLatin1Char(column) + QString::number(row.key()));
        QCOMPARE(cell.fill, row.value());
        QCOMPARE(cell.size, 8.0);
        QVERIFY(!cell.bold);
      }
    }
    QCOMPARE(cells.value(QStringLiteral("B3")).alignment, QStringLiteral("right"));
    // The gap row between the list and the comment writes no cells at all.
    QVERIFY(!cells.contains(QStringLiteral("A6")));
    const CellLook label = cells.value(QStringLiteral("A7"));
    QCOMPARE(label.value, QStringLiteral("Komentarz:"));
    QVERIFY(label.italic);
    const CellLook comment = cells.value(QStringLiteral("A8"));
    QCOMPARE(comment.value, QStringLiteral("Uwaga <b>ważna</b>"));
    QVERIFY(!comment.italic);
    QCOMPARE(comment.size, 8.0);

    // 80, 50, 2 and 120 pixels wide; the office adds its own margin to each width.
    QCOMPARE(widths.size(), 4);
    // int() truncates, so the office's added margin only needs to keep each width below the next
    // whole number.
    const QList<int> whole = {int(widths[0]), int(widths[1]), int(widths[2]), int(widths[3])};
    QCOMPARE(whole, (QList<int>{20, 10, 5, 20}));
  }

  void workbookWithoutHighlighting() {
    QTemporaryDir dir;
    ExportJob job = workbookJob();
    // With highlighting off, list cells carry no fgColor, so their fill reads back empty.
    job.highlight = false;
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XLS"))->write(job, dir.path(), {});
    const QMap<QString, CellLook> cells = sheetCells(outcome.fileToOpen);
    for (const char* ref : {"A3", "D4", "B5"})
      QCOMPARE(cells.value(QString::fromLatin1(ref)).fill, QString());
  }

  void workbookWithoutRows() {
    QTemporaryDir dir;
    const ExportOutcome outcome =
        ListFormats()
            .find(QStringLiteral("XLS"))
            ->write(test::emptyJob(QStringLiteral("Pusta lista")), dir.path(), {});
    QVERIFY(outcome.status == ExportStatus::Written);
    const QMap<QString, CellLook> cells = sheetCells(outcome.fileToOpen);
    // QMap keys come out sorted, so the title and the four captions appear as A1, A2, B2, C2, D2.
    QCOMPARE(cells.keys(), (QStringList{"A1", "A2", "B2", "C2", "D2"}));
  }

  // A stopped workbook keeps the rows done so far, and the caller opens it.
  void stoppedWorkbookKeepsItsRows() {
    QTemporaryDir dir;
    const ExportOutcome outcome =
        ListFormats()
            .find(QStringLiteral("XLS"))
            ->write(workbookJob(), dir.path(), [](int done, int) { return done < 2; });
    QVERIFY(outcome.status == ExportStatus::Stopped);
    QCOMPARE(outcome.fileToOpen, dir.filePath(QStringLiteral("report.xlsx")));
    const QMap<QString, CellLook> cells = sheetCells(outcome.fileToOpen);
    // Its date is a date: the day's number.
    QCOMPARE(cells.value(QStringLiteral("A4")).value,
             QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15))));
    QCOMPARE(cells.value(QStringLiteral("D4")).value, QStringLiteral("zażółć"));
    QVERIFY(!cells.contains(QStringLiteral("A5")));
    QCOMPARE(cells.value(QStringLiteral("A7")).value, QStringLiteral("Komentarz:"));
  }

  // The office really converts the page: a Word 97 file that it reads back as the list's
  // text, not as markup.
  void wordDocument() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp_obj"));
    OfficeRunner office;
    // Given the office, the DOC format converts its page through it.
    ListFormats formats(&office);
    const ExportOutcome outcome =
        formats.find(QStringLiteral("DOC"))->write(test::smallJob(), folder, {});
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    QCOMPARE(outcome.fileToOpen, folder + QStringLiteral("/export_report.doc"));
    // Only the converted file may remain; no intermediate page is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("export_report.doc")});
    // The leading bytes must match a fixed signature, so the output is a binary document and not
    // the page renamed.
    QCOMPARE(test::contentsOf(outcome.fileToOpen).left(8), QByteArray::fromHex("d0cf11e0a1b11ae1"));

    const QString text = dir.filePath(QStringLiteral("document.txt"));
    const Conversion read =
        office.convert(outcome.fileToOpen, QStringLiteral("txt:Text (encoded):UTF8"), text);
    QVERIFY2(read.ok, qPrintable(read.message));
    const QString content = QString::fromUtf8(test::contentsOf(text));
    // The title's tags are interpreted, so its words come back without them, while a row's
    // tag-like text comes back as typed.
    QVERIFY2(content.contains(QStringLiteral("Wyniki grudzień")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("zażółć")));
    QVERIFY(content.contains(QStringLiteral("Żółć <b>gęś</b>")));
    QVERIFY(content.contains(QStringLiteral("ж")));
    QVERIFY(content.contains(QStringLiteral("Komentarz:")));
    // No markup may survive, which shows that the office converted the page rather than carrying
    // it through as text.
    QVERIFY(!content.contains(QStringLiteral("<html>"), Qt::CaseInsensitive));
    QVERIFY(!content.contains(QStringLiteral("<td"), Qt::CaseInsensitive));
  }

  // A conversion the office refuses, or one that takes too long, leaves no file and says why.
  void failedConversion_data() {
    QTest::addColumn<QString>("convertTo");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("said");
    // The first row names a filter the office does not know and allows a long timeout; the second
    // uses a real filter with a 1 ms timeout that it cannot meet. said is a substring the message
    // must contain.
    QTest::newRow("refused") << "doc:Brak takiego filtra" << 120000 << "Error";
    QTest::newRow("too long") << "doc:MS Word 97" << 1 << "nie skończył";
  }
  void failedConversion() {
    QFETCH(QString, convertTo);
    QFETCH(int, timeoutMs);
    QFETCH(QString, said);
    QTemporaryDir dir;
    // The page is written under a .doc name as the conversion input; the test expects htmlListPage
    // to return a value here.
    const std::optional<QString> page = htmlListPage(test::smallJob());
    const QString input = dir.filePath(QStringLiteral("report.doc"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page->toUtf8());
    file.close();
    const QString target = dir.filePath(QStringLiteral("export_report.doc"));
    OfficeRunner office{std::chrono::milliseconds(timeoutMs)};
    const Conversion conversion = office.convert(input, convertTo, target);
    QVERIFY(!conversion.ok);
    QVERIFY2(conversion.message.contains(said), qPrintable(conversion.message));
    // A failed or timed-out conversion must not leave a partial target behind.
    QVERIFY(!QFile::exists(target));
  }

  // One page onto a PDF device, whose text holds the header and the rows.
  void printing() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
      QPdfWriter writer(pdf);
      printHtmlPage(*htmlListPage(test::smallJob(true)), writer);
    }
    const QString info = QString::fromUtf8(outputOf(QStringLiteral("pdfinfo"), {pdf}));
    // The trailing newline in the pattern keeps a count such as 10 from matching.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // The "-" argument makes pdftotext write the text to standard output, where outputOf collects
    // it.
    const QString text = QString::fromUtf8(outputOf(QStringLiteral("pdftotext"), {pdf, "-"}));
    QVERIFY2(text.contains(QStringLiteral("Wyniki grudzień")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("zażółć")));
    QVERIFY(text.contains(QStringLiteral("Komentarz:")));
  }
};

// Generates main to run every private slot; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestOfficeExport)
#include "tst_office_export.moc"
