// Everything a person answers: message boxes, the message window, file and colour dialogs.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QDialog;

namespace vermilo {

class Prompts {
public:
  enum class Icon { Information, Warning, Error };

  virtual ~Prompts() = default;

  // Standard message box with one OK button.
  virtual void message(Icon icon, const QString& title, const QString& text) = 0;
  // Standard yes/no box; true for yes.
  virtual bool ask(const QString& title, const QString& text) = 0;
  // The message window of libLirenta (kind 1 notice, kind 4 question). Returns its byte.
  virtual quint8 messageWindow(const QString& title, const QString& text, int kind) = 0;
  // Save-file dialog opening in `folder` with `suggestedName` filled in; filter in Qt's form
  // ("Bitmapa (*.bmp)"). Empty when cancelled. Callers propose the user's home folder
  // (QDir::homePath()): the folder the program runs in holds the diary, which one careless
  // confirmation would overwrite.
  virtual QString saveFileName(const QString& title, const QString& filter,
                               const QString& suggestedName, const QString& folder) = 0;
  // Open-file dialog, filter as above. Empty when cancelled.
  virtual QString openFileName(const QString& title, const QString& filter) {
    (void)title;
    (void)filter;
    return {};
  }
  // Colour dialog; nothing when cancelled.
  virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
  // Number of printers installed on this machine.
  virtual int printerCount() = 0;
  // Shows one of the program's own modal dialogs and returns its result code.
  virtual int runDialog(QDialog& dialog) = 0;
  // True while one of the prompts above is open: its coming and going is no activation of the
  // main window.
  virtual bool isPromptOpen() const = 0;

  void information(const QString& title, const QString& text) {
    message(Icon::Information, title, text);
  }
  void warning(const QString& title, const QString& text) { message(Icon::Warning, title, text); }
  void error(const QString& title, const QString& text) { message(Icon::Error, title, text); }
};

} // namespace vermilo
