/*
 * Keeps the dispatch working files in their own subfolder of the work folder. The dialog calls
 * prepare before copying and removeCopy after the hand-over, and removeStale clears what earlier
 * runs left.
 */
#include "tools/dispatch_files.h"

#include "data/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vermilo {

namespace {
// Read, write and enter for the owner alone: mode 0700.
const QFileDevice::Permissions kPrivate =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
}

DispatchFiles::DispatchFiles(const QString& programFolder)
    : folder_(WorkFolder(programFolder).file(QStringLiteral("wysylka"))) {}

QString DispatchFiles::copyPath() const {
  return QDir(folder_).filePath(QStringLiteral("Vermilo_back.mdb"));
}

QString DispatchFiles::archivePath() const {
  return QDir(folder_).filePath(QStringLiteral("Vermilo_back.mdb.zip"));
}

bool DispatchFiles::prepare() const {
  const QFileInfo info(folder_);
  // A non-folder or a symbolic link in the folder's place is refused rather than followed, so the
  // copy is never written through a link.
  if (info.exists() && (!info.isDir() || info.isSymLink()))
    return false;
  if (!info.exists() && !QDir().mkpath(folder_))
    return false;
  // The copy is the whole diary: nobody but its owner may read it, whatever the folder was.
  return QFile::setPermissions(folder_, kPrivate);
}

bool DispatchFiles::removeCopy() const {
  return !QFile::exists(copyPath()) || QFile::remove(copyPath());
}

void DispatchFiles::removeStale(const QDateTime& now) const {
  removeCopy();
  const QFileInfo archive(archivePath());
  // The archive is removed only when it was last modified more than a day before `now`.
  if (archive.exists() && archive.lastModified().addDays(1) < now)
    QFile::remove(archivePath());
}

} // namespace vermilo
