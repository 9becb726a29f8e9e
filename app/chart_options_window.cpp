/*
 * Creates a hidden top-level window named F_Chart_opcje.
 */
#include "app/chart_options_window.h"

namespace vermilo {

TF_Chart_opcje::TF_Chart_opcje(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("F_Chart_opcje"));
  hide();
}

} // namespace vermilo
