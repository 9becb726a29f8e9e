// The work folder tmp_obj beside the diary, where exports and reports are written.
#pragma once

#include <QString>

namespace vermilo {

class WorkFolder {
public:
  explicit WorkFolder(const QString& programFolder);

  const QString& path() const { return path_; }
  // Creates the folder (private to the user) when it is missing; false when that fails.
  bool ensure() const;
  // The full path of a file of the folder.
  QString file(const QString& name) const;
  // Makes room for a new file of that name: the folder exists and an older file is gone.
  // False when the folder cannot be made or the old file cannot be removed.
  bool prepare(const QString& name) const;

private:
  QString path_;
};

} // namespace vermilo
