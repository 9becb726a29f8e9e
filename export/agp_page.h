// The ambulatory glucose profile as one A4 page: the period and whose it is, the figures beside
// their targets with the time in ranges, the profile by time of day and the daily profiles; as
// HTML for the report, or alone as a PDF.
#pragma once

#include "analysis/agp_figures.h"

#include <QChar>
#include <QString>

namespace vermilo {

struct AgpPageFacts {
  QString person; // the name printed on the page; none when empty
  // The group the person chose. The targets and band limits on the page are those the figures
  // were computed for (AgpOptions::group); the two must agree.
  AgpGroup group = AgpGroup::Standard;
};

// The pictures' files in the picture folder; a period longer than four weeks has its daily
// profiles in several pictures, the second one "AGP_dni_2.png" and so on.
inline const QString kAgpRangesPictureFile = QStringLiteral("AGP_zakresy.png");
inline const QString kAgpProfilePictureFile = QStringLiteral("AGP_profil.png");
inline const QString kAgpDailyPictureFile = QStringLiteral("AGP_dni.png");

// The page's body, to be placed into a longer document; the pictures are written into
// `pictureFolder` as PNG files and named by their full file URLs. Empty, with `error` set, when
// a picture cannot be written.
QString agpPageBody(const AgpFigures& figures, const AgpPageFacts& facts,
                    const QString& pictureFolder, QChar decimalSeparator, QString* error = nullptr);
// The same body as a whole HTML page.
QString agpPageHtml(const AgpFigures& figures, const AgpPageFacts& facts,
                    const QString& pictureFolder, QChar decimalSeparator, QString* error = nullptr);

// Writes the page alone as a PDF at `path`, its pictures made in a private temporary folder that
// is removed afterwards. False, with `error` set, when it cannot be written (a partly written
// file is removed) or when the facts name another group than the figures were computed for.
bool writeAgpPdf(const QString& path, const AgpFigures& figures, const AgpPageFacts& facts,
                 QChar decimalSeparator, QString* error);

} // namespace vermilo
