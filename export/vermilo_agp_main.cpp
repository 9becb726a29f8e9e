// vermilo-agp: see export/agp_command.h.
#include "data/regional_settings.h"
#include "export/agp_command.h"
#include "export/agp_page.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
  // A clinic's server has no display: the page is painted offscreen there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Installed beside Vermilo, it reads the diary of that program folder.
  const QString diary =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vermilo_db.mdb"));
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  vermilo::AgpCommandSetup setup;
  // The page writes its numbers as the person's regional settings do.
  const QChar decimal = vermilo::RegionalSettings::fromSystem().decimalSeparator();
  setup.writePdf = [decimal](const QString& path, const vermilo::AgpFigures& figures,
                             QString* error) {
    vermilo::AgpPageFacts facts;
    facts.group = figures.group;
    return vermilo::writeAgpPdf(path, figures, facts, decimal, error);
  };
  return vermilo::runAgpCommand(arguments, diary, out, err, setup);
}
