/*
 * TAnimacja moves its widgets right by the step, one widget per pause, repainting the visible
 * parent each time. It stops at once when any widget is gone or already at or past the end
 * position.
 */
#include "export/slide_animation.h"

#include <QThread>

namespace vermilo {

TAnimacja::TAnimacja(int opozniene, int koniec, int przesuniecie)
    : koniec_(koniec), opozniene_(opozniene), przesuniecie_(przesuniecie) {}

void TAnimacja::AddObiect(QWidget* ob) { lista.append(ob); }

void TAnimacja::Animuj() {
  // A step that cannot move anything would never reach the end.
  if (przesuniecie_ <= 0 || lista.isEmpty())
    return;
  for (;;) {
    for (const QPointer<QWidget>& ob : std::as_const(lista)) {
      // Checked before each move, so the end can be overshot: start 90, end 100, step 4 stops at
      // 102.
      if (ob.isNull() || ob->x() >= koniec_)
        return;
      ob->move(ob->x() + przesuniecie_, ob->y());
      if (QWidget* area = ob->parentWidget(); area != nullptr && area->isVisible())
        area->repaint();
      QThread::msleep(static_cast<unsigned long>(opozniene_));
    }
  }
}

} // namespace vermilo
