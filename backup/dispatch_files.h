// The working files of a dispatch of the diary: where they go and how long they stay.
#pragma once

#include "data/work_folder.h"

#include <QDateTime>
#include <QString>

namespace vermilo {

class DispatchFiles {
public:
  // The files live in a folder of their own inside the work folder of `programFolder`.
  explicit DispatchFiles(const QString& programFolder);

  const QString& folder() const { return folder_; }
  // "Vermilo_back.mdb": the copy of the diary.
  QString copyPath() const;
  // "Vermilo_back.mdb.zip": the compressed copy, the mail's attachment.
  QString archivePath() const;

  // Creates the folder (and the work folder holding it) when missing and makes both readable by
  // the user alone (0700), also when they were there already; a link in place of either is
  // refused. Frees the names of the copy and the compressed copy of links. False, with why in
  // `error`, when that fails.
  bool prepare(QString* error = nullptr) const;
  // Drops the copy (a link under its name as a link); the compressed copy stays for the mail
  // client (see removeStale).
  bool removeCopy() const;
  // At start: the folders are tightened to 0700 again; a compressed copy older than a day has
  // long been read by the mail client and goes, and so does a copy a failed dispatch left
  // behind.
  void removeStale(const QDateTime& now) const;

private:
  WorkFolder workFolder_;
  QString folder_;
};

} // namespace vermilo
