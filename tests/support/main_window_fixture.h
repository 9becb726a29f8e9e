// The main window built offscreen on a temporary program folder, with a fixed clock and
// scripted prompts and shell: the common ground of the window tests.
#pragma once

#include "app/main_window.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "tests/support/window_fixture.h"

#include <QDateTime>

#include <memory>

namespace vermilo::test {

class MainWindowFixture : public WindowServices {
public:
  // The status line's last words after a deferred load that went well.
  static QString loadedText();

  explicit MainWindowFixture(const QDateTime& now, bool withDatabase = true);
  virtual ~MainWindowFixture();

  // Builds and shows the window; the deferred load follows on its own.
  void create();
  // create(), then waits until the deferred load has ended well.
  void start();

  // A control by its name; a missing control ends the test run with its name.
  template <typename T> T* child(const char* name) const {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
      qFatal("no control %s", name);
    return found;
  }
  int page() const;
  QString status() const;
  int panelWidth() const;
  // Changes the stored settings row, e.g. "Zapis=0, auto_zwijanie=1".
  void setSettings(const QString& assignments);
  // Runs the search wizard with a mode and a year, as a person would with "Pokaż...".
  void search(int mode, const QString& year);

  // Made by create(), so that a test can end it and start the program again.
  std::unique_ptr<Diary> diary;
  std::unique_ptr<CurrentResults> results;
  std::unique_ptr<TForm1> form;
};

} // namespace vermilo::test
