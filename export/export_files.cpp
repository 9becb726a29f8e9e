/*
 * Prepares a list writer's target path in the work folder and builds its write-failure message;
 * prepareTarget first makes sure of the folder, then clears any earlier file of that name, so a
 * writer always starts from no file.
 */
#include "export/export_files.h"

#include "data/work_folder.h"

#include <QDir>
#include <QFileInfo>

namespace vermilo {

bool removeIfPresent(const QString& path) {
  const QFileInfo info(path);
  // A broken symlink reports that it does not exist yet still holds the name, so it is removed
  // too; a truly absent path counts as removed.
  if (!info.exists() && !info.isSymLink())
    return true;
  return QFile::remove(path);
}

std::optional<QString> prepareTarget(const QString& workFolder, const QString& name,
                                     QString& error) {
  if (!WorkFolder::at(workFolder).ensure()) {
    error =
        QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(workFolder));
    return std::nullopt;
  }
  const QString path = QDir(workFolder).filePath(name);
  if (!removeIfPresent(path)) {
    error = QStringLiteral("Nie można usunąć poprzedniego pliku %1.")
                .arg(QDir::toNativeSeparators(path));
    return std::nullopt;
  }
  return path;
}

QString cannotWriteMessage(const QString& path, const QString& reason) {
  return QStringLiteral("Nie można zapisać pliku %1: %2")
      .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace vermilo
