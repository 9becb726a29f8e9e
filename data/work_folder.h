// The work folder tmp_obj beside the diary, where exports and reports are written.
#pragma once

#include <QString>

namespace vermilo {

// The one maker of the work folder: whoever needs it on disk asks ensure(), so that it is always
// made the same way, private to the user.
class WorkFolder {
public:
  explicit WorkFolder(const QString& programFolder);
  // The work folder at `path` itself, for code that is handed the folder rather than the program
  // folder (the list writers and the report).
  static WorkFolder at(const QString& path);

  const QString& path() const { return path_; }
  // Creates the folder when it is missing and makes it private to the user (0700) also when it
  // was there already; a link in its place is refused. False, with why in `error`, on failure.
  bool ensure(QString* error = nullptr) const;
  // The full path of a file of the folder.
  QString file(const QString& name) const;

private:
  struct AtPath {};
  WorkFolder(AtPath, const QString& path);

  QString path_;
};

} // namespace vermilo
