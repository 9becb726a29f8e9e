// The card's two pictures, painted when the card opens so no image file has to ship with it.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace authorcard {

// A banner for the author's page: the name over a soft blue band with a drop motif.
QPixmap authorBanner(QSize size, const QString& name);
// A badge for the tool maker's page: braces and a short caption.
QPixmap toolBadge(QSize size, const QString& caption);

} // namespace authorcard
