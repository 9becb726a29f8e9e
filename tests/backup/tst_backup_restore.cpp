// The backup window: its list of copies checked while it answers, putting a copy back after the
// diary is set aside, a damaged or foreign copy refused, a copy saved elsewhere; a diary that
// fails its check at start-up replaced by its copy; and a copy taken while another program
// writes.
#include "data/diary_check.h"
#include "tests/support/crafted_diary.h"
#include "tests/support/files.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/diary_rows.h"
#include "tests/support/tools_fixture.h"
#include "backup/automatic_backup.h"
#include "backup/backup_restore.h"
#include "backup/backup_window.h"
#include "backup/database_copy.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <tuple>

using vermilo::backupFileName;
using vermilo::backupFolder;
using vermilo::BackupOutcome;
using vermilo::BackupWindow;
using vermilo::runDailyBackup;
using vermilo::test::craftDiary;
using vermilo::test::measurement;
using vermilo::test::ScriptedPrompts;
using vermilo::test::storedRows;
using vermilo::test::ToolsFixture;

namespace {

using vermilo::test::fileBytes;

// A torn write: every page after the first is overwritten with noise.
void tearPages(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  const qint64 size = file.size();
  QVERIFY(size > 8192);
  QVERIFY(file.seek(4096));
  QByteArray noise(size - 4096, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i)
    noise[i] = char(i * 131 % 251);
  QCOMPARE(file.write(noise), noise.size());
}

QStringList columnTexts(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    texts << list->topLevelItem(i)->text(column);
  return texts;
}

// What PRAGMA integrity_check says of a file: "ok" when it is whole.
QString integrityOf(const QString& path) {
  QString verdict;
  vermilo::test::withFile(path, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
      verdict = query.value(0).toString();
  });
  return verdict;
}

// A copy of the day before in the folder of copies: the initial diary with two measurements.
QString writeGoodCopy(const QString& programFolder) {
  const QString folder = backupFolder(programFolder);
  if (!QDir().mkpath(folder))
    qFatal("cannot make %s", qPrintable(folder));
  const QString copy = QDir(folder).filePath(backupFileName({2026, 12, 15}));
  if (!QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), copy))
    qFatal("cannot write %s", qPrintable(copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  vermilo::test::addMeasurements(copy,
                                 {measurement({2026, 12, 14}, 111, 0, QStringLiteral("07:15")),
                                  measurement({2026, 12, 15}, 150, 3, QStringLiteral("14:00"))});
  return copy;
}

// Copies that a build of this program never writes, each with what its reason names.
void addCraftedCopies() {
  QTest::addColumn<QString>("recipe"); // see craftDiary; empty for a good copy
  QTest::addColumn<QString>("reason");
  QTest::newRow("trigger deleting rows on insert")
      << QStringLiteral("CREATE TRIGGER co_drugi AFTER INSERT ON Dane BEGIN DELETE FROM Dane "
                        "WHERE id <> NEW.id; END")
      << QStringLiteral("wyzwalacz „co_drugi”");
  QTest::newRow("view") << QStringLiteral("CREATE VIEW Ostatnie AS SELECT * FROM Dane")
                        << QStringLiteral("widok „Ostatnie”");
  QTest::newRow("UTF-16") << QStringLiteral("utf-16") << QStringLiteral("UTF-8");
  QTest::newRow("Dane of five columns")
      << QStringLiteral("DROP TABLE Dane; CREATE TABLE Dane (id INTEGER PRIMARY KEY, Data TEXT, "
                        "Godz TEXT, Wynik INTEGER, Pora INTEGER); INSERT INTO Dane VALUES (1, "
                        "'2026-12-15', '08:00', 100, 0); CREATE INDEX Dane_Data_Pora ON Dane "
                        "(Data, Pora)")
      << QStringLiteral("tabela Dane");
  QTest::newRow("date 9999-99-99") << QStringLiteral("UPDATE Dane SET Data='9999-99-99' WHERE id=1")
                                   << QStringLiteral("„9999-99-99” nie jest datą");
  QTest::newRow("result 6000") << QStringLiteral("UPDATE Dane SET Wynik=6000 WHERE id=2")
                               << QStringLiteral("wynik 6000 poza zakresem");
  QTest::newRow("time of day 9") << QStringLiteral("UPDATE Dane SET Pora=9 WHERE id=2")
                                 << QStringLiteral("nieznana pora dnia „9”");
  QTest::newRow("no settings row")
      << QStringLiteral("DELETE FROM Ustawienia") << QStringLiteral("brak wiersza ustawień");
  QTest::newRow("time of day 8") << QStringLiteral("UPDATE Dane SET Pora=8 WHERE id=2")
                                 << QStringLiteral("nieznana pora dnia „8”");
  // Files that would break the diary after a restore: no result could be added any more, or
  // no start could read the settings.
  QTest::newRow("counter of ids at the engine's limit")
      << QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='Dane'")
      << QStringLiteral("licznik identyfikatorów tabeli Dane (9223372036854775807) poza zakresem");
  QTest::newRow("counter of a table no diary has")
      << QStringLiteral("INSERT INTO sqlite_sequence VALUES ('Notatki', 3)")
      << QStringLiteral("licznik identyfikatorów tabeli „Notatki”");
  QTest::newRow("id near 2^63") << QStringLiteral(
                                       "UPDATE Dane SET id=9223372036854775806 WHERE id=2")
                                << QStringLiteral("identyfikator poza zakresem 1–1000000000");
  QTest::newRow("threshold beyond a whole number")
      << QStringLiteral("UPDATE Ustawienia SET liczba_za_malo=1099511627776")
      << QStringLiteral("pole liczba_za_malo w tabeli Ustawienia ma wartość 1099511627776");
  QTest::newRow("negative threshold") << QStringLiteral("UPDATE Ustawienia SET Liczba_norma1=-5")
                                      << QStringLiteral("pole Liczba_norma1");
  QTest::newRow("colour -1") << QStringLiteral("UPDATE Ustawienia SET Kolor_malo_krwi=-1")
                             << QStringLiteral("pole Kolor_malo_krwi w tabeli Ustawienia ma "
                                               "wartość -1 spoza zakresu 0–16777215");
  QTest::newRow("colour 2^31-1") << QStringLiteral(
                                        "UPDATE Ustawienia SET Kolor_norma_krwi=2147483647")
                                 << QStringLiteral("pole Kolor_norma_krwi");
  QTest::newRow("save mode 3") << QStringLiteral("UPDATE Ustawienia SET Zapis=3")
                               << QStringLiteral("pole Zapis w tabeli Ustawienia ma wartość 3");
  QTest::newRow("settings row of id 2") << QStringLiteral("UPDATE Ustawienia SET id=2")
                                        << QStringLiteral("wiersz ustawień ma id 2 zamiast 1");
  QTest::newRow("two settings rows")
      << QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM Ustawienia; UPDATE t SET id=2; "
                        "INSERT INTO Ustawienia SELECT * FROM t")
      << QStringLiteral("więcej niż jeden wiersz ustawień");
  QTest::newRow("row of 50 MB in Testy")
      << QStringLiteral("INSERT INTO Testy (Test) VALUES (printf('%.*c', 50000000, 'x'))")
      << QStringLiteral("pole Test w tabeli Testy ma więcej niż 1024 bajty");
  QTest::newRow("1001 rows in Testy")
      << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                        "< 1001) INSERT INTO Testy (Test) SELECT 'Test info' FROM n")
      << QStringLiteral("tabela Testy ma 1001 wierszy");
  QTest::newRow("band of 2 KB in Dawkowanie")
      << QStringLiteral("INSERT INTO Dawkowanie (Krew) VALUES (printf('%.*c', 2000, 'x'))")
      << QStringLiteral("pole Krew w tabeli Dawkowanie");
  QTest::newRow("statistics of 2 KB")
      << QStringLiteral("ANALYZE; UPDATE sqlite_stat1 SET stat=printf('%.*c', 2000, '1')")
      << QStringLiteral("pole stat w tabeli sqlite_stat1");
  QTest::newRow("write-ahead mode")
      << QStringLiteral("PRAGMA journal_mode=WAL") << QStringLiteral("trybie WAL");
}

} // namespace

class TestBackupRestore : public QObject {
  Q_OBJECT

private slots:
  // The navigation panel's button opens the window.
  void navigationButtonOpensTheWindow() {
    vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    f.start();
    auto* button = f.form->findChild<QAbstractButton*>(QStringLiteral("btn_backupsAction"));
    QVERIFY(button != nullptr && button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("    Kopie zapasowe"));
    int listed = -1;
    f.prompts.answerDialog([&](QDialog& shown) {
      listed = shown.findChild<QTreeWidget*>(QStringLiteral("backupList"))->topLevelItemCount();
      return 0;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 1);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).first().title,
             QStringLiteral("Kopie zapasowe"));
    QCOMPARE(listed, 1); // the copy the start-up took
  }

  // The diary goes aside as a copy of its own first; the restored copy then shows in the
  // header after the load that follows the window's closing.
  void restoreSetsTheDiaryAsideFirst() {
    vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {measurement({2026, 12, 14}, 111, 0, QStringLiteral("07:15")),
                                    measurement({2026, 12, 14}, 150, 3, QStringLiteral("14:00"))});
    f.start(); // takes the day's copy: the two rows above
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("150"));
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {measurement({2026, 12, 16}, 222, 1, QStringLiteral("09:00"))});
    f.form->Statystyka();
    QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("222"));
    const QStringList current = storedRows(f.folder.databasePath());
    const QString folder = backupFolder(f.folder.path());
    const QStringList copied = storedRows(QDir(folder).filePath(backupFileName({2026, 12, 16})));
    QCOMPARE(copied.size(), 2);
    f.clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)));

    QStringList dates, counts, newest;
    f.prompts.answerAsk(true);
    f.prompts.answerDialog([&](QDialog& shown) {
      // As on the desktop, the window has the focus before anyone works in it.
      std::ignore =
          QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == shown.windowHandle(); });
      auto* window = qobject_cast<BackupWindow*>(&shown);
      if (window == nullptr)
        return 0;
      std::ignore = QTest::qWaitFor([&] { return !window->checking(); });
      const auto* list = window->findChild<QTreeWidget*>(QStringLiteral("backupList"));
      dates = columnTexts(list, 0);
      counts = columnTexts(list, 1);
      newest = columnTexts(list, 2);
      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("restoreButton")),
                        Qt::LeftButton);
      return window->result();
    });
    f.form->findChild<QAction*>(QStringLiteral("backupsAction"))->trigger();

    QCOMPARE(dates, QStringList{"2026-12-16"});
    QCOMPARE(counts, QStringList{"2"});
    QCOMPARE(newest, QStringList{"2026-12-14 14:00 — 150 mg/dl"});
    const auto asks = f.prompts.callsOf(ScriptedPrompts::Kind::Ask);
    QCOMPARE(asks.size(), 1);
    QVERIFY(asks[0].text.startsWith(QStringLiteral("Przywrócić kopię z dnia 2026-12-16?")));
    // The diary as it was, with the row the copy lacks, is a copy of its own.
    const QString aside = QDir(folder).filePath(
        QStringLiteral("Vermilo_db-2026-12-16_10-30-05-przed-przywroceniem.mdb"));
    QVERIFY(QFile::exists(aside));
    QCOMPARE(storedRows(aside), current);
    QVERIFY(vermilo::databaseIntact(aside));
    QCOMPARE(storedRows(f.folder.databasePath()), copied);
    // The load that follows the closing reads the restored diary.
    QTRY_COMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("150"));
    QCOMPARE(f.status(), vermilo::test::MainWindowFixture::loadedText());
    QVERIFY(f.child<QLabel>("et_data")->text().startsWith(QStringLiteral("2026-12-14")));

    // The copy set aside is listed too, and can be put back in its turn.
    BackupWindow again(f.services, *f.diary);
    QTRY_VERIFY(!again.checking());
    QCOMPARE(again.copies().size(), 2);
    QCOMPARE(again.copies().first().resultCount, 3);
    QCOMPARE(again.copies().first().newestResult, 222);
  }

  // A copy that fails its check is listed as damaged; restoring it changes nothing at all.
  void damagedCopyIsRefused() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2026, 12, 14}, 120),
                                                             measurement({2026, 12, 15}, 130)});
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, {2026, 12, 15}).kind, BackupOutcome::Taken);
    const QString damaged = QDir(folder).filePath(backupFileName({2026, 12, 15}));
    tearPages(damaged);
    vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2026, 12, 16}, 140)});
    const QByteArray before = fileBytes(f.folder.databasePath());

    QString error;
    QVERIFY(!vermilo::restoreDatabase(f.diary.Polacz, damaged, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Kopia nie przeszła sprawdzenia")), qPrintable(error));

    BackupWindow window(f.services, f.diary);
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("backupList"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QTRY_VERIFY(!window.checking());
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("uszkodzona - nie można przywrócić"));
    QVERIFY(list->topLevelItem(0)->isSelected());
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("saveAsButton"))->isEnabled());
    f.prompts.answerAsk(true);
    window.restoreClicked();
    const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].detail, int(vermilo::Prompts::Icon::Warning));
    QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Ask).isEmpty());
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{backupFileName({2026, 12, 15})});
  }

  // Copies another program made or changed are listed as damaged, with the reason in the tip,
  // and cannot be restored; a good copy beside them still can. Either way the diary is whole
  // and holds its old rows or exactly the copy's.
  void craftedCopiesAreRefused_data() {
    addCraftedCopies();
    QTest::newRow("good copy") << QString() << QString();
  }

  void craftedCopiesAreRefused() {
    QFETCH(QString, recipe);
    QFETCH(QString, reason);
    const bool good = reason.isEmpty();
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {measurement({2026, 12, 16}, 222, 1, QStringLiteral("09:00"))});
    const QString copy = writeGoodCopy(f.folder.path());
    const QStringList copied = storedRows(copy);
    craftDiary(copy, recipe);
    const QString diaryPath = f.folder.databasePath();
    const QByteArray before = fileBytes(diaryPath);
    const QStringList rowsBefore = storedRows(diaryPath);
    f.clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)));

    BackupWindow window(f.services, f.diary);
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("backupList"));
    QTRY_VERIFY(!window.checking());
    QCOMPARE(list->topLevelItemCount(), 1);
    const QTreeWidgetItem* item = list->topLevelItem(0);
    QVERIFY(item->isSelected());
    QCOMPARE(item->text(3), good ? QStringLiteral("sprawdzona")
                                 : QStringLiteral("uszkodzona - nie można przywrócić"));
    QVERIFY2(item->toolTip(3).contains(reason), qPrintable(item->toolTip(3)));
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled(), good);

    f.prompts.answerAsk(true);
    window.restoreClicked();
    QCOMPARE(integrityOf(diaryPath), QStringLiteral("ok"));
    if (good) {
      QCOMPARE(storedRows(diaryPath), copied);
      QCOMPARE(storedRows(QDir(backupFolder(f.folder.path()))
                              .filePath(QStringLiteral(
                                  "Vermilo_db-2026-12-16_10-30-05-przed-przywroceniem.mdb"))),
               rowsBefore);
      QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Information));
    } else {
      QCOMPARE(fileBytes(diaryPath), before);
      QCOMPARE(storedRows(diaryPath), rowsBefore);
      QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Ask).isEmpty());
      QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Warning));
      QCOMPARE(QDir(backupFolder(f.folder.path())).entryList(QDir::Files),
               QStringList{backupFileName({2026, 12, 15})});
    }
  }

  // The copy of the diary set aside before a restore is checked as a copy to restore is: one
  // that fails is not kept, and the restore does not go on.
  void asideCopyIsChecked_data() {
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QString>("reason");
    QTest::newRow("diary of this build") << QString() << QString();
    QTest::newRow("trigger")
        << QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Dane BEGIN DELETE FROM Dane; END")
        << QStringLiteral("wyzwalacz „t”");
    QTest::newRow("result 6000") << QStringLiteral("UPDATE Dane SET Wynik=6000")
                                 << QStringLiteral("wynik 6000 poza zakresem");
    QTest::newRow("no settings row")
        << QStringLiteral("DELETE FROM Ustawienia") << QStringLiteral("brak wiersza ustawień");
  }

  void asideCopyIsChecked() {
    QFETCH(QString, recipe);
    QFETCH(QString, reason);
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2026, 12, 14}, 120)});
    craftDiary(f.folder.databasePath(), recipe);
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QString error;
    const QString aside = vermilo::takeAsideCopy(
        f.diary.Polacz, folder, QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)), &error);
    if (reason.isEmpty()) {
      QCOMPARE(aside, QDir(folder).filePath(QStringLiteral(
                          "Vermilo_db-2026-12-16_10-30-05-przed-przywroceniem.mdb")));
      QCOMPARE(storedRows(aside), storedRows(f.folder.databasePath()));
      return;
    }
    QCOMPARE(aside, QString());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
  }

  // A diary that cannot be opened or fails its check at start-up is not loaded, and nothing of
  // it runs or changes; the start page offers the backups window, whose restore keeps the
  // damaged bytes aside and puts the copy in place of the file. The diary is then loaded.
  void damagedDiaryIsReplacedByItsCopy_data() {
    QTest::addColumn<QString>("recipe"); // see craftDiary; "missing" for no file at all
    QTest::addColumn<bool>("opens");     // whether the engine opens it before the check
    QTest::newRow("truncated") << QStringLiteral("truncated") << false;
    QTest::newRow("torn pages") << QStringLiteral("torn") << true;
    QTest::newRow("garbage bytes") << QStringLiteral("garbage") << false;
    QTest::newRow("Dane of five columns")
        << QStringLiteral("DROP TABLE Dane; CREATE TABLE Dane (id INTEGER PRIMARY KEY, Data TEXT, "
                          "Godz TEXT, Wynik INTEGER, Pora INTEGER); CREATE INDEX Dane_Data_Pora "
                          "ON Dane (Data, Pora)")
        << true;
    // The load fills missing dose bounds, an UPDATE: the trigger would empty the diary.
    QTest::newRow("trigger on the load's write")
        << QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka) VALUES ('od: 80 do: 99 (89)', "
                          "1); CREATE TRIGGER pulapka AFTER UPDATE ON Dawkowanie BEGIN DELETE "
                          "FROM Dane; END")
        << true;
    QTest::newRow("date 9999-99-99")
        << QStringLiteral("UPDATE Dane SET Data='9999-99-99' WHERE id=1") << true;
    QTest::newRow("no settings row") << QStringLiteral("DELETE FROM Ustawienia") << true;
    // Read as a whole number by every start, it would stop each one.
    QTest::newRow("threshold beyond a whole number")
        << QStringLiteral("UPDATE Ustawienia SET liczba_za_malo=1099511627776") << true;
    QTest::newRow("counter of ids at the engine's limit")
        << QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='Dane'")
        << true;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
  }

  void damagedDiaryIsReplacedByItsCopy() {
    QFETCH(QString, recipe);
    QFETCH(bool, opens);
    const bool missing = recipe == QLatin1String("missing");
    vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)), !missing);
    const QString diaryPath = f.folder.databasePath();
    const QString copy = writeGoodCopy(f.folder.path());
    const QStringList copied = storedRows(copy);
    if (!missing) {
      vermilo::test::addMeasurements(diaryPath, {measurement({2026, 12, 14}, 120),
                                                 measurement({2026, 12, 15}, 130),
                                                 measurement({2026, 12, 16}, 140)});
      craftDiary(diaryPath, recipe);
    }
    const QByteArray damaged = fileBytes(diaryPath);
    const QString folder = backupFolder(f.folder.path());

    f.create();
    auto* offer = f.child<QPushButton>("restoreFromBackup");
    QTRY_VERIFY(offer->isVisible());
    QVERIFY(f.child<QLabel>("connectionProblem")->isVisible());
    QVERIFY(!f.child<QLabel>("connectionProblem")->text().isEmpty());
    QVERIFY(f.form->findChild<QWidget*>(QStringLiteral("Pnel_przyciskow"))->isHidden());
    QVERIFY(!f.diary->Polacz.isOpen());
    // A diary the engine opens is refused by its check, with the reason in an error box.
    const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(boxes.size(), opens ? 1 : 0);
    if (opens)
      QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Dziennik nie przeszedł sprawdzenia: ")),
               qPrintable(boxes[0].text));
    // Nothing was written to it, and no copy of it was taken.
    QCOMPARE(fileBytes(diaryPath), damaged);
    QVERIFY(!QFile::exists(QDir(folder).filePath(backupFileName({2026, 12, 16}))));

    f.clock.set(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0)));
    f.prompts.clear();
    f.prompts.answerAsk(true);
    QStringList listed;
    f.prompts.answerDialog([&](QDialog& shown) {
      std::ignore =
          QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == shown.windowHandle(); });
      auto* window = qobject_cast<BackupWindow*>(&shown);
      if (window == nullptr)
        return 0;
      std::ignore = QTest::qWaitFor([&] { return !window->checking(); });
      listed = columnTexts(window->findChild<QTreeWidget*>(QStringLiteral("backupList")), 3);
      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("restoreButton")),
                        Qt::LeftButton);
      return window->result();
    });
    QTest::mouseClick(offer, Qt::LeftButton);
    QCOMPARE(listed, QStringList{"sprawdzona"});
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Ask).size(), 1);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).first().detail,
             int(vermilo::Prompts::Icon::Information));

    // The copy is the diary now, whole, and it is loaded.
    QTRY_COMPARE(f.status(), vermilo::test::MainWindowFixture::loadedText());
    QCOMPARE(storedRows(diaryPath), copied);
    QCOMPARE(integrityOf(diaryPath), QStringLiteral("ok"));
    QVERIFY(!QFile::exists(diaryPath + QStringLiteral(".part")));
    QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("150"));
    QVERIFY(!offer->isVisible());
    QVERIFY(!f.child<QLabel>("connectionProblem")->isVisible());

    // The damaged bytes are kept as they were, never offered for a restore nor pruned.
    const QString kept =
        QDir(folder).filePath(QStringLiteral("Vermilo_db-2026-12-16_09-30-00-uszkodzony.mdb"));
    QCOMPARE(QFile::exists(kept), !missing);
    if (!missing)
      QCOMPARE(fileBytes(kept), damaged);
    for (int day = 17; day < 17 + 30; ++day)
      QCOMPARE(runDailyBackup(f.diary->Polacz, folder, QDate(2026, 12, 1).addDays(day)).kind,
               BackupOutcome::Taken);
    QCOMPARE(QFile::exists(kept), !missing);
    BackupWindow again(f.services, *f.diary);
    for (const vermilo::BackupCopy& listedCopy : again.copies())
      QVERIFY(!listedCopy.fileName.contains(QStringLiteral("uszkodzony")));
  }

  // The file itself replaced: the copy is checked where it is written and only then renamed
  // over the diary, whose stale journal goes; a copy that fails leaves the diary as it was.
  void diaryFileReplaced_data() {
    QTest::addColumn<QString>("recipe"); // made of the copy
    QTest::addColumn<bool>("replaced");
    QTest::newRow("good copy") << QString() << true;
    QTest::newRow("copy with a trigger")
        << QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Dane BEGIN DELETE FROM Dane; END")
        << false;
    QTest::newRow("torn copy") << QStringLiteral("torn") << false;
    QTest::newRow("UTF-16 copy") << QStringLiteral("utf-16") << false;
  }

  void diaryFileReplaced() {
    QFETCH(QString, recipe);
    QFETCH(bool, replaced);
    ToolsFixture f;
    const QString diaryPath = f.folder.databasePath();
    craftDiary(diaryPath, QStringLiteral("garbage"));
    const QString journal = diaryPath + QStringLiteral("-journal");
    QFile stale(journal);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(512, '\x7f'));
    stale.close();
    const QByteArray before = fileBytes(diaryPath);
    const QString copy = writeGoodCopy(f.folder.path());
    const QStringList copied = storedRows(copy);
    craftDiary(copy, recipe);

    QString error;
    QCOMPARE(vermilo::replaceDiaryFile(diaryPath, copy, &error), replaced);
    QVERIFY(!QFile::exists(diaryPath + QStringLiteral(".part")));
    if (replaced) {
      QCOMPARE(error, QString());
      QCOMPARE(storedRows(diaryPath), copied);
      QCOMPARE(integrityOf(diaryPath), QStringLiteral("ok"));
      QVERIFY(!QFile::exists(journal));
    } else {
      QVERIFY2(error.startsWith(QStringLiteral("Kopia nie przeszła sprawdzenia")),
               qPrintable(error));
      QCOMPARE(fileBytes(diaryPath), before);
      QVERIFY(QFile::exists(journal));
    }
  }

  // The window lists the copies at once and checks them while it answers: until its copy is
  // checked a row says so and cannot be restored. Listing again, or closing the window, while
  // copies are being checked leaves no result of the earlier listing behind.
  void copiesAreCheckedWhileTheWindowAnswers() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2026, 12, 14}, 120),
                                                             measurement({2026, 12, 15}, 130)});
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    for (int day = 1; day <= 6; ++day)
      QCOMPARE(runDailyBackup(f.diary.Polacz, folder, {2026, 12, 10 + day}).kind,
               BackupOutcome::Taken);
    tearPages(QDir(folder).filePath(backupFileName({2026, 12, 15})));
    const QStringList days = {"2026-12-16", "2026-12-15", "2026-12-14",
                              "2026-12-13", "2026-12-12", "2026-12-11"};

    BackupWindow window(f.services, f.diary);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("backupList"));
    const auto* restore = window.findChild<QPushButton*>(QStringLiteral("restoreButton"));
    QCOMPARE(columnTexts(list, 0), days);
    QCOMPARE(columnTexts(list, 3), QStringList(6, QStringLiteral("sprawdzanie...")));
    QVERIFY(window.checking());
    QVERIFY(list->topLevelItem(0)->isSelected());
    QVERIFY(!restore->isEnabled());
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("saveAsButton"))->isEnabled());

    // Listed again, one copy fewer, as soon as the first copy is checked.
    QTRY_VERIFY(window.copies().first().checked);
    QVERIFY(QFile::remove(QDir(folder).filePath(backupFileName({2026, 12, 16}))));
    window.listCopies();
    QCOMPARE(columnTexts(list, 0), days.mid(1));
    QCOMPARE(columnTexts(list, 3), QStringList(5, QStringLiteral("sprawdzanie...")));
    QTRY_VERIFY(!window.checking());
    QCOMPARE(columnTexts(list, 3), (QStringList{"uszkodzona - nie można przywrócić", "sprawdzona",
                                                "sprawdzona", "sprawdzona", "sprawdzona"}));
    QCOMPARE(columnTexts(list, 1), (QStringList{"-", "2", "2", "2", "2"}));
    QVERIFY(!restore->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(restore->isEnabled());

    // Closed while its copies are checked: the thread stops, and nothing arrives afterwards.
    {
      BackupWindow closed(f.services, f.diary);
      QTRY_VERIFY(closed.copies().first().checked);
    }
    QTest::qWait(50);
  }

  // Names in the folder of copies that are no copy: each is listed as one that cannot be
  // restored, with what it is, and none is opened or waited on. A name that leads to the diary
  // itself is said to be the diary.
  void nonCopiesAreNamedAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "nie jest zwykłym plikiem";
    QTest::newRow("link to a FIFO") << "fifo link"
                                    << "nie jest zwykłym plikiem";
    QTest::newRow("link to the diary") << "diary link"
                                       << "to jest sam dziennik";
    QTest::newRow("hard link to the diary") << "diary hard link"
                                            << "to jest sam dziennik";
  }

  void nonCopiesAreNamedAtOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QVERIFY(QDir().mkpath(folder));
    const QString name = QDir(folder).filePath(backupFileName({2026, 12, 15}));
    const QByteArray planted = QFile::encodeName(name);
    const QByteArray diary = QFile::encodeName(f.folder.databasePath());
    if (kind == QLatin1String("fifo")) {
      QCOMPARE(::mkfifo(planted.constData(), 0600), 0);
    } else if (kind == QLatin1String("fifo link")) {
      const QByteArray fifo = QFile::encodeName(f.folder.filePath(QStringLiteral("fifo")));
      QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
      QCOMPARE(::symlink(fifo.constData(), planted.constData()), 0);
    } else if (kind == QLatin1String("diary link")) {
      QCOMPARE(::symlink(diary.constData(), planted.constData()), 0);
    } else {
      QCOMPARE(::link(diary.constData(), planted.constData()), 0);
    }
    // The diary is busy with a write of its own program meanwhile: a check that opened it
    // would wait.
    QVERIFY(f.diary.Polacz.database().transaction());
    QSqlQuery write(f.diary.Polacz.database());
    QVERIFY(write.exec(QStringLiteral("DELETE FROM Testy")));

    const QByteArray before = fileBytes(f.folder.databasePath());
    {
      BackupWindow window(f.services, f.diary);
      const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("backupList"));
      QTRY_VERIFY(!window.checking());
      QCOMPARE(list->topLevelItemCount(), 1);
      QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("uszkodzona - nie można przywrócić"));
      QVERIFY2(list->topLevelItem(0)->toolTip(3).contains(reason),
               qPrintable(list->topLevelItem(0)->toolTip(3)));
      QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());
      // VERMILO_SCREENSHOTS=<folder> keeps a picture of the window, to look at it.
      if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS"); !shots.isEmpty()) {
        window.show();
        window.grab().save(QDir(shots).filePath(QStringLiteral("backups_window_non_copy.png")));
        window.hide();
      }
    }
    QVERIFY(f.diary.Polacz.database().rollback());
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
  }

  // A diary another program holds locked is neither set aside as damaged nor replaced: the
  // restore says the diary is busy and leaves everything as it was.
  void restoreOverALockedDiaryChangesNothing() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {measurement({2026, 12, 16}, 222, 1, QStringLiteral("09:00"))});
    writeGoodCopy(f.folder.path());
    f.diary.Polacz.open();
    BackupWindow window(f.services, f.diary);
    QTRY_VERIFY(!window.checking());
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());

    sqlite3* holder = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.folder.databasePath()).constData(), &holder),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM Testy", nullptr, nullptr, nullptr),
             SQLITE_OK);
    f.prompts.answerAsk(true);
    window.restoreClicked();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].detail, int(vermilo::Prompts::Icon::Warning));
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Dziennik jest zajęty.")),
             qPrintable(boxes[0].text));
    QCOMPARE(storedRows(f.folder.databasePath()).size(), 1);
    QCOMPARE(QDir(backupFolder(f.folder.path())).entryList(QDir::Files),
             QStringList{backupFileName({2026, 12, 15})});
  }

  // "Zapisz kopię jako..." writes the chosen copy, whole, where the person says.
  void copySavedElsewhere() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString folder = backupFolder(f.folder.path());
    QCOMPARE(runDailyBackup(f.diary.Polacz, folder, {2026, 12, 16}).kind, BackupOutcome::Taken);
    const QString target = f.folder.filePath(QStringLiteral("na pendrive.mdb"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();
    BackupWindow window(f.services, f.diary);
    f.prompts.answerSaveFileName(target);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("saveAsButton")),
                      Qt::LeftButton);
    QCOMPARE(fileBytes(target), fileBytes(QDir(folder).filePath(backupFileName({2026, 12, 16}))));
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::SaveFileName).first().text,
             QStringLiteral("Baza danych (*.mdb)|Vermilo_db-2026-12-16.mdb"));
  }

  // Another program adds rows in transactions of ten while copies are taken: every copy
  // passes its check and holds whole transactions only.
  void copyWhileAnotherConnectionWrites() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QByteArray path = QFile::encodeName(f.folder.databasePath());
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::atomic<int> writerErrors{0};
    std::thread writer([&] {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ++writerErrors;
        sqlite3_close(db);
        return;
      }
      sqlite3_busy_timeout(db, 5000);
      for (int batch = 0; !stop || committed < 3; ++batch) {
        QByteArray sql = "BEGIN IMMEDIATE;";
        const QDate first = QDate(2000, 1, 1).addDays(batch);
        for (int code = 0; code < 10; ++code)
          sql += QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Pora, Opis) VALUES "
                                "('%1', '08:00', %2, %3, 'partia %4');")
                     .arg(first.toString(Qt::ISODate))
                     .arg(100 + code)
                     .arg(code % 8)
                     .arg(batch)
                     .toUtf8();
        sql += "COMMIT;";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
          ++writerErrors;
          sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        } else {
          ++committed;
        }
      }
      sqlite3_close(db);
    });
    while (committed == 0 && writerErrors == 0)
      std::this_thread::yield();
    QStringList problems;
    for (int i = 0; i < 6; ++i) {
      const QString copy = f.folder.filePath(QStringLiteral("kopia%1.mdb").arg(i));
      QString error;
      if (!vermilo::backupDatabase(f.diary.Polacz, copy, &error)) {
        problems << QStringLiteral("copy %1: %2").arg(i).arg(error);
        continue;
      }
      if (!vermilo::databaseIntact(copy, &error))
        problems << QStringLiteral("check %1: %2").arg(i).arg(error);
      const int rows = vermilo::test::rowCount(copy, QStringLiteral("Dane"));
      if (rows % 10 != 0)
        problems << QStringLiteral("copy %1 holds %2 rows, part of a transaction").arg(i).arg(rows);
    }
    stop = true;
    writer.join();
    QCOMPARE(writerErrors.load(), 0);
    QCOMPARE(problems, QStringList());
    QVERIFY(committed >= 3);
  }
};

QTEST_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
