// The column view page of the main window: days by time of day.
#include "app/main_window.h"
#include "app/window_style.h"

#include <QVBoxLayout>

namespace vermilo {

QWidget* TForm1::buildColumnsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wykres"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  return page;
}

} // namespace vermilo
