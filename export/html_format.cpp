/*
 * Turns a list into an HTML table page in windows-1250, either kept as the HTML export or passed
 * to the document converter for the Word export. buildHtmlPage appends the head, the header row,
 * one row per table row and the optional comment to a QString. It asks progress before each row
 * and hands the buffer to a drain callback once it grows large. writeHtmlFile connects that drain
 * to a Windows1250Stream over a QSaveFile, so the file appears only on commit. htmlListPage builds
 * the whole page in memory with no drain.
 */
#include "export/html_format.h"

#include "data/document_converter.h"
#include "export/export_files.h"
#include "export/windows1250.h"

#include <QDir>
#include <QSaveFile>

namespace vermilo {

namespace {

// Lines end in CRLF whatever the platform.
constexpr QLatin1StringView kLineEnd("\r\n");

// The head is one entry of the page that spans three lines.
constexpr QLatin1StringView kHead(
    "<head><meta http-equiv=\"Content-type\" content=\"text/html;charset=windows-1250\">"
    "<meta name=\"Author\" content=\"\"><meta name=\"Kalvento Sp. z o.o.\">"
    "<meta name=\"Generator\" content=\"Sys-Orvel\">\r\n"
    "<STYLE type=\"text/css\"> <!-- BODY {background-color: #FFFFFF;} .b2  {border: 0px solid "
    "white; border-collapse: collapse;} --></STYLE>\r\n"
    "<STYLE type=\"text/css\"> <!-- BODY {background-color: #FFFFFF;} .b1  {border: 1px solid "
    "black; border-collapse: collapse;} --></STYLE></HEAD>");

constexpr QLatin1StringView
    kTable("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" WIDTH=100% class=\"b1\">");
constexpr QLatin1StringView
    kHeaderCell("<td class=\"b1\" bgcolor=\"silver\"><font size=2 color=black>");
constexpr QLatin1StringView kCell("<td class=\"b1\"><font size=2 color=black>");
// Closes the div from divOf and the font from kCell, innermost first.
constexpr QLatin1StringView kCellEnd("</div></font></td>");

// Right wins over centre when both bits are set; any other alignment falls back to left.
QLatin1StringView divOf(Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight)
    return QLatin1StringView("<div align=right>");
  if (alignment & Qt::AlignHCenter)
    return QLatin1StringView("<div align=center>");
  return QLatin1StringView("<div align=left>");
}

// Cells are text: their angle brackets are shown, not read as markup.
void appendCellText(QString& page, const QString& text) {
  if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>'))) {
    page += text;
    return;
  }
  for (const QChar c : text) {
    if (c == QLatin1Char('<'))
      page += QLatin1StringView("&lt;");
    else if (c == QLatin1Char('>'))
      page += QLatin1StringView("&gt;");
    else
      page += c;
  }
}

// CRLF is replaced first, so it becomes one break rather than two; a lone CR or LF then becomes
// one each, e.g. "a\r\nb\nc" gives "a<br>b<br>c".
QString commentWithBreaks(QString comment) {
  comment.replace(QLatin1StringView("\r\n"), QLatin1StringView("<br>"));
  comment.replace(QLatin1Char('\r'), QLatin1StringView("<br>"));
  comment.replace(QLatin1Char('\n'), QLatin1StringView("<br>"));
  return comment;
}

void line(QString& page, QLatin1StringView text) {
  page += text;
  page += kLineEnd;
}

ExportOutcome writeHtmlFile(const ExportJob& job, const QString& path, const Progress& progress) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return ExportOutcome::failed(cannotWriteMessage(path, file.errorString()));
  Windows1250Stream stream(file);
  if (!stream.isValid())
    return ExportOutcome::failed(
        cannotWriteMessage(path, QStringLiteral("brak strony kodowej windows-1250")));
  const PageEnd end =
      buildHtmlPage(job, progress, stream.buffer(), [&stream](QString&) { return stream.flush(); });
  // cancelWriting discards the temporary file, so a stopped export leaves nothing at the path;
  // prepareTarget has already removed any earlier file.
  if (end == PageEnd::Stopped) {
    file.cancelWriting();
    return ExportOutcome::stopped();
  }
  // The last flush writes whatever the drain left after the final row, and commit then puts the
  // finished file in place.
  if (end == PageEnd::Failed || !stream.flush() || !file.commit())
    return ExportOutcome::failed(cannotWriteMessage(path, file.errorString()));
  return ExportOutcome::written(path);
}

} // namespace

QLatin1StringView htmlPageHead() { return kHead; }

PageEnd buildHtmlPage(const ExportJob& job, const Progress& progress, QString& page,
                      const std::function<bool(QString&)>& drain) {
  const ListTable& table = job.table;
  // Columns too narrow to be seen (the lists' ids) are left out of the whole table.
  QList<int> shown;
  // divs runs parallel to shown: entry i is the alignment div of column shown[i].
  QList<QLatin1StringView> divs;
  for (int k = 0; k < table.columns.size(); ++k) {
    if (table.columns.at(k).isHidden())
      continue;
    shown << k;
    divs << divOf(table.columns.at(k).alignment);
  }

  line(page, QLatin1StringView("<html>"));
  line(page, kHead);
  page += QLatin1StringView("<body><div align=center><font size=3><b>");
  page += job.header;
  line(page, QLatin1StringView("</b></font></div>"));
  line(page, kTable);
  line(page, QLatin1StringView("<tr>"));
  for (int i = 0; i < shown.size(); ++i) {
    page += kHeaderCell;
    page += divs.at(i);
    page += QLatin1StringView("<b>");
    page += table.columns.at(shown.at(i)).caption;
    line(page, QLatin1StringView("</b></div></font></td>"));
  }
  line(page, QLatin1StringView("</tr>"));

  const int rows = table.rowCount();
  for (int r = 0; r < rows; ++r) {
    // progress gets the rows done so far; a false answer stops the page before row r.
    if (progress && !progress(r, rows))
      return PageEnd::Stopped;
    // With highlighting on, every second row (r = 1, 3, 5 …) gets a yellow background.
    const bool highlighted = job.highlight && r % 2 == 1;
    line(page, highlighted ? QLatin1StringView("<tr bgcolor=yellow>") : QLatin1StringView("<tr>"));
    // value() gives an empty string when a row has fewer texts than the column index.
    const QStringList texts = table.row(r);
    for (int i = 0; i < shown.size(); ++i) {
      page += kCell;
      page += divs.at(i);
      appendCellText(page, texts.value(shown.at(i)));
      line(page, kCellEnd);
    }
    line(page, QLatin1StringView("</tr>"));
    // Once the buffer passes 65536 characters it goes to the drain, and a failed drain ends the
    // page as Failed; with no drain the whole page stays in memory.
    if (drain && page.size() > (1 << 16) && !drain(page))
      return PageEnd::Failed;
  }

  line(page, QLatin1StringView("</table><br>"));
  if (!job.comment.isEmpty()) {
    line(page, QLatin1StringView("<br><div align=left><font size=2><I>Komentarz:</I><font></div>"));
    page += QLatin1StringView("<div align=left><font size=2>");
    page += commentWithBreaks(job.comment);
    line(page, QLatin1StringView("</font></div>"));
  }
  line(page, QLatin1StringView("</body></html>"));
  // A last call with done equal to total lets the bar show full and still honours a late stop.
  if (progress && !progress(rows, rows))
    return PageEnd::Stopped;
  return PageEnd::Complete;
}

std::optional<QString> htmlListPage(const ExportJob& job, const Progress& progress) {
  QString page;
  if (buildHtmlPage(job, progress, page) != PageEnd::Complete)
    return std::nullopt;
  return page;
}

ExportOutcome HtmlFormat::write(const ExportJob& job, const QString& workFolder,
                                const Progress& progress) const {
  QString error;
  const std::optional<QString> path = prepareTarget(workFolder, fileName(), error);
  if (!path)
    return ExportOutcome::failed(error);
  return writeHtmlFile(job, *path, progress);
}

ExportOutcome DocFormat::write(const ExportJob& job, const QString& workFolder,
                               const Progress& progress) const {
  QString error;
  const std::optional<QString> page = prepareTarget(workFolder, fileName(), error);
  if (!page)
    return ExportOutcome::failed(error);
  const ExportOutcome written = writeHtmlFile(job, *page, progress);
  // A stopped or failed page is returned as it is, and no conversion is tried.
  if (written.status != ExportStatus::Written)
    return written;

  // The Word document has its own name beside the page, and any earlier one must be removed before
  // conversion; if that fails, the new page is removed as well.
  const QString document = QDir(workFolder).filePath(documentName());
  if (!removeIfPresent(document)) {
    QFile::remove(*page);
    return ExportOutcome::failed(QStringLiteral("Nie można usunąć poprzedniego pliku %1.")
                                     .arg(QDir::toNativeSeparators(document)));
  }
  const Conversion conversion = converter_.htmlToWord(*page, document);
  // The page served only as the converter's input.
  QFile::remove(*page);
  if (!conversion.ok)
    return ExportOutcome::failed(QStringLiteral("Nie udało się utworzyć dokumentu Word %1.\n%2")
                                     .arg(QDir::toNativeSeparators(document), conversion.message)
                                     .trimmed());
  return ExportOutcome::written(document);
}

} // namespace vermilo
