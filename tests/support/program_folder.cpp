/*
 * Makes a temporary program folder which, unless told otherwise, holds a copy of the initial diary
 * under the fixed database name; a failed copy leaves the folder without it.
 */
#include "tests/support/program_folder.h"

#include <QFile>

namespace vermilo::test {

ProgramFolder::ProgramFolder(bool withDatabase) {
  if (withDatabase && dir_.isValid()) {
    const QString target = databasePath();
    // The copy is then set to owner read-write, whatever the source allowed, so tests can write to
    // it.
    if (QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), target))
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
}

QString ProgramFolder::databasePath() const { return filePath(QStringLiteral("Vermilo_db.mdb")); }

QString ProgramFolder::filePath(const QString& name) const { return dir_.filePath(name); }

} // namespace vermilo::test
