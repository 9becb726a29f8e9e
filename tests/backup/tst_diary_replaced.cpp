// A restored copy replaces what the main window shows: the results of the old diary go at once,
// so no row of them can be deleted by an id the new diary has given to another measurement, and
// the header and the settings are read again without waiting for the window's next activation.
#include "results/results_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/diary_rows.h"
#include "backup/automatic_backup.h"
#include "backup/backup_window.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>

using vermilo::backupFileName;
using vermilo::backupFolder;
using vermilo::BackupWindow;
using vermilo::test::measurement;

class TestDiaryReplaced : public QObject {
  Q_OBJECT

private slots:
  void restoreEmptiesTheResultsAndReadsTheDiaryAgain();
};

void TestDiaryReplaced::restoreEmptiesTheResultsAndReadsTheDiaryAgain() {
  vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
  f.setSettings(QStringLiteral("liczba_za_malo=60"));
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2026, 12, 14}, 111, 0, QStringLiteral("07:15")),
                                  measurement({2026, 12, 14}, 150, 3, QStringLiteral("14:00"))});
  f.start(); // takes the day's copy: the two rows above, with the threshold 60
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2026, 12, 15}, 200, 1, QStringLiteral("09:00")),
                                  measurement({2026, 12, 16}, 222, 1, QStringLiteral("09:00"))});
  f.form->Statystyka();
  QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("222"));
  // As the settings dialog leaves it after a change.
  f.setSettings(QStringLiteral("liczba_za_malo=75"));
  f.diary->Ust.liczba_za_malo = 75;
  f.search(3, QStringLiteral("2026")); // "Ostatnie 7 dni"
  QCOMPARE(f.page(), int(vermilo::PageHost::PageResults));
  QCOMPARE(f.form->resultsSnapshot().rows.size(), 3); // up to yesterday
  QVERIFY(!f.child<QLineEdit>("global_srednia")->text().isEmpty());

  // The restore as the backups window does it, while the main window keeps the focus: nothing
  // activates it afterwards.
  f.clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)));
  {
    BackupWindow window(f.services, *f.diary);
    QTRY_VERIFY(!window.checking());
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("backupList"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(list->topLevelItem(0)->isSelected());
    f.prompts.answerAsk(true);
    window.restoreClicked();
  }
  QCOMPARE(vermilo::test::storedRows(f.folder.databasePath()),
           vermilo::test::storedRows(
               QDir(backupFolder(f.folder.path())).filePath(backupFileName({2026, 12, 16}))));

  // Nothing of the old results is left to act on.
  QVERIFY(f.form->resultsSnapshot().rows.isEmpty());
  QCOMPARE(f.child<QTreeView>("Lista")->model()->rowCount(), 0);
  QVERIFY(f.form->resultsPage()->chartFeed().series[1].empty());
  QVERIFY(f.child<QLineEdit>("global_srednia")->text().isEmpty());
  QCOMPARE(f.page(), int(vermilo::PageHost::PageStart));
  // The header and the settings are those of the restored diary.
  QTRY_COMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("150"));
  QTRY_COMPARE(f.diary->Ust.liczba_za_malo, 60);
  QVERIFY(f.child<QLabel>("et_data")->text().startsWith(QStringLiteral("2026-12-14")));
}

QTEST_MAIN(TestDiaryReplaced)
#include "tst_diary_replaced.moc"
