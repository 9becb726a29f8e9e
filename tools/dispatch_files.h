// The working files of a dispatch of the diary: where they go and how long they stay.
#pragma once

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

  // Creates the folder when missing and makes it readable by the user alone (0700), also when
  // it was there already. False when that fails.
  bool prepare() const;
  // Drops the copy; the compressed copy stays for the mail client (see removeStale).
  bool removeCopy() const;
  // At start: a compressed copy older than a day has long been read by the mail client and
  // goes, and so does a copy a failed dispatch left behind.
  void removeStale(const QDateTime& now) const;

private:
  QString folder_;
};

} // namespace vermilo
