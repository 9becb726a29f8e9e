// The work folder tmp_obj beside the diary, where exports and reports are written.
#pragma once

#include <QString>

namespace vermilo {

class WorkFolder {
public:
  explicit WorkFolder(const QString& programFolder);

  const QString& path() const { return path_; }
  // Creates the folder when it is missing and makes it private to the user (0700) also when it
  // was there already; a link in its place is refused. False, with why in `error`, on failure.
  bool ensure(QString* error = nullptr) const;
  // The full path of a file of the folder.
  QString file(const QString& name) const;

private:
  QString path_;
};

} // namespace vermilo
