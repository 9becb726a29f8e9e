#include "data/work_folder.h"

#include "data/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vermilo {

WorkFolder::WorkFolder(const QString& programFolder)
    : path_(QDir(programFolder).filePath(QStringLiteral("tmp_obj"))) {}

bool WorkFolder::ensure(QString* error) const {
  // Exports hold a person's measurements: readable by the user alone, also when the folder was
  // made wider before. A link in its place is not followed.
  return makePrivateFolder(path_, error);
}

QString WorkFolder::file(const QString& name) const { return QDir(path_).filePath(name); }

bool WorkFolder::prepare(const QString& name) const {
  if (!ensure())
    return false;
  const QString target = file(name);
  // A link under the name goes as a link (even one pointing nowhere), so that the new file is
  // written here and not where the link points.
  return (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) || QFile::remove(target);
}

} // namespace vermilo
