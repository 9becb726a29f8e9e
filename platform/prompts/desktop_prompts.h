// The real prompts: Qt dialogs and the message window library.
#pragma once

#include "platform/prompts/prompts.h"

namespace vermilo {

// Implements every pure virtual of Prompts and also overrides openFileName, whose base version
// always returns an empty name.
class DesktopPrompts final : public Prompts {
public:
  void message(Icon icon, const QString& title, const QString& text) override;
  bool ask(const QString& title, const QString& text) override;
  quint8 messageWindow(const QString& title, const QString& text, int kind) override;
  QString openFileName(const QString& title, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& filter, const QString& suggestedName,
                       const QString& folder) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  int printerCount() override;
  int runDialog(QDialog& dialog) override;
  // Reads the counter as a count: any value above zero means at least one prompt is showing.
  bool isPromptOpen() const override { return openPrompts_ > 0; }

private:
  // Number of prompts open at this moment; it starts at zero, and isPromptOpen is its only reader
  // here.
  int openPrompts_ = 0;
};

} // namespace vermilo
