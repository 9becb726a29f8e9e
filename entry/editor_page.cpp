// The measurement editor page of the main window.
#include "app/main_window.h"
#include "app/window_style.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/hour_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

QWidget* TForm1::buildEditorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Nowy"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleBar(QStringLiteral("Panel2"),
                             QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"),
                             &Image8));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  et_zapis = new QLabel(QStringLiteral("Tryb zapisu: Rozszerzony - Pełny"), page);
  et_zapis->setObjectName(QStringLiteral("et_zapis"));
  et_zapis->setAlignment(Qt::AlignCenter);
  et_zapis->setCursor(Qt::PointingHandCursor);
  et_zapis->setToolTip(QStringLiteral("Zmień tryb zapisu wyników"));
  const QFont bold = style::bold(et_zapis->font());
  et_zapis->setFont(bold);
  body->addWidget(et_zapis, 0, 0, 1, 2);

  body->addWidget(new QLabel(QStringLiteral("Pora dnia:"), page), 1, 0);
  cmb_pora = new QComboBox(page);
  cmb_pora->setObjectName(QStringLiteral("cmb_pora"));
  cmb_pora->setFont(bold);
  for (const char* caption : {"NA CZCZO", "PO ŚNIADANIU", "PRZED OBIADEM", "PO OBIEDZIE",
                              "PRZED KOLACJĄ", "PO KOLACJI", "NOC", "BRAK PORY DNIA"})
    cmb_pora->addItem(QString::fromUtf8(caption));
  body->addWidget(cmb_pora, 1, 1);

  body->addWidget(new QLabel(QStringLiteral("Data pomiaru (DZIEŃ)"), page), 2, 0);
  Data_wyn = style::datePicker(QStringLiteral("Data_wyn"), page);
  body->addWidget(Data_wyn, 2, 1);

  body->addWidget(new QLabel(QStringLiteral("Godzina pomiaru"), page), 3, 0);
  godz_wyn = new HourEdit(page);
  godz_wyn->setObjectName(QStringLiteral("godz_wyn"));
  body->addWidget(godz_wyn, 3, 1, Qt::AlignLeft);
  body->setColumnStretch(2, 1);
  column->addLayout(body);
  column->addStretch(1);

  cofnij_do = new QLineEdit(page);
  cofnij_do->setObjectName(QStringLiteral("cofnij_do"));
  cofnij_do->hide();

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  Anuluj_nowy = new QPushButton(QStringLiteral("Anuluj"), page);
  Anuluj_nowy->setObjectName(QStringLiteral("Anuluj_nowy"));
  bottom->addWidget(Anuluj_nowy);
  column->addLayout(bottom);
  connect(Anuluj_nowy, &QPushButton::clicked, this, &TForm1::Anuluj_nowyClick);
  return page;
}

} // namespace vermilo
