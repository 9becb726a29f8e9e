// The report as written: its page line by line against expected files, the bins' edges, the
// HbA1c and BMI figures, the progress through the sections, the two endings and what a failure
// leaves behind.
#include "analysis/doctor_stats_texts.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"
#include "export/report_document.h"
#include "export/windows1250.h"
#include "tests/export/export_fixture.h"
#include "tests/export/report_wizard_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vermilo;

// Registering ReportSections as a metatype is what lets expectedPage_data declare it as a column
// and expectedPage read it back with QFETCH.
Q_DECLARE_METATYPE(vermilo::ReportSections)

namespace {

// A stand-in picture: the page only links it.
QString writePicture(const QString& path) {
  // Writes the two bytes "BM" and returns an empty string on success. If the file cannot be opened
  // or fewer than two bytes land, it returns a message naming the path. Every caller treats an
  // empty return as success.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write("BM") != 2)
    return QStringLiteral("Nie można zapisać pliku %1.").arg(path);
  return {};
}

// Per-test state: a temporary folder that is removed when the Run goes out of scope, plus a record
// of what the hooks were told. The hooks capture this, so they must not be used after their Run is
// gone.
struct Run {
  QTemporaryDir dir;
  // Every value passed to the progress hook, in the order of the calls.
  QList<int> progress;
  // One entry for each call of the bins hook, so its size counts how often bins were shown.
  QList<ReportBins> shownBins;
  QString failPicture; // the picture whose saving fails
  // The four lambdas are given by position: progress, results chart saver, bins display,
  // distribution chart saver. Later tests replace single members by name and keep the rest.
  ReportHooks hooks() {
    return {[this](int value) { progress << value; },
            [this](const QString& path) {
              // The isEmpty guard matters because every path ends with an empty string. Without
              // it, every save would fail while failPicture is unset.
              return path.endsWith(failPicture) && !failPicture.isEmpty()
                         ? QStringLiteral("Wykres nie do zapisania.")
                         : writePicture(path);
            },
            [this](const ReportBins& bins) { shownBins << bins; },
            [this](const QString& path) {
              // Same rule as the results chart saver, so one failPicture name can make either
              // chart fail.
              return path.endsWith(failPicture) && !failPicture.isEmpty()
                         ? QStringLiteral("Wykres nie do zapisania.")
                         : writePicture(path);
            }};
  }
  // Joins a bare file name onto this run's folder. It gives both the paths a report result must
  // equal and the paths whose existence the tests check.
  QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // The page's bytes with this run's folder written as WORK, so that expected files hold.
  QByteArray page(const QString& name) const {
    QByteArray bytes = test::contentsOf(file(name));
    const QByteArray folder = QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded).toUtf8();
    bytes.replace(folder, "file:///WORK");
    return bytes;
  }
};

// Sections are numbered from 1: 1 main table, 2 results chart, 3 distribution table, 4
// distribution chart, 5 settings. Only values from 1 to 5 index the array.
ReportSections only(int section) {
  ReportSections s{false, false, false, false, false};
  bool* flags[] = {&s.mainTable, &s.resultsChart, &s.distributionTable, &s.distributionChart,
                   &s.settings};
  *flags[section - 1] = true;
  return s;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which QTest runs once per row.
class TestReportDocument : public QObject {
  Q_OBJECT

private slots:
  void expectedPage_data();
  void expectedPage();
  void bins_data();
  void bins();
  void binTexts_data();
  void binTexts();
  void hbA1c_data();
  void hbA1c();
  void bmi_data();
  void bmi();
  void progressFollowsSections();
  void distributionChartKeepsBinsOfSectionThree();
  void wordEnding();
  void failedWordEndingLeavesNoPage();
  void failureStopsAndKeepsWhatWasWritten();
  void previousRunIsDeleted();
  void averageThatIsNoNumberStopsTheRun();
  void doctorSectionAndPdfEnding();
  void sensorPageFollowsTheDoctorsFigures_data();
  void sensorPageFollowsTheDoctorsFigures();
};

// zapis selects the mode of test::reportContent: 0 gives the reduced mode and 1 the full mode, as
// the row names say. A default ReportSections stands for all sections.
void TestReportDocument::expectedPage_data() {
  QTest::addColumn<int>("zapis");
  QTest::addColumn<ReportSections>("sections");
  QTest::addColumn<QString>("expected");
  QTest::newRow("settings alone, no BMI") << 0 << only(5) << "settings_only.html";
  QTest::newRow("all sections, reduced mode") << 0 << ReportSections{} << "all_reduced.html";
  QTest::newRow("all sections, full mode") << 1 << ReportSections{} << "all_full.html";
}

void TestReportDocument::expectedPage() {
  QFETCH(int, zapis);
  QFETCH(ReportSections, sections);
  QFETCH(QString, expected);
  Run run;
  ReportContent content = test::reportContent(zapis);
  // mainTable is true in both all-sections rows and false in the settings-only row. So only the
  // expected files with a main table show a BMI, and settings_only.html has none.
  if (sections.mainTable) { // the full run carries a BMI row too
    content.bmiHeight = QStringLiteral("1,75");
    content.bmiMass = QStringLiteral("72");
    content.bmiValue = QStringLiteral("23,51");
  }
  // The last argument is the Word maker, which an Html run does not use.
  const ReportRun result = generateReport(content, sections, ReportOutput::Html, run.dir.path(),
                                          RegionalSettings(), run.hooks(), nullptr);
  QVERIFY2(result.ok, qPrintable(result.error));
  QCOMPARE(result.file, run.file(kReportPageFile));
  const QByteArray written = run.page(kReportPageFile);
  const QByteArray wanted =
      test::contentsOf(test::expectedFile(QStringLiteral("report/") + expected));
  // An empty expected file is rejected first, so an empty read cannot pass by matching an empty
  // page.
  QVERIFY(!wanted.isEmpty());
  // On a mismatch, firstDifference supplies the failure message that locates where the bytes part.
  QVERIFY2(written == wanted, test::firstDifference(written, wanted).constData());
  // The credit is looked for in its Windows-1250 form, so the page must be written in that
  // encoding, not UTF-8.
  QVERIFY(written.contains(toWindows1250(reportCredit())));
}

// Bin edges: bin 0 is below 60, bin 1 is 60 to 80, bin 2 is 81 to 100. Then come 20-wide bins up
// to bin 12 at 281 to 300, and bin 13 is above 300. For example, 101 lands in bin 3 (101 to 120),
// and 0 counts as below 60.
void TestReportDocument::bins_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("bin");
  QTest::newRow("59") << 59 << 0;
  QTest::newRow("60") << 60 << 1;
  QTest::newRow("80") << 80 << 1;
  QTest::newRow("81") << 81 << 2;
  QTest::newRow("100") << 100 << 2;
  QTest::newRow("101") << 101 << 3;
  QTest::newRow("300") << 300 << 12;
  QTest::newRow("301") << 301 << 13;
  QTest::newRow("0") << 0 << 0;
}

void TestReportDocument::bins() {
  QFETCH(int, value);
  QFETCH(int, bin);
  // The list holds one reading and one empty optional. The loop demands that exactly one bin holds
  // 1, so the empty entry adds nothing.
  const ReportBins bins = countReportBins({value, std::nullopt});
  for (int b = 0; b < kReportBinCount; ++b)
    QCOMPARE(bins[std::size_t(b)], b == bin ? 1 : 0);
}

// Each bin has two texts: the range written with spaces and the compact label. The first and last
// bins are open-ended.
void TestReportDocument::binTexts_data() {
  QTest::addColumn<int>("bin");
  QTest::addColumn<QString>("range");
  QTest::addColumn<QString>("label");
  QTest::newRow("first") << 0 << QStringLiteral("mniej niż 60") << QStringLiteral("< 60");
  QTest::newRow("second") << 1 << QStringLiteral("60 - 80") << QStringLiteral("60-80");
  QTest::newRow("third") << 2 << QStringLiteral("81 - 100") << QStringLiteral("81-100");
  QTest::newRow("thirteenth") << 12 << QStringLiteral("281 - 300") << QStringLiteral("281-300");
  QTest::newRow("last") << 13 << QStringLiteral("więcej niż 300") << QStringLiteral("> 300");
}

void TestReportDocument::binTexts() {
  QFETCH(int, bin);
  QFETCH(QString, range);
  QFETCH(QString, label);
  QCOMPARE(reportBinRange(bin), range);
  QCOMPARE(reportBinLabel(bin), label);
}

// The expected texts agree with (average + 46.7) / 28.7 to two places: 166.7 / 28.7 ≈ 5.81 and
// 46.7 / 28.7 ≈ 1.63. The separator comes from RegionalSettings, and the date and time formats do
// not matter here.
void TestReportDocument::hbA1c_data() {
  QTest::addColumn<int>("average");
  QTest::addColumn<QChar>("separator");
  QTest::addColumn<QString>("text");
  QTest::newRow("120") << 120 << QChar(',') << QStringLiteral("5,81 %");
  QTest::newRow("120, decimal point") << 120 << QChar('.') << QStringLiteral("5.81 %");
  QTest::newRow("0") << 0 << QChar(',') << QStringLiteral("1,63 %");
}

void TestReportDocument::hbA1c() {
  QFETCH(int, average);
  QFETCH(QChar, separator);
  QFETCH(QString, text);
  QCOMPARE(reportHbA1c(average, RegionalSettings(QStringLiteral("yyyy-MM-dd"),
                                                 QStringLiteral("HH:mm:ss"), separator)),
           text);
}

// Input is trimmed, and a point or a comma is accepted. The shown height uses the default
// settings' comma. Height must lie from 0.3 to 3 m: 72 / 0.3² = 800,00 and 72 / 3² = 8,00, while
// 175 is out of range. Mass must be a whole number from 1 to 500: 1 / 1.75² ≈ 0,33 and 500 /
// 3.0625 ≈ 163,27.
void TestReportDocument::bmi_data() {
  QTest::addColumn<QString>("height");
  QTest::addColumn<QString>("mass");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("shownHeight");
  QTest::addColumn<QString>("value");
  using O = ReportBmi::Outcome;
  QTest::newRow("point typed") << " 1.75 "
                               << "72" << int(O::Computed) << "1,75"
                               << "23,51";
  QTest::newRow("comma typed") << "1,75"
                               << " 72 " << int(O::Computed) << "1,75"
                               << "23,51";
  QTest::newRow("height empty") << "  "
                                << "72" << int(O::HeightEmpty) << ""
                                << "";
  QTest::newRow("height not a number") << "abc"
                                       << "72" << int(O::HeightInvalid) << "abc"
                                       << "";
  // A zero height is reported as invalid, not as out of range, unlike 0,29.
  QTest::newRow("height 0") << "0"
                            << "72" << int(O::HeightInvalid) << "0"
                            << "";
  QTest::newRow("height 0,0") << "0,0"
                              << "72" << int(O::HeightInvalid) << "0,0"
                              << "";
  QTest::newRow("mass empty") << "1,75"
                              << "" << int(O::MassEmpty) << "1,75"
                              << "";
  QTest::newRow("mass with a fraction") << "1,75"
                                        << "72,5" << int(O::MassInvalid) << "1,75"
                                        << "";
  QTest::newRow("mass not a number") << "1,75"
                                     << "abc" << int(O::MassInvalid) << "1,75"
                                     << "";
  QTest::newRow("mass below 0") << "1,75"
                                << "-72" << int(O::MassOutOfRange) << "1,75"
                                << "";
  QTest::newRow("mass 0") << "1,75"
                          << "0" << int(O::MassOutOfRange) << "1,75"
                          << "";
  QTest::newRow("mass 1") << "1,75"
                          << "1" << int(O::Computed) << "1,75"
                          << "0,33";
  QTest::newRow("mass 500") << "1,75"
                            << "500" << int(O::Computed) << "1,75"
                            << "163,27";
  QTest::newRow("mass 501") << "1,75"
                            << "501" << int(O::MassOutOfRange) << "1,75"
                            << "";
  // Twenty-five nines count as out of range rather than invalid, so a number too long to fit still
  // reads as too large.
  QTest::newRow("mass of 25 digits")
      << "1,75" << QString(25, QLatin1Char('9')) << int(O::MassOutOfRange) << "1,75"
      << "";
  QTest::newRow("height 0,29") << "0,29"
                               << "72" << int(O::HeightOutOfRange) << "0,29"
                               << "";
  QTest::newRow("height 0,3") << "0,3"
                              << "72" << int(O::Computed) << "0,3"
                              << "800,00";
  QTest::newRow("height 3") << "3"
                            << "72" << int(O::Computed) << "3"
                            << "8,00";
  QTest::newRow("height in centimetres") << "175"
                                         << "72" << int(O::HeightOutOfRange) << "175"
                                         << "";
  QTest::newRow("height of 43 digits")
      << QStringLiteral("1") + QString(42, QLatin1Char('0')) << "72" << int(O::HeightOutOfRange)
      << QStringLiteral("1") + QString(42, QLatin1Char('0')) << "";
}

void TestReportDocument::bmi() {
  QFETCH(QString, height);
  QFETCH(QString, mass);
  QFETCH(int, outcome);
  QFETCH(QString, shownHeight);
  QFETCH(QString, value);
  // 72 / 1.75² = 72 / 3.0625 ≈ 23,51, the value that the point and comma rows expect.
  const ReportBmi bmi = computeReportBmi(height, mass, RegionalSettings());
  // The outcome is compared as an int because the data column stores the enum that way.
  QCOMPARE(int(bmi.outcome), outcome);
  QCOMPARE(bmi.height, shownHeight);
  QCOMPARE(bmi.value, value);
}

void TestReportDocument::progressFollowsSections() {
  // The bar stands at 2 of 5 while the day table is written and is full from the
  // distribution chart on; each section's file is written after its step.
  Run run;
  QList<QPair<QString, int>> seen;
  ReportHooks hooks = run.hooks();
  // Each original saver is copied out before its member is replaced. The wrapper then records the
  // current progress value and passes the call on to the copy.
  const auto saveResults = hooks.saveResultsChart;
  hooks.saveResultsChart = [&](const QString& path) {
    seen.append({QStringLiteral("chart"), run.progress.last()});
    return saveResults(path);
  };
  hooks.showBins = [&](const ReportBins&) {
    seen.append({QStringLiteral("bins"), run.progress.last()});
  };
  const auto saveDistribution = hooks.saveDistributionChart;
  hooks.saveDistributionChart = [&](const QString& path) {
    seen.append({QStringLiteral("distribution"), run.progress.last()});
    return saveDistribution(path);
  };
  const ReportRun result =
      generateReport(test::reportContent(0), ReportSections{}, ReportOutput::Html, run.dir.path(),
                     RegionalSettings(), hooks, nullptr);
  QVERIFY(result.ok);
  // The progress hook is called five times. The trace below shows each hook firing after progress
  // has moved to that section's number: chart at 3, bins at 4, distribution at 5. The last 5
  // closes the run.
  QCOMPARE(run.progress, (QList<int>{2, 3, 4, 5, 5}));
  const QList<QPair<QString, int>> expected = {{QStringLiteral("chart"), 3},
                                               {QStringLiteral("bins"), 4},
                                               {QStringLiteral("distribution"), 5}};
  QCOMPARE(seen, expected);
}

void TestReportDocument::distributionChartKeepsBinsOfSectionThree() {
  Run run;
  // Section 4 alone writes the distribution chart without calling the bins hook.
  QVERIFY(generateReport(test::reportContent(0), only(4), ReportOutput::Html, run.dir.path(),
                         RegionalSettings(), run.hooks(), nullptr)
              .ok);
  QVERIFY(run.shownBins.isEmpty());
  QVERIFY(QFile::exists(run.file(kReportDistributionChartFile)));
  // The same Run and folder are reused. A fresh hooks() still appends to the same shownBins, so
  // the size of 1 proves the section-4 run showed nothing.
  QVERIFY(generateReport(test::reportContent(0), only(3), ReportOutput::Html, run.dir.path(),
                         RegionalSettings(), run.hooks(), nullptr)
              .ok);
  QCOMPARE(run.shownBins.size(), 1);
  // Fourteen bins for the seven readings in test::reportContent(0): one below 60, two in 60 to 80,
  // and so on, with one each in 281 to 300 and above 300.
  const ReportBins expected{1, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  QCOMPARE(run.shownBins.first(), expected);
}

void TestReportDocument::wordEnding() {
  Run run;
  test::FakeWordMaker maker;
  // A Word run takes a maker. test::FakeWordMaker records the page and the credit it is handed.
  const ReportRun result = generateReport(test::reportContent(0), only(5), ReportOutput::Word,
                                          run.dir.path(), RegionalSettings(), run.hooks(), &maker);
  QVERIFY2(result.ok, qPrintable(result.error));
  QCOMPARE(result.file, run.file(kReportDocumentFile));
  QVERIFY(QFile::exists(run.file(kReportDocumentFile)));
  // Neither the intermediate Word page nor the web page is left beside the finished document.
  QVERIFY(!QFile::exists(run.file(kReportWordPageFile)));
  QVERIFY(!QFile::exists(run.file(kReportPageFile)));
  // The credit reaches the maker as its own value, which is why the page below lacks the web
  // footer.
  QCOMPARE(maker.credit, reportCredit());
  // The page handed over ends without the web page's footer.
  QVERIFY(maker.page.endsWith("</table>\r\n</div>\r\n</body></html>\r\n"));
  QVERIFY(!maker.page.contains("<footer>"));
}

void TestReportDocument::failedWordEndingLeavesNoPage() {
  Run run;
  test::FakeWordMaker maker;
  // Setting failure makes the fake maker fail. Its message must appear in the run's error.
  maker.failure = QStringLiteral("LibreOffice odmówił.");
  const ReportRun result = generateReport(test::reportContent(0), only(2), ReportOutput::Word,
                                          run.dir.path(), RegionalSettings(), run.hooks(), &maker);
  QVERIFY(!result.ok);
  QVERIFY(result.error.contains(maker.failure));
  QVERIFY(!QFile::exists(run.file(kReportWordPageFile)));
  QVERIFY(!QFile::exists(run.file(kReportDocumentFile)));
  // The results chart from section 2 was written before the ending failed and stays. Only the page
  // and the document are missing.
  QVERIFY(QFile::exists(run.file(kReportResultsChartFile)));
}

void TestReportDocument::failureStopsAndKeepsWhatWasWritten() {
  Run run;
  // Only the distribution chart's save fails. The results chart earlier in the run is saved
  // normally.
  run.failPicture = kReportDistributionChartFile;
  const ReportRun result =
      generateReport(test::reportContent(0), ReportSections{}, ReportOutput::Html, run.dir.path(),
                     RegionalSettings(), run.hooks(), nullptr);
  QVERIFY(!result.ok);
  QCOMPARE(result.error, QStringLiteral("Wykres nie do zapisania."));
  // Compared with a full run, the closing 5 is missing: the run stops at the failing chart and
  // never reaches the page.
  QCOMPARE(run.progress, (QList<int>{2, 3, 4, 5}));
  QVERIFY(QFile::exists(run.file(kReportResultsChartFile)));
  QVERIFY(!QFile::exists(run.file(kReportPageFile)));
}

// Every known output file is planted first. Then a run of section 1 alone must remove each one it
// does not rewrite, including chart pictures that section 1 never makes.
void TestReportDocument::previousRunIsDeleted() {
  Run run;
  for (const QString& name :
       {kReportWordPageFile, kReportDocumentFile, kReportResultsChartFile,
        kReportDistributionChartFile, kReportPageFile, kReportProfileChartFile, kReportPdfFile})
    QVERIFY(writePicture(run.file(name)).isEmpty());
  QVERIFY(generateReport(test::reportContent(0), only(1), ReportOutput::Html, run.dir.path(),
                         RegionalSettings(), run.hooks(), nullptr)
              .ok);
  QVERIFY(QFile::exists(run.file(kReportPageFile)));
  for (const QString& name :
       {kReportWordPageFile, kReportDocumentFile, kReportResultsChartFile,
        kReportDistributionChartFile, kReportProfileChartFile, kReportPdfFile})
    QVERIFY2(!QFile::exists(run.file(name)), qPrintable(name));
}

void TestReportDocument::averageThatIsNoNumberStopsTheRun() {
  Run run;
  ReportContent content = test::reportContent(0);
  // An empty global average makes the run fail even when only the settings section is chosen, and
  // no page is written.
  content.globalAverage = QString();
  const ReportRun result = generateReport(content, only(5), ReportOutput::Html, run.dir.path(),
                                          RegionalSettings(), run.hooks(), nullptr);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.isEmpty());
  QVERIFY(!QFile::exists(run.file(kReportPageFile)));
}

// Ten readings at 08:15 over fourteen days: mean 145, SD 30.3, a GMI, and one profile hour.
void TestReportDocument::doctorSectionAndPdfEnding() {
  ResultsSnapshot snapshot;
  const QList<int> results = {100, 110, 120, 130, 140, 150, 160, 170, 180, 190};
  for (int i = 0; i < results.size(); ++i) {
    ResultRow row;
    // Nine readings fall on consecutive days and the tenth is moved thirteen days on, so the
    // readings span fourteen days. The sum is 1450, giving a mean of 145.
    row.date = QDate(2026, 11, 1).addDays(i == 9 ? 13 : i);
    row.hour = QStringLiteral("08:15");
    row.timeOfDay = 0;
    row.result = results.at(i);
    snapshot.rows.append(row);
  }
  SettingsRecord ust;
  ReportContent content = test::reportContent(0);
  // 30.3 is the sample deviation: the squared deviations sum to 8250, 8250 / 9 ≈ 916.7, and its
  // root is ≈ 30.28.
  content.doctorStatistics = periodStatistics(snapshot, ust);
  content.dailyProfile = true;

  Run run;
  QString page;
  ReportHooks hooks = run.hooks();
  // run.hooks() gives no profile chart saver, so this one writes the same two-byte picture.
  // writePdf keeps the page text for the checks below.
  hooks.saveProfileChart = [](const QString& path) { return writePicture(path); };
  hooks.writePdf = [&page](const QString& text, const QString& path) {
    page = text;
    return writePicture(path);
  };
  ReportSections sections = only(5);
  // The doctor's section is added on top of the settings section.
  sections.doctor = true;
  ReportRun result = generateReport(content, sections, ReportOutput::Pdf, run.dir.path(),
                                    RegionalSettings(), hooks, nullptr);
  QVERIFY2(result.ok, qPrintable(result.error));
  QCOMPARE(result.file, run.file(kReportPdfFile));
  QVERIFY(QFile::exists(run.file(kReportProfileChartFile)));
  for (const QString& expected :
       {QStringLiteral("Statystyki dla lekarza"), QStringLiteral("145,0 mg/dl"),
        QStringLiteral("8,0 mmol/l"), QStringLiteral("30,3 mg/dl"), QStringLiteral("6,78 %"),
        QStringLiteral("&lt; 54 mg/dl (&lt; 3,0 mmol/l)"), QStringLiteral("Na czczo"),
        QStringLiteral("Inne ustawienia - wyniki"), kReportProfileChartFile})
    QVERIFY2(page.contains(expected), qPrintable(expected));
  // Each figure's published target stands in its row, and the notes under the figures are there,
  // as in the doctor's window: those of the CV, the five bands and the GMI.
  const QStringList tableRows = page.split(QStringLiteral("<tr"));
  // Finds the table row whose cell text is exactly the caption, escaped as the page escapes it. An
  // empty result makes the following contains check fail.
  const auto rowOf = [&tableRows](const QString& caption) {
    for (const QString& row : tableRows)
      if (row.contains(QStringLiteral(">") + caption.toHtmlEscaped() + QStringLiteral("<")))
        return row;
    return QString();
  };
  QStringList targets;
  QStringList notes;
  // The rows are rebuilt from the same statistics and settings, so the targets and notes expected
  // here are the ones the page should carry.
  for (const DoctorRow& row : doctorFigureRows(content.doctorStatistics, ust, RegionalSettings())) {
    if (!row.target.isEmpty()) {
      targets << row.target;
      QVERIFY2(rowOf(row.caption).contains(row.target.toHtmlEscaped()), qPrintable(row.caption));
    }
    if (!row.note.isEmpty())
      notes << row.note;
  }
  QCOMPARE(targets.size(), 6);
  QVERIFY(targets.contains(QStringLiteral("cel: najwyżej 36 %")));
  // 10,0 % is one reading of the ten, 190.
  QVERIFY(
      targets.contains(QStringLiteral("cel: łącznie z > 250 poniżej 25 % (tu łącznie 10,0 %)")));
  // Only two figures carry notes, in this order.
  QCOMPARE(notes, QStringList({gmiNote(), targetsNote()}));
  for (const QString& note : notes)
    QVERIFY2(page.contains(note.toHtmlEscaped()), qPrintable(note));
  // The credit goes into the document's footer, not onto the page.
  QVERIFY(!page.contains(reportCredit()));

  // Without an hour to draw, a note stands in for the picture.
  content.dailyProfile = false;
  // Rerunning in the same folder, the profile chart file from the first run must be gone
  // afterwards.
  result = generateReport(content, sections, ReportOutput::Pdf, run.dir.path(), RegionalSettings(),
                          hooks, nullptr);
  QVERIFY(result.ok);
  QVERIFY(!page.contains(kReportProfileChartFile));
  QVERIFY(page.contains(QStringLiteral("Profil dobowy pokazuje tylko godziny")));
  QVERIFY(!QFile::exists(run.file(kReportProfileChartFile)));

  // A PDF writer that fails stops the run with its message.
  hooks.writePdf = [](const QString&, const QString&) { return QStringLiteral("Dysk pełny."); };
  result = generateReport(content, sections, ReportOutput::Pdf, run.dir.path(), RegionalSettings(),
                          hooks, nullptr);
  QVERIFY(!result.ok);
  QCOMPARE(result.error, QStringLiteral("Dysk pełny."));
}

// With the doctor's figures, results that hold a sensor's readings get the sensor's page on a
// page of its own; results without them get none; a page that cannot be made stops the run.
void TestReportDocument::sensorPageFollowsTheDoctorsFigures_data() {
  QTest::addColumn<QString>("body");  // what the hook makes
  QTest::addColumn<QString>("error"); // and why it could not
  QTest::addColumn<bool>("doctor");   // the doctor's section chosen
  // Each row sets what the hook returns and the error it reports, and whether the doctor's section
  // is chosen.
  QTest::newRow("sensor readings") << "<h1>AGP</h1>" << QString() << true;
  QTest::newRow("none") << QString() << QString() << true;
  QTest::newRow("not chosen") << "<h1>AGP</h1>" << QString() << false;
  QTest::newRow("the pictures cannot be written") << QString() << "dysk pełny" << true;
}

void TestReportDocument::sensorPageFollowsTheDoctorsFigures() {
  QFETCH(QString, body);
  QFETCH(QString, error);
  QFETCH(bool, doctor);
  ReportContent content = test::reportContent(0);
  Run run;
  QString page;
  QString folderGiven;
  ReportHooks hooks = run.hooks();
  hooks.writePdf = [&page](const QString& text, const QString& path) {
    page = text;
    return writePicture(path);
  };
  // The hook records the folder it was given, reports the row's error through why, and returns the
  // row's body.
  hooks.agpPage = [&](const QString& folder, QString* why) {
    folderGiven = folder;
    *why = error;
    return body;
  };
  ReportSections sections = only(5);
  sections.doctor = doctor;
  const ReportRun result = generateReport(content, sections, ReportOutput::Pdf, run.dir.path(),
                                          RegionalSettings(), hooks, nullptr);
  // The run succeeds exactly when the hook reported no error.
  QCOMPARE(result.ok, error.isEmpty());
  if (!error.isEmpty()) {
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
    return;
  }
  // folderGiven stays empty unless the hook is called. It must be called, with the run's folder,
  // only when the doctor's section is chosen.
  QCOMPARE(folderGiven, doctor ? run.dir.path() : QString());
  const bool shown = doctor && !body.isEmpty();
  QCOMPARE(page.contains(QStringLiteral("<h1>AGP</h1>")), shown);
  // The page break appears only together with the sensor page, so an empty body adds neither.
  QCOMPARE(page.contains(QStringLiteral("page-break-before: always")), shown);
}

// The tests run under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestReportDocument)
#include "tst_report_wizard_document.moc"
