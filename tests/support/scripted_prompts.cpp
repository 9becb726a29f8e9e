/*
 * Each Prompts call appends a Call describing itself, then takes the next answer queued for its
 * kind, or a fixed default when that queue is empty; tests read the log back through calls(),
 * callsOf() and last().
 */
#include "tests/support/scripted_prompts.h"

#include <QDialog>

namespace vermilo::test {

QList<ScriptedPrompts::Call> ScriptedPrompts::callsOf(Kind kind) const {
  QList<Call> found;
  for (const Call& call : calls_)
    if (call.kind == kind)
      found.append(call);
  return found;
}

void ScriptedPrompts::message(Icon icon, const QString& title, const QString& text) {
  calls_.append({Kind::Message, title, text, int(icon), QString()});
}

bool ScriptedPrompts::ask(const QString& title, const QString& text) {
  calls_.append({Kind::Ask, title, text, 0, QString()});
  // An empty queue declines, so an unscripted question never confirms anything.
  return asks_.isEmpty() ? false : asks_.dequeue();
}

quint8 ScriptedPrompts::messageWindow(const QString& title, const QString& text, int kind) {
  calls_.append({Kind::MessageWindow, title, text, kind, QString()});
  if (!windows_.isEmpty())
    return windows_.dequeue();
  // Without a scripted answer, kind 4 gets 0 and every other kind gets 1.
  return kind == 4 ? 0 : 1;
}

QString ScriptedPrompts::saveFileName(const QString& title, const QString& filter,
                                      const QString& suggestedName, const QString& folder) {
  // The filter and the suggested name share the text field, joined by '|', so a test matches both
  // in one string.
  calls_.append({Kind::SaveFileName, title, filter + QLatin1Char('|') + suggestedName, 0, folder});
  return fileNames_.isEmpty() ? QString() : fileNames_.dequeue();
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& filter) {
  calls_.append({Kind::OpenFileName, title, filter, 0, QString()});
  return openNames_.isEmpty() ? QString() : openNames_.dequeue();
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor& initial) {
  calls_.append({Kind::ChooseColor, QString(), initial.name(), 0, QString()});
  return colors_.isEmpty() ? std::nullopt : colors_.dequeue();
}

int ScriptedPrompts::printerCount() {
  // The count returned is also logged in detail; it is 1 until setPrinterCount changes it.
  calls_.append({Kind::PrinterCount, QString(), QString(), printers_, QString()});
  return printers_;
}

int ScriptedPrompts::runDialog(QDialog& dialog) {
  calls_.append({Kind::Dialog, dialog.windowTitle(), QString(), 0, QString()});
  if (dialogs_.isEmpty())
    return QDialog::Rejected;
  // The dialog is shown before the handler runs, so its widgets can be clicked, and hidden
  // afterwards, whatever result the handler returns.
  const DialogHandler handler = dialogs_.dequeue();
  dialog.show();
  const int result = handler(dialog);
  dialog.hide();
  return result;
}

} // namespace vermilo::test
