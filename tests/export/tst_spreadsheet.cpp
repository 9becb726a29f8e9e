// The workbook as a spreadsheet program reads it: numbers and dates of the list as values it
// can count with, shown as the list shows them, and a file that stays valid under Polish
// number settings.
#include "export/list_export.h"
#include "platform/office/office_runner.h"
#include "tests/export/export_fixture.h"
#include "tests/export/workbook_reader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <locale.h>

using namespace vermilo;

Q_DECLARE_METATYPE(vermilo::RegionalSettings)

namespace {

const RegionalSettings kYearFirst(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                  QLatin1Char(','));
const RegionalSettings kDayFirst(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                 QLatin1Char(','));
const RegionalSettings kDecimalPoint(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                     QLatin1Char('.'));

// The day a spreadsheet counts as number `serial`.
QString serialOf(const QDate& date) { return QString::number(QDate(1899, 12, 30).daysTo(date)); }

// One list row of the given texts under the fixture's header and captions.
ExportJob jobOf(const QStringList& texts, const RegionalSettings& regional) {
  ListTable table;
  for (int i = 0; i < texts.size(); ++i)
    table.columns.append({QStringLiteral("Kolumna %1").arg(i), 80, Qt::AlignRight});
  table.rows = {texts};
  ExportJob job{table, QStringLiteral("Wyniki"), QString(), true};
  job.regional = regional;
  return job;
}

ExportOutcome writeWorkbook(const ExportJob& job, const QString& folder) {
  return ListFormats().find(QStringLiteral("XLS"))->write(job, folder, {});
}

// Switches the C library's locale of the whole process for one test and back.
class ProcessLocale {
public:
  explicit ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, previous_.constData()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool ok() const { return ok_; }

private:
  QByteArray previous_;
  bool ok_ = false;
};

// A workbook of the small list with numbers of every kind, written under Polish numbers.
ExportJob polishJob() {
  ExportJob job = test::smallJob(true);
  job.table.rows[0][2] = QStringLiteral("5,81");
  job.table.rows[1][2] = QStringLiteral("145,0");
  return job;
}

} // namespace

class TestSpreadsheet : public QObject {
  Q_OBJECT

private slots:
  // Each list text becomes a number, a date or stays text, and keeps the look it had.
  void cellsKeepTheirLook_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<RegionalSettings>("regional");
    QTest::addColumn<QString>("type");   // "n" for a number or date, "inlineStr" for text
    QTest::addColumn<QString>("value");  // as the sheet stores it
    QTest::addColumn<QString>("format"); // the number format shown
    const QString number = QStringLiteral("n");
    const QString text = QStringLiteral("inlineStr");
    QTest::newRow("whole number") << "120" << kYearFirst << number << "120"
                                  << "0";
    QTest::newRow("two decimals") << "5,81" << kYearFirst << number << "5.81"
                                  << "0.00";
    QTest::newRow("a zero decimal stays shown") << "145,0" << kYearFirst << number << "145"
                                                << "0.0";
    QTest::newRow("negative") << "-3,5" << kYearFirst << number << "-3.5"
                              << "0.0";
    QTest::newRow("zero") << "0" << kYearFirst << number << "0"
                          << "0";
    QTest::newRow("decimal point settings") << "5.81" << kDecimalPoint << number << "5.81"
                                            << "0.00";
    QTest::newRow("date, year first")
        << "2026-12-14" << kYearFirst << number << serialOf(QDate(2026, 12, 14)) << "yyyy-mm-dd";
    QTest::newRow("date, day first")
        << "14.12.2026" << kDayFirst << number << serialOf(QDate(2026, 12, 14)) << "dd.mm.yyyy";
    QTest::newRow("leap day") << "2024-02-29" << kYearFirst << number
                              << serialOf(QDate(2024, 2, 29)) << "yyyy-mm-dd";
    QTest::newRow("hour stays text") << "08:00" << kYearFirst << text << "08:00"
                                     << "";
    QTest::newRow("leading zero stays text") << "007" << kYearFirst << text << "007"
                                             << "";
    QTest::newRow("minus zero stays text") << "-0" << kYearFirst << text << "-0"
                                           << "";
    QTest::newRow("point under comma settings stays text") << "5.81" << kYearFirst << text << "5.81"
                                                           << "";
    QTest::newRow("separator without decimals stays text") << "12," << kYearFirst << text << "12,"
                                                           << "";
    QTest::newRow("grouped thousands stay text") << "1 200" << kYearFirst << text << "1 200"
                                                 << "";
    QTest::newRow("more digits than a number holds stays text")
        << "1234567890123456" << kYearFirst << text << "1234567890123456"
        << "";
    QTest::newRow("date of the other form stays text")
        << "14.12.2026" << kYearFirst << text << "14.12.2026"
        << "";
    QTest::newRow("one-digit month stays text") << "2026-1-14" << kYearFirst << text << "2026-1-14"
                                                << "";
    QTest::newRow("impossible date stays text")
        << "2026-02-30" << kYearFirst << text << "2026-02-30"
        << "";
    QTest::newRow("missing result") << "<Brak wyniku>" << kYearFirst << text << "<Brak wyniku>"
                                    << "";
    QTest::newRow("description") << QStringLiteral("po spacerze") << kYearFirst << text
                                 << QStringLiteral("po spacerze") << "";
  }
  void cellsKeepTheirLook() {
    QFETCH(QString, text);
    QFETCH(RegionalSettings, regional);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const ExportOutcome outcome = writeWorkbook(jobOf({text}, regional), dir.path());
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    const test::WorkbookCell cell = test::workbookCells(outcome.fileToOpen).value("A3");
    QCOMPARE(cell.type.isEmpty() ? QStringLiteral("n") : cell.type, type);
    QCOMPARE(cell.value, value);
    QCOMPARE(cell.format, format);
  }

  // Under Polish settings the C library writes "20,7"; no number of the file may read so.
  void validUnderPolishNumbers() {
    ProcessLocale polish("pl_PL.UTF-8");
    if (!polish.ok())
      QSKIP("the pl_PL.UTF-8 locale is not installed (localedef -i pl_PL -f UTF-8 pl_PL.UTF-8)");
    QCOMPARE(std::localeconv()->decimal_point, ",");
    QTemporaryDir dir;
    const ExportOutcome outcome = writeWorkbook(polishJob(), dir.path());
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));

    // Every attribute and value of every part that holds a number holds it with a point.
    static const QRegularExpression decimalComma(QStringLiteral("^-?[0-9]+,[0-9]+$"));
    const QStringList members = test::zipMembers(outcome.fileToOpen);
    QVERIFY(members.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    QList<double> widths;
    for (const QString& member : members) {
      if (!member.endsWith(QLatin1StringView(".xml")))
        continue;
      QXmlStreamReader xml(test::zipMember(outcome.fileToOpen, member));
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
          continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes())
          QVERIFY2(!decimalComma.match(attribute.value()).hasMatch(),
                   qPrintable(member + ": " + attribute.qualifiedName().toString() + "=\"" +
                              attribute.value().toString() + '"'));
        if (xml.name() == QLatin1StringView("col"))
          widths << xml.attributes().value(QLatin1StringView("width")).toDouble();
        if (xml.name() == QLatin1StringView("v")) {
          const QString value = xml.readElementText();
          bool isNumber = false;
          value.toDouble(&isNumber);
          QVERIFY2(isNumber, qPrintable(member + ": <v>" + value));
        }
      }
      QVERIFY2(!xml.hasError(), qPrintable(member + ": " + xml.errorString()));
    }
    // 80, 50, 2 and 120 pixels wide, with the fraction the format adds to each width.
    QCOMPARE(widths.size(), 4);
    for (const double width : widths)
      QVERIFY2(width != std::floor(width), qPrintable(QString::number(width)));

    const QMap<QString, test::WorkbookCell> cells = test::workbookCells(outcome.fileToOpen);
    QCOMPARE(cells.value("B3").value, QStringLiteral("5.81"));
    QCOMPARE(cells.value("B4").value, QStringLiteral("145"));
    // The program's own numbers and the C library's are as they were.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    QVERIFY(uselocale(locale_t(nullptr)) == LC_GLOBAL_LOCALE);
  }

  // The office reads the Polish-written workbook with its fractions, numbers and dates.
  void officeReadsItBack() {
    if (!OfficeRunner::isAvailable())
      QSKIP("the office suite is not installed");
    ProcessLocale polish("pl_PL.UTF-8");
    if (!polish.ok())
      QSKIP("the pl_PL.UTF-8 locale is not installed (localedef -i pl_PL -f UTF-8 pl_PL.UTF-8)");
    QTemporaryDir dir;
    const ExportOutcome outcome = writeWorkbook(polishJob(), dir.path());
    QVERIFY2(outcome.status == ExportStatus::Written, qPrintable(outcome.message));
    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    const Conversion read =
        OfficeRunner().convert(outcome.fileToOpen, QStringLiteral("xlsx"), again);
    QVERIFY2(read.ok, qPrintable(read.message));

    const QMap<QString, test::WorkbookCell> cells = test::workbookCells(again);
    QCOMPARE(cells.value("A3").type, QStringLiteral("n"));
    QCOMPARE(cells.value("A3").value, serialOf(QDate(2026, 12, 14)));
    const QString dateFormat = cells.value("A3").format.toLower();
    QVERIFY2(dateFormat.contains(QLatin1StringView("yyyy")) &&
                 dateFormat.contains(QLatin1StringView("mm")) &&
                 dateFormat.contains(QLatin1StringView("dd")),
             qPrintable(dateFormat));
    QCOMPARE(cells.value("B3").type, QStringLiteral("n"));
    QCOMPARE(cells.value("B3").value, QStringLiteral("5.81"));
    QCOMPARE(cells.value("B5").value, QStringLiteral("310"));
    QCOMPARE(cells.value("D3").value, QStringLiteral("Żółć <b>gęś</b>"));
    // A comma in the widths would have been read as its whole part alone.
    QList<double> widths;
    QXmlStreamReader sheet(test::zipMember(again, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd())
      if (sheet.readNext() == QXmlStreamReader::StartElement &&
          sheet.name() == QLatin1StringView("col"))
        widths << sheet.attributes().value(QLatin1StringView("width")).toDouble();
    QVERIFY(!widths.isEmpty());
    QVERIFY2(widths.first() > 20.5, qPrintable(QString::number(widths.first())));
  }
};

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
