// A temporary program folder with a fresh copy of the initial diary file.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vermilo::test {

class ProgramFolder {
public:
  // Copies the initial diary unless withDatabase is false.
  explicit ProgramFolder(bool withDatabase = true);

  bool isValid() const { return dir_.isValid(); }
  QString path() const { return dir_.path(); }
  QString databasePath() const;
  QString filePath(const QString& name) const;

private:
  QTemporaryDir dir_;
};

} // namespace vermilo::test
