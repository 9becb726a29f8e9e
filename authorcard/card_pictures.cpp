/*
 * Paints the author card's two pictures into new pixmaps. The banner has a diagonal gradient, a
 * drop mark, the name and a fixed caption; the badge has a vertical gradient, a brace glyph and a
 * caption. Every position and font size is a fraction of the pixmap's height, so both pictures
 * scale with the size asked for.
 */
#include "authorcard/card_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace authorcard {

namespace {

// Draws a teardrop with its point at tip and its round bottom touching tip.y + height. The
// circle's radius is 0.32 of the height and its centre sits one radius above that bottom; height
// 72 gives a radius of 23.04 and a centre 48.96 below the tip.
void drawDrop(QPainter& painter, QPointF tip, qreal height, const QColor& colour) {
  const qreal r = height * 0.32;
  const QPointF centre(tip.x(), tip.y() + height - r);
  QPainterPath drop(tip);
  drop.cubicTo(tip.x() + r * 0.2, tip.y() + height * 0.35, centre.x() + r, centre.y() - r * 0.6,
               centre.x() + r, centre.y());
  // From angle 0, a sweep of -180 runs through the bottom of the circle to its left side, where
  // the second curve climbs back to the tip.
  drop.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, -180);
  drop.cubicTo(centre.x() - r, centre.y() - r * 0.6, tip.x() - r * 0.2, tip.y() + height * 0.35,
               tip.x(), tip.y());
  painter.fillPath(drop, colour);
}

} // namespace

QPixmap authorBanner(QSize size, const QString& name) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, size.width(), size.height());
  band.setColorAt(0, QColor(0x1f, 0x3a, 0x6e));
  band.setColorAt(1, QColor(0x4f, 0x9c, 0xd8));
  painter.fillRect(pixmap.rect(), band);

  const qreal h = size.height();
  drawDrop(painter, QPointF(h * 0.45, h * 0.14), h * 0.72, QColor(0xd9, 0x30, 0x3a));
  drawDrop(painter, QPointF(h * 0.42, h * 0.22), h * 0.36, QColor(255, 255, 255, 90));

  QFont big = painter.font();
  big.setBold(true);
  // Font sizes floor at 10 and 8 pixels. At height 100 the name gets 24 pixels and sits in the
  // rectangle starting at x 95 across the top 58 pixels.
  big.setPixelSize(qMax(10, int(h * 0.24)));
  painter.setFont(big);
  painter.setPen(Qt::white);
  const QRectF text(h * 0.95, 0, size.width() - h * 1.05, h * 0.58);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, name);

  QFont small = painter.font();
  small.setBold(false);
  small.setPixelSize(qMax(8, int(h * 0.16)));
  painter.setFont(small);
  painter.setPen(QColor(0xe8, 0xf1, 0xfb));
  painter.drawText(QRectF(h * 0.95, h * 0.6, size.width() - h * 1.05, h * 0.3),
                   Qt::AlignLeft | Qt::AlignTop, QStringLiteral("strona domowa"));
  return pixmap;
}

QPixmap toolBadge(QSize size, const QString& caption) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, size.height());
  band.setColorAt(0, QColor(0xf4, 0xf4, 0xf0));
  band.setColorAt(1, QColor(0xc8, 0xd6, 0xc0));
  painter.fillRect(pixmap.rect(), band);

  const qreal h = size.height();
  QFont braces = painter.font();
  braces.setBold(true);
  braces.setPixelSize(qMax(12, int(h * 0.5)));
  painter.setFont(braces);
  painter.setPen(QColor(0x2e, 0x6b, 0x30));
  painter.drawText(QRectF(0, 0, size.width(), h * 0.68), Qt::AlignCenter, QStringLiteral("{ ; }"));

  QFont small = painter.font();
  small.setBold(false);
  small.setPixelSize(qMax(8, int(h * 0.17)));
  painter.setFont(small);
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(QRectF(0, h * 0.66, size.width(), h * 0.3), Qt::AlignCenter, caption);
  return pixmap;
}

} // namespace authorcard
