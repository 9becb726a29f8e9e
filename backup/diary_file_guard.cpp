#include "backup/diary_file_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>

namespace vermilo {

namespace {

// The engine keeps these beside the diary; a file written under one of those names would be
// read back into the diary at its next opening.
const char* const kEngineSuffixes[] = {"", "-journal", "-wal", "-shm"};

// The place of a file by its folder's canonical path, so ".." and linked folders count as the
// folders they lead to; empty when its folder does not exist.
QString placeOf(const QString& path) {
  const QFileInfo info(QFileInfo(path).absoluteFilePath());
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

// Where writing `path` ends up: links followed to their last target, even one that does not
// exist yet, as saving the file would follow them. Empty when a folder on the way is missing.
QString finalPlace(const QString& path) {
  QString place = placeOf(path);
  // The system gives up on longer chains; so does writing the file.
  for (int depth = 0; depth < 40 && !place.isEmpty(); ++depth) {
    const QFileInfo info(place);
    if (!info.isSymLink())
      break;
    // Read from its real folder, a relative link leads where the system takes it.
    place = placeOf(info.symLinkTarget());
  }
  return place;
}

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileId(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

} // namespace

bool isDiaryFile(const QString& diaryPath, const QString& copiesFolder, const QString& target) {
  const QString place = finalPlace(target);
  if (place.isEmpty())
    return false;
  const QString diaryPlace = placeOf(diaryPath);
  for (const char* suffix : kEngineSuffixes)
    if (place == diaryPlace + QLatin1String(suffix))
      return true;
  const QString copies = QFileInfo(copiesFolder).canonicalFilePath();
  if (!copies.isEmpty() && QFileInfo(place).path() == copies)
    return true;

  // A hard link is the same file under another name, in any folder.
  const std::optional<FileId> id = fileId(place);
  if (!id)
    return false;
  for (const char* suffix : kEngineSuffixes)
    if (fileId(diaryPath + QLatin1String(suffix)) == id)
      return true;
  if (copies.isEmpty())
    return false;
  const QDir folder(copies);
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names)
    if (fileId(folder.filePath(name)) == id)
      return true;
  return false;
}

QString diaryFileRefusal(const QString& target) {
  return QStringLiteral("Nie można zapisać pliku %1.\nTo plik dziennika albo jego kopii "
                        "zapasowych; zapis w nim zniszczyłby zapisane wyniki.\nWybierz inny "
                        "plik, na przykład w folderze domowym.")
      .arg(QDir::toNativeSeparators(target));
}

} // namespace vermilo
