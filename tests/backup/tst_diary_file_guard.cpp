// Files the diary lives in are never chosen as the target of "Zapisz kopię jako..." or
// "Eksportuj do CSV...", whatever path or link leads to them.
#include "tests/support/files.h"
#include "tests/support/measurements.h"
#include "tests/support/diary_rows.h"
#include "tests/support/tools_fixture.h"
#include "backup/automatic_backup.h"
#include "backup/backup_window.h"
#include "backup/diary_file_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using vermilo::backupFileName;
using vermilo::backupFolder;
using vermilo::BackupOutcome;
using vermilo::BackupWindow;
using vermilo::isDiaryFile;
using vermilo::runDailyBackup;
using vermilo::test::ScriptedPrompts;
using vermilo::test::ToolsFixture;

namespace {

using vermilo::test::fileBytes;
using vermilo::test::writeAll;

// Both data-driven tests that take a backup pass this day to runDailyBackup, and the refusal test
// also passes it to backupFileName, so the path built for the copy matches the file that was just
// written.
const QDate kCopyDay(2026, 12, 16);

// How a target is put in place before it is checked.
enum class Setup { None, Link, RelativeLink, HardLink };

// A program folder with the diary and a copy in kopie/, and a home folder beside it with a file
// of the user. Paths in the rows are relative to the common root.
struct Layout {
  // The temporary folder is removed when the Layout goes out of scope, so every data row starts
  // from an empty tree.
  QTemporaryDir root;
  QString path(const QString& relative) const { return root.filePath(relative); }
  // This diary path and copies() are the two places handed to isDiaryFile as belonging to the
  // diary; every row's target is judged against them.
  QString diary() const { return path(QStringLiteral("program/Vermilo_db.mdb")); }
  QString copies() const { return path(QStringLiteral("program/kopie")); }

  // The && chain stops at the first failed step and returns false. Only the diary, one dated copy
  // and the user's notes are written, so the -journal, -wal and -shm rows name files that do not
  // exist.
  bool make() {
    return root.isValid() && QDir().mkpath(copies()) &&
           QDir().mkpath(path(QStringLiteral("home"))) && writeAll(diary(), "diary") &&
           writeAll(path(QStringLiteral("program/kopie/Vermilo_db-2026-12-16.mdb")), "copy") &&
           writeAll(path(QStringLiteral("home/notatki.txt")), "notes");
  }
};

} // namespace

// QTest runs each slot and feeds it the rows of the slot with the same name plus _data.
class TestDiaryFileGuard : public QObject {
  Q_OBJECT

private slots:
  // setup is stored as an int and cast back to Setup in the test. made and leadsTo stay empty for
  // rows that need no link.
  void diaryFilesAreRecognised_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("made");    // the link or hard link made for the row
    QTest::addColumn<QString>("leadsTo"); // what it points to or shares its file with
    QTest::addColumn<QString>("target");  // what the save dialog answers
    QTest::addColumn<bool>("refused");

    const auto none = int(Setup::None);
    QTest::newRow("the diary itself")
        << none << QString() << QString() << "program/Vermilo_db.mdb" << true;
    // Refused although the file is absent, so the guard has to work from the name and cannot rely
    // on the file existing.
    QTest::newRow("its journal, not there now")
        << none << QString() << QString() << "program/Vermilo_db.mdb-journal" << true;
    QTest::newRow("its write-ahead log")
        << none << QString() << QString() << "program/Vermilo_db.mdb-wal" << true;
    QTest::newRow("its shared memory file")
        << none << QString() << QString() << "program/Vermilo_db.mdb-shm" << true;
    QTest::newRow("a copy in kopie")
        << none << QString() << QString() << "program/kopie/Vermilo_db-2026-12-16.mdb" << true;
    QTest::newRow("a new file in kopie")
        << none << QString() << QString() << "program/kopie/dziennik.csv" << true;
    // The path only reaches kopie after the home/.. step is collapsed.
    QTest::newRow("kopie through .. in the path")
        << none << QString() << QString() << "home/../program/kopie/Vermilo_db-2026-12-16.mdb"
        << true;
    // Only the folder is a link here, so the check has to resolve the parent directory and not
    // just the last path component.
    QTest::newRow("the diary through a linked folder") << int(Setup::Link) << "home/skrot"
                                                       << "program"
                                                       << "home/skrot/Vermilo_db.mdb" << true;
    QTest::newRow("a link to the diary") << int(Setup::Link) << "home/dziennik.mdb"
                                         << "program/Vermilo_db.mdb"
                                         << "home/dziennik.mdb" << true;
    // A dangling link: its target is the journal, which does not exist, yet it must still be
    // refused.
    QTest::newRow("a link to the journal, pointing nowhere yet")
        << int(Setup::Link) << "home/dziennik.mdb"
        << "program/Vermilo_db.mdb-journal"
        << "home/dziennik.mdb" << true;
    // The link holds ../program/..., which resolves from home/, where the link itself sits.
    QTest::newRow("a relative link to a copy") << int(Setup::RelativeLink) << "home/kopia.mdb"
                                               << "../program/kopie/Vermilo_db-2026-12-16.mdb"
                                               << "home/kopia.mdb" << true;
    // A hard link shares the diary's file but has no path relation to it, so only a file-identity
    // check can catch it.
    QTest::newRow("a hard link to the diary") << int(Setup::HardLink) << "home/dziennik.mdb"
                                              << "program/Vermilo_db.mdb"
                                              << "home/dziennik.mdb" << true;
    QTest::newRow("a hard link to a copy") << int(Setup::HardLink) << "home/kopia.mdb"
                                           << "program/kopie/Vermilo_db-2026-12-16.mdb"
                                           << "home/kopia.mdb" << true;
    QTest::newRow("a file of the user in the home folder")
        << none << QString() << QString() << "home/notatki.txt" << false;
    QTest::newRow("a new file in the home folder")
        << none << QString() << QString() << "home/dziennik.csv" << false;
    // Sharing the diary's name as a prefix is not enough to be refused.
    QTest::newRow("a new file beside the diary, named like it")
        << none << QString() << QString() << "program/Vermilo_db.mdb.csv" << false;
    QTest::newRow("a link to a file of the user") << int(Setup::Link) << "home/skrot.txt"
                                                  << "home/notatki.txt"
                                                  << "home/skrot.txt" << false;
    // The parent folder is missing; the check must answer false here and must not fail.
    QTest::newRow("a folder that is not there")
        << none << QString() << QString() << "home/brak/dziennik.csv" << false;
  }

  void diaryFilesAreRecognised() {
    QFETCH(int, setup);
    QFETCH(QString, made);
    QFETCH(QString, leadsTo);
    QFETCH(QString, target);
    QFETCH(bool, refused);
    Layout layout;
    QVERIFY(layout.make());
    switch (Setup(setup)) {
    case Setup::None:
      break;
    case Setup::Link:
      // QFile::link makes a symbolic link whose target is the absolute path under root.
      QVERIFY(QFile::link(layout.path(leadsTo), layout.path(made)));
      break;
    case Setup::RelativeLink:
      // ::symlink stores leadsTo exactly as written, so the relative form survives; 0 means
      // success.
      QVERIFY(::symlink(QFile::encodeName(leadsTo).constData(),
                        QFile::encodeName(layout.path(made)).constData()) == 0);
      break;
    case Setup::HardLink:
      // ::link makes a hard link; both paths go through encodeName to get the filesystem's byte
      // encoding.
      QVERIFY(::link(QFile::encodeName(layout.path(leadsTo)).constData(),
                     QFile::encodeName(layout.path(made)).constData()) == 0);
      break;
    }
    QCOMPARE(isDiaryFile(layout.diary(), layout.copies(), layout.path(target)), refused);
  }

  // The person picks a file of the diary in the save dialog and confirms: the program says no,
  // and the diary is whole with every row it had.
  void savingOverTheDiaryIsRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("target");
    for (const char* button : {"saveAsButton", "exportCsvButton"}) {
      // The expected title of the warning box depends on which button opened the dialog.
      const QString title = QLatin1String(button) == QLatin1String("saveAsButton")
                                ? QStringLiteral("Kopie zapasowe")
                                : QStringLiteral("Eksport i import CSV");
      // Each button is paired with four targets, giving eight rows named like "saveAsButton,
      // diary".
      for (const char* target : {"diary", "journal", "copy", "link to the diary"})
        QTest::addRow("%s, %s", button, target) << button << title << target;
    }
  }

  void savingOverTheDiaryIsRefused() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, target);
    ToolsFixture f;
    // Two measurements are written into the database file before the connection opens, so there
    // are rows to compare afterwards.
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(QDate(2026, 12, 15), 123, 2),
                                    vermilo::test::measurement(QDate(2026, 12, 16), 87)});
    f.diary.Polacz.open();
    const QString copies = backupFolder(f.folder.path());
    // A real daily copy must exist so that the "copy" target points at a file whose bytes can be
    // compared later.
    QCOMPARE(runDailyBackup(f.diary.Polacz, copies, kCopyDay).kind, BackupOutcome::Taken);
    const QString copy = QDir(copies).filePath(backupFileName(kCopyDay));
    // The rows and the copy's bytes are captured before the click and compared after the refusal.
    const QStringList rows = vermilo::test::storedRows(f.folder.databasePath());
    const QByteArray copyBytes = fileBytes(copy);
    // The link target is placed outside the program folder, so only the link's resolution can lead
    // back to the diary.
    QTemporaryDir elsewhere;
    // The journal path is built by hand and never created; it is checked for absence after the
    // click.
    const QString journal = f.folder.databasePath() + QStringLiteral("-journal");
    QString chosen;
    if (target == QLatin1String("diary")) {
      chosen = f.folder.databasePath();
    } else if (target == QLatin1String("journal")) {
      chosen = journal;
    } else if (target == QLatin1String("copy")) {
      chosen = copy;
    } else {
      chosen = elsewhere.filePath(QStringLiteral("dziennik.mdb"));
      QVERIFY(QFile::link(f.folder.databasePath(), chosen));
    }

    BackupWindow window(f.services, f.diary);
    // The answer is queued before the click, so the scripted save dialog returns chosen.
    f.prompts.answerSaveFileName(chosen);
    // The button is found by its object name, taken from the data row.
    QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);

    // Exactly one save dialog, opened in the home folder rather than beside the diary.
    const auto asked = f.prompts.callsOf(ScriptedPrompts::Kind::SaveFileName);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().folder, QDir::homePath());
    // Exactly one message, with a warning icon, is the only output of a refusal.
    const auto messages = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().detail, int(vermilo::Prompts::Icon::Warning));
    QCOMPARE(messages.first().title, title);
    QVERIFY2(messages.first().text.startsWith(QStringLiteral("Nie można zapisać pliku ")),
             qPrintable(messages.first().text));
    QVERIFY(messages.first().text.contains(QStringLiteral("folderze domowym")));

    // No journal appears, so the refused save left nothing beside the database.
    QVERIFY(!QFileInfo::exists(journal));
    QString problem;
    // databaseIntact writes its reason into problem, and QVERIFY2 prints that reason if the check
    // fails.
    QVERIFY2(vermilo::databaseIntact(f.folder.databasePath(), &problem), qPrintable(problem));
    QCOMPARE(vermilo::test::storedRows(f.folder.databasePath()), rows);
    QCOMPARE(fileBytes(copy), copyBytes);
    // The open diary still takes a new row.
    f.diary.adoi().close();
    f.diary.adoi().setSql(QStringLiteral("INSERT INTO Testy (Test) VALUES (:param);"));
    f.diary.adoi().setParameter(QStringLiteral("param"), QStringLiteral("po odmowie"));
    f.diary.adoi().execute();
    QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Testy")), 1);
  }

  // A file elsewhere is written as before, and the dialog opened in the home folder.
  void savingElsewhereStillWorks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("copy") << "saveAsButton"
                          << "kopia.mdb";
    QTest::newRow("CSV") << "exportCsvButton"
                         << "dziennik.csv";
  }

  void savingElsewhereStillWorks() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    ToolsFixture f;
    f.diary.Polacz.open();
    QCOMPARE(runDailyBackup(f.diary.Polacz, backupFolder(f.folder.path()), kCopyDay).kind,
             BackupOutcome::Taken);
    QTemporaryDir elsewhere;
    // A path in a fresh temporary folder, not yet existing; its size after the click shows that
    // something was written.
    const QString target = elsewhere.filePath(name);
    BackupWindow window(f.services, f.diary);
    f.prompts.answerSaveFileName(target);
    QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
    // Only the folder of the first save dialog call is checked; the number of calls is not.
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::SaveFileName).first().folder,
             QDir::homePath());
    const auto messages = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(messages.size(), 1);
    // Success shows one information message instead of a warning.
    QCOMPARE(messages.first().detail, int(vermilo::Prompts::Icon::Information));
    QVERIFY(QFileInfo(target).size() > 0);
  }
};

// QTEST_MAIN supplies main and runs the slots. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestDiaryFileGuard)
#include "tst_diary_file_guard.moc"
