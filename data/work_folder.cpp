#include "data/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

namespace vermilo {

WorkFolder::WorkFolder(const QString& programFolder)
    : path_(QDir(programFolder).filePath(QStringLiteral("tmp_obj"))) {}

bool WorkFolder::ensure() const {
  if (QDir(path_).exists())
    return true;
  if (!QDir().mkpath(path_))
    return false;
  // Exports hold a person's measurements: readable by the user alone.
  return QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

QString WorkFolder::file(const QString& name) const { return QDir(path_).filePath(name); }

bool WorkFolder::prepare(const QString& name) const {
  if (!ensure())
    return false;
  const QString target = file(name);
  return !QFile::exists(target) || QFile::remove(target);
}

} // namespace vermilo
