// The daily copy taken at start-up: which copies stay, once a day, and failures that only
// leave a line in the status.
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/tools_fixture.h"
#include "backup/automatic_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <sys/stat.h>

using vermilo::backupDaysToKeep;
using vermilo::backupFileName;
using vermilo::backupFolder;
using vermilo::BackupOutcome;
using vermilo::databaseIntact;
using vermilo::runDailyBackup;
using vermilo::test::MainWindowFixture;
using vermilo::test::ToolsFixture;

namespace {

const QString kFailed = QStringLiteral("Nie udało się wykonać kopii zapasowej: ");

QDate day(const char* text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

QList<QDate> days(std::initializer_list<const char*> texts) {
  QList<QDate> out;
  for (const char* text : texts)
    out.append(day(text));
  return out;
}

QList<QDate> dayRange(const QDate& first, const QDate& last) {
  QList<QDate> out;
  for (QDate d = first; d <= last; d = d.addDays(1))
    out.append(d);
  return out;
}

// The days of the copies in a folder, ascending.
QList<QDate> copiesIn(const QString& folder) {
  QList<QDate> out;
  const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : names)
    if (const std::optional<QDate> d = vermilo::backupFileDay(name))
      out.append(*d);
  return out;
}

// Every row of a table, each as one line of its fields.
QStringList tableRows(const QString& path, const QString& table) {
  const QString name = QStringLiteral("rows_") + path;
  QStringList rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery query(db);
      query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
      while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
          fields.append(query.value(i).toString());
        rows.append(fields.join(QLatin1Char('|')));
      }
    }
  }
  QSqlDatabase::removeDatabase(name);
  return rows;
}

// An index that no longer matches its table: the engine copies it as it is, and the check of
// the copy finds it.
void damageIndex(const QString& path) {
  const QString name = QStringLiteral("damage");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery query(db);
    for (const char* sql :
         {"CREATE TABLE skrzywiona(a INTEGER, b TEXT)",
          "CREATE INDEX skrzywiona_i ON skrzywiona(b)",
          "INSERT INTO skrzywiona VALUES (1, 'x'), (2, 'y'), (3, 'z')", "PRAGMA writable_schema=ON",
          "UPDATE sqlite_master SET sql='CREATE INDEX skrzywiona_i ON skrzywiona(a)' "
          "WHERE name='skrzywiona_i'"})
      QVERIFY2(query.exec(QString::fromLatin1(sql)), sql);
  }
  QSqlDatabase::removeDatabase(name);
}

int modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void touchCopies(const QString& folder, const QString& source, const QList<QDate>& copyDays) {
  QVERIFY(QDir().mkpath(folder));
  for (const QDate& d : copyDays)
    QVERIFY(QFile::copy(source, QDir(folder).filePath(backupFileName(d))));
}

} // namespace

class TestAutomaticBackup : public QObject {
  Q_OBJECT

private slots:
  void names() {
    QCOMPARE(backupFileName(day("2026-12-16")), QStringLiteral("Vermilo_db-2026-12-16.mdb"));
    QCOMPARE(vermilo::backupFileDay(QStringLiteral("Vermilo_db-2026-12-16.mdb")),
             std::optional<QDate>(day("2026-12-16")));
    for (const char* other : {"Vermilo_db.mdb", "Vermilo_db-2026-02-30.mdb",
                              "Vermilo_db-2026-12-16.mdb.part", "x-Vermilo_db-2026-12-16.mdb"})
      QCOMPARE(vermilo::backupFileDay(QString::fromLatin1(other)), std::nullopt);
  }

  void retention_data() {
    QTest::addColumn<QList<QDate>>("copies");
    QTest::addColumn<QList<QDate>>("kept");
    QTest::newRow("none") << QList<QDate>{} << QList<QDate>{};
    QTest::newRow("fewer than seven, out of order, repeated")
        << days({"2026-12-16", "2026-11-03", "2026-12-16", "2025-05-01"})
        << days({"2025-05-01", "2026-11-03", "2026-12-16"});
    // Monday 14th to Monday 21st: the Monday of the older week is neither among the seven
    // newest nor the newest of its week.
    QTest::newRow("eight days in a row") << dayRange(day("2026-12-14"), day("2026-12-21"))
                                         << dayRange(day("2026-12-15"), day("2026-12-21"));
    // Ten Sundays: the eight newest weeks keep one each; the seven daily are among them.
    QTest::newRow("ten weeks of Sundays")
        << days({"2026-10-11", "2026-10-18", "2026-10-25", "2026-11-01", "2026-11-08", "2026-11-15",
                 "2026-11-22", "2026-11-29", "2026-12-06", "2026-12-13"})
        << days({"2026-10-25", "2026-11-01", "2026-11-08", "2026-11-15", "2026-11-22", "2026-11-29",
                 "2026-12-06", "2026-12-13"});
    // Weeks without copies do not count: the weekly copies reach back past eight calendar
    // weeks, and only the newest day of a week stays.
    QTest::newRow("gaps") << (dayRange(day("2026-12-10"), day("2026-12-16")) +
                              days({"2026-12-09", "2026-11-25", "2026-11-24", "2026-10-01",
                                    "2025-06-01"}))
                          << (days({"2025-06-01", "2026-10-01", "2026-11-25"}) +
                              dayRange(day("2026-12-10"), day("2026-12-16")));
    // 2026-12-29 and 2027-01-02 are both in ISO week 53 of 2026; Sunday 2026-12-27 in week 52.
    QTest::newRow("year boundary")
        << (dayRange(day("2027-01-11"), day("2027-01-17")) +
            days({"2027-01-05", "2027-01-02", "2026-12-29", "2026-12-27"}))
        << (days({"2026-12-27", "2027-01-02", "2027-01-05"}) +
            dayRange(day("2027-01-11"), day("2027-01-17")));
    // Forty days to Wednesday 2026-12-16: seven weeks have a copy, each keeps its newest day.
    QTest::newRow("forty days") << dayRange(day("2026-11-07"), day("2026-12-16"))
                                << (days({"2026-11-08", "2026-11-15", "2026-11-22", "2026-11-29",
                                          "2026-12-06"}) +
                                    dayRange(day("2026-12-10"), day("2026-12-16")));
  }
  void retention() {
    QFETCH(QList<QDate>, copies);
    QFETCH(QList<QDate>, kept);
    QCOMPARE(backupDaysToKeep(copies), kept);
  }

  // A run each day for forty days leaves exactly the kept set.
  void fortyDaysLeaveTheKeptSet() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    const QList<QDate> all = dayRange(day("2026-11-07"), day("2026-12-16"));
    for (const QDate& d : all)
      QCOMPARE(runDailyBackup(f.diary.Polacz, folder, d).kind, BackupOutcome::Taken);
    QCOMPARE(copiesIn(folder), backupDaysToKeep(all));
  }

  void copyEqualsTheDiaryAndPassesItsCheck() {
    ToolsFixture f;
    vermilo::test::addMeasurements(
        f.folder.databasePath(),
        {vermilo::test::measurement(day("2026-12-15"), 123, 2),
         vermilo::test::measurement(day("2026-12-16"), 87, 0, QStringLiteral("06:30"))});
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind, BackupOutcome::Taken);
    const QString copy = QDir(folder).filePath(QStringLiteral("Vermilo_db-2026-12-16.mdb"));
    QString error;
    QVERIFY2(databaseIntact(copy, &error), qPrintable(error));
    for (const char* table : {"Dane", "Ustawienia"}) {
      const QStringList rows = tableRows(f.folder.databasePath(), QString::fromLatin1(table));
      QVERIFY(!rows.isEmpty());
      QCOMPARE(tableRows(copy, QString::fromLatin1(table)), rows);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{backupFileName(day("2026-12-16"))});
  }

  void folderIsOwnerOnly_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("new folder") << false;
    QTest::newRow("folder open to all before") << true;
  }
  void folderIsOwnerOnly() {
    QFETCH(bool, existing);
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    if (existing) {
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    }
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind, BackupOutcome::Taken);
    QCOMPARE(modeOf(folder), 0700);
  }

  // A copy that fails its check is removed, and so is nothing older.
  void damagedCopyRemovesNothing() {
    ToolsFixture f;
    damageIndex(f.folder.databasePath());
    const QString folder = backupFolder(f.folder.path());
    const QList<QDate> older = dayRange(day("2026-11-01"), day("2026-12-15"));
    touchCopies(folder, f.folder.databasePath(), older);
    f.diary.Polacz.open();
    const BackupOutcome outcome = runDailyBackup(f.diary.Polacz, folder, day("2026-12-16"));
    QCOMPARE(outcome.kind, BackupOutcome::Failed);
    QVERIFY2(outcome.error.contains(QStringLiteral("uszkodzona")), qPrintable(outcome.error));
    QCOMPARE(copiesIn(folder), older);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), older.size());
  }

  // A copy half written by an earlier run that was cut short goes; it never counts as a copy.
  void leftoverWorkingFileIsRemoved() {
    ToolsFixture f;
    const QString folder = backupFolder(f.folder.path());
    QVERIFY(QDir().mkpath(folder));
    QFile leftover(QDir(folder).filePath(QStringLiteral("Vermilo_db-2026-12-16.mdb.part")));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    f.diary.Polacz.open();
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind, BackupOutcome::Taken);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{backupFileName(day("2026-12-16"))});
  }

  // Something else than a copy under today's name keeps the copy from being made, and that is
  // said; nothing is removed.
  void todaysNameTakenIsSaid_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "jest folderem, a nie plikiem";
    QTest::newRow("link to a copy") << "link"
                                    << "jest dowiązaniem";
    QTest::newRow("FIFO") << "fifo"
                          << "nie jest zwykłym plikiem";
  }

  void todaysNameTakenIsSaid() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ToolsFixture f;
    const QString folder = backupFolder(f.folder.path());
    f.diary.Polacz.open();
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-15")).kind, BackupOutcome::Taken);
    const QString today = QDir(folder).filePath(backupFileName(day("2026-12-16")));
    const QByteArray name = QFile::encodeName(today);
    if (kind == QLatin1String("folder"))
      QVERIFY(QDir().mkdir(today));
    else if (kind == QLatin1String("link"))
      QVERIFY(QFile::link(QDir(folder).filePath(backupFileName(day("2026-12-15"))), today));
    else
      QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    const BackupOutcome outcome = runDailyBackup(f.diary.Polacz, folder, day("2026-12-16"));
    QCOMPARE(outcome.kind, BackupOutcome::Failed);
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    QVERIFY2(outcome.error.endsWith(QStringLiteral("w miejscu dzisiejszej kopii; kopii nie "
                                                   "zrobiono")),
             qPrintable(outcome.error));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(backupFileName(day("2026-12-15")))));
  }

  // What a restore cut short left (its copy of the diary half written) goes at the next start,
  // though that day's copy is already there.
  void leftoverOfARestoreGoesAtTheNextStart() {
    ToolsFixture f;
    const QString folder = backupFolder(f.folder.path());
    f.diary.Polacz.open();
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind, BackupOutcome::Taken);
    const QString part = QDir(folder).filePath(
        QStringLiteral("Vermilo_db-2026-12-16_10-30-05-przed-przywroceniem.mdb.part"));
    QFile leftover(part);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind,
             BackupOutcome::AlreadyTaken);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{backupFileName(day("2026-12-16"))});
  }

  // Half-written copies of any earlier run go when the day's copy is taken, not only the one
  // the new copy would overwrite; the copies and files that are not ours stay.
  void leftoversOfEarlierDaysAreRemoved_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QString today = backupFileName(day("2026-12-16"));
    const QString earlier = backupFileName(day("2026-12-14"));
    QTest::newRow("an earlier day's")
        << QStringList{earlier + QStringLiteral(".part")} << QStringList{today};
    QTest::newRow("several days'")
        << QStringList{backupFileName(day("2026-11-30")) + QStringLiteral(".part"),
                       backupFileName(day("2026-12-15")) + QStringLiteral(".part")}
        << QStringList{today};
    QTest::newRow("an earlier day's and today's")
        << QStringList{earlier + QStringLiteral(".part"), today + QStringLiteral(".part")}
        << QStringList{today};
    QTest::newRow("beside an earlier copy")
        << QStringList{earlier, earlier + QStringLiteral(".part")} << QStringList{earlier, today};
    QTest::newRow("files not of the copies stay")
        << QStringList{QStringLiteral("notatki.txt.part"), QStringLiteral("Vermilo_db.mdb.part"),
                       earlier + QStringLiteral(".part")}
        << QStringList{QStringLiteral("Vermilo_db.mdb.part"), today,
                       QStringLiteral("notatki.txt.part")};
  }
  void leftoversOfEarlierDaysAreRemoved() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    ToolsFixture f;
    const QString folder = backupFolder(f.folder.path());
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : before) {
      QFile file(QDir(folder).filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("half");
    }
    f.diary.Polacz.open();
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, day("2026-12-16")).kind, BackupOutcome::Taken);
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    after.sort();
    QCOMPARE(left, after);
  }

  // Start-up takes the copy after the deferred load: once on a day, again on the next.
  void onceADayAtStartUp() {
    MainWindowFixture f(QDateTime(day("2026-12-16"), QTime(9, 0)));
    const QString folder = backupFolder(f.folder.path());
    f.start();
    QCOMPARE(copiesIn(folder), days({"2026-12-16"}));
    const QString copy = QDir(folder).filePath(backupFileName(day("2026-12-16")));
    const QStringList first = tableRows(copy, QStringLiteral("Dane"));

    f.form.reset();
    f.diary.reset();
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(day("2026-12-16"), 140)});
    f.clock.set(QDateTime(day("2026-12-16"), QTime(21, 0)));
    f.start();
    QCOMPARE(copiesIn(folder), days({"2026-12-16"}));
    QCOMPARE(tableRows(copy, QStringLiteral("Dane")), first);

    f.form.reset();
    f.diary.reset();
    f.clock.set(QDateTime(day("2026-12-17"), QTime(8, 0)));
    f.start();
    QCOMPARE(copiesIn(folder), days({"2026-12-16", "2026-12-17"}));
    QCOMPARE(
        tableRows(QDir(folder).filePath(backupFileName(day("2026-12-17"))), QStringLiteral("Dane")),
        tableRows(f.folder.databasePath(), QStringLiteral("Dane")));
  }

  // "kopie" taken by a file: one line in the status, and the window goes on as after any load.
  void failureLeavesOneStatusLine() {
    MainWindowFixture f(QDateTime(day("2026-12-16"), QTime(9, 0)));
    const QString folder = backupFolder(f.folder.path());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    f.create();
    QTRY_VERIFY2(f.status().startsWith(kFailed), qPrintable(f.status()));
    QVERIFY(!f.status().contains(QLatin1Char('\n')));
    QVERIFY(f.status().size() > kFailed.size());
    // It stands out from the grey lines of a start that went well.
    const auto* status = f.child<QLabel>("et_laczenie");
    QCOMPARE(status->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QVERIFY(status->font().bold());
    auto* buttons = f.form->findChild<QWidget*>(QStringLiteral("Pnel_przyciskow"));
    QVERIFY(buttons != nullptr && buttons->isEnabled() && buttons->isVisible());
    QVERIFY(f.prompts.calls().isEmpty());
    QCOMPARE(QFileInfo(folder).isFile(), true);
  }
};

QTEST_MAIN(TestAutomaticBackup)
#include "tst_automatic_backup.moc"
