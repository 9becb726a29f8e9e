// File chores every list writer shares: the work folder, the earlier file, the messages.
#pragma once

#include <QString>

#include <optional>

namespace vermilo {

// Makes sure of the work folder (see WorkFolder) and deletes an earlier `name` in it.
// Returns the full path of `name`, or nothing with `error` set.
std::optional<QString> prepareTarget(const QString& workFolder, const QString& name,
                                     QString& error);

// Deletes a file if it is there; false when it stays.
bool removeIfPresent(const QString& path);

QString cannotWriteMessage(const QString& path, const QString& reason);

} // namespace vermilo
