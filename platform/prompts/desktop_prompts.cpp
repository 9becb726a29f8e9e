/*
 * Shows the program's prompts as Qt's standard dialogs, parented to whichever window is active,
 * and keeps openPrompts_ counting the prompts on screen. Each prompt method holds an OpenPrompt
 * for the length of its call. The count rises before the dialog opens and falls when the call
 * returns, even through an exception. messageWindow passes its text to Okno_Komunikatu as UTF-16
 * instead. printerCount and runDialog do not touch the count.
 */
#include "platform/prompts/desktop_prompts.h"

#include "platform/lirenta/lirenta.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>

namespace vermilo {

namespace {

// With no active window this is null and the dialog opens without a parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// Counts a prompt as open for as long as it is shown.
class OpenPrompt {
public:
  explicit OpenPrompt(int& count) : count_(count) { ++count_; }
  ~OpenPrompt() { --count_; }
  OpenPrompt(const OpenPrompt&) = delete;
  OpenPrompt& operator=(const OpenPrompt&) = delete;

private:
  int& count_;
};

} // namespace

void DesktopPrompts::message(Icon icon, const QString& title, const QString& text) {
  const OpenPrompt open(openPrompts_);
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
  const OpenPrompt open(openPrompts_);
  // No is the default button, so Enter without choosing declines; only Yes gives true.
  return QMessageBox::question(dialogParent(), title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

quint8 DesktopPrompts::messageWindow(const QString& title, const QString& text, int kind) {
  const OpenPrompt open(openPrompts_);
  // Pointers into title and text, which stay alive for the whole call since the caller holds them.
  return Okno_Komunikatu(reinterpret_cast<const uint16_t*>(title.utf16()),
                         reinterpret_cast<const uint16_t*>(text.utf16()), kind);
}

QString DesktopPrompts::saveFileName(const QString& title, const QString& filter,
                                     const QString& suggestedName, const QString& folder) {
  const OpenPrompt open(openPrompts_);
  // A bare name alone would open the dialog in the current folder, the program's own.
  return QFileDialog::getSaveFileName(dialogParent(), title, QDir(folder).filePath(suggestedName),
                                      filter);
}

QString DesktopPrompts::openFileName(const QString& title, const QString& filter) {
  const OpenPrompt open(openPrompts_);
  return QFileDialog::getOpenFileName(dialogParent(), title, QString(), filter);
}

std::optional<QColor> DesktopPrompts::chooseColor(const QColor& initial) {
  const OpenPrompt open(openPrompts_);
  // A cancelled dialog returns an invalid colour, reported as no choice.
  const QColor chosen = QColorDialog::getColor(initial, dialogParent());
  if (!chosen.isValid())
    return std::nullopt;
  return chosen;
}

int DesktopPrompts::printerCount() { return int(QPrinterInfo::availablePrinterNames().size()); }

// Returns exec's result code, QDialog::Accepted or Rejected for a dialog closed by accept or
// reject.
int DesktopPrompts::runDialog(QDialog& dialog) { return dialog.exec(); }

} // namespace vermilo
