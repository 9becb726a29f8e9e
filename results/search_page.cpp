// The results search wizard page of the main window.
#include "app/main_window.h"
#include "app/window_style.h"
#include "platform/widgets/date_picker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

QWidget* TForm1::buildSearchPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wyniki_pocz"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(
      titleBar(QStringLiteral("Panel4"), QStringLiteral("Kreator wyszukiwania wyników"), &Image9));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  body->addWidget(new QLabel(QStringLiteral("Pokaż wyniki..."), page), 0, 0);
  cmb_wyniki = new QComboBox(page);
  cmb_wyniki->setObjectName(QStringLiteral("cmb_wyniki"));
  cmb_wyniki->setMaxVisibleItems(15);
  QFont bold = cmb_wyniki->font();
  bold.setBold(true);
  cmb_wyniki->setFont(bold);
  body->addWidget(cmb_wyniki, 0, 1, 1, 3);
  Data1 = style::datePicker(QStringLiteral("Data1"), page);
  Data2 = style::datePicker(QStringLiteral("Data2"), page);
  Data1->hide();
  Data2->hide();
  body->addWidget(Data1, 1, 1);
  body->addWidget(Data2, 1, 2);
  cmb_rok = new QComboBox(page);
  cmb_rok->setObjectName(QStringLiteral("cmb_rok"));
  cmb_rok->hide();
  body->addWidget(cmb_rok, 2, 1);
  body->setColumnStretch(4, 1);
  column->addLayout(body);
  column->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  Button4 = new QPushButton(QStringLiteral("Anuluj"), page);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setToolTip(QStringLiteral("Wyjdź z wprowadzania"));
  bottom->addWidget(Button4);
  column->addLayout(bottom);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Anuluj_nowyClick);
  return page;
}

} // namespace vermilo
