// The list writers without a window: the files they write, byte for byte, and how they stop
// and fail.
#include "data/document_converter.h"
#include "export/html_format.h"
#include "export/list_export.h"
#include "export/windows1250.h"
#include "export/xml_format.h"
#include "tests/export/export_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace vermilo;
using vermilo::test::contentsOf;

// Lets QTest::addColumn and QFETCH carry an ExportJob in data rows.
Q_DECLARE_METATYPE(vermilo::ExportJob)

namespace {

// Stands in for the office: records the page it was given and writes a small document.
class FakeConverter final : public DocumentConverter {
public:
  // When false, every conversion fails with the fixed message that wordDocumentFailure looks for.
  bool succeed = true;
  int calls = 0;
  // Bytes of the HTML page, read during the call. wordDocument expects the page to be gone
  // afterwards, so it cannot be read later.
  QByteArray page;
  // True when no file stood at the target at call time. wordDocument needs this despite an earlier
  // document there, so the writer removes it before converting.
  bool targetWasFree = false;

  Conversion htmlToWord(const QString& htmlPage, const QString& target) override {
    ++calls;
    page = contentsOf(htmlPage);
    targetWasFree = !QFile::exists(target);
    if (!succeed)
      return {false, QStringLiteral("Błąd konwersji: plik uszkodzony")};
    QFile document(target);
    document.open(QIODevice::WriteOnly);
    document.write("document");
    return {true, {}};
  }
};

// QVERIFY returns from this helper only, so a failed open records a failure while the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Takes the job by value and returns the changed copy, so shared jobs in the data rows stay
// untouched.
ExportJob withHeader(ExportJob job, const QString& header) {
  job.header = header;
  return job;
}

} // namespace

class TestListWriters : public QObject {
  Q_OBJECT

private slots:
  void expectedFiles_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("code");
    QTest::addColumn<ExportJob>("job");
    QTest::addColumn<int>("column"); // for the single-column writer

    // The argument turns the every-second-row highlight off or on.
    const ExportJob plain = test::smallJob(false);
    const ExportJob highlighted = test::smallJob(true);
    QTest::newRow("HTML") << "html_plain"
                          << "HTML" << plain << -1;
    QTest::newRow("HTML, every second row yellow") << "html_highlight"
                                                   << "HTML" << highlighted << -1;
    QTest::newRow("HTML, no rows") << "html_empty"
                                   << "HTML" << test::emptyJob(QStringLiteral("Pusta lista")) << -1;
    // The header is cut at its caret: "Wyniki <b>grudzień</b>" becomes the first line and " * "
    // separates the cells.
    QTest::newRow("TXT") << "txt"
                         << "TXT"
                         << withHeader(highlighted, QStringLiteral("Wyniki <b>grudzień</b>^ * "))
                         << -1;
    QTest::newRow("TXT, no rows") << "txt_empty"
                                  << "TXT" << test::emptyJob(QStringLiteral("Pusta lista^ : "))
                                  << -1;
    // Column 2 with header "1. pomiar". The code field is left empty because a non-negative column
    // sends the row to writeSingleColumn.
    QTest::newRow("single column") << "column"
                                   << "" << withHeader(plain, QStringLiteral("1. pomiar")) << 2;
    QTest::newRow("single column, no rows") << "column_empty"
                                            << "" << test::emptyJob(QStringLiteral("Data")) << 1;
    QTest::newRow("XML") << "xml"
                         << "XML" << withHeader(highlighted, QStringLiteral("Sample")) << -1;
    QTest::newRow("XML, no rows") << "xml_empty"
                                  << "XML" << test::emptyJob(QStringLiteral("Sample")) << -1;
  }
  void expectedFiles() {
    QFETCH(QString, expected);
    QFETCH(QString, code);
    QFETCH(ExportJob, job);
    QFETCH(int, column);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp_obj"));
    ListFormats formats;
    // A column of -1 selects the format writer found by code. Any other value writes that single
    // column.
    const ExportOutcome outcome = column >= 0 ? writeSingleColumn(job, column, folder, {})
                                              : formats.find(code)->write(job, folder, {});
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    const QString name = QFileInfo(outcome.fileToOpen).fileName();
    QCOMPARE(QFileInfo(outcome.fileToOpen).absolutePath(), folder);
    // The writer chooses the file name, and the expected file is looked up under that same name,
    // so a renamed output fails the existence check.
    const QString expectedPath = test::expectedFile(expected + '/' + name);
    QVERIFY2(QFile::exists(expectedPath), "no expected file of that name");
    const QByteArray written = contentsOf(outcome.fileToOpen);
    const QByteArray wanted = contentsOf(expectedPath);
    // On a mismatch the message shows where the bytes first differ.
    QVERIFY2(written == wanted, test::firstDifference(written, wanted).constData());
  }

  // A reader gets back every row with its cells, the markup and signs as typed.
  void xmlReadsBack() {
    QTemporaryDir dir;
    ExportJob job = test::smallJob();
    job.header = QStringLiteral("Sample");
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XML"))->write(job, dir.path(), {});
    QFile file(outcome.fileToOpen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QStringList> rows;
    while (!xml.atEnd()) {
      // Each start element named Sample opens a new row. Every other element except the xml root
      // adds its text as the next cell, and readElementText moves to its end element.
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      if (xml.name() == QLatin1StringView("Sample"))
        rows.append(QStringList());
      else if (xml.name() != QLatin1StringView("xml"))
        rows.last() << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Rows must come back whole and in order, with markup and signs exactly as in the job.
    QCOMPARE(rows, job.table.rows);
  }

  // A description with a character XML 1.0 cannot hold is written with U+FFFD in its place,
  // said once in the note, and the file still parses.
  void xmlCharactersItCannotHold_data() {
    // replaced counts the bad characters in the description. The test adds one more in another
    // cell, so the note must give replaced + 1; for "escape and bell", 2 + 1 = 3.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("replaced");
    const QString mark(QChar::ReplacementCharacter);
    QTest::newRow("start of heading")
        << QStringLiteral("po\x01posiłku")
        << QStringLiteral("po") + mark + QStringLiteral("posiłku") << 1;
    QTest::newRow("escape and bell")
        << QStringLiteral("\x1b[1m\x07") << mark + QStringLiteral("[1m") + mark << 2;
    QTest::newRow("nul") << QString(QChar(0)) + 'a' << mark + 'a' << 1;
    // A lone surrogate is not a character, so it is replaced like a control character.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + 'a' << mark + 'a' << 1;
    QTest::newRow("lone low surrogate at the end")
        << 'a' + QString(QChar(0xDE00)) << 'a' + mark << 1;
    QTest::newRow("not a character") << QString(QChar(0xFFFE)) << mark << 1;
    // Tab and line feed are allowed in XML 1.0 and must stay untouched.
    QTest::newRow("tab and line breaks stay")
        << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc") << 0;
    QTest::newRow("pair beyond the basic plane stays")
        << QStringLiteral("x😀y") << QStringLiteral("x😀y") << 0;
    QTest::newRow("Polish letters and signs stay")
        << QStringLiteral("żółć & <b>") << QStringLiteral("żółć & <b>") << 0;
  }
  void xmlCharactersItCannotHold() {
    QFETCH(QString, description);
    QFETCH(QString, written);
    QFETCH(int, replaced);
    QTemporaryDir dir;
    ExportJob job = test::smallJob();
    job.header = QStringLiteral("Sample");
    // The description goes into row 1, fifth cell; the extra bad cell is row 2, fourth cell.
    job.table.rows[1][4] = description;
    // A second bad cell is counted, not said again.
    if (replaced > 0)
      job.table.rows[2][3] = QStringLiteral("\x02");
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XML"))->write(job, dir.path(), {});
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));

    QFile file(outcome.fileToOpen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QStringList> rows;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      if (xml.name() == QLatin1StringView("Sample"))
        rows.append(QStringList());
      else if (xml.name() != QLatin1StringView("xml"))
        rows.last() << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QList<QStringList> expected = job.table.rows;
    expected[1][4] = written;
    if (replaced > 0)
      expected[2][3] = QString(QChar::ReplacementCharacter);
    QCOMPARE(rows, expected);

    // A clean export carries no note at all.
    if (replaced == 0) {
      QVERIFY(outcome.note.isEmpty());
    } else {
      QVERIFY2(outcome.note.contains(QStringLiteral("XML")), qPrintable(outcome.note));
      QVERIFY(outcome.note.contains(QChar(QChar::ReplacementCharacter)));
      // The note gives the total count, spanning both cells, not a count per cell.
      QVERIFY2(outcome.note.contains(QString::number(replaced + 1)), qPrintable(outcome.note));
    }
  }

  void textHeaderAndSeparator_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("header, then separator")
        << "Wyniki^ / " << QByteArray("Wyniki") << QByteArray(" / ");
    // Without a caret the header line is empty and the whole text separates cells.
    QTest::newRow("no caret: no header line, the whole text separates")
        << " : " << QByteArray() << QByteArray(" : ");
    // Only the first caret cuts, so later carets stay inside the separator.
    QTest::newRow("cut at the first caret") << "A^B^ & " << QByteArray("A") << QByteArray("B^ & ");
    // A lone caret gives an empty header line and no separator at all.
    QTest::newRow("caret alone") << "^" << QByteArray() << QByteArray();
  }
  void textHeaderAndSeparator() {
    QFETCH(QString, header);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, separator);
    QTemporaryDir dir;
    ExportJob job = test::smallJob();
    job.header = header;
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("TXT"))->write(job, dir.path(), {});
    QVERIFY(outcome.status == ExportStatus::Written);
    const QList<QByteArray> lines = contentsOf(outcome.fileToOpen).split('\n');
    // Split on line feed, four CR LF lines leave a fifth, empty piece after the last one.
    QCOMPARE(lines.size(), 5); // four lines, each ended by CR LF
    QCOMPARE(lines.at(0), firstLine + '\r');
    // The first row's line alternates captions and values, joined by the separator.
    QVERIFY(lines.at(1).startsWith("id" + separator + "17" + separator + "Data" + separator));
  }

  void windows1250_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << "abc <b>" << QByteArray("abc <b>");
    // Letters in the code page become single bytes, given here in hex.
    QTest::newRow("Polish letters") << QStringLiteral("zażółć gęślą jaźń ŻÓŁĆ Ą")
                                    << QByteArray::fromHex("7a61bff3b3e62067ea9c6cb920"
                                                           "6a619ff120afd3a3c620a5");
    QTest::newRow("euro, dash and quotes")
        << QStringLiteral("€ – „x”") << QByteArray::fromHex("80209620847894");
    // Characters outside the code page become decimal character references, one per code point.
    QTest::newRow("Cyrillic") << QStringLiteral("ж") << QByteArray("&#1078;");
    QTest::newRow("a letter the code page lacks")
        << QStringLiteral("año") << QByteArray("a&#241;o");
    // A pair beyond the basic plane becomes one reference to its full code point, 128512, not two
    // halves.
    QTest::newRow("beyond the basic plane") << QStringLiteral("x😀y") << QByteArray("x&#128512;y");
    // Half a pair becomes the reference of the replacement character, 65533.
    QTest::newRow("half a surrogate pair")
        << QString(QChar(0xD800)) + 'a' << QByteArray("&#65533;a");
    // Many references and a very long text check that the output is not cut short.
    QTest::newRow("many references")
        << QString(1000, QChar(0x436)) << QByteArray("&#1078;").repeated(1000);
    QTest::newRow("long text, reference at the end")
        << QString(100000, 'a') + QChar(0x436) << QByteArray(100000, 'a') + "&#1078;";
    // An empty text gives no bytes.
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void windows1250() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1250(text), bytes);
  }

  // Each row gives a caption, the element name made from it, and whether that name is accepted.
  void xmlNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("brackets and slash go") << "Poziom glukozy (mg/dL)"
                                           << "Poziom_glukozy_mgdL" << true;
    QTest::newRow("trimmed") << " Noc"
                             << "Noc" << true;
    // A leading digit gets an underscore in front. The dot goes and the blank becomes an
    // underscore, so "1. pomiar" becomes "_1_pomiar".
    QTest::newRow("leading digit") << "1. pomiar"
                                   << "_1_pomiar" << true;
    QTest::newRow("dot and blank") << "Jedn. Ins"
                                   << "Jedn_Ins" << true;
    QTest::newRow("question mark") << "Czy?"
                                   << "Czy_" << true;
    QTest::newRow("Polish letters stay") << "Średnia ważona"
                                         << "Średnia_ważona" << true;
    // Every sign in this row is removed outright, leaving "ab".
    QTest::newRow("all removed signs") << "a.%()/\\<>;$#@:b"
                                       << "ab" << true;
    // A comma or an ampersand passes through the name unchanged, and the check then refuses it.
    QTest::newRow("comma stays and is not allowed") << "a,b"
                                                    << "a,b" << false;
    QTest::newRow("ampersand") << "R&D"
                               << "R&D" << false;
    QTest::newRow("nothing left") << "()"
                                  << "" << false;
    // The underscore is only added when the text starts with a digit before removal. ".5" loses
    // its dot afterwards and keeps a leading 5, which is refused.
    QTest::newRow("digit after removal") << ".5"
                                         << "5" << false;
    // The blank becomes an underscore, but square brackets are kept, and the check refuses them.
    QTest::newRow("square brackets") << "Wynik [mmol]"
                                     << "Wynik_[mmol]" << false;
  }
  void xmlNames() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(xmlElementName(text), name);
    QCOMPARE(isValidXmlName(name), valid);
  }

  // A name XML refuses ends the export with a message that names it, and leaves no file, not
  // even the earlier one.
  void xmlInvalidName_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("named");
    QTest::newRow("caption with a comma") << "Sample"
                                          << "Wynik, mg"
                                          << "Wynik,_mg";
    QTest::newRow("caption with an ampersand") << "Sample"
                                               << "A&B"
                                               << "A&B";
    QTest::newRow("row name with a comma") << "Próbka, 1"
                                           << "Data"
                                           << "Próbka,_1";
  }
  void xmlInvalidName() {
    QFETCH(QString, header);
    QFETCH(QString, caption);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // An earlier report.xml is put in place. The refused export must remove it too, leaving the
    // folder empty.
    writeFile(dir.filePath(QStringLiteral("report.xml")), "<xml/>");
    ExportJob job = test::smallJob();
    job.header = header;
    job.table.columns[1].caption = caption;
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XML"))->write(job, dir.path(), {});
    QVERIFY(outcome.status == ExportStatus::Failed);
    // The message quotes the refused name between „ and ”.
    QVERIFY2(outcome.message.contains(QStringLiteral("„") + named + QStringLiteral("”")),
             qPrintable(outcome.message));
    QVERIFY(outcome.fileToOpen.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
  }

  // A stop at row 100 of a long list writes nothing, and the earlier file stays deleted.
  void stopWritesNothing_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("HTML") << "HTML";
    QTest::newRow("Word document") << "DOC";
    QTest::newRow("TXT") << "TXT";
    QTest::newRow("XML") << "XML";
  }
  void stopWritesNothing() {
    QFETCH(QString, code);
    QTemporaryDir dir;
    FakeConverter converter;
    ListFormats formats(&converter);
    const ListFormat* format = formats.find(code);
    // An earlier file of the format's own name, which the stopped export must remove.
    writeFile(dir.filePath(format->fileName()), "earlier");
    // 51000 rows with highlight on, long enough that a stop at row 100 comes well before the end.
    ExportJob job{test::longList(51000), QStringLiteral("Sample"), QStringLiteral("uwaga"), true};
    int lastAsked = -1;
    const ExportOutcome outcome = format->write(job, dir.path(), [&](int done, int total) {
      lastAsked = done;
      // Allows the rows before 100. The call with done = 100 gets false, so the writer stops there
      // and that call is the last one seen.
      return total == 51000 && done < 100;
    });
    QVERIFY(outcome.status == ExportStatus::Stopped);
    QCOMPARE(lastAsked, 100);
    QVERIFY(outcome.fileToOpen.isEmpty());
    QCOMPARE(converter.calls, 0);
    // Hidden files are listed too, so no temporary file may be left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  // Progress counts rows before each one and once more at the end.
  void progressCountsRows() {
    QTemporaryDir dir;
    QList<QPair<int, int>> calls;
    ListFormats()
        .find(QStringLiteral("HTML"))
        ->write(test::smallJob(), dir.path(), [&](int done, int total) {
          calls.append({done, total});
          return true;
        });
    // Three rows give four calls: one before each row with 0, 1 and 2 done, and a final one with 3
    // of 3.
    const QList<QPair<int, int>> expected = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    QCOMPARE(calls, expected);
  }

  void wordDocument() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp_obj"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/export_report.doc"), "earlier document");
    FakeConverter converter;
    const ExportOutcome outcome =
        ListFormats(&converter).find(QStringLiteral("DOC"))->write(test::smallJob(), folder, {});
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    QCOMPARE(outcome.fileToOpen, folder + QStringLiteral("/export_report.doc"));
    // The converter reads the very page of the HTML export, and the page goes afterwards.
    QCOMPARE(converter.page,
             contentsOf(test::expectedFile(QStringLiteral("html_plain/report.htm"))));
    // The earlier export_report.doc had to be removed before the converter ran.
    QVERIFY(converter.targetWasFree);
    QCOMPARE(contentsOf(outcome.fileToOpen), QByteArray("document"));
    // Only the document is left, so the intermediate HTML page is removed after conversion.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("export_report.doc")});
  }

  void wordDocumentFailure() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("export_report.doc")), "earlier document");
    FakeConverter converter;
    converter.succeed = false;
    const ExportOutcome outcome = ListFormats(&converter)
                                      .find(QStringLiteral("DOC"))
                                      ->write(test::smallJob(), dir.path(), {});
    QVERIFY(outcome.status == ExportStatus::Failed);
    QVERIFY(outcome.fileToOpen.isEmpty());
    QVERIFY2(outcome.message.contains(QStringLiteral("Błąd konwersji: plik uszkodzony")),
             qPrintable(outcome.message));
    // A failed conversion still removes the earlier document and leaves no page behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
  }

  void formatsByCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withConverter");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("canStop");
    QTest::newRow("HTML") << "HTML" << false << true << true;
    QTest::newRow("spreadsheet") << "XLS" << false << true << true;
    QTest::newRow("XML") << "XML" << false << true << false;
    QTest::newRow("TXT") << "TXT" << false << true << false;
    QTest::newRow("Word document") << "DOC" << true << true << true;
    // Without a converter there is no DOC format at all, so find returns null.
    QTest::newRow("Word document without an office") << "DOC" << false << false << false;
    QTest::newRow("unknown code") << "PDF" << true << false << false;
    // Codes match case-sensitively, so "html" finds nothing.
    QTest::newRow("codes are exact") << "html" << true << false << false;
  }
  void formatsByCode() {
    QFETCH(QString, code);
    QFETCH(bool, withConverter);
    QFETCH(bool, found);
    QFETCH(bool, canStop);
    FakeConverter converter;
    ListFormats formats(withConverter ? &converter : nullptr);
    const ListFormat* format = formats.find(code);
    QCOMPARE(format != nullptr, found);
    if (format != nullptr) {
      QCOMPARE(format->code(), code);
      QCOMPARE(format->canStop(), canStop);
    }
  }

  void missingFolderIsCreated() {
    QTemporaryDir dir;
    // Two missing levels, which the writer must create.
    const QString folder = dir.filePath(QStringLiteral("Vermilo/tmp_obj"));
    const ExportOutcome outcome =
        ListFormats().find(QStringLiteral("XML"))->write(test::smallJob(), folder, {});
    QVERIFY(outcome.status == ExportStatus::Written);
    QVERIFY(QFile::exists(folder + QStringLiteral("/report.xml")));
  }

  void unwritableFolderFails_data() {
    QTest::addColumn<QString>("code");
    // DOC is left out because these writers are built with no converter, so there is no DOC
    // format.
    for (const char* code : {"HTML", "TXT", "XML", "XLS"})
      QTest::newRow(code) << code;
  }
  void unwritableFolderFails() {
    QFETCH(QString, code);
    QTemporaryDir dir;
    // A file where the work folder should be.
    const QString folder = dir.filePath(QStringLiteral("tmp_obj"));
    writeFile(folder, "not a folder");
    const ExportOutcome outcome = ListFormats().find(code)->write(test::smallJob(), folder, {});
    QVERIFY(outcome.status == ExportStatus::Failed);
    QVERIFY(!outcome.message.isEmpty());
    QVERIFY(outcome.fileToOpen.isEmpty());
  }

  // The page the printer gets is the exported page, as text.
  void printedPageIsTheExportedPage() {
    QTemporaryDir dir;
    const std::optional<QString> page = htmlListPage(test::smallJob(true));
    QVERIFY(page.has_value());
    QCOMPARE(toWindows1250(*page),
             contentsOf(test::expectedFile(QStringLiteral("html_highlight/report.htm"))));
    // A progress callback that refuses at once yields no page.
    QVERIFY(!htmlListPage(test::smallJob(), [](int, int) { return false; }).has_value());
  }
};

// No widgets are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestListWriters)
#include "tst_list_writers.moc"
