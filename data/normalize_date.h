// Rewrites a date text into the shape of today's date text.
#pragma once

#include <QString>

namespace vermilo {

// T: the date text to rewrite; S: today's date written with the system's short date format.
// Returns the empty text when T has no recognisable shape.
QString Normalizuj_date(const QString& T, const QString& S);

} // namespace vermilo
