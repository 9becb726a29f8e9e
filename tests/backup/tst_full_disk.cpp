// A full disk, on a small tmpfs mounted over the program folder: a save, a copy and an import
// fail cleanly, and the diary keeps every earlier row and passes its check. Mounting needs
// root; elsewhere the tests are skipped.
#include "tests/entry/editor_page_fixture.h"
#include "tests/support/diary_rows.h"
#include "tests/support/tools_fixture.h"
#include "backup/automatic_backup.h"
#include "backup/backup_restore.h"
#include "import/diary_csv.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

using vermilo::backupFolder;
using vermilo::BackupOutcome;
using vermilo::databaseIntact;
using vermilo::test::storedRows;
using vermilo::test::ToolsFixture;

namespace {

// A tmpfs over a folder, holding copies of the files the folder had; unmounted when it goes.
class SmallDisk {
public:
  // Without root it only records why and mounts nothing. Otherwise it reads the folder's plain
  // files first, because the mount hides what the folder held, then mounts a tmpfs of the given
  // size with mode 0700 and writes each file back. A file that cannot be written back sets why_
  // and leaves ready() false, but the disk stays mounted.
  SmallDisk(const QString& folder, const char* size) : folder_(folder) {
    if (::geteuid() != 0) {
      why_ = QStringLiteral("mounting a tmpfs needs root");
      return;
    }
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
      QFile file(dir.filePath(name));
      if (file.open(QIODevice::ReadOnly))
        files[name] = file.readAll();
    }
    const QByteArray path = QFile::encodeName(folder);
    // The size goes into the options as given: "2m" gives "size=2m,mode=0700".
    const QByteArray options = QByteArray("size=") + size + ",mode=0700";
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) != 0) {
      why_ = QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    // This is set before the files are copied back, so a failed copy still leaves the destructor
    // to unmount.
    mounted_ = true;
    for (const auto& [name, bytes] : files) {
      QFile file(dir.filePath(name));
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        why_ = QStringLiteral("cannot copy %1 onto the tmpfs").arg(name);
    }
  }
  ~SmallDisk() {
    if (mounted_)
      ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Tests skip unless this is true, and show why() as the reason.
  bool ready() const { return mounted_ && why_.isEmpty(); }
  const QString& why() const { return why_; }

  // Takes every free byte with one file; true when nothing is left.
  bool fill() {
    QFile filler(fillerPath());
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      return false;
    for (const qint64 chunk : {qint64(1) << 16, qint64(4096), qint64(1)}) {
      const QByteArray block(chunk, 'x');
      while (filler.write(block) == chunk) {
      }
    }
    filler.close();
    // Under one 4096-byte block free counts as full.
    return freeBytes() < 4096;
  }
  void freeSpace() { QFile::remove(fillerPath()); }

private:
  QString fillerPath() const { return QDir(folder_).filePath(QStringLiteral("wypelnienie")); }
  qint64 freeBytes() const {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &info) != 0)
      return -1;
    // Blocks free to a non-root user, times the fragment size.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
  }

  QString folder_;
  QString why_;
  bool mounted_ = false;
};

// Skips the test with the disk's reason. The do/while lets it stand as one statement after an if.
#define REQUIRE_SMALL_DISK(disk)                                                                   \
  do {                                                                                             \
    if (!(disk).ready())                                                                           \
      QSKIP(qPrintable((disk).why()));                                                             \
  } while (false)

// Three rows a day, with codes 0 to 2 and results 90 to 92, from 2015-01-01 on. The description
// holds a comma and is quoted. For example, 1000 days give 3000 rows.
QByteArray csvOfDays(int days) {
  QByteArray csv = vermilo::diaryCsvHeader().toUtf8() + "\r\n";
  for (int i = 0; i < days; ++i)
    for (int code = 0; code < 3; ++code)
      csv += QStringLiteral("%1,%2,08:00,%3,,%4,\"import, dzień %1\",2,1\r\n")
                 .arg(i + 1)
                 .arg(QDate(2015, 1, 1).addDays(i).toString(Qt::ISODate))
                 .arg(90 + code)
                 .arg(code)
                 .toUtf8();
  return csv;
}

} // namespace

class TestFullDisk : public QObject {
  Q_OBJECT

private slots:
  // The editor says "Błąd zapisu!" and keeps what was typed.
  void saveKeepsTheTypedValues() {
    Fixture f;
    // The rows are stored before the mount, so the copy onto the tmpfs holds them, and earlier is
    // read from the same bytes.
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {at(kToday.addDays(-1), 0), at(kToday.addDays(-1), 2)});
    const QStringList earlier = storedRows(f.folder.databasePath());
    SmallDisk disk(f.folder.path(), "2m");
    REQUIRE_SMALL_DISK(disk);
    // The disk is filled only once the editor is open, so only the save meets the full disk.
    f.openEditor();
    QVERIFY(disk.fill());
    f.typeResult(QStringLiteral("120"));
    f.typeInsulin(QStringLiteral("3,5"));
    f.description()->setPlainText(QStringLiteral("pełny dysk"));
    f.timeOfDay()->setCurrentIndex(5);
    f.click("Zapisz1");

    QCOMPARE(f.boxes().size(), 1);
    QCOMPARE(f.boxes()[0].title, QStringLiteral("Błąd zapisu edycji rekordu"));
    QVERIFY2(f.boxes()[0].text.startsWith(QStringLiteral("Błąd zapisu!\n")),
             qPrintable(f.boxes()[0].text));
    // The editor page stays shown after the failed save.
    QCOMPARE(f.page(), 1);
    QCOMPARE(f.result()->text(), QStringLiteral("120"));
    QCOMPARE(f.insulin()->text(), QStringLiteral("3,5"));
    QCOMPARE(f.description()->toPlainText(), QStringLiteral("pełny dysk"));
    QCOMPARE(f.timeOfDay()->currentIndex(), 5);
    QVERIFY(databaseIntact(f.folder.databasePath()));
    QCOMPARE(storedRows(f.folder.databasePath()), earlier);
    // The window and the diary go before scope end. Locals are destroyed in reverse order, so
    // otherwise the disk would unmount under an open diary.
    f.form.reset();
    f.diary.reset();
  }

  // Neither the daily copy nor the copy set aside before a restore leaves a file behind.
  void copiesLeaveNoPartialFile() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement({2026, 12, 15}, 130)});
    const QStringList earlier = storedRows(f.folder.databasePath());
    SmallDisk disk(f.folder.path(), "1m");
    REQUIRE_SMALL_DISK(disk);
    // Opened after the mount, so the connection uses the file on the tmpfs.
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(disk.fill());

    // A failed daily copy gives Failed with an error text, not an exception.
    const BackupOutcome outcome = runDailyBackup(f.diary.Polacz, folder, {2026, 12, 16});
    QCOMPARE(outcome.kind, BackupOutcome::Failed);
    QVERIFY(!outcome.error.isEmpty());
    QString error;
    // On failure the aside copy returns an empty path and fills error.
    QCOMPARE(vermilo::takeAsideCopy(f.diary.Polacz, folder, f.clock.now(), &error), QString());
    QVERIFY(!error.isEmpty());
    // QDir::Hidden also lists dot-files, so no partial file of any kind may remain.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(databaseIntact(f.folder.databasePath()));
    QCOMPARE(storedRows(f.folder.databasePath()), earlier);
    // Closed before the disk unmounts at scope end.
    f.diary.Polacz.close();
  }

  // An import that meets the full disk stores nothing; with room again the same rows go in.
  void importStoresNothing() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement({2026, 12, 15}, 130)});
    const QStringList earlier = storedRows(f.folder.databasePath());
    SmallDisk disk(f.folder.path(), "1m");
    REQUIRE_SMALL_DISK(disk);
    f.diary.Polacz.open();
    // The plan is checked while there is still room, so only the storing meets the full disk: 1000
    // days times 3 rows.
    const vermilo::CsvImportPlan plan =
        vermilo::checkDiaryCsv(csvOfDays(1000), f.diary.Polacz, f.clock.today());
    QCOMPARE(plan.rows.size(), 3000);
    QVERIFY(disk.fill());
    QString error;
    QVERIFY(!vermilo::storeDiaryCsv(f.diary.Polacz, plan.rows, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(databaseIntact(f.folder.databasePath()));
    QCOMPARE(storedRows(f.folder.databasePath()), earlier);

    // With the filler gone, the same 3000 rows go in beside the one earlier row, 3001 in all.
    disk.freeSpace();
    QVERIFY2(vermilo::storeDiaryCsv(f.diary.Polacz, plan.rows, &error), qPrintable(error));
    QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Dane")), 3001);
    f.diary.Polacz.close();
  }
};

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
