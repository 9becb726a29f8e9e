// The deletion wizard page of the main window.
#include "app/main_window.h"
#include "app/window_style.h"
#include "platform/widgets/date_picker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

QWidget* TForm1::buildDeletePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Usun"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleBar(QStringLiteral("Panel5"),
                             QStringLiteral("Kreator usuwania nie istotnych - starych wyników"),
                             &Image7));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  Data_usun1 = style::datePicker(QStringLiteral("Data_usun1"), page);
  Data_usun2 = style::datePicker(QStringLiteral("Data_usun2"), page);
  cmb_rok2 = new QComboBox(page);
  cmb_rok2->setObjectName(QStringLiteral("cmb_rok2"));
  Data_usun1->hide();
  Data_usun2->hide();
  cmb_rok2->hide();
  body->addWidget(Data_usun1, 0, 0);
  body->addWidget(Data_usun2, 0, 1);
  body->addWidget(cmb_rok2, 1, 0);
  body->setColumnStretch(2, 1);
  column->addLayout(body);
  column->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  anuluj_usun = new QPushButton(QStringLiteral("Anuluj"), page);
  anuluj_usun->setObjectName(QStringLiteral("anuluj_usun"));
  bottom->addWidget(anuluj_usun);
  column->addLayout(bottom);
  // Until the wizard itself arrives, its cancel goes back like the back image.
  connect(anuluj_usun, &QPushButton::clicked, this, &TForm1::Img_cofnijClick);
  return page;
}

} // namespace vermilo
