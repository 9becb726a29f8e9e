#include "app/application.h"

#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/prompts/desktop_prompts.h"
#include "platform/shell/desktop_shell.h"

#include <QApplication>
#include <QScreen>

namespace vermilo {

void setApplicationIdentity() {
  // A display name would be appended by the desktop to every window and message box title.
  QApplication::setApplicationName(QStringLiteral("eGlikaro"));
}

int runApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  setApplicationIdentity();

  DesktopPrompts prompts;
  DesktopShell shell;
  SystemClock clock;
  const RegionalSettings regional = RegionalSettings::fromSystem();
  Services services{prompts, shell, clock, regional, QApplication::applicationDirPath()};
  TForm1 form(services);
  if (const QScreen* screen = form.screen())
    form.move(screen->availableGeometry().center() - form.rect().center());
  form.show();
  form.activateWindow();
  return QApplication::exec();
}

} // namespace vermilo
