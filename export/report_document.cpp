/*
 * Builds the glucose report as a list of HTML lines and writes it out as a page, a PDF or a Word
 * document. ReportLines collects the lines: start opens the page, the add methods append sections
 * in the order they are called, and endPage or endDocument closes it. generateReport drives a run:
 * it makes the work folder, removes the files of earlier runs, adds the chosen sections while
 * calling the hooks for progress and charts, then hands the lines to writeReportLines, the PDF
 * hook or the Word maker. The free functions derive the bins, the HbA1c estimate, the BMI and the
 * credit.
 */
#include "export/report_document.h"

#include "data/regional_settings.h"
#include "data/work_folder.h"
#include "export/export_files.h"
#include "export/html_format.h"
#include "export/windows1250.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

#ifndef VERMILO_VERSION
#define VERMILO_VERSION "2.5"
#endif

namespace vermilo {

namespace {

// The day table's cells, by recording mode.
struct TableShape {
  QLatin1StringView width;
  // Column titles, the date first and the average last; their count decides how many result
  // columns addMainTable writes.
  QStringList titles;
};

// Mode 1 gives nine columns at 11 % (99 % in all); any other mode gives five at 20 % (100 %).
TableShape tableShape(int zapis) {
  if (zapis == 1)
    return {QLatin1StringView("11%"),
            {QStringLiteral("Data"), QStringLiteral("Na czczo"), QStringLiteral("Po śniadaniu"),
             QStringLiteral("Przed obiadem"), QStringLiteral("Po obiedzie"),
             QStringLiteral("Przed kolacją"), QStringLiteral("Po kolacji"), QStringLiteral("Noc"),
             QStringLiteral("Średnia")}};
  return {QLatin1StringView("20%"),
          {QStringLiteral("Data"), QStringLiteral("Na czczo - Przed śniadaniem"),
           QStringLiteral("Przed obiadem"), QStringLiteral("Przed kolacją"),
           QStringLiteral("Średnia")}};
}

QString cellStart(QLatin1StringView width) {
  return QStringLiteral("<td width=%1 class=\"b1\"><div align=center><font size=3>").arg(width);
}

// A date split over two lines ("23.11.202" / "6") misreads: in the PDF, whose tables Qt lays
// out, its column widens instead. Browsers and the office read the style too.
QString dateCellStart(QLatin1StringView width) {
  return QStringLiteral("<td width=%1 class=\"b1\" style=\"white-space: nowrap\"><div "
                        "align=center><font size=3>")
      .arg(width);
}

// An absolute, fully encoded file URL, so a picture path with spaces or non-ASCII letters still
// loads, whatever folder the page is opened from.
QString fileUrl(const QString& path) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

ReportRun failed(const QString& error) { return {false, {}, error}; }

QString cannotRemove(const QString& path) {
  return QStringLiteral("Nie można usunąć pliku %1.").arg(QDir::toNativeSeparators(path));
}

} // namespace

// Bin 0 is below 60 and bin 1 is 60 - 80. Each later bin b covers 20 values starting at 81 + (b -
// 2) × 20, so bin 4 is 121 - 140. The last bin, and anything past it, reads as more than 300, and
// a negative bin reads as bin 0.
QString reportBinRange(int bin) {
  if (bin <= 0)
    return QStringLiteral("mniej niż 60");
  if (bin == 1)
    return QStringLiteral("60 - 80");
  if (bin >= kReportBinCount - 1)
    return QStringLiteral("więcej niż 300");
  const int from = 81 + (bin - 2) * 20;
  return QStringLiteral("%1 - %2").arg(from).arg(from + 19);
}

// The same ranges without spaces, so "60 - 80" becomes "60-80"; the two open ends use the shorter
// "< 60" and "> 300".
QString reportBinLabel(int bin) {
  if (bin <= 0)
    return QStringLiteral("< 60");
  if (bin >= kReportBinCount - 1)
    return QStringLiteral("> 300");
  QString range = reportBinRange(bin);
  return range.remove(QLatin1Char(' '));
}

// Empty results are skipped. Values below 60, negatives included, count in bin 0, 60 to 80 in bin
// 1, above 300 in the last bin, and the rest in 2 + (value - 81) / 20: 215 gives 2 + 134 / 20 = 8,
// the bin that reportBinRange shows as 201 - 220.
ReportBins countReportBins(const QList<std::optional<int>>& results) {
  ReportBins bins{};
  for (const std::optional<int>& result : results) {
    if (!result)
      continue;
    const int value = *result;
    int bin = 0;
    if (value > 300)
      bin = kReportBinCount - 1;
    else if (value >= 60)
      bin = value <= 80 ? 1 : 2 + (value - 81) / 20;
    ++bins[std::size_t(bin)];
  }
  return bins;
}

// Inverts the estimated average glucose relation, average = 28.7 × HbA1c - 46.7, in float: an
// average of 154 gives 200.7 / 28.7 = 6.99, written with two decimals in the regional format and
// followed by a percent sign.
QString reportHbA1c(int average, const RegionalSettings& regional) {
  const float estimate = (float(average) + 46.7f) / 28.7f;
  return regional.formatNumber(double(estimate), 2) + QStringLiteral(" %");
}

QString reportCredit() {
  return QStringLiteral("Raport programu Vermilo, wersja %1 — dziennik glukozy dla osób z cukrzycą")
      .arg(QLatin1StringView(VERMILO_VERSION));
}

// The checks run in order and the first failure decides the outcome; height and mass keep their
// trimmed texts in every case, so the caller can show what was read.
ReportBmi computeReportBmi(const QString& heightText, const QString& massText,
                           const RegionalSettings& regional) {
  ReportBmi bmi;
  bmi.height = heightText.trimmed();
  bmi.mass = massText.trimmed();
  if (bmi.height.isEmpty()) {
    bmi.outcome = ReportBmi::Outcome::HeightEmpty;
    return bmi;
  }
  // A dot becomes the regional decimal separator, so "1.75" parses where the separator is a comma;
  // the replaced text is what bmi.height keeps.
  bmi.height.replace(QLatin1Char('.'), regional.decimalSeparator());
  const std::optional<double> height = regional.parseNumber(bmi.height);
  // The comparison is negated so that any NaN also counts as invalid.
  if (!height || !(*height > 0)) {
    bmi.outcome = ReportBmi::Outcome::HeightInvalid;
    return bmi;
  }
  if (!(*height >= kBmiHeightRange.lowest && *height <= kBmiHeightRange.highest)) {
    bmi.outcome = ReportBmi::Outcome::HeightOutOfRange;
    return bmi;
  }
  if (bmi.mass.isEmpty()) {
    bmi.outcome = ReportBmi::Outcome::MassEmpty;
    return bmi;
  }
  // A whole number too long for an int is still a whole number, only out of range.
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  // Only whole numbers with an optional sign pass; "70.5" or "70 kg" gives MassInvalid.
  if (!whole.match(bmi.mass).hasMatch()) {
    bmi.outcome = ReportBmi::Outcome::MassInvalid;
    return bmi;
  }
  const double mass = bmi.mass.toDouble();
  if (!(mass >= kBmiMassRange.lowest && mass <= kBmiMassRange.highest)) {
    bmi.outcome = ReportBmi::Outcome::MassOutOfRange;
    return bmi;
  }
  bmi.outcome = ReportBmi::Outcome::Computed;
  // Mass over height squared: 70 and 1.75 give 70 / 3.0625 = 22.86.
  bmi.value = regional.formatNumber(mass / (*height * *height), 2);
  return bmi;
}

// Must come first: it opens the page and its head, which declares windows-1250, the encoding
// writeReportLines writes in. The header goes in unescaped, so it may carry markup.
void ReportLines::start(const QString& header) {
  lines_ << QStringLiteral("<html>") << QString(htmlPageHead());
  lines_ << QStringLiteral("<body><div align=center><font size=3><b>") + header +
                QStringLiteral("</b></font></div>");
}

// Each row's columns are read by position: 0 is the date, 1 to values are the results and values +
// 1 is the average, so the column table must follow the shape for content.zapis.
void ReportLines::addMainTable(const ReportContent& content) {
  const TableShape shape = tableShape(content.zapis);
  const int values = int(shape.titles.size()) - 2; // without the date and the average
  lines_ << QStringLiteral("<div align=center><font size=2><b>Wyniki ") + content.description +
                QStringLiteral("</b></font></div>");
  // Without padding the office fixes each column at its percentage, and in the full mode's 11 %
  // a date broke in two ("23.11.202" / "6"); with it, the columns fit what they hold.
  lines_ << QStringLiteral(
      "<table border=\"0\" cellpadding=\"2\" cellspacing=\"0\" WIDTH=100% class=\"b1\">");
  lines_ << QStringLiteral("<tr bgcolor=silver class=\"b1\">");
  for (int i = 0; i < shape.titles.size(); ++i) {
    QString cell =
        QStringLiteral("<td width=%1 class=\"b1\"><div align=center><font size=2><b>%2</b>"
                       "</font></div></td>")
            .arg(shape.width, shape.titles.at(i));
    if (i == shape.titles.size() - 1)
      cell += QStringLiteral("</tr>");
    lines_ << cell;
  }
  const QString start = cellStart(shape.width);
  const bool boldAverage = content.zapis == 1;
  const ListTable& table = content.columnTable;
  // Cell texts are escaped: a missing result reads "<Brak wyniku>", which a browser would take
  // for a tag and show nothing.
  const auto text = [&table](int row, int column) {
    return table.text(row, column).toHtmlEscaped();
  };
  for (int r = 0; r < table.rows.size(); ++r) {
    lines_ << QStringLiteral("<tr class=\"b1\">");
    // The date cell keeps its text on one line, so a date does not break in two.
    lines_ << dateCellStart(shape.width) + text(r, 0) + QStringLiteral("</b></font></div></td>");
    for (int v = 1; v <= values; ++v)
      lines_ << start + text(r, v) + QStringLiteral("</font></div></td>");
    const QString average = text(r, values + 1);
    lines_ << (boldAverage ? start + QStringLiteral("<b>") + average +
                                 QStringLiteral("</b></font></div></td></tr>")
                           : start + average + QStringLiteral("</font></div></td></tr>"));
  }
  lines_ << QStringLiteral("</table><br>");
}

// The width and height attributes fix the picture's size on the page; the source is an absolute
// file URL.
void ReportLines::addPicture(const QString& file, int width, int height) {
  lines_ << QStringLiteral("<br><div align=center><img width=%1 height=%2 src=\"%3\" "
                           "alt=\"Wykres poziomu glukozy\" border=0></div><br>")
                .arg(width)
                .arg(height)
                .arg(fileUrl(file));
}

void ReportLines::addDistributionTable(const ReportBins& bins) {
  lines_ << QStringLiteral("<br><div align=center><font size=2><b>Gęstość rozkładu poziomów "
                           "glukozy</b></font></div>")
         << QStringLiteral("<div align=center><table border=\"0\" cellpadding=\"0\" "
                           "cellspacing=\"0\" WIDTH=70% class=\"b1\">")
         << QStringLiteral("<tr bgcolor=silver class=\"b1\">")
         << QStringLiteral("<td width=50% class=\"b1\"><div align=center><font size=2><b>Poziom "
                           "glukozy (mg/dL)</b></font></div></td>")
         << QStringLiteral("<td width=50% class=\"b1\"><div align=center><font size=2><b>Ilość "
                           "wyników</b></font></div></td></tr>");
  for (int bin = 0; bin < kReportBinCount; ++bin) {
    lines_ << QStringLiteral("<tr class=\"b1\">")
           << QStringLiteral("<td width=50% class=\"b1\"><div align=center><font size=3>") +
                  reportBinRange(bin) + QStringLiteral("</b></font></div></td>")
           << QStringLiteral("<td width=50% class=\"b1\"><div align=center><font size=3><b>") +
                  QString::number(bins[std::size_t(bin)]) +
                  QStringLiteral("</b></font></div></td></tr>");
  }
  lines_ << QStringLiteral("</table></div><br>");
}

// The average is checked before any line is added, so a false return leaves the page as it was; "
// 154 " passes after trimming, while "154,5" fails.
bool ReportLines::addSettings(const ReportContent& content, const RegionalSettings& regional,
                              QString& error) {
  bool whole = false;
  const int average = content.globalAverage.trimmed().toInt(&whole);
  if (!whole) {
    error = QStringLiteral("Średnia wyników \"%1\" nie jest liczbą całkowitą.")
                .arg(content.globalAverage);
    return false;
  }
  const auto value = [](int number) {
    return QStringLiteral("<td width=30% class=\"b1\"><div align=center><b>%1</b></div></td>")
        .arg(number);
  };
  lines_ << QStringLiteral("<br><div align=center><b><font size=2>Inne ustawienia - "
                           "wyniki</font></b></div>")
         << QStringLiteral("<div align=center>")
         << QStringLiteral("<table width=100% border=1 class=\"b1\">")
         << QStringLiteral("<tr bgcolor=silver class=\"b1\">")
         << QStringLiteral("<td width=70% class=\"b1\"><div align=left><font "
                           "size=2><b>Parametr</b></font></div></td>")
         << QStringLiteral("<td width=30% class=\"b1\"><div align=center><font "
                           "size=2><b>Wynik</b></font></div></td></tr>");
  lines_ << QStringLiteral("<tr class=\"b1\">")
         << QStringLiteral("<td width=70% class=\"b1\">Dolna granica glukozy (Hipoglikemia)</td>")
         << value(content.liczba_za_malo) << QStringLiteral("</tr>");
  lines_ << QStringLiteral(
                "<tr><td width=70% class=\"b1\">Górna granica glukozy (Hiperglikemia)</td>")
         << value(content.liczba_za_duzo) << QStringLiteral("</tr>");
  lines_ << QStringLiteral("<tr class=\"b1\">")
         << QStringLiteral("<td width=70% class=\"b1\">Dolna granica wyniku w normie</td>")
         << value(content.Liczba_norma1) << QStringLiteral("</tr>");
  lines_ << QStringLiteral(
                "<tr class=\"b1\"><td width=70% class=\"b1\">Górna granica wyniku w normie</td>")
         << value(content.Liczba_norma2) << QStringLiteral("</tr>");
  // The BMI row appears only when a value is present; height, mass and value go in as given,
  // without escaping.
  if (!content.bmiValue.trimmed().isEmpty())
    lines_ << QStringLiteral("<tr class=\"b1\">")
           << QStringLiteral("<td width=70% class=\"b1\">Body Mass Index (MBI); Wzrost: ") +
                  content.bmiHeight + QStringLiteral("; Waga: ") + content.bmiMass +
                  QStringLiteral("</td>")
           << QStringLiteral("<td width=30% class=\"b1\"><div align=center><b>") +
                  content.bmiValue + QStringLiteral("</b></div></td>")
           << QStringLiteral("</tr>");
  // The average is shown as written, and its estimate comes from the parsed whole number.
  lines_ << QStringLiteral("<tr class=\"b1\">")
         << QStringLiteral(
                "<td width=70% class=\"b1\">Hemoglobina glikonowa - Wskaźnik HbA1c; Średnia: ") +
                content.globalAverage + QStringLiteral("</td>")
         << QStringLiteral("<td width=30% class=\"b1\"><div align=center><b>") +
                reportHbA1c(average, regional) + QStringLiteral("</b></div></td>")
         << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</div>");
  return true;
}

// The break makes the body start on a new printed page; the body is appended as is.
void ReportLines::addAgpPage(const QString& body) {
  lines_ << QStringLiteral("<div style=\"page-break-before: always\"></div>") << body;
}

// Closes a page that stands alone, with the credit under a rule at its foot.
void ReportLines::endPage(const QString& credit) {
  lines_ << QStringLiteral("<p><footer>")
         << QStringLiteral("<font size=1><div align=center><br><hr>") + credit
         << QStringLiteral("</font></div></p></footer>") << QStringLiteral("</body></html>");
}

// Used for the PDF and Word outputs, whose footers carry the credit.
void ReportLines::endDocument() { lines_ << QStringLiteral("</body></html>"); }

// Every line ends in CRLF, the last one included, as writeReportLines writes them.
QString ReportLines::text() const {
  QString all;
  for (const QString& line : lines_) {
    all += line;
    all += QLatin1StringView("\r\n");
  }
  return all;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so an early return leaves
// no partial file and leaves any earlier file untouched.
bool writeReportLines(const QStringList& lines, const QString& path, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = cannotWriteMessage(path, file.errorString());
    return false;
  }
  Windows1250Stream stream(file);
  if (!stream.isValid()) {
    error = cannotWriteMessage(path, QStringLiteral("brak strony kodowej windows-1250"));
    return false;
  }
  for (const QString& line : lines) {
    stream.buffer() += line;
    stream.buffer() += QLatin1StringView("\r\n");
    // Checked after every line, so a write error ends the run at that line.
    if (!stream.flushIfLarge()) {
      error = cannotWriteMessage(path, file.errorString());
      return false;
    }
  }
  // The rest of the buffer is flushed before commit; if either step fails, the temporary file is
  // discarded.
  if (!stream.flush() || !file.commit()) {
    error = cannotWriteMessage(path, file.errorString());
    return false;
  }
  return true;
}

// A run follows a fixed order: the folder, removal of old files, the sections the flags ask for,
// then one output. Any failure returns at once with its message, and pictures already saved stay
// in the folder.
ReportRun generateReport(const ReportContent& content, const ReportSections& sections,
                         ReportOutput output, const QString& workFolder,
                         const RegionalSettings& regional, const ReportHooks& hooks,
                         WordReportMaker* maker) {
  if (!WorkFolder::at(workFolder).ensure())
    return failed(
        QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(workFolder)));
  const QDir folder(workFolder);
  // Every file that any report output writes is removed first, so a chart or document from an
  // earlier run never sits beside the new one; a file that cannot be removed ends the run.
  for (const QString& name :
       {kReportWordPageFile, kReportDocumentFile, kReportResultsChartFile,
        kReportDistributionChartFile, kReportPageFile, kReportProfileChartFile, kReportPdfFile})
    if (!removeIfPresent(folder.filePath(name)))
      return failed(cannotRemove(folder.filePath(name)));

  ReportLines page;
  page.start(content.header);
  // Reports section + 1, capped at 5: the calls with 1 to 5 report 2, 3, 4, 5 and 5. Without a
  // progress hook nothing is reported.
  const auto progress = [&hooks](int section) {
    if (hooks.progress)
      hooks.progress(std::min(section + 1, 5));
  };

  progress(1);
  if (sections.mainTable)
    page.addMainTable(content);

  progress(2);
  if (sections.resultsChart) {
    const QString path = folder.filePath(kReportResultsChartFile);
    // A chart hook returns an error text; a missing hook counts as no error, and the picture is
    // still placed.
    if (const QString error = hooks.saveResultsChart ? hooks.saveResultsChart(path) : QString();
        !error.isEmpty())
      return failed(error);
    page.addPicture(path, kReportResultsChartSize.width(), kReportResultsChartSize.height());
  }

  progress(3);
  if (sections.distributionTable) {
    // The counts go to showBins before the table is added, so the caller sees the same numbers the
    // page prints.
    const ReportBins bins = countReportBins(content.results);
    if (hooks.showBins)
      hooks.showBins(bins);
    page.addDistributionTable(bins);
  }

  progress(4);
  if (sections.distributionChart) {
    const QString path = folder.filePath(kReportDistributionChartFile);
    if (const QString error =
            hooks.saveDistributionChart ? hooks.saveDistributionChart(path) : QString();
        !error.isEmpty())
      return failed(error);
    page.addPicture(path, kReportDistributionChartSize.width(),
                    kReportDistributionChartSize.height());
  }

  progress(5);
  if (sections.settings) {
    QString error;
    if (!page.addSettings(content, regional, error))
      return failed(error);
  }
  if (sections.doctor) {
    QString picture;
    // Only a daily profile saves its chart; otherwise the empty path makes the doctor's section
    // print its note.
    if (content.dailyProfile) {
      picture = folder.filePath(kReportProfileChartFile);
      if (const QString error =
              hooks.saveProfileChart ? hooks.saveProfileChart(picture) : QString();
          !error.isEmpty())
        return failed(error);
    }
    page.addDoctorStatistics(content, regional, picture);
    // A sensor's readings counted as time, on the page the consensus lays out.
    if (hooks.agpPage) {
      QString error;
      // The hook gets the work folder and an error pointer; a set error ends the run, and an empty
      // body adds no page.
      const QString body = hooks.agpPage(folder.path(), &error);
      if (!error.isEmpty())
        return failed(error);
      if (!body.isEmpty())
        page.addAgpPage(body);
    }
  }

  QString error;
  // The HTML output closes with the credit on the page itself and is written as kReportPageFile.
  if (output == ReportOutput::Html) {
    page.endPage(reportCredit());
    const QString path = folder.filePath(kReportPageFile);
    if (!writeReportLines(page.lines(), path, error))
      return failed(error);
    return {true, path, {}};
  }

  if (output == ReportOutput::Pdf) {
    // The document's footer carries the credit and the page numbers.
    page.endDocument();
    const QString path = folder.filePath(kReportPdfFile);
    if (!hooks.writePdf)
      return failed(QStringLiteral("Nie można utworzyć dokumentu PDF."));
    // The hook receives the whole page as one text, not as a written file.
    error = hooks.writePdf(page.text(), path);
    if (!error.isEmpty())
      return failed(error);
    return {true, path, {}};
  }

  // The Word output needs a maker; without one, nothing is written.
  if (maker == nullptr)
    return failed(QStringLiteral("Nie można utworzyć dokumentu Word."));
  page.endDocument();
  const QString pagePath = folder.filePath(kReportWordPageFile);
  const QString document = folder.filePath(kReportDocumentFile);
  if (!writeReportLines(page.lines(), pagePath, error))
    return failed(error);
  const Conversion made = maker->makeWordReport(pagePath, document, reportCredit());
  // The page under its .doc name served only as the converter's input.
  const bool pageRemoved = removeIfPresent(pagePath);
  if (!made.ok) {
    // A partly made document is removed, and a conversion failure is reported ahead of a page that
    // could not be removed.
    removeIfPresent(document);
    return failed(QStringLiteral("Nie udało się utworzyć dokumentu Word %1.\n%2")
                      .arg(QDir::toNativeSeparators(document), made.message)
                      .trimmed());
  }
  if (!pageRemoved)
    return failed(cannotRemove(pagePath));
  return {true, document, {}};
}

} // namespace vermilo
