/*
 * Builds the ambulatory glucose profile page as HTML. `agpPageBody` first renders the pictures and
 * saves them as PNG files in the given folder: the time in ranges, the profile, and one
 * daily-profile picture per 28 days. It then assembles the header, a `FiguresTable` of figures
 * beside their targets, and the pictures. If any picture fails to save, the whole body is empty,
 * with the error set by `savedPicture`. `agpPageHtml` wraps the body in a full document, and
 * `writeAgpPdf` renders it via a temporary folder, refusing when the chosen group differs from the
 * figures' group.
 */
#include "export/agp_page.h"

#include "analysis/agp_pictures.h"
#include "export/pdf_document.h"
#include "export/report_document.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace vermilo {

namespace {

// Sizes in CSS pixels, chosen so that the page fits A4 within the report's margins (680 pixels
// wide); the pictures hold three times as many pixels, sharp on paper.
constexpr QSize kRangesSize(200, 290);
// The profile fills nearly the full 680-pixel width, and the daily pictures use the same width.
constexpr QSize kProfileSize(672, 270);
// Each row of a daily picture is this tall; the number of rows comes from `agpDailyRows`.
constexpr int kDailyRowHeight = 88;
// Thirty days give two daily pictures, one of 28 days and one of 2.
constexpr int kDaysPerDailyPicture = 28;
constexpr qreal kPrintScale = 3;

// Stands in any cell whose figure cannot be computed.
const QString kMissing = QStringLiteral("—");

QString title() { return QStringLiteral("Ambulatoryjny profil glikemii (AGP)"); }

// Index 0 keeps the base name. Index 1 inserts "_2" before the last dot, giving "AGP_dni_2.png".
QString dailyPictureFile(int index) {
  if (index == 0)
    return kAgpDailyPictureFile;
  QString name = kAgpDailyPictureFile;
  return name.insert(name.lastIndexOf(QLatin1Char('.')), QStringLiteral("_%1").arg(index + 1));
}

// Saves a picture and gives its <img>, or an empty text with `error` set.
QString savedPicture(const QImage& image, QSize shown, const QString& folder, const QString& name,
                     QString* error) {
  const QString path = QDir(folder).absoluteFilePath(name);
  // A null image counts as a failure as well, so nothing is written for it.
  if (image.isNull() || !image.save(path, "PNG")) {
    if (error != nullptr)
      *error = QStringLiteral("Nie można zapisać pliku: %1").arg(QDir::toNativeSeparators(path));
    return {};
  }
  // The fully encoded file URL keeps spaces and non-ASCII characters of the folder intact inside
  // `src`. Width and height are the shown CSS size, a third of the image's pixels.
  return QStringLiteral("<img src=\"%1\" width=%2 height=%3>")
      .arg(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded))
      .arg(shown.width())
      .arg(shown.height());
}

// Returns the first target for `figure`, or nullptr when the figures carry none.
const AgpTarget* targetOf(const AgpFigures& figures, AgpTargetFigure figure) {
  for (const AgpTarget& target : figures.targets)
    if (target.figure == figure)
      return &target;
  return nullptr;
}

// Collects table rows in the order `add` is called. `html` then writes them below a heading row
// whose last cell holds a picture.
class FiguresTable {
public:
  explicit FiguresTable(QChar separator) : separator_(separator) {}

  // Formats with `agpNumber` at one decimal and the table's separator, then appends a percent
  // sign.
  QString percent(double value) const {
    return agpNumber(value, 1, separator_) + QStringLiteral(" %");
  }
  QString number(double value, int decimals) const {
    return agpNumber(value, decimals, separator_);
  }

  // A line break in `value` keeps its parts on lines of their own.
  void add(const QString& name, const QString& value, const AgpTarget* target = nullptr,
           bool known = true) {
    // The "met" cell stays empty without a target or when the value is unknown. Otherwise it reads
    // "tak", or a red bold "nie".
    QString met;
    if (target != nullptr && known)
      met = target->met ? QStringLiteral("tak")
                        : QStringLiteral("<font color=\"#c00000\"><b>nie</b></font>");
    // Each row is left open; `html` closes it with </tr>. Without a target, the target cell shows
    // kMissing.
    rows_ << QStringLiteral("<tr><td>%1</td><td align=right style=\"white-space: nowrap\"><b>%2"
                            "</b></td><td style=\"white-space: nowrap\">%3</td>"
                            "<td align=center>%4</td>")
                 .arg(name.toHtmlEscaped(),
                      value.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                      target != nullptr ? target->target.toHtmlEscaped() : kMissing, met);
  }
  // A figure with no target adds no row. The share is unknown when no seconds were counted, so the
  // value and the "met" cell are left out.
  void addTarget(const AgpFigures& figures, AgpTargetFigure figure) {
    const AgpTarget* target = targetOf(figures, figure);
    if (target == nullptr)
      return;
    const bool known = figures.countedSeconds > 0;
    add(target->name, known ? percent(target->value) : kMissing, target, known);
  }

  // The rows, the picture of the time in ranges in a column of its own beside them all.
  QString html(const QString& picture) const {
    // The picture cell spans the heading and every row: with 10 rows, rowspan is 11.
    QString table =
        QStringLiteral("<table width=100% cellpadding=3 cellspacing=0>"
                       "<tr><td bgcolor=silver><b>Wskaźnik</b></td><td bgcolor=silver align=right>"
                       "<b>Wynik</b></td><td bgcolor=silver><b>Cel</b></td><td bgcolor=silver "
                       "align=center><b>Spełniony</b></td>"
                       "<td rowspan=%1 align=center valign=middle>%2</td></tr>")
            .arg(rows_.size() + 1)
            .arg(picture);
    for (const QString& row : rows_)
      table += row + QStringLiteral("</tr>");
    return table + QStringLiteral("</table>");
  }

private:
  QChar separator_;
  QStringList rows_;
};

// Gives, for example, "01.12.2026 – 14.12.2026 (14 dni)"; the singular word is used only for
// exactly one day.
QString periodText(const AgpFigures& figures) {
  if (!figures.first.isValid() || !figures.last.isValid())
    return kMissing;
  const QString format = QStringLiteral("dd.MM.yyyy");
  return QStringLiteral("%1 – %2 (%3 %4)")
      .arg(figures.first.toString(format), figures.last.toString(format))
      .arg(figures.days)
      .arg(figures.days == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
}

} // namespace

// The pictures are saved before any text is built, so the first picture that fails returns an
// empty body with its error.
QString agpPageBody(const AgpFigures& figures, const AgpPageFacts& facts,
                    const QString& pictureFolder, QChar decimalSeparator, QString* error) {
  const QString ranges =
      savedPicture(agpTimeInRangesPicture(figures, kRangesSize, decimalSeparator, kPrintScale),
                   kRangesSize, pictureFolder, kAgpRangesPictureFile, error);
  if (ranges.isEmpty())
    return {};
  const QString profile = savedPicture(agpProfilePicture(figures, kProfileSize, kPrintScale),
                                       kProfileSize, pictureFolder, kAgpProfilePictureFile, error);
  if (profile.isEmpty())
    return {};
  QStringList daily;
  // The daily pictures count the daily profiles, not `figures.days`.
  const int days = int(figures.dailyProfiles.size());
  // With 45 profiles this loop makes two pictures, of 28 and 17 days, saved as the base name and
  // then "_2".
  for (int first = 0; first < days; first += kDaysPerDailyPicture) {
    const int count = std::min(kDaysPerDailyPicture, days - first);
    // The height grows with the rows the day count needs, at 88 pixels a row.
    const QSize size(kProfileSize.width(), agpDailyRows(count) * kDailyRowHeight);
    const QString picture =
        savedPicture(agpDailyProfilesPicture(figures, size, first, count, kPrintScale), size,
                     pictureFolder, dailyPictureFile(int(daily.size())), error);
    // A later picture that fails still leaves the earlier files in the folder.
    if (picture.isEmpty())
      return {};
    daily << picture;
  }

  // Rows appear in the order they are added: sensor active, mean, GMI, CV, GRI, then the band
  // targets.
  FiguresTable table(decimalSeparator);
  // The sensor's active time is known for any period; the band shares and CV only with readings.
  if (const AgpTarget* active = targetOf(figures, AgpTargetFigure::SensorActive))
    table.add(active->name, figures.expectedReadings > 0 ? table.percent(active->value) : kMissing,
              active, figures.expectedReadings > 0);
  table.add(QStringLiteral("Średnia glikemia"),
            figures.mean.value ? table.number(*figures.mean.value, 0) + QStringLiteral(" mg/dl")
                               : kMissing);
  // GMI needs both the percent and the mmol/mol value; the '\n' puts them on two lines in the
  // cell.
  table.add(QStringLiteral("Wskaźnik zarządzania glikemią (GMI)"),
            figures.gmiPercent.value && figures.gmiMmolMol.value
                ? QStringLiteral("%1\n(%2 mmol/mol)")
                      .arg(table.percent(*figures.gmiPercent.value),
                           table.number(*figures.gmiMmolMol.value, 0))
                : kMissing);
  // The CV row shows the target's value, but only when `figures.cv` holds one.
  if (const AgpTarget* cv = targetOf(figures, AgpTargetFigure::Cv))
    table.add(cv->name, figures.cv.value ? table.percent(cv->value) : kMissing, cv,
              figures.cv.value.has_value());
  table.add(QStringLiteral("Wskaźnik ryzyka glikemii (GRI)"),
            figures.gri.value
                ? QStringLiteral("%1 (strefa %2)")
                      .arg(table.number(*figures.gri.value, 0), agpGriZoneText(figures.griZone))
                : kMissing);
  // The band shares follow in this fixed order, each only when the figures carry its target.
  for (AgpTargetFigure figure :
       {AgpTargetFigure::InRange, AgpTargetFigure::Below70, AgpTargetFigure::Below54,
        AgpTargetFigure::Above180, AgpTargetFigure::Above250})
    table.addTarget(figures, figure);

  const QString gap = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
  QString body = QStringLiteral("<div align=center><font size=5><b>%1</b></font></div>")
                     .arg(title().toHtmlEscaped());
  body += QStringLiteral("<p><b>Okres:</b> ") + periodText(figures).toHtmlEscaped();
  // A blank or all-space name leaves out the person part.
  if (!facts.person.trimmed().isEmpty())
    body += gap + QStringLiteral("<b>Osoba:</b> ") + facts.person.trimmed().toHtmlEscaped();
  body += QStringLiteral("<br><b>Grupa celów:</b> ") + agpGroupName(figures.group).toHtmlEscaped() +
          gap + QStringLiteral("<b>Odczyty sensora:</b> %1").arg(figures.readings) +
          (figures.readings > 0 ? QStringLiteral(" (co %1 min)").arg(figures.cadenceMinutes)
                                : QString()) +
          QStringLiteral("</p>");
  // The warning appears only for too little data with a note to show.
  if (!figures.enoughData && !figures.dataNote.isEmpty())
    body += QStringLiteral("<p><font color=\"#c00000\"><b>%1</b></font></p>")
                .arg(figures.dataNote.toHtmlEscaped());
  // The time-in-ranges picture goes into the table's last column, beside all the rows.
  body += table.html(ranges);
  body += QStringLiteral("<p align=center>") + profile + QStringLiteral("</p>");
  if (!daily.isEmpty()) {
    // Beyond two weeks the panels do not fit under the profile: they start a page of their own
    // rather than leave their heading behind.
    body += QStringLiteral("<div%1><b>Profile dzienne</b> (od północy do północy, zakres %2–%3 "
                           "mg/dl zacieniony)</div>")
                .arg(days > 14 ? QStringLiteral(" style=\"page-break-before: always\"") : QString())
                .arg(agpRangeLow(figures.group))
                .arg(agpRangeHigh(figures.group));
    // The band limits in the heading come from the figures' group, matching the shading in the
    // pictures.
    for (const QString& picture : daily)
      body += QStringLiteral("<div align=center>") + picture + QStringLiteral("</div>");
  }
  return body;
}

// An empty body gives an empty page, with `error` left as `agpPageBody` set it.
QString agpPageHtml(const AgpFigures& figures, const AgpPageFacts& facts,
                    const QString& pictureFolder, QChar decimalSeparator, QString* error) {
  const QString body = agpPageBody(figures, facts, pictureFolder, decimalSeparator, error);
  if (body.isEmpty())
    return {};
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>")
             .arg(title().toHtmlEscaped()) +
         body + QStringLiteral("</body></html>");
}

bool writeAgpPdf(const QString& path, const AgpFigures& figures, const AgpPageFacts& facts,
                 QChar decimalSeparator, QString* error) {
  // Sets `error` when one is wanted and yields false, so every refusal is a single return.
  const auto fail = [error](const QString& why) {
    if (error != nullptr)
      *error = why;
    return false;
  };
  // Targets of one group under another's name would mislead whoever reads the page.
  if (facts.group != figures.group)
    return fail(QStringLiteral("Wskaźniki obliczono dla innej grupy celów niż wybrana."));
  // The folder and its pictures are removed when `pictures` goes out of scope, which is after the
  // PDF is written.
  const QTemporaryDir pictures;
  if (!pictures.isValid())
    return fail(
        QStringLiteral("Nie można utworzyć folderu tymczasowego: %1").arg(pictures.errorString()));
  QString why;
  const QString html = agpPageHtml(figures, facts, pictures.path(), decimalSeparator, &why);
  if (html.isEmpty())
    return fail(why);
  // The picture folder is passed with the HTML so the pictures can be found while the PDF is
  // rendered.
  if (!writePdfDocument({html, pictures.path(), reportCredit(), title()}, path, &why))
    return fail(why);
  return true;
}

} // namespace vermilo
