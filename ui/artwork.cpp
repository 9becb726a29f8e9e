/*
 * Draws every picture of the main window with QPainter at run time: the start page image, the logo
 * and the icons. All glyphs come from one routine that draws on a 24 by 24 grid, which glyph and
 * badgeIcon scale to the size they need. Pixmaps are drawn at twice their pixel size and marked
 * with a device pixel ratio of 2, so they keep their logical size on a scaled screen. glyphIcon
 * and badgeIcon also add a grey picture for the disabled state. dropPath gives the same drop shape
 * to the new-measurement glyph, the logo and the start picture.
 */
#include "ui/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace vermilo::artwork {

namespace {

const QColor kDeepBlue(21, 87, 160);
const QColor kTeal(0, 137, 123);
const QColor kDropRed(211, 47, 47);

// A drop of blood in the box (x, y, w, h): point up, round below.
QPainterPath dropPath(const QRectF& box) {
  // The round bottom is a circle as wide as the box, resting on its bottom edge. For the box (4,
  // 2, 12, 17): cx = 10, r = 6, cy = 19 - 6 = 13, so the tip is at (10, 2) and the widest point is
  // at y = 13. A box wider than it is tall would put the circle's top above the tip.
  QPainterPath path;
  const double cx = box.center().x();
  const double r = box.width() / 2;
  const double cy = box.bottom() - r;
  path.moveTo(cx, box.top());
  path.cubicTo(cx + r * 0.35, box.top() + box.height() * 0.25, cx + r, cy - r * 0.45, cx + r, cy);
  // Starts at the circle's right point and sweeps 180 degrees clockwise on screen, through the
  // bottom, to its left point.
  path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 0, -180);
  path.cubicTo(cx - r, cy - r * 0.45, cx - r * 0.35, box.top() + box.height() * 0.25, cx,
               box.top());
  path.closeSubpath();
  return path;
}

// Glyphs are drawn on a 24 x 24 grid.
void drawGlyph(QPainter& p, Glyph kind, const QColor& color) {
  // The pen width is in grid units, scaled along with the rest; some cases swap in their own pen
  // or brush.
  QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (kind) {
  case Glyph::NewMeasurement:
    // The drop is filled without an outline, then the pen comes back for the plus sign at its
    // lower right.
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawPath(dropPath(QRectF(4, 2, 12, 17)));
    p.setPen(pen);
    p.drawLine(QPointF(19, 13), QPointF(19, 22));
    p.drawLine(QPointF(14.5, 17.5), QPointF(23.5, 17.5));
    break;
  case Glyph::Search:
    p.drawEllipse(QRectF(3, 3, 12.5, 12.5));
    // The handle gets a thicker pen than the lens ring.
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    break;
  case Glyph::Delete:
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9.5, 6), QPointF(10.5, 3));
    p.drawLine(QPointF(10.5, 3), QPointF(13.5, 3));
    p.drawLine(QPointF(13.5, 3), QPointF(14.5, 6));
    p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
    break;
  case Glyph::Settings: {
    // The painter turns 45 degrees eight times about the centre to draw eight short teeth; restore
    // undoes the turn and the shift, so the two rings use plain grid coordinates.
    p.save();
    p.translate(12, 12);
    for (int i = 0; i < 8; ++i) {
      p.drawLine(QPointF(0, -7.5), QPointF(0, -10));
      p.rotate(45);
    }
    p.restore();
    p.drawEllipse(QPointF(12, 12), 7, 7);
    p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
    break;
  }
  case Glyph::Calculator:
    p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
    p.drawRect(QRectF(8, 5.5, 8, 4));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    // Three by three dots at x 8.5, 12, 15.5 and y 12.5, 15.5, 18.5.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        p.drawEllipse(QPointF(8.5 + col * 3.5, 12.5 + row * 3), 1.1, 1.1);
    break;
  case Glyph::Profile: {
    p.drawLine(QPointF(3, 3), QPointF(3, 21));
    p.drawLine(QPointF(3, 21), QPointF(21, 21));
    QPainterPath band;
    band.moveTo(5, 12);
    band.cubicTo(9, 5, 13, 13, 20, 6);
    band.lineTo(20, 13);
    band.cubicTo(13, 19, 9, 13, 5, 18);
    band.closeSubpath();
    QColor light = color;
    // The band is filled at 35 percent opacity; save and restore bring the outline pen back for
    // the median line.
    light.setAlphaF(0.35);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPath(band);
    p.restore();
    QPainterPath median;
    median.moveTo(5, 15);
    median.cubicTo(9, 9, 13, 16, 20, 9.5);
    p.drawPath(median);
    break;
  }
  case Glyph::Dose:
    p.save();
    p.translate(12, 12);
    // The shape is drawn upright around the grid's centre and turned by -45 degrees as a whole.
    p.rotate(-45);
    p.drawRect(QRectF(-3, -8, 6, 13));
    p.drawLine(QPointF(0, 5), QPointF(0, 10.5));
    p.drawLine(QPointF(-4.5, -8), QPointF(4.5, -8));
    p.drawLine(QPointF(0, -8), QPointF(0, -11));
    p.drawLine(QPointF(-3, -11), QPointF(3, -11));
    p.drawLine(QPointF(-3, -3), QPointF(0, -3));
    p.drawLine(QPointF(-3, 1), QPointF(0, 1));
    p.restore();
    break;
  case Glyph::SendDatabase:
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2, 2);
    p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(12, 13), QPointF(21, 6.5)}));
    break;
  case Glyph::WriteTest:
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2.5, 2.5);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.drawPolyline(QPolygonF({QPointF(8, 15), QPointF(11, 18), QPointF(16.5, 12)}));
    break;
  case Glyph::Backups:
    // A database drum with the turning arrow of a copy.
    p.drawEllipse(QRectF(3, 3, 13, 4.5));
    p.drawLine(QPointF(3, 5.25), QPointF(3, 17));
    p.drawLine(QPointF(16, 5.25), QPointF(16, 10));
    // drawArc takes its angles in sixteenths of a degree, so 180 * 16 is 180 degrees.
    p.drawArc(QRectF(3, 14.75, 10, 4.5), 180 * 16, 90 * 16);
    p.drawArc(QRectF(12, 12, 9.5, 9.5), 90 * 16, 270 * 16);
    p.drawPolyline(QPolygonF({QPointF(14.5, 10.5), QPointF(16.75, 12), QPointF(14.5, 14)}));
    break;
  case Glyph::About:
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 7.5), 1.4, 1.4);
    break;
  case Glyph::Close:
    p.drawArc(QRectF(3.5, 4.5, 17, 17), 125 * 16, -250 * 16);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 11.5));
    break;
  case Glyph::Menu:
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 7), QPointF(20, 7));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    p.drawLine(QPointF(4, 17), QPointF(20, 17));
    break;
  case Glyph::Back:
    p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
    p.drawLine(QPointF(4.5, 12), QPointF(20, 12));
    break;
  case Glyph::Up:
    p.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)}));
    break;
  case Glyph::Down:
    p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
    break;
  }
}

} // namespace

QPixmap glyph(Glyph kind, int size, const QColor& color) {
  // For size 16 the pixmap is 32 by 32 and the scale is 32 / 24, about 1.33; the ratio of 2 set
  // below makes it 16 logical pixels.
  QPixmap pixmap(size * 2, size * 2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size * 2 / 24.0, size * 2 / 24.0);
  drawGlyph(p, kind, color);
  p.end();
  pixmap.setDevicePixelRatio(2.0);
  return pixmap;
}

QIcon glyphIcon(Glyph kind, int size, const QColor& color) {
  QIcon icon(glyph(kind, size, color));
  // The disabled picture is the same glyph in mid grey.
  icon.addPixmap(glyph(kind, size, QColor(170, 170, 170)), QIcon::Disabled);
  return icon;
}

QIcon badgeIcon(Glyph kind, const QColor& badge) {
  const auto draw = [kind](const QColor& fill) {
    // 48 pixels at ratio 2 give a 24 pixel badge; the glyph is scaled to 28 pixels and shifted by
    // 10, which leaves an even 10 pixel border (10 + 28 + 10 = 48).
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 48);
    // The fill runs from lighter at the top to darker at the bottom.
    g.setColorAt(0, fill.lighter(115));
    g.setColorAt(1, fill.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 46, 46));
    p.translate(10, 10);
    p.scale(28 / 24.0, 28 / 24.0);
    drawGlyph(p, kind, Qt::white);
    p.end();
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
  };
  QIcon icon(draw(badge));
  icon.addPixmap(draw(QColor(185, 185, 185)), QIcon::Disabled);
  return icon;
}

QPixmap logo() {
  // 142 by 146 pixels at ratio 2 give the 71 by 73 logo; scale(2) lets the drawing use those
  // logical units.
  QPixmap pixmap(142, 146);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  const QRectF card(3, 3, 65, 67);
  QLinearGradient g(card.topLeft(), card.bottomRight());
  g.setColorAt(0, kDeepBlue.lighter(125));
  g.setColorAt(1, kTeal);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  // A faint shadow copy of the card, 1.5 units lower, is drawn first so the card covers all but
  // its bottom edge.
  p.drawRoundedRect(card.translated(0, 1.5), 14, 14);
  p.setBrush(g);
  p.drawRoundedRect(card, 14, 14);
  QRadialGradient shine(QPointF(30, 26), 26);
  shine.setColorAt(0, QColor(255, 255, 255));
  shine.setColorAt(1, QColor(255, 225, 225));
  p.setBrush(shine);
  p.drawPath(dropPath(QRectF(20, 11, 31, 45)));
  // A short trace of readings across the drop.
  p.setPen(QPen(kDropRed, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(22, 42), QPointF(29, 42), QPointF(33, 33), QPointF(38, 48),
                            QPointF(42, 40), QPointF(49, 40)}));
  p.end();
  pixmap.setDevicePixelRatio(2.0);
  return pixmap;
}

QImage startPicture() {
  // The size is fixed; the start page stretches the image to its area.
  const int w = 1280;
  const int h = 800;
  // Format_RGB32 has no transparency, and the gradient filled below covers every pixel first.
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, w, h);
  sky.setColorAt(0, QColor(247, 251, 255));
  sky.setColorAt(0.55, QColor(232, 243, 252));
  sky.setColorAt(1, QColor(214, 236, 240));
  p.fillRect(image.rect(), sky);

  // A faint chart grid in the lower half.
  p.setPen(QPen(QColor(21, 87, 160, 22), 1));
  // Horizontal lines every 48 pixels from y = 360, vertical lines every 64 pixels.
  for (int y = 360; y < h; y += 48)
    p.drawLine(0, y, w, y);
  for (int x = 0; x < w; x += 64)
    p.drawLine(x, 360, x, h);

  // The band of readings in the norm.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 137, 123, 26));
  p.drawRect(QRectF(0, 500, w, 120));

  // A day of readings as a smooth curve with its points.
  const QList<QPointF> points = {{0, 600},   {110, 560},  {230, 450},  {350, 520},
                                 {470, 590}, {590, 470},  {710, 540},  {830, 600},
                                 {950, 480}, {1070, 545}, {1190, 590}, {1280, 560}};
  QPainterPath curve(points.first());
  // Both control points of a segment sit halfway across it, at the heights of its two ends, so the
  // curve runs flat through every point. From (0, 600) to (110, 560): dx = 55, controls (55, 600)
  // and (55, 560).
  for (int i = 1; i < points.size(); ++i) {
    const QPointF a = points[i - 1];
    const QPointF b = points[i];
    const double dx = (b.x() - a.x()) / 2;
    curve.cubicTo(a + QPointF(dx, 0), b - QPointF(dx, 0), b);
  }
  QPainterPath area = curve;
  // The area under the curve is closed through the bottom corners and filled with a gradient that
  // fades out downwards.
  area.lineTo(w, h);
  area.lineTo(0, h);
  area.closeSubpath();
  QLinearGradient under(0, 440, 0, h);
  under.setColorAt(0, QColor(21, 87, 160, 60));
  under.setColorAt(1, QColor(21, 87, 160, 0));
  p.setBrush(under);
  p.drawPath(area);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(21, 87, 160, 150), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(curve);
  // The first and last points sit on the image edges and get no marker.
  for (int i = 1; i + 1 < points.size(); ++i) {
    p.setPen(QPen(Qt::white, 3));
    // Points above the band's top at y = 500 are red, the others teal: (230, 450) is red, (350,
    // 520) teal.
    p.setBrush(points[i].y() < 500 ? QColor(229, 57, 53, 200) : QColor(0, 137, 123, 220));
    p.drawEllipse(points[i], 8, 8);
  }

  // A large soft drop on the right.
  QRadialGradient glow(QPointF(1010, 250), 230);
  glow.setColorAt(0, QColor(229, 57, 53, 70));
  glow.setColorAt(1, QColor(229, 57, 53, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(1010, 250), 230, 230);
  QLinearGradient dropFill(0, 80, 0, 400);
  dropFill.setColorAt(0, QColor(239, 83, 80, 210));
  dropFill.setColorAt(1, QColor(183, 28, 28, 230));
  p.setBrush(dropFill);
  p.drawPath(dropPath(QRectF(920, 90, 180, 260)));
  p.setBrush(QColor(255, 255, 255, 90));
  // A pale oval inside the drop gives it a highlight.
  p.drawEllipse(QRectF(955, 235, 34, 56));
  p.end();
  return image;
}

} // namespace vermilo::artwork
