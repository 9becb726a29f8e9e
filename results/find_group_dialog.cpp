/*
 * Lists the given headers one per row. A selection copies its text into the hidden line edit
 * grupa. Zastosuj or a double-click accepts only while an entry is selected and that text is not
 * blank, storing it in chosen_ first. Anuluj and Escape reject without touching chosen_.
 */
#include "results/find_group_dialog.h"

#include "ui/window_style.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

TF_Znajdz_grupe::TF_Znajdz_grupe(const QStringList& headers, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Znajdz_grupe"));
  setWindowTitle(QStringLiteral("Znajdź grupę..."));
  style::whiteBackground(this);
  resize(380, 417);

  auto* column = new QVBoxLayout(this);
  Lista = new QListWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  QFont font = Lista->font();
  font.setPixelSize(16);
  font.setBold(true);
  Lista->setFont(font);
  Lista->setUniformItemSizes(true);
  for (const QString& header : headers) {
    auto* item = new QListWidgetItem(header, Lista);
    // A fixed 19-pixel row height with the list's own width; with uniform sizes the list measures
    // no row one by one.
    item->setSizeHint(QSize(0, 19));
  }
  column->addWidget(Lista, 1);
  grupa = new QLineEdit(this);
  grupa->setObjectName(QStringLiteral("grupa"));
  // Never shown: it only holds the selected header's text between selection and confirmation.
  grupa->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Znajdz = new QPushButton(QStringLiteral("Zastosuj"), this);
  Znajdz->setObjectName(QStringLiteral("Znajdz"));
  QFont bold = Znajdz->font();
  bold.setBold(true);
  Znajdz->setFont(bold);
  // Auto-default is off on both buttons, so neither becomes the default button that Return presses
  // on its own.
  Znajdz->setAutoDefault(false);
  Button1 = new QPushButton(QStringLiteral("Anuluj"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);
  buttons->addWidget(Znajdz);
  buttons->addWidget(Button1);
  column->addLayout(buttons);

  // The selection, not the current entry, is the choice: the list makes its first entry
  // current on taking the focus, without anyone choosing it.
  connect(Lista, &QListWidget::itemSelectionChanged, this, &TF_Znajdz_grupe::ListaClick);
  connect(Lista, &QListWidget::itemDoubleClicked, this, &TF_Znajdz_grupe::ZnajdzClick);
  connect(Znajdz, &QPushButton::clicked, this, &TF_Znajdz_grupe::ZnajdzClick);
  connect(Button1, &QPushButton::clicked, this, &TF_Znajdz_grupe::Button1Click);
}

QListWidgetItem* TF_Znajdz_grupe::selectedEntry() const {
  const QList<QListWidgetItem*> selected = Lista->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TF_Znajdz_grupe::ListaClick() {
  const QListWidgetItem* item = selectedEntry();
  grupa->setText(item != nullptr ? item->text() : QString());
}

void TF_Znajdz_grupe::ZnajdzClick() {
  // A blank or whitespace-only header keeps the dialog open, as does having no selection.
  if (selectedEntry() == nullptr || grupa->text().trimmed().isEmpty())
    return;
  // The untrimmed text is what the caller gets.
  chosen_ = grupa->text();
  accept();
}

void TF_Znajdz_grupe::Button1Click() { reject(); }

void TF_Znajdz_grupe::keyPressEvent(QKeyEvent* event) {
  // Escape rejects here and is consumed, so no other handler sees it.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace vermilo
