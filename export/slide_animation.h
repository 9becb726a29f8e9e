// TAnimacja: slides a few controls off to the right, step by step, before a page changes.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vermilo {

class TAnimacja {
public:
  // Pause between steps in milliseconds, the end position and the step, both in pixels.
  TAnimacja(int opozniene, int koniec, int przesuniecie);

  void AddObiect(QWidget* ob);
  // Moves the controls until the first one reaches the end; returns when done. Each step is
  // painted at once, on this thread, so nothing else happens while the controls slide.
  void Animuj();

private:
  int koniec_;
  int opozniene_;
  int przesuniecie_;
  QList<QPointer<QWidget>> lista; // not owned
};

} // namespace vermilo
