// The daily copy of the diary taken at start-up, and which of the earlier copies are kept.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vermilo {

class Connection;

// The folder of the copies, inside the program folder.
QString backupFolder(const QString& programFolder);
// "Vermilo_db-2026-12-16.mdb": one copy a day, named by its day.
QString backupFileName(const QDate& day);
// The day of a copy's file name; nothing for any other file.
std::optional<QDate> backupFileDay(const QString& fileName);

// Of the days that have a copy, the days whose copy stays: the 7 newest days (the daily
// copies), and of each of the 8 newest ISO weeks that have a copy, its newest day (the weekly
// copies). A day can be both. The result is in ascending order, without repeats.
QList<QDate> backupDaysToKeep(QList<QDate> days);

// Runs PRAGMA integrity_check on a database file, read-only. Returns false with the reason in
// `error` when the file cannot be read or the check finds anything.
bool databaseIntact(const QString& path, QString* error = nullptr);

struct BackupOutcome {
  enum Kind { Taken, AlreadyTaken, Failed };
  Kind kind = Failed;
  QString error;       // why it failed, for the status line
  QStringList removed; // file names of older copies removed after the new one was checked
};

// Takes today's copy of the open diary into `folder` (created with mode 0700) unless a copy
// of that day is there already. The copy is written under a working name, checked, and only
// then given its day's name; only after that are older copies beyond the kept set removed.
// A copy that fails leaves no file behind and removes nothing.
BackupOutcome runDailyBackup(const Connection& connection, const QString& folder,
                             const QDate& today);

} // namespace vermilo
