/*
 * Draws the dialog's choice pictures with QPainter at run time. Each public function hands a
 * drawing lambda to drawn, which prepares a transparent, double-size pixmap scaled so that every
 * drawing works on the same 64-unit square. save and format start from the shared sheet outline
 * and add their own marks on top, and format colours its band by the code it prints.
 */
#include "export/export_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vermilo::export_pictures {

namespace {

// Drawn on a 64-unit square, twice as large as shown, so the picture stays sharp when scaled.
template <typename Draw> QPixmap drawn(int size, Draw&& draw) {
  // For size 32 the pixmap is 64×64 pixels and the scale is 1, so units map one to one; for size
  // 48 it is 96 pixels and the scale is 1.5.
  QPixmap pixmap(size * 2, size * 2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size * 2 / 64.0, size * 2 / 64.0);
  draw(painter);
  painter.end();
  // A device pixel ratio of 2 makes Qt lay the pixmap out at `size` logical pixels while it keeps
  // the doubled detail.
  pixmap.setDevicePixelRatio(2.0);
  return pixmap;
}

void sheet(QPainter& painter) {
  QPainterPath outline;
  outline.moveTo(12, 4);
  outline.lineTo(42, 4);
  outline.lineTo(54, 16);
  outline.lineTo(54, 60);
  outline.lineTo(12, 60);
  outline.closeSubpath();
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
  painter.setBrush(Qt::white);
  painter.drawPath(outline);
  painter.setBrush(QColor(0xdd, 0xdd, 0xdd));
  painter.drawPolygon(QPolygonF({QPointF(42, 4), QPointF(42, 16), QPointF(54, 16)}));
  painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 2));
  for (int y = 24; y <= 52; y += 7)
    painter.drawLine(18, y, 48, y);
}

// Codes without a colour of their own, such as "TXT", get the grey fallback.
QColor bandColor(const QString& code) {
  if (code == QLatin1StringView("HTML"))
    return QColor(0xd3, 0x6b, 0x1f);
  if (code == QLatin1StringView("XML"))
    return QColor(0x2e, 0x7d, 0x32);
  if (code == QLatin1StringView("DOC"))
    return QColor(0x1f, 0x4e, 0xa8);
  if (code == QLatin1StringView("XLS"))
    return QColor(0x1b, 0x7a, 0x46);
  return QColor(0x55, 0x55, 0x55);
}

} // namespace

QPixmap printer(int size) {
  return drawn(size, [](QPainter& painter) {
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(18, 6, 28, 22));
    painter.setBrush(QColor(0x8a, 0x9b, 0xb0));
    painter.drawRoundedRect(QRectF(6, 24, 52, 24), 5, 5);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(16, 40, 32, 20));
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 2));
    painter.drawLine(21, 48, 43, 48);
    painter.drawLine(21, 54, 43, 54);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0xc0, 0x50));
    painter.drawEllipse(QPointF(50, 31), 2.5, 2.5);
  });
}

QPixmap save(int size) {
  return drawn(size, [](QPainter& painter) {
    sheet(painter);
    painter.setPen(QPen(QColor(0x20, 0x3a, 0x70), 2));
    painter.setBrush(QColor(0x2f, 0x5d, 0xb5));
    painter.drawRoundedRect(QRectF(30, 34, 28, 28), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(36, 34, 16, 9));
    painter.drawRect(QRectF(35, 50, 18, 12));
  });
}

QPixmap format(const QString& code, int size) {
  return drawn(size, [&code](QPainter& painter) {
    sheet(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bandColor(code));
    // The band starts at x 4, left of the sheet's edge at 12, and the code is centred in the same
    // rectangle.
    painter.drawRoundedRect(QRectF(4, 30, 46, 18), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 30, 46, 18), Qt::AlignCenter, code);
  });
}

} // namespace vermilo::export_pictures
