// The results report: its HTML lines section by section, the distribution bins, the BMI and
// HbA1c figures, and the run that writes it as a web page or hands it on as a Word document.
#pragma once

#include "analysis/doctor_stats.h"
#include "data/document_converter.h"
#include "data/list_table.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace vermilo {

class RegionalSettings;

// The files of a run, all in the work folder.
inline const QString kReportPageFile = QStringLiteral("Export.html");
inline const QString kReportWordPageFile = QStringLiteral("Export1.doc");
inline const QString kReportDocumentFile = QStringLiteral("GK_Export.doc");
inline const QString kReportResultsChartFile = QStringLiteral("Wykres.bmp");
inline const QString kReportDistributionChartFile = QStringLiteral("Wykres2.bmp");
inline const QString kReportProfileChartFile = QStringLiteral("Wykres3.bmp");
inline const QString kReportPdfFile = QStringLiteral("Raport.pdf");

// The size the page shows each chart at, and so the size its picture is drawn at.
constexpr QSize kReportResultsChartSize(700, 450);
constexpr QSize kReportDistributionChartSize(650, 400);
constexpr QSize kReportProfileChartSize(700, 420);

// The fourteen bins of the report's distribution: below 60, 60..80, 81..100 and on in steps of
// 20 up to 300, above 300; bounds inclusive.
constexpr int kReportBinCount = 14;
using ReportBins = std::array<int, kReportBinCount>;
QString reportBinRange(int bin); // "mniej niż 60", "60 - 80", ..., "więcej niż 300"
QString reportBinLabel(int bin); // "< 60", "60-80", ..., "> 300"
// Rows without a result are listed but not counted, as in the distribution window.
ReportBins countReportBins(const QList<std::optional<int>>& results);

// (average + 46.7) / 28.7 in single precision as "5,81 %".
QString reportHbA1c(int average, const RegionalSettings& regional);

// The line the page and the document footer end with.
QString reportCredit();

struct ReportBmi {
  enum class Outcome {
    HeightEmpty,
    HeightInvalid,    // not a number, or 0 and below
    HeightOutOfRange, // outside kBmiHeightRange
    MassEmpty,
    MassInvalid,    // not a whole number
    MassOutOfRange, // outside kBmiMassRange
    Computed
  };
  Outcome outcome = Outcome::HeightEmpty;
  QString height; // trimmed, every '.' turned into ','
  QString mass;   // trimmed
  QString value;  // "23,51"
};
// The heights (m) and masses (kg) of a person the report's BMI takes; anything else is a slip
// that would put a nonsense figure into the report.
struct BmiRange {
  double lowest;
  double highest;
};
constexpr BmiRange kBmiHeightRange{0.3, 3.0};
constexpr BmiRange kBmiMassRange{1, 500};
// Height in metres in the system's number format, mass a whole number of kilograms. A height
// of 0 or below is refused like one that does not read, rather than divided by.
ReportBmi computeReportBmi(const QString& heightText, const QString& massText,
                           const RegionalSettings& regional);

// What the report is made of, read from the main window when it is built.
struct ReportContent {
  QString header;      // the title line, as typed
  QString description; // the description of the found results
  int zapis = 0;       // 1: the full recording mode of the column view
  // The column view's rows: the date, a value per time of day and the day's average; the
  // closing average row included.
  ListTable columnTable;
  QList<std::optional<int>> results; // the result of each row of the results list
  int liczba_za_malo = 0;
  int liczba_za_duzo = 0;
  int Liczba_norma1 = 0;
  int Liczba_norma2 = 0;
  QString bmiHeight;
  QString bmiMass;
  QString bmiValue; // empty: no BMI row
  QString globalAverage;
  // The doctor's figures of the results and whether their daily profile has an hour to draw.
  PeriodStatistics doctorStatistics;
  bool dailyProfile = false;
};

struct ReportSections {
  bool mainTable = true;         // ch_lista
  bool resultsChart = true;      // ch_wykres
  bool distributionTable = true; // ch_lista2
  bool distributionChart = true; // ch_wykres2
  bool settings = true;          // ch_stat
  bool doctor = false;           // ch_lekarz: the doctor's figures and the daily profile
  bool any() const {
    return mainTable || resultsChart || distributionTable || distributionChart || settings ||
           doctor;
  }
};

// The page built line by line; every line ends with CR LF when written.
class ReportLines {
public:
  void start(const QString& header);
  void addMainTable(const ReportContent& content);
  // A chart picture by its file's URL: 700 x 450 for the results chart, 650 x 400 for the
  // distribution.
  void addPicture(const QString& file, int width, int height);
  void addDistributionTable(const ReportBins& bins);
  // False, with `error` set, when the average is not a whole number.
  bool addSettings(const ReportContent& content, const RegionalSettings& regional, QString& error);
  // The doctor's figures, the times of day, and the daily profile's picture by its file (none
  // when empty).
  void addDoctorStatistics(const ReportContent& content, const RegionalSettings& regional,
                           const QString& profilePicture);
  // The sensor's page, on a page of its own.
  void addAgpPage(const QString& body);
  void endPage(const QString& credit);
  void endDocument();

  const QStringList& lines() const { return lines_; }
  QString text() const; // the lines with CR LF after each

private:
  QStringList lines_;
};

// Writes the lines in windows-1250 with CR LF, no byte order mark.
bool writeReportLines(const QStringList& lines, const QString& path, QString& error);

enum class ReportOutput { Word, Html, Pdf };

// What a run needs from the windows: the progress bar and the two chart pictures. A picture
// function returns an empty text when it saved the picture, else why not.
struct ReportHooks {
  std::function<void(int value)> progress; // of 5
  std::function<QString(const QString& path)> saveResultsChart;
  std::function<void(const ReportBins& bins)> showBins;
  std::function<QString(const QString& path)> saveDistributionChart;
  std::function<QString(const QString& path)> saveProfileChart = {};
  // Writes the page as a PDF document; empty when it did, else why not.
  std::function<QString(const QString& page, const QString& path)> writePdf = {};
  // With the doctor's figures: the sensor's page (its body, its pictures written into the
  // folder given), or an empty text when the results hold no sensor reading. `error` gets why
  // it could not be made.
  std::function<QString(const QString& folder, QString* error)> agpPage = {};
};

struct ReportRun {
  bool ok = false;
  QString file; // the page or the document written
  QString error;
};

// Deletes the files of the previous run, builds the chosen sections and writes the page or the
// document. A failure stops the run; what was written before it stays.
ReportRun generateReport(const ReportContent& content, const ReportSections& sections,
                         ReportOutput output, const QString& workFolder,
                         const RegionalSettings& regional, const ReportHooks& hooks,
                         WordReportMaker* maker);

} // namespace vermilo
