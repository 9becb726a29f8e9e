// The pictures of the main window, drawn at run time: start page, logo, header and button icons.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vermilo::artwork {

enum class Glyph {
  NewMeasurement,
  Search,
  Delete,
  Settings,
  Calculator,
  Profile, // the doctor's statistics: a band and its median over the day
  Dose,
  SendDatabase,
  WriteTest,
  Backups,
  About,
  Close,
  Menu, // header toggle of the navigation panel
  Back, // "Cofnij..." on the title bars
  Up,   // show/hide buttons of the results page
  Down,
};

// The start page's picture; the page stretches it over its whole area.
QImage startPicture();
// The logo of the start page, 71 x 73.
QPixmap logo();
// A glyph drawn in `color` on a transparent square of `size` pixels (drawn twice as large, so it
// stays sharp on a scaled screen).
QPixmap glyph(Glyph kind, int size, const QColor& color);
QIcon glyphIcon(Glyph kind, int size, const QColor& color);
// A glyph on a round coloured badge, as the navigation buttons show them.
QIcon badgeIcon(Glyph kind, const QColor& badge);

} // namespace vermilo::artwork
