// Prompts that play back scripted answers and record what the program asked.
#pragma once

#include "platform/prompts/prompts.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace vermilo::test {

class ScriptedPrompts final : public Prompts {
public:
  enum class Kind {
    Message,
    Ask,
    MessageWindow,
    SaveFileName,
    ChooseColor,
    PrinterCount,
    Dialog,
    OpenFileName
  };

  struct Call {
    Kind kind;
    QString title;
    QString text;
    int detail = 0; // icon of a message, kind of the message window
    QString folder; // the folder a save dialog was opened in
  };

  // Answers are taken in order; without one, a question declines, a message window returns 0
  // for a question and 1 for a notice, and dialogs are cancelled.
  void answerAsk(bool yes) { asks_.enqueue(yes); }
  void answerMessageWindow(quint8 result) { windows_.enqueue(result); }
  void answerSaveFileName(const QString& name) { fileNames_.enqueue(name); }
  void answerOpenFileName(const QString& name) { openNames_.enqueue(name); }
  void answerColor(std::optional<QColor> color) { colors_.enqueue(color); }
  void setPrinterCount(int count) { printers_ = count; }
  // What the person does in the next dialog of the program: the handler gets the dialog, shown
  // and ready, and returns its result code (after accept() or reject(), or by clicking its
  // buttons). Without a handler a dialog is closed as cancelled.
  using DialogHandler = std::function<int(QDialog&)>;
  void answerDialog(DialogHandler handler) { dialogs_.enqueue(std::move(handler)); }

  const QList<Call>& calls() const { return calls_; }
  QList<Call> callsOf(Kind kind) const;
  const Call& last() const { return calls_.back(); }
  void clear() { calls_.clear(); }

  void message(Icon icon, const QString& title, const QString& text) override;
  bool ask(const QString& title, const QString& text) override;
  quint8 messageWindow(const QString& title, const QString& text, int kind) override;
  QString saveFileName(const QString& title, const QString& filter, const QString& suggestedName,
                       const QString& folder) override;
  QString openFileName(const QString& title, const QString& filter) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  int printerCount() override;
  int runDialog(QDialog& dialog) override;
  bool isPromptOpen() const override { return promptOpen_; }
  // Stands for a real prompt on screen, for tests that show one themselves.
  void setPromptOpen(bool open) { promptOpen_ = open; }

private:
  QList<Call> calls_;
  QQueue<bool> asks_;
  QQueue<quint8> windows_;
  QQueue<QString> fileNames_;
  QQueue<QString> openNames_;
  QQueue<std::optional<QColor>> colors_;
  int printers_ = 1;
  QQueue<DialogHandler> dialogs_;
  bool promptOpen_ = false;
};

} // namespace vermilo::test
