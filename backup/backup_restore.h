// The copies in kopie/ as the backup window lists them, and putting one of them back.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vermilo {

class Connection;

// What a copy holds, read from the file without changing it.
struct BackupCopy {
  QString path;
  QString fileName;
  QDateTime taken;      // from the name: the day of a daily copy, or the moment of an aside copy
  bool checked = false; // read from the file: the fields below are known only then
  bool intact = false;  // passed the check of a diary (data/diary_check.h)
  QString problem;      // why it is not intact
  int resultCount = 0;  // rows of Dane
  std::optional<QDate> newestDay; // the latest measurement, as the header picks it
  QString newestHour;
  int newestResult = 0;
};

// Why the diary is copied aside: a restore about to replace it, or the program about to bring
// an older diary up to date.
enum class AsideReason { Restore, Upgrade };
// "Vermilo_db-2026-12-16_10-30-05-przed-przywroceniem.mdb" (or "-przed-aktualizacja.mdb"): the
// diary as it was just before, kept apart from the daily copies so their retention never
// removes it.
QString asideCopyFileName(const QDateTime& moment, AsideReason reason = AsideReason::Restore);
// The reason in a copy's name; nothing for a daily copy or another file.
std::optional<AsideReason> asideCopyReason(const QString& fileName);
// "Vermilo_db-2026-12-16_10-30-05-uszkodzony.mdb": the bytes of a diary that failed its check,
// kept as they were when a copy replaced it. Never listed, checked or removed by the program.
QString damagedDiaryFileName(const QDateTime& moment);
// When a copy's file was taken; nothing for names that are no copy.
std::optional<QDateTime> backupCopyTime(const QString& fileName);

// Reads one copy: its check, its number of results and its latest measurement. A name that
// leads to the diary at `diaryPath` itself (a link, a hard link) is refused as no copy.
BackupCopy readBackupCopy(const QString& path, const QString& diaryPath = {});
// The same for a copy already found by its name (below); safe on any thread.
BackupCopy readFoundCopy(BackupCopy copy, const QString& diaryPath = {});
// Every copy in `folder`, newest first, known by its name only (nothing read yet). Files being
// written (".part") are left out. A folder that is a link, or no folder, lists nothing and says
// why in `folderError`; a missing one lists nothing.
QList<BackupCopy> findBackupCopies(const QString& folder, QString* folderError = nullptr);
// The same, each copy read.
QList<BackupCopy> listBackupCopies(const QString& folder, const QString& diaryPath = {});

// Copies the open diary into `folder` under asideCopyFileName(moment): written under a working
// name, checked as a copy to restore is, then renamed. Returns the new file's path, or an empty
// text with `error` (and no file) when the copy cannot be written or fails its check.
QString takeAsideCopy(const Connection& connection, const QString& folder, const QDateTime& moment,
                      QString* error, AsideReason reason = AsideReason::Restore);

// Brings the open diary up to date when it was written before the program kept where each
// reading came from: first a checked copy goes aside (AsideReason::Upgrade), then the diary is
// changed in one transaction, every row kept. `keptCopy` gets the copy's path. Returns false
// with `error`, the diary left as it was, when either fails; true also when nothing was needed.
bool upgradeDiary(const Connection& connection, const QString& folder, const QDateTime& moment,
                  QString* keptCopy, QString* error);

// Replaces the whole open diary with the copy at `copyPath` through the engine's backup, in
// one step: the diary is either all the copy or unchanged. A copy that fails its check is
// refused. Nothing of the connection may be mid-statement.
bool restoreDatabase(const Connection& connection, const QString& copyPath, QString* error);

// Keeps the diary file at `diaryPath`, which failed its check or cannot be opened, byte for byte
// in `folder` under damagedDiaryFileName(moment), with its rollback journal beside it when it has
// one. `keptPath` gets the new file's path, or an empty text when there is no diary file to keep.
// Returns false with `error` when the bytes cannot be kept; nothing is left half written.
bool keepDamagedDiary(const QString& diaryPath, const QString& folder, const QDateTime& moment,
                      QString* keptPath, QString* error);

// Puts the copy at `copyPath` in place of the diary file itself, for a diary that cannot be
// opened or failed its check. The copy is written to a working file beside the diary, checked,
// synced and renamed over it, and a stale journal of the old file goes: the file is either the
// old one or the whole copy. No connection may have the diary open.
bool replaceDiaryFile(const QString& diaryPath, const QString& copyPath, QString* error);

} // namespace vermilo
