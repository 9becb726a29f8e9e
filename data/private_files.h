// Folders and working files of the program made without following a link someone left there.
#pragma once

#include <QString>

namespace vermilo {

// Makes `path` a folder that only its owner may enter (0700): created with any missing parents
// when absent, and tightened when it exists with a wider mode. A link or anything else that is
// no folder under that name is refused, never followed. Returns false with why in `error`.
bool makePrivateFolder(const QString& path, QString* error = nullptr);
// Tightens `path` to 0700 when it is a folder; does nothing when it is absent. False, with why,
// when something else than a folder (a link too) stands under that name or the mode cannot be
// set.
bool tightenFolderIfPresent(const QString& path, QString* error = nullptr);

// Frees the name `path` for a new file: removes a regular file of that name, and nothing else.
// False, with why, when the name holds a link, a folder or anything else, or the file cannot be
// removed.
bool clearRegularFile(const QString& path, QString* error = nullptr);

// Frees the name `path` of one of the program's own working files: removes a regular file or a
// link of that name (the link itself, never what it points to). False when a folder or another
// kind of file is there or the removal fails.
bool removeFileOrLink(const QString& path);

// Creates `path` as a new empty file readable by its owner alone (0600) and returns its open
// descriptor, to be closed by the caller. Nothing standing under the name is opened or followed:
// a file or a link already there makes it fail. -1 with why in `error` on failure.
int createNewFile(const QString& path, QString* error = nullptr);

// Why `path` is no regular file that can be read without waiting: a folder, a FIFO, a device or
// a socket (links followed). Decided from the file's kind alone, never by opening it, so that
// nothing blocks. Empty for a regular file, and for nothing at all under the name when
// `mayBeMissing`.
QString regularFileProblem(const QString& path, bool mayBeMissing = false);

// The same for the name itself: a link under it is refused as what it is, never followed.
QString ownRegularFileProblem(const QString& path, bool mayBeMissing = false);

// Whether the two names lead to the very same file on the disk (links followed, hard links
// too). False when either is missing.
bool sameFileOnDisk(const QString& one, const QString& other);

// Why the engine must not open the diary at `diaryPath`: one of the files it reads beside it
// ("-journal", "-wal", "-shm") is there and is no regular file. A FIFO there would hold the
// engine forever as it looks for a journal to play back. Empty when all is well.
QString diarySidecarProblem(const QString& diaryPath);

// Whether `path` is still the very file behind the open descriptor `fd` (not a link, not
// another file put in its place).
bool sameFileAsDescriptor(const QString& path, int fd);

} // namespace vermilo
