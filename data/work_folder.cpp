#include "data/work_folder.h"

#include "data/private_files.h"

#include <QDir>

namespace vermilo {

WorkFolder::WorkFolder(const QString& programFolder)
    : path_(QDir(programFolder).filePath(QStringLiteral("tmp_obj"))) {}

WorkFolder::WorkFolder(AtPath, const QString& path) : path_(path) {}

WorkFolder WorkFolder::at(const QString& path) { return WorkFolder(AtPath{}, path); }

bool WorkFolder::ensure(QString* error) const {
  // Exports hold a person's measurements: readable by the user alone, also when the folder was
  // made wider before. A link in its place is not followed.
  return makePrivateFolder(path_, error);
}

QString WorkFolder::file(const QString& name) const { return QDir(path_).filePath(name); }

} // namespace vermilo
