// The author card program: shows the card until it is closed.
#include "authorcard/card_settings.h"
#include "authorcard/card_shell.h"
#include "authorcard/form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("author-card"));
  QApplication::setApplicationDisplayName(QStringLiteral("O autorze"));

  authorcard::DesktopCardShell shell;
  // The shell must outlive form, which keeps a reference to it; it is declared first, so it is
  // destroyed last.
  authorcard::Form1 form(authorcard::defaultCardSettings(), shell);
  // Queued, so quitting waits until the emitting handler returns to the event loop.
  QObject::connect(&form, &authorcard::Form1::terminateRequested, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  form.show();
  return app.exec();
}
