#include "app/application.h"

#include "app/main_window.h"
#include "data/clock.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "export/report_word.h"
#include "platform/office/office_runner.h"
#include "platform/printing/printing.h"
#include "platform/prompts/desktop_prompts.h"
#include "platform/shell/desktop_shell.h"
#include "backup/dispatch_files.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <sys/stat.h>

namespace vermilo {

bool installPolishTranslations(QCoreApplication& app) {
  // Qt's own dialogs (colour picker, Yes/No, OK, Cancel, Close) speak the program's language.
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                        QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void setApplicationIdentity() {
  // A display name would be appended by the desktop to every window and message box title.
  QApplication::setApplicationName(QStringLiteral("eGlikaro"));
}

int runApplication(int argc, char** argv) {
  // The diary and everything written beside it (exports, working files) are medical data:
  // private to the user whatever the umask of the session.
  ::umask(S_IRWXG | S_IRWXO);
  QApplication app(argc, argv);
  setApplicationIdentity();
  installPolishTranslations(app);

  DesktopPrompts prompts;
  DesktopShell shell;
  SystemPrinting printing;
  SystemClock clock;
  const RegionalSettings regional = RegionalSettings::fromSystem();
  const QString programFolder = QApplication::applicationDirPath();
  OfficeRunner office;
  OfficeReportMaker reportMaker;
  Services services{prompts, shell, printing, clock, regional, programFolder, office, reportMaker};
  Diary diary(regional, programFolder);
  // A diary sent for analysis waits for the mail client a day before it goes.
  DispatchFiles(programFolder).removeStale(clock.now());
  CurrentResults results(diary, regional);
  TForm1 form(services, diary, results);
  if (const QScreen* screen = form.screen())
    form.move(screen->availableGeometry().center() - form.rect().center());
  form.show();
  form.activateWindow();
  return QApplication::exec();
}

} // namespace vermilo
