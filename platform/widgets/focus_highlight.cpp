/*
 * Lights up watched entry fields while they hold the focus. watch records a field's current Base
 * colour, installs this object as its event filter and paints the field at once to match its
 * present focus. The filter then swaps Base between ToolTipBase and the recorded colour on each
 * FocusIn and FocusOut, and a destroyed field drops out of the table.
 */
#include "platform/widgets/focus_highlight.h"

#include <QEvent>
#include <QWidget>

namespace vermilo {

FocusHighlight::FocusHighlight(QObject* parent) : QObject(parent) {}

void FocusHighlight::watch(QWidget* field) {
  // A second watch of the same field is ignored, so the recorded colour cannot be replaced by the
  // highlight.
  if (!field || normal_.contains(field))
    return;
  normal_.insert(field, field->palette().color(QPalette::Base));
  field->installEventFilter(this);
  connect(field, &QObject::destroyed, this, [this](QObject* gone) { normal_.remove(gone); });
  paint(field, field->hasFocus());
}

void FocusHighlight::paint(QWidget* field, bool focused) {
  QPalette pal = field->palette();
  pal.setColor(QPalette::Base, focused ? pal.color(QPalette::ToolTipBase) : normal_.value(field));
  field->setPalette(pal);
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    if (normal_.contains(watched))
      paint(static_cast<QWidget*>(watched), event->type() == QEvent::FocusIn);
  }
  // The event always goes on to the field; the filter never consumes it.
  return QObject::eventFilter(watched, event);
}

} // namespace vermilo
