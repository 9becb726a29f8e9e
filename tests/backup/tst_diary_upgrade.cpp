// A diary written before the source of each reading was kept: brought up to date when the
// program opens it, after a checked copy of it went aside, with every row kept and read as
// typed; a copy of that age still passes its check and is brought up to date when it is put
// back; and a diary whose copy cannot be written stays as it was, unopened.
#include "backup/automatic_backup.h"
#include "backup/backup_window.h"
#include "data/diary_check.h"
#include "data/diary_upgrade.h"
#include "tests/support/crafted_diary.h"
#include "tests/support/diary_rows.h"
#include "tests/support/files.h"
#include "tests/support/main_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <tuple>

using vermilo::backupFileName;
using vermilo::backupFolder;
using vermilo::test::MainWindowFixture;
using vermilo::test::ScriptedPrompts;
using vermilo::test::storedRows;
using vermilo::test::storedSources;
using vermilo::test::withFile;

namespace {

// Makes the diary at `path` one from before the sources, holding rows of every kind a start
// reads.
void makeEarlierDiary(const QString& path, bool oldest) {
  vermilo::test::makeDiaryBeforeSources(path, oldest);
  vermilo::test::craftDiary(
      path, QStringLiteral(
                "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) VALUES "
                "('2026-12-14', '07:15', 111, 6.1, 0, 'na czczo', 4.5), "
                "('2026-12-14', '14:00', 150, 8.3, 3, '', NULL), "
                "('2026-12-15', NULL, 90, NULL, 7, NULL, NULL), "
                "('2026-12-15', '22:10', NULL, NULL, NULL, 'bez wyniku', 2)"));
}

bool keepsSources(const QString& path) {
  bool keeps = false;
  withFile(path, [&](QSqlDatabase& db) { keeps = vermilo::diaryKeepsReadingSources(db); });
  return keeps;
}

} // namespace

class DiaryUpgradeTest : public QObject {
  Q_OBJECT

private slots:
  void startBringsTheDiaryUpToDate_data() {
    QTest::addColumn<bool>("oldest");
    QTest::newRow("the last form before the sources") << false;
    QTest::newRow("the oldest form") << true;
  }
  void startBringsTheDiaryUpToDate() {
    QFETCH(bool, oldest);
    MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    makeEarlierDiary(f.folder.databasePath(), oldest);
    QCOMPARE(vermilo::diaryFileProblem(f.folder.databasePath()), QString());
    QVERIFY(!keepsSources(f.folder.databasePath()));
    const QStringList before = storedRows(f.folder.databasePath());
    QCOMPARE(before.size(), 4);

    f.start();
    QCOMPARE(f.status(), MainWindowFixture::loadedText());
    QVERIFY(keepsSources(f.folder.databasePath()));
    QCOMPARE(storedRows(f.folder.databasePath()), before);
    QCOMPARE(storedSources(f.folder.databasePath()),
             (QStringList{"1|0", "2|0", "3|0", "4|0"}));
    QCOMPARE(vermilo::diaryFileProblem(f.folder.databasePath()), QString());
    // The diary as it was went aside first, checked, in its own form.
    const QString aside = QDir(backupFolder(f.folder.path()))
                              .filePath(QStringLiteral(
                                  "Vermilo_db-2026-12-16_09-00-00-przed-aktualizacja.mdb"));
    QVERIFY(QFile::exists(aside));
    QCOMPARE(storedRows(aside), before);
    QVERIFY(!keepsSources(aside));
    QCOMPARE(vermilo::diaryFileProblem(aside), QString());
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 0);
  }

  // A copy from before the sources is listed as sound and, put back, brought up to date; the
  // copy itself stays as it was.
  void restoredCopyIsBroughtUpToDate() {
    MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    const QString folder = backupFolder(f.folder.path());
    QVERIFY(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(backupFileName({2026, 12, 15}));
    QVERIFY(QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    makeEarlierDiary(copy, true);
    const QStringList copied = storedRows(copy);
    const QByteArray copyBytes = vermilo::test::fileBytes(copy);
    f.start();

    QStringList counts;
    f.prompts.answerAsk(true);
    f.prompts.answerDialog([&](QDialog& shown) {
      auto* window = qobject_cast<vermilo::BackupWindow*>(&shown);
      if (window == nullptr)
        return 0;
      std::ignore = QTest::qWaitFor([&] { return !window->checking(); });
      auto* list = window->findChild<QTreeWidget*>(QStringLiteral("backupList"));
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        counts << list->topLevelItem(i)->text(1);
      // The copy of the day before, below today's.
      list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("restoreButton")),
                        Qt::LeftButton);
      return window->result();
    });
    f.form->findChild<QAction*>(QStringLiteral("backupsAction"))->trigger();
    QVERIFY2(counts.contains(QStringLiteral("4")), qPrintable(counts.join(QLatin1Char(','))));
    QCOMPARE(storedRows(f.folder.databasePath()), copied);
    QVERIFY(keepsSources(f.folder.databasePath()));
    QCOMPARE(vermilo::diaryFileProblem(f.folder.databasePath()), QString());
    QCOMPARE(vermilo::test::fileBytes(copy), copyBytes);
    QTRY_COMPARE(f.status(), MainWindowFixture::loadedText());
  }

  // Without a copy there is no change: the diary stays as it was and is not opened.
  void noCopyNoChange() {
    MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    makeEarlierDiary(f.folder.databasePath(), false);
    // A file where the folder of copies should be.
    QFile blocker(backupFolder(f.folder.path()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray before = vermilo::test::fileBytes(f.folder.databasePath());
    f.create();
    QTRY_VERIFY(!f.prompts.callsOf(ScriptedPrompts::Kind::Message).isEmpty());
    const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QVERIFY2(boxes[0].text.startsWith(
                 QStringLiteral("Nie udało się zaktualizować dziennika do nowego formatu: nie "
                                "udało się zapisać kopii dziennika")),
             qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.contains(QStringLiteral("Dziennik pozostał bez zmian")));
    f.form.reset();
    f.diary.reset();
    QCOMPARE(vermilo::test::fileBytes(f.folder.databasePath()), before);
  }
};

QTEST_MAIN(DiaryUpgradeTest)
#include "tst_diary_upgrade.moc"
