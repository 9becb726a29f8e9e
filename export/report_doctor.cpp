// The report's section for the doctor: the figures of the results with their published targets
// and notes, the times of day and the daily profile's picture, in the tables of the rest of the
// report.
#include "analysis/doctor_stats_texts.h"
#include "export/report_document.h"

#include <QFileInfo>
#include <QUrl>

namespace vermilo {

namespace {

// Every text from the statistics passes through this, so a "<" or "&" in a caption shows as
// written instead of being read as markup.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// One cell in the report's "b1" style with the given width and alignment; only the text is
// escaped, and the bold tags are added around it afterwards so they stay markup.
QString cell(const QString& text, const QString& width, const QString& align, bool bold = false) {
  return QStringLiteral("<td width=%1 class=\"b1\"><div align=%2><font size=2>%3%4%5</font>"
                        "</div></td>")
      .arg(width, align, bold ? QStringLiteral("<b>") : QString(), escaped(text),
           bold ? QStringLiteral("</b>") : QString());
}

} // namespace

void ReportLines::addDoctorStatistics(const ReportContent& content,
                                      const RegionalSettings& regional,
                                      const QString& profilePicture) {
  // doctorFigureRows takes a SettingsRecord, so the four glucose limits of the content are copied
  // into one; no other field of it is set here.
  SettingsRecord ust;
  ust.liczba_za_malo = content.liczba_za_malo;
  ust.liczba_za_duzo = content.liczba_za_duzo;
  ust.Liczba_norma1 = content.Liczba_norma1;
  ust.Liczba_norma2 = content.Liczba_norma2;
  const PeriodStatistics& stats = content.doctorStatistics;

  lines_ << QStringLiteral("<br><div align=center><b><font size=2>Statystyki dla lekarza"
                           "</font></b></div>")
         << QStringLiteral("<div align=center><font size=1><i>") + escaped(readingsNote()) +
                QStringLiteral("</i></font></div>")
         << QStringLiteral("<div align=center>")
         << QStringLiteral("<table width=100% border=1 class=\"b1\">");
  // Each figure becomes a four-cell row, a Title row becomes a silver heading spanning all four
  // columns, and a non-empty note becomes an italic row of its own under its figure.
  for (const DoctorRow& row : doctorFigureRows(stats, ust, regional)) {
    if (row.kind == DoctorRow::Kind::Title) {
      lines_ << QStringLiteral("<tr bgcolor=silver class=\"b1\"><td colspan=4 class=\"b1\">"
                               "<div align=left><font size=2><b>") +
                    escaped(row.caption) + QStringLiteral("</b></font></div></td></tr>");
      continue;
    }
    // The detail cell is built by hand rather than with cell(), which would escape the italic tags
    // that a Missing row wraps around it.
    const QString detail =
        row.kind == DoctorRow::Kind::Missing
            ? QStringLiteral("<i>") + escaped(row.detail) + QStringLiteral("</i>")
            : escaped(row.detail);
    // The targets and notes are those the doctor's window shows beside and under the figures.
    lines_ << QStringLiteral("<tr class=\"b1\">") +
                  cell(row.caption, QStringLiteral("38%"), QStringLiteral("left")) +
                  cell(row.value, QStringLiteral("14%"), QStringLiteral("right"), true) +
                  QStringLiteral("<td width=20% class=\"b1\"><div align=left><font size=2>") +
                  detail + QStringLiteral("</font></div></td>") +
                  cell(row.target, QStringLiteral("28%"), QStringLiteral("left")) +
                  QStringLiteral("</tr>");
    if (!row.note.isEmpty())
      lines_ << QStringLiteral("<tr class=\"b1\"><td colspan=4 class=\"b1\"><div align=left>"
                               "<font size=1><i>") +
                    escaped(row.note) + QStringLiteral("</i></font></div></td></tr>");
  }
  lines_ << QStringLiteral("</table>") << QStringLiteral("</div>");

  // The first row is the silver header with bold text; the first column is 36 % wide and
  // left-aligned, every other column 16 % and right-aligned, so with four value columns the widths
  // add up to 100 %.
  const QList<QStringList> times = timeOfDayRows(stats, regional);
  lines_ << QStringLiteral("<br><div align=center><b><font size=2>Pory dnia (mg/dl)"
                           "</font></b></div>")
         << QStringLiteral("<div align=center>")
         << QStringLiteral("<table width=100% border=1 class=\"b1\">");
  for (int r = 0; r < times.size(); ++r) {
    QString line = r == 0 ? QStringLiteral("<tr bgcolor=silver class=\"b1\">")
                          : QStringLiteral("<tr class=\"b1\">");
    for (int c = 0; c < times.at(r).size(); ++c)
      line += cell(times.at(r).at(c), c == 0 ? QStringLiteral("36%") : QStringLiteral("16%"),
                   c == 0 ? QStringLiteral("left") : QStringLiteral("right"), r == 0);
    lines_ << line + QStringLiteral("</tr>");
  }
  lines_ << QStringLiteral("</table>") << QStringLiteral("</div>");

  // An empty path, which generateReport passes when the content has no daily profile, ends the
  // section with a note instead of a picture.
  if (profilePicture.isEmpty()) {
    lines_ << QStringLiteral("<br><div align=center><font size=2><i>") + escaped(noProfileNote()) +
                  QStringLiteral("</i></font></div>");
    return;
  }
  // The picture is drawn at the fixed profile size, whatever size the saved file has.
  addPicture(profilePicture, kReportProfileChartSize.width(), kReportProfileChartSize.height());
}

} // namespace vermilo
