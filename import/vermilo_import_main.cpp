// vermilo-import: see import/glucose_import_command.h.
#include "import/glucose_import_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Installed beside Vermilo, it reads and writes the diary of that program folder.
  const QString diary =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vermilo_db.mdb"));
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  return vermilo::runGlucoseImportCommand(arguments, diary, QDate::currentDate(), out, err);
}
