// Links left under the names of the program's working files and folders: nothing is written
// through them, and the folders of copies and working files are the user's alone at every start.
#include "data/work_folder.h"
#include "tests/support/files.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/tools_fixture.h"
#include "backup/automatic_backup.h"
#include "backup/backup_restore.h"
#include "backup/backup_window.h"
#include "backup/dispatch_files.h"
#include "tools/dispatch_window.h"
#include "tools/write_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using vermilo::BackupOutcome;
using vermilo::DispatchFiles;
using vermilo::TF_kompresja_pl;
using vermilo::test::MainWindowFixture;
using vermilo::test::ToolsFixture;

namespace {

using vermilo::test::fileBytes;
using vermilo::test::writeAll;

const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0));
const QByteArray kUserText("Notatki, których nic nie może nadpisać.\n");
const QString kLinkRefused = QStringLiteral("jest dowiązaniem");

int modeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool setMode(const QString& path, int mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QString dailyWorkingFile(const QString& programFolder) {
  return QDir(vermilo::backupFolder(programFolder)).filePath(vermilo::backupFileName(kNow.date())) +
         QStringLiteral(".part");
}

} // namespace

class TestPlantedLinks : public QObject {
  Q_OBJECT

private slots:
  // A link under a working name points to a file of the user, or to a name where none is yet.
  // Each operation either refuses with words that say why, or does its work beside the link;
  // the file the link points to stays as it was, byte for byte, or is never made.
  void noWriteThroughALink_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("refused");
    const struct {
      const char* operation;
      bool refused;
    } operations[] = {{"daily copy", true},        {"daily copy's journal", true},
                      {"aside copy", true},        {"dispatch copy", false},
                      {"dispatch archive", false}, {"write test", false}};
    for (const auto& row : operations) {
      QTest::addRow("%s, link to a file of the user", row.operation)
          << row.operation << false << row.refused;
      QTest::addRow("%s, link pointing nowhere", row.operation)
          << row.operation << true << row.refused;
    }
  }

  void noWriteThroughALink() {
    QFETCH(QString, operation);
    QFETCH(bool, dangling);
    QFETCH(bool, refused);
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(kNow.date(), 142, 1)});
    QTemporaryDir home;
    const QString userFile = home.filePath(QStringLiteral("notatki.txt"));
    if (!dangling)
      QVERIFY(writeAll(userFile, kUserText));

    const QString folder = vermilo::backupFolder(f.folder.path());
    const DispatchFiles dispatch(f.folder.path());
    QString link;
    if (operation == QLatin1String("daily copy"))
      link = dailyWorkingFile(f.folder.path());
    else if (operation == QLatin1String("daily copy's journal"))
      link = dailyWorkingFile(f.folder.path()) + QStringLiteral("-journal");
    else if (operation == QLatin1String("aside copy"))
      link = QDir(folder).filePath(vermilo::asideCopyFileName(kNow) + QStringLiteral(".part"));
    else if (operation == QLatin1String("dispatch copy"))
      link = dispatch.copyPath();
    else if (operation == QLatin1String("dispatch archive"))
      link = dispatch.archivePath();
    else
      link = f.folder.filePath(QStringLiteral("Test.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    QVERIFY(QFile::link(userFile, link));

    QString error;
    bool done = false;
    f.diary.Polacz.open();
    if (operation.startsWith(QLatin1String("daily copy"))) {
      const BackupOutcome outcome = vermilo::runDailyBackup(f.diary.Polacz, folder, kNow.date());
      done = outcome.kind == BackupOutcome::Taken;
      error = outcome.error;
    } else if (operation == QLatin1String("aside copy")) {
      done = !vermilo::takeAsideCopy(f.diary.Polacz, folder, kNow, &error).isEmpty();
    } else if (operation.startsWith(QLatin1String("dispatch"))) {
      TF_kompresja_pl window(f.services, f.diary);
      window.show();
      QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
      done = window.findChild<QLabel*>(QStringLiteral("et3"))->text() == QLatin1String("OK");
      error = window.findChild<QLabel*>(QStringLiteral("et1"))->text();
    } else {
      done = vermilo::Zapis_do_pliku(f.folder.path()) == 0;
    }

    QCOMPARE(done, !refused);
    if (refused)
      QVERIFY2(error.contains(kLinkRefused), qPrintable(error));
    if (dangling)
      QVERIFY(!QFileInfo::exists(userFile));
    else
      QCOMPARE(fileBytes(userFile), kUserText);
    if (operation.startsWith(QLatin1String("daily copy")))
      QVERIFY(!QFileInfo::exists(QDir(folder).filePath(vermilo::backupFileName(kNow.date()))));
  }

  // Folders made open to everyone before are the user's alone again after a start.
  void foldersAreTightenedAtStart_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("work folder") << "tmp_obj";
    QTest::newRow("dispatch folder") << "tmp_obj/wysylka";
    QTest::newRow("folder of copies") << "kopie";
  }

  void foldersAreTightenedAtStart() {
    QFETCH(QString, folder);
    MainWindowFixture f(kNow);
    const QString path = f.folder.filePath(folder);
    const QString kept = QDir(path).filePath(QStringLiteral("zostaje.txt"));
    QVERIFY(QDir().mkpath(path));
    QVERIFY(writeAll(kept, "kept"));
    QVERIFY(setMode(path, 0777));
    // As the program starts: stale dispatch files, then the main window and its load.
    DispatchFiles(f.folder.path()).removeStale(kNow);
    f.start();
    QCOMPARE(modeOf(path), 0700);
    QCOMPARE(fileBytes(kept), QByteArray("kept"));
  }

  // A folder replaced by a link to a folder of the user: the program neither writes into it nor
  // changes its rights, through a start and a dispatch.
  void linkedFoldersAreNotFollowed_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("copyFails");
    QTest::addColumn<bool>("dispatchFails");
    QTest::newRow("work folder") << "tmp_obj" << false << true;
    QTest::newRow("dispatch folder") << "tmp_obj/wysylka" << false << true;
    QTest::newRow("folder of copies") << "kopie" << true << false;
  }

  void linkedFoldersAreNotFollowed() {
    QFETCH(QString, folder);
    QFETCH(bool, copyFails);
    QFETCH(bool, dispatchFails);
    MainWindowFixture f(kNow);
    QTemporaryDir home;
    const QString users = home.filePath(QStringLiteral("dokumenty"));
    QVERIFY(QDir().mkpath(users));
    QVERIFY(setMode(users, 0755));
    const QString path = f.folder.filePath(folder);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(QFile::link(users, path));

    DispatchFiles(f.folder.path()).removeStale(kNow);
    if (copyFails) {
      f.create();
      QTRY_VERIFY2(f.status().startsWith(QStringLiteral("Nie udało się wykonać kopii zapasowej: ")),
                   qPrintable(f.status()));
      QVERIFY2(f.status().contains(kLinkRefused), qPrintable(f.status()));
    } else {
      f.start();
    }
    TF_kompresja_pl window(f.services, *f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("et1"))->text(),
             dispatchFails ? QStringLiteral("BŁĄD - Kopiowanie") : QStringLiteral("OK"));

    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(modeOf(users), 0755);
    QCOMPARE(QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  // The folder of copies replaced by a link to a folder that holds a copy: the window lists
  // nothing from it and says why, and a copy of the diary is never set aside into it.
  void linkedFolderOfCopiesIsNeitherReadNorWritten() {
    ToolsFixture f;
    QTemporaryDir home;
    const QString users = home.filePath(QStringLiteral("inne"));
    QVERIFY(QDir().mkpath(users));
    QVERIFY(QFile::copy(f.folder.databasePath(),
                        QDir(users).filePath(vermilo::backupFileName({2026, 12, 15}))));
    const QString folder = vermilo::backupFolder(f.folder.path());
    QVERIFY(QFile::link(users, folder));
    const QStringList before = QDir(users).entryList(QDir::Files);
    f.diary.Polacz.open();

    vermilo::BackupWindow window(f.services, f.diary);
    QVERIFY(window.copies().isEmpty());
    // VERMILO_SCREENSHOTS=<folder> keeps a picture of the window, to look at it.
    if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS"); !shots.isEmpty()) {
      window.show();
      window.grab().save(QDir(shots).filePath(QStringLiteral("backups_window_linked_folder.png")));
      window.hide();
    }
    const QString said = window.findChild<QLabel*>(QStringLiteral("explanationLabel"))->text();
    QVERIFY2(said.startsWith(QStringLiteral("Nie można odczytać kopii zapasowych: ")) &&
                 said.contains(kLinkRefused),
             qPrintable(said));

    QString error;
    QCOMPARE(vermilo::takeAsideCopy(f.diary.Polacz, folder, kNow, &error), QString());
    QVERIFY2(error.contains(kLinkRefused), qPrintable(error));
    QString kept;
    QVERIFY(!vermilo::keepDamagedDiary(f.folder.databasePath(), folder, kNow, &kept, &error));
    QVERIFY2(error.contains(kLinkRefused), qPrintable(error));
    QCOMPARE(QDir(users).entryList(QDir::Files), before);
    QVERIFY(QFileInfo(folder).isSymLink());
  }
};

QTEST_MAIN(TestPlantedLinks)
#include "tst_planted_links.moc"
