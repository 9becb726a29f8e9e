#include "entry/editor_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vermilo::editor_icons {

namespace {

constexpr int kGrid = 24; // every picture is drawn on a 24 x 24 grid
constexpr int kScale = 2; // and twice as large, so it stays sharp on a scaled screen

QIcon drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kGrid * kScale, kGrid * kScale);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    draw(p);
  }
  pixmap.setDevicePixelRatio(kScale);
  return QIcon(pixmap);
}

// A meal's plate seen from above; a filled plate is a meal eaten, an empty one a meal to come.
void plate(QPainter& p, const QColor& color, bool eaten) {
  p.setPen(QPen(color, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 13), 8.5, 8.5);
  if (eaten) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 13), 5, 5);
  } else {
    p.setPen(QPen(color, 1.2, Qt::DotLine));
    p.drawEllipse(QPointF(12, 13), 5, 5);
  }
}

// A small mark at the upper right: an arrow up for "after", down for "before".
void when(QPainter& p, bool after) {
  const QColor dark(60, 60, 60);
  p.setPen(QPen(dark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (after) {
    p.drawLine(QPointF(21, 7), QPointF(21, 1.5));
    p.drawPolyline(QPolygonF({QPointF(18.5, 4), QPointF(21, 1.5), QPointF(23.5, 4)}));
  } else {
    p.drawLine(QPointF(21, 1.5), QPointF(21, 7));
    p.drawPolyline(QPolygonF({QPointF(18.5, 4.5), QPointF(21, 7), QPointF(23.5, 4.5)}));
  }
}

} // namespace

QIcon timeOfDay(int code) {
  const QColor morning(239, 140, 0);
  const QColor midday(46, 125, 50);
  const QColor evening(123, 31, 162);
  const QColor night(21, 57, 120);
  return drawn([&](QPainter& p) {
    switch (code) {
    case 0: { // fasting: the sun rising over the horizon
      p.setPen(Qt::NoPen);
      p.setBrush(morning);
      p.drawPie(QRectF(5, 9, 14, 14), 0, 180 * 16);
      p.setPen(QPen(morning, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(2, 17), QPointF(22, 17));
      p.drawLine(QPointF(12, 3), QPointF(12, 6.5));
      p.drawLine(QPointF(4.5, 7.5), QPointF(6.8, 9.8));
      p.drawLine(QPointF(19.5, 7.5), QPointF(17.2, 9.8));
      p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
      break;
    }
    case 1:
      plate(p, morning, true);
      when(p, true);
      break;
    case 2:
      plate(p, midday, false);
      when(p, false);
      break;
    case 3:
      plate(p, midday, true);
      when(p, true);
      break;
    case 4:
      plate(p, evening, false);
      when(p, false);
      break;
    case 5:
      plate(p, evening, true);
      when(p, true);
      break;
    case 6: { // night: a crescent moon and a star
      QPainterPath moon;
      moon.addEllipse(QPointF(11, 13), 8.5, 8.5);
      QPainterPath bite;
      bite.addEllipse(QPointF(15.5, 10), 7.5, 7.5);
      p.setPen(Qt::NoPen);
      p.setBrush(night);
      p.drawPath(moon.subtracted(bite));
      p.drawEllipse(QPointF(19, 4.5), 1.6, 1.6);
      break;
    }
    default: { // no time of day: an empty clock face
      const QColor grey(120, 120, 120);
      p.setPen(QPen(grey, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.setPen(QPen(grey, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      break;
    }
    }
  });
}

QIcon clearField() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(158, 158, 158));
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.2, 8.2), QPointF(15.8, 15.8));
    p.drawLine(QPointF(15.8, 8.2), QPointF(8.2, 15.8));
  });
}

QIcon saveResult() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 125, 50));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
  });
}

} // namespace vermilo::editor_icons
