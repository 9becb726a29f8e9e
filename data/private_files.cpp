/*
 * Creates, tightens, checks and removes the program's folders and files with POSIX calls that act
 * on a name itself, using O_NOFOLLOW or lstat. Refusals become Polish messages in an optional
 * error text. Folders are opened as descriptors and set to owner-only on that descriptor. New
 * files are created exclusively, readable and writable by the owner. The check helpers return a
 * problem text, empty when there is none; the comparison helpers compare device and inode numbers.
 */
#include "data/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vermilo {

namespace {

// Sets the message only when the caller asked for one. It always returns false, so callers can
// write `return fail(...)` or chain it after ||.
bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString linkRefused(const QString& path) {
  return QStringLiteral("%1 jest dowiązaniem do innego miejsca; program nie zapisuje niczego "
                        "przez dowiązania. Usuń je i spróbuj ponownie.")
      .arg(shown(path));
}

// Opens the folder itself, never what a link under its name points to. -1 with errno when it
// cannot: ENOTDIR for a file or a link, ENOENT when nothing is there.
int openFolder(const QByteArray& name) {
  return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool tightenOpenFolder(int fd, const QString& path, QString* error) {
  struct stat info {};
  bool done = ::fstat(fd, &info) == 0;
  // Masking with 07777 also covers the setuid, setgid and sticky bits. Any mode other than exactly
  // 0700, such as 0755, is set to 0700. The descriptor is closed in both cases.
  if (done && (info.st_mode & 07777) != S_IRWXU)
    done = ::fchmod(fd, S_IRWXU) == 0;
  ::close(fd);
  return done || fail(error, QStringLiteral("nie można ustawić praw folderu %1").arg(shown(path)));
}

bool refuseFolder(int openError, const QString& path, QString* error) {
  // A link to a folder fails the opening as "not a folder" too.
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
    return fail(error, linkRefused(path));
  if (openError == ENOTDIR)
    return fail(error, QStringLiteral("%1 nie jest folderem").arg(shown(path)));
  return fail(error, QStringLiteral("nie można otworzyć folderu %1").arg(shown(path)));
}

} // namespace

bool makePrivateFolder(const QString& path, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  int fd = openFolder(name);
  // Only "nothing there" leads to creating the folder; any other failure of the open goes straight
  // to refuseFolder.
  if (fd < 0 && errno == ENOENT) {
    const QString parent = QFileInfo(path).absolutePath();
    // The mode is set on the open folder below; until then the umask keeps it narrow enough.
    if (!QDir().mkpath(parent) || (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST))
      return fail(error, QStringLiteral("nie można utworzyć folderu %1").arg(shown(path)));
    fd = openFolder(name);
  }
  // errno is read as the argument, before refuseFolder's own lstat can change it.
  if (fd < 0)
    return refuseFolder(errno, path, error);
  return tightenOpenFolder(fd, path, error);
}

bool tightenFolderIfPresent(const QString& path, QString* error) {
  const int fd = openFolder(QFile::encodeName(path));
  if (fd < 0)
    return errno == ENOENT || refuseFolder(errno, path, error);
  return tightenOpenFolder(fd, path, error);
}

bool clearRegularFile(const QString& path, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  // lstat judges the name itself, so a link is refused rather than its target being checked or
  // removed. A missing name is success.
  if (::lstat(name.constData(), &info) != 0)
    return errno == ENOENT ||
           fail(error, QStringLiteral("nie można sprawdzić pliku %1").arg(shown(path)));
  if (S_ISLNK(info.st_mode))
    return fail(error, linkRefused(path));
  if (!S_ISREG(info.st_mode))
    return fail(error, QStringLiteral("%1 nie jest zwykłym plikiem").arg(shown(path)));
  // unlink() removes the name itself; it never reaches through to another file.
  if (::unlink(name.constData()) != 0 && errno != ENOENT)
    return fail(error, QStringLiteral("Nie można usunąć pliku ") + shown(path));
  return true;
}

bool removeFileOrLink(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0)
    return errno == ENOENT;
  // Unlike clearRegularFile, this removes a link (the link, not its target). Folders and other
  // kinds give false without a message.
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    return false;
  return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

int createNewFile(const QString& path, QString* error) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0)
    return fd;
  // O_EXCL with O_NOFOLLOW fails on any existing name. EEXIST and ELOOP both get the "already
  // exists" text. On success the caller owns the descriptor.
  if (errno == EEXIST || errno == ELOOP)
    fail(error, QStringLiteral("plik %1 już istnieje; program nie zapisuje w miejscu innego "
                               "pliku ani dowiązania")
                    .arg(shown(path)));
  else
    fail(error, QStringLiteral("nie można utworzyć pliku %1").arg(shown(path)));
  return -1;
}

namespace {

QString fileKindProblem(const QString& path, bool mayBeMissing, bool followLinks) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  // stat judges what a link points to, so a link to a regular file passes; lstat makes the link
  // itself the problem. The link branch is reached only with lstat.
  if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
    if (errno == ENOENT && mayBeMissing)
      return {};
    return errno == ENOENT ? QStringLiteral("plik %1 nie istnieje").arg(shown(path))
                           : QStringLiteral("nie można sprawdzić pliku %1").arg(shown(path));
  }
  if (S_ISREG(info.st_mode))
    return {};
  if (S_ISDIR(info.st_mode))
    return QStringLiteral("%1 jest folderem, a nie plikiem").arg(shown(path));
  if (S_ISLNK(info.st_mode))
    return QStringLiteral("%1 jest dowiązaniem, a nie plikiem").arg(shown(path));
  return QStringLiteral("%1 nie jest zwykłym plikiem").arg(shown(path));
}

} // namespace

QString regularFileProblem(const QString& path, bool mayBeMissing) {
  return fileKindProblem(path, mayBeMissing, true);
}

QString ownRegularFileProblem(const QString& path, bool mayBeMissing) {
  return fileKindProblem(path, mayBeMissing, false);
}

bool sameFileOnDisk(const QString& one, const QString& other) {
  struct stat a {};
  struct stat b {};
  // Links are followed on both paths; a path that cannot be examined gives false.
  return ::stat(QFile::encodeName(one).constData(), &a) == 0 &&
         ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

QString diarySidecarProblem(const QString& diaryPath) {
  // The engine's side files may be absent, but any that is present must resolve to a regular file.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (const QString problem = regularFileProblem(diaryPath + QLatin1String(suffix), true);
        !problem.isEmpty())
      return problem + QStringLiteral(" (plik silnika bazy danych obok dziennika; usuń go)");
  return {};
}

bool sameFileAsDescriptor(const QString& path, int fd) {
  struct stat opened {};
  struct stat named {};
  // The open descriptor against the name as it stands now: false when the name is missing, is a
  // link or another kind of file, or is a different file.
  return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
         S_ISREG(named.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace vermilo
