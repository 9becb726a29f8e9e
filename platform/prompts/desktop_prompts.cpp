#include "platform/prompts/desktop_prompts.h"

#include "platform/lirenta/lirenta.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>

namespace vermilo {

namespace {

QWidget* dialogParent() { return QApplication::activeWindow(); }

} // namespace

void DesktopPrompts::message(Icon icon, const QString& title, const QString& text) {
  switch (icon) {
  case Icon::Information:
    QMessageBox::information(dialogParent(), title, text);
    break;
  case Icon::Warning:
    QMessageBox::warning(dialogParent(), title, text);
    break;
  case Icon::Error:
    QMessageBox::critical(dialogParent(), title, text);
    break;
  }
}

bool DesktopPrompts::ask(const QString& title, const QString& text) {
  return QMessageBox::question(dialogParent(), title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

quint8 DesktopPrompts::messageWindow(const QString& title, const QString& text, int kind) {
  return Okno_Komunikatu(reinterpret_cast<const uint16_t*>(title.utf16()),
                         reinterpret_cast<const uint16_t*>(text.utf16()), kind);
}

QString DesktopPrompts::saveFileName(const QString& title, const QString& filter,
                                     const QString& suggestedName) {
  return QFileDialog::getSaveFileName(dialogParent(), title, suggestedName, filter);
}

std::optional<QColor> DesktopPrompts::chooseColor(const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, dialogParent());
  if (!chosen.isValid())
    return std::nullopt;
  return chosen;
}

int DesktopPrompts::printerCount() { return int(QPrinterInfo::availablePrinterNames().size()); }

} // namespace vermilo
