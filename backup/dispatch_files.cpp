#include "backup/dispatch_files.h"

#include "data/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vermilo {

DispatchFiles::DispatchFiles(const QString& programFolder)
    : workFolder_(programFolder), folder_(workFolder_.file(QStringLiteral("wysylka"))) {}

QString DispatchFiles::copyPath() const {
  return QDir(folder_).filePath(QStringLiteral("Vermilo_back.mdb"));
}

QString DispatchFiles::archivePath() const {
  return QDir(folder_).filePath(QStringLiteral("Vermilo_back.mdb.zip"));
}

bool DispatchFiles::prepare(QString* error) const {
  // The copy is the whole diary: nobody but its owner may read it, whatever the folders were.
  // Neither folder is followed when a link stands in its place.
  if (!workFolder_.ensure(error) || !makePrivateFolder(folder_, error))
    return false;
  // The copy and the compressed copy are written new. A link left under either name goes as a
  // link, so nothing is written to the file it points to.
  const auto cannotRemove = [error](const QString& path) {
    if (error != nullptr)
      *error = QStringLiteral("nie można usunąć pliku %1").arg(QDir::toNativeSeparators(path));
    return false;
  };
  if (QFileInfo(archivePath()).isSymLink() && !removeFileOrLink(archivePath()))
    return cannotRemove(archivePath());
  return removeCopy() || cannotRemove(copyPath());
}

bool DispatchFiles::removeCopy() const { return removeFileOrLink(copyPath()); }

void DispatchFiles::removeStale(const QDateTime& now) const {
  // Run at every start: folders made wider since are tightened again; a link in place of
  // either folder is not entered.
  if (!tightenFolderIfPresent(workFolder_.path()) || !tightenFolderIfPresent(folder_))
    return;
  removeCopy();
  const QFileInfo archive(archivePath());
  if (archive.isSymLink())
    removeFileOrLink(archivePath());
  else if (archive.exists() && archive.lastModified().addDays(1) < now)
    QFile::remove(archivePath());
}

} // namespace vermilo
