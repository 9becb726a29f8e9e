// "Importuj z glukometru lub innej aplikacji...": the preview names what it found and lets the
// person switch the sensor history on; "Importuj" stores, a second import adds nothing, a stop
// stores nothing, and a bad file says why and leaves the diary byte for byte as it was.
#include "tests/support/files.h"
#include "tests/support/import_fixtures.h"
#include "tests/support/diary_rows.h"
#include "tests/support/tools_fixture.h"
#include "backup/backup_window.h"
#include "import/csv_import_window.h"
#include "import/glucose_import_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>

using vermilo::BackupWindow;
using vermilo::CsvImportProgress;
using vermilo::test::fileBytes;
using vermilo::test::importFixture;
using vermilo::test::ScriptedPrompts;
using vermilo::test::storedRows;
using vermilo::test::ToolsFixture;
using vermilo::test::writeAll;

namespace {

// Preview is a snapshot of what the import preview shows at one moment, filled by read(). Its
// defaults stand for "not read yet": shown is false and added is -1, while planned starts true so
// a dialog that never plans counts as settled.
struct Preview {
  bool shown = false;
  bool planned = true; // the last choice was planned in time
  QString format;
  // Holds whether the unit combo box is enabled; it stays false when the dialog has no such box.
  bool unitOpen = false;
  QString summary;
  int added = -1;
  QStringList skipped; // "line|reason"
};

// For a GlucoseImportWindow, read() first waits up to 60 s for any running replan to end and
// records in planned whether it ended in time; other dialogs skip the wait. The summary label and
// both lists are dereferenced unchecked, so any dialog passed here must contain them.
Preview read(QDialog& window) {
  Preview p;
  // A choice just made is planned on a thread of its own: what it plans is shown once it ends.
  if (auto* preview = qobject_cast<vermilo::GlucoseImportWindow*>(&window))
    p.planned = QTest::qWaitFor([preview] { return !preview->isPlanning(); }, 60000);
  // Set even when the wait timed out, so it only tells that the callback reached the dialog.
  p.shown = true;
  // The format label and unit choice are optional; when one is missing its field keeps its
  // default, an empty string or false.
  if (auto* label = window.findChild<QLabel*>(QStringLiteral("formatLabel")))
    p.format = label->text();
  if (auto* unit = window.findChild<QComboBox*>(QStringLiteral("unitChoice")))
    p.unitOpen = unit->isEnabled();
  p.summary = window.findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
  p.added = window.findChild<QTreeWidget*>(QStringLiteral("addedList"))->topLevelItemCount();
  const auto* skipped = window.findChild<QTreeWidget*>(QStringLiteral("skippedList"));
  // Each skipped entry joins column 0 and column 2 with '|', giving strings like "4|niepełny
  // wiersz" that the tests match by prefix.
  for (int i = 0; i < skipped->topLevelItemCount(); ++i)
    p.skipped << skipped->topLevelItem(i)->text(0) + QLatin1Char('|') +
                     skipped->topLevelItem(i)->text(2);
  return p;
}

// Returns the text of the most recent scripted message box, or a null QString when none was shown,
// so a comparison then fails instead of indexing an empty list.
QString lastMessage(ScriptedPrompts& prompts) {
  const auto boxes = prompts.callsOf(ScriptedPrompts::Kind::Message);
  return boxes.isEmpty() ? QString() : boxes.last().text;
}

} // namespace

// Each slot builds its own ToolsFixture, queues scripted answers for the file chooser and the
// dialog, then calls importOtherClicked(); the dialog callback runs inside that call, so the
// values it captures are set once the call returns.
class GlucoseImportWindowTest : public QObject {
  Q_OBJECT

private slots:
  // Imports one LibreView file with sensor history switched on, then opens the same file again and
  // checks that its rows are all already in the diary.
  void previewSwitchAndImportTwice() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("libreview.csv"));
    writeAll(file, importFixture(QStringLiteral("libreview-us-mgdl.csv")));
    BackupWindow window(f.services, f.diary);

    Preview without, with;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      without = read(preview);
      auto* history = preview.findChild<QCheckBox*>(QStringLiteral("sensorHistoryCheck"));
      // Without a visible sensor-history box the dialog is rejected, so the comparisons below fail
      // instead of dereferencing a null pointer.
      if (history == nullptr || history->isHidden())
        return int(QDialog::Rejected);
      history->setChecked(true);
      with = read(preview);
      // VERMILO_SCREENSHOTS=<folder> keeps a picture of the window, to look at it.
      if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS"); !shots.isEmpty()) {
        preview.show();
        preview.grab().save(QDir(shots).filePath(QStringLiteral("glucose_import_preview.png")));
        preview.hide();
        window.show();
        window.grab().save(QDir(shots).filePath(QStringLiteral("backups_window.png")));
        window.hide();
      }
      // Import is triggered through the button as a person would; returning result() passes the
      // dialog's own outcome back as if exec() had produced it.
      preview.findChild<QPushButton*>(QStringLiteral("importButton"))->click();
      return preview.result();
    });
    window.importOtherClicked();
    QCOMPARE(without.format, QStringLiteral("LibreView CSV (FreeStyle Libre)"));
    QVERIFY(!without.unitOpen); // the header names mg/dL
    // Switching the history on must reveal more rows than the preview showed without it.
    QVERIFY(with.added > without.added);
    const QStringList stored = storedRows(f.folder.databasePath());
    // The diary must hold exactly the rows the preview listed, so the preview count is what gets
    // stored.
    QCOMPARE(stored.size(), with.added);
    QCOMPARE(lastMessage(f.prompts),
             QStringLiteral("Dodano do dziennika wyników: %1.").arg(with.added));

    // Second pass over the same file: every row already stored counts as a duplicate, so nothing
    // is added and the import button stays disabled.
    Preview again;
    bool importEnabled = true;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      preview.findChild<QCheckBox*>(QStringLiteral("sensorHistoryCheck"))->setChecked(true);
      again = read(preview);
      importEnabled = preview.findChild<QPushButton*>(QStringLiteral("importButton"))->isEnabled();
      return int(QDialog::Rejected);
    });
    window.importOtherClicked();
    QVERIFY(!importEnabled);
    QCOMPARE(again.added, 0);
    QVERIFY2(again.summary.contains(QStringLiteral("Do dodania: 0")), qPrintable(again.summary));
    // Whole rows are compared, not only their count, so any rewritten row would also show up.
    QCOMPARE(storedRows(f.folder.databasePath()), stored);
  }

  // Values that fit mg/dL and mmol/L alike: the preview asks for the unit and adds nothing
  // until it is chosen; then it adds what the chosen unit makes of them.
  void asksForAUnitTheValuesLeaveOpen() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("zrzut.csv"));
    // Both values, 25 and 30, are plausible in either unit, which is what leaves the unit open.
    writeAll(file, "\"2026-12-03 07:00:00\",\"25\",\"\",\"blood sample\",\"\"\n"
                   "\"2026-12-03 12:00:00\",\"30\",\"\",\"blood sample\",\"\"\n");
    BackupWindow window(f.services, f.diary);
    Preview asked, chosen;
    int index = 0;
    bool enabledBefore = true;
    QString notice;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      asked = read(preview);
      auto* unit = preview.findChild<QComboBox*>(QStringLiteral("unitChoice"));
      auto* import = preview.findChild<QPushButton*>(QStringLiteral("importButton"));
      // An index of -1 means no unit is preselected, which is why the import is disabled and
      // nothing is listed yet.
      index = unit->currentIndex();
      enabledBefore = import->isEnabled();
      notice = preview.findChild<QLabel*>(QStringLiteral("noticeLabel"))->text();
      unit->setCurrentIndex(1); // mmol/L
      chosen = read(preview);
      import->click();
      return preview.result();
    });
    window.importOtherClicked();
    QVERIFY(asked.unitOpen);
    QCOMPARE(index, -1);
    QVERIFY(!enabledBefore);
    QCOMPARE(asked.added, 0);
    QVERIFY2(notice.contains(QStringLiteral("Wybierz jednostkę")), qPrintable(notice));
    QCOMPARE(chosen.added, 2);
    const QStringList stored = storedRows(f.folder.databasePath());
    QCOMPARE(stored.size(), 2);
    // The first row, 25 read as mmol/L, is stored as 450, which shows that the diary keeps the
    // mg/dL value.
    QVERIFY2(stored[0].contains(QStringLiteral("2026-12-03 | 07:00 | 450 |")),
             qPrintable(stored[0]));
  }

  // Another choice in the preview plans the bytes read when the file was opened: the file may
  // be gone by then, and what is stored follows the choices.
  void choicesPlanTheBytesAlreadyRead() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("libre.csv"));
    writeAll(file, importFixture(QStringLiteral("libreview-undecided.csv")));
    BackupWindow window(f.services, f.diary);
    Preview first, swapped, withHistory;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      first = read(preview);
      // The file is removed once the preview is up, so the replans below can only work from the
      // bytes read when it was opened.
      QFile::remove(file);
      // "03-05-2021" read the other way: 5 March rather than 3 May.
      preview.findChild<QComboBox*>(QStringLiteral("dateOrderChoice"))->setCurrentIndex(1);
      swapped = read(preview);
      preview.findChild<QCheckBox*>(QStringLiteral("sensorHistoryCheck"))->setChecked(true);
      withHistory = read(preview);
      preview.findChild<QPushButton*>(QStringLiteral("importButton"))->click();
      return preview.result();
    });
    window.importOtherClicked();
    QVERIFY(first.shown);
    QVERIFY(swapped.planned && withHistory.planned);
    // Reading the dates the other way moves rows but neither adds nor drops any.
    QCOMPARE(swapped.added, first.added);
    QVERIFY(withHistory.added > swapped.added);
    const QStringList stored = storedRows(f.folder.databasePath());
    QCOMPARE(stored.size(), withHistory.added);
    const QString all = stored.join(QLatin1Char('\n'));
    // Both checks together show the swapped order reached the stored rows: 5 March is present and
    // no 3 May date is.
    QVERIFY2(all.contains(QStringLiteral("2021-03-05 | 08:00 | 112 |")), qPrintable(all));
    QVERIFY2(!all.contains(QStringLiteral("2021-05-03")), qPrintable(all));
  }

  // A choice whose planning is stopped, or fails, leaves the last plan and the choices it was
  // made with; closing the window while one is planned stops it and closes once it has.
  void unfinishedChoiceKeepsThePlan_data() {
    QTest::addColumn<bool>("fails"); // the planning fails; else it waits for the stop
    QTest::newRow("stopped") << false;
    QTest::newRow("failing") << true;
  }
  // Builds the window directly with a one-row plan and a replan callback that either fails at once
  // or spins until it is told to stop, so no file or diary is involved.
  void unfinishedChoiceKeepsThePlan() {
    QFETCH(bool, fails);
    ToolsFixture f;
    vermilo::GlucoseImportPlan plan;
    plan.canHoldSensorHistory = true;
    // The single row, with its source line recorded below, lets the check on
    // plan().rows.rows.size() tell the kept plan apart from the empty one the callback returns.
    plan.rows.rows.append(QDate(2026, 12, 1), 8 * 60, 120, 6.7, 0, u"", 0);
    plan.rows.rowLines.append(2);
    // Atomic because the callback runs on the planning thread while the test reads the count on
    // the main thread.
    std::atomic<int> planned{0};
    const auto replan = [&](const vermilo::GlucoseImportOptions&, const vermilo::Progress& progress) {
      ++planned;
      vermilo::GlucoseImportPlan again;
      if (fails) {
        again.rows.fileError = QStringLiteral("dziennik zajęty");
        return again;
      }
      // The loop keeps going while progress() returns true; a stop makes it return false, and the
      // result is then marked stopped.
      while (progress(0, 1))
        QThread::msleep(1);
      again.rows.stopped = true;
      return again;
    };
    vermilo::GlucoseImportWindow preview(plan, replan, QStringLiteral("plik.csv"),
                                         f.services.regional, QDateTime(QDate(2026, 12, 16), {}));
    auto* history = preview.findChild<QCheckBox*>(QStringLiteral("sensorHistoryCheck"));
    auto* import = preview.findChild<QPushButton*>(QStringLiteral("importButton"));
    auto* stop = preview.findChild<QPushButton*>(QStringLiteral("planningStop"));
    QVERIFY(import->isEnabled());
    // Ticking the box starts a replan, and while it runs both the import button and the box itself
    // are disabled.
    history->setChecked(true);
    QVERIFY(preview.isPlanning());
    QVERIFY(!import->isEnabled() && !history->isEnabled());
    if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS");
        !shots.isEmpty() && !fails) {
      preview.show();
      preview.grab().save(QDir(shots).filePath(QStringLiteral("glucose_import_planning.png")));
    }
    // Only the stopped case needs the button; the failing callback ends on its own.
    if (!fails)
      stop->click();
    QVERIFY(QTest::qWaitFor([&] { return !preview.isPlanning(); }, 60000));
    // Exactly one replan ran, so setting the box back to the kept plan's choice does not start
    // another.
    QCOMPARE(planned.load(), 1);
    // The box returns to the value the kept plan was made with.
    QVERIFY(!history->isChecked());
    QVERIFY(import->isEnabled() && history->isEnabled());
    QCOMPARE(preview.plan().rows.rows.size(), 1);
    const QString notice = preview.findChild<QLabel*>(QStringLiteral("noticeLabel"))->text();
    QCOMPARE(notice.contains(QStringLiteral("Nie udało się przeliczyć podglądu: dziennik zajęty")),
             fails);

    if (fails)
      return;
    // Second round: closing while a replan runs must wait for it before the dialog finishes.
    QSignalSpy closed(&preview, &QDialog::finished);
    history->setChecked(true);
    preview.reject();
    // reject() stops the planning but does not emit finished until the thread has ended.
    QCOMPARE(closed.count(), 0); // not before the planning has stopped
    QVERIFY(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));
    QCOMPARE(preview.result(), int(QDialog::Rejected));
  }

  // A unit guessed from the values stays a guess when another option changes: a value too low
  // for mg/dL is still held back.
  void aGuessedUnitStaysAGuess() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("zrzut.csv"));
    writeAll(file, "\"2026-12-03 07:00:00\",\"126\",\"\",\"blood sample\",\"\"\n"
                   "\"2026-12-03 12:00:00\",\"19\",\"\",\"blood sample\",\"\"\n");
    BackupWindow window(f.services, f.diary);
    Preview first, after;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      first = read(preview);
      preview.findChild<QCheckBox*>(QStringLiteral("sensorHistoryCheck"))->setChecked(true);
      after = read(preview);
      return int(QDialog::Rejected);
    });
    window.importOtherClicked();
    // Both snapshots must agree: changing another option must not turn the guess into a firm
    // choice.
    for (const Preview& p : {first, after}) {
      QCOMPARE(p.added, 1);
      QCOMPARE(p.skipped.size(), 1);
      QVERIFY2(p.skipped[0].startsWith(QStringLiteral("2|wynik 19 mg/dL jest niższy")),
               qPrintable(p.skipped[0]));
    }
  }

  // "Zatrzymaj" while the rows are stored: none of them is.
  void stopStoresNothing() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("nightscout.json"));
    writeAll(file, importFixture(QStringLiteral("nightscout-entries.json")));
    const QByteArray before = fileBytes(f.folder.databasePath());
    BackupWindow window(f.services, f.diary);
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      // The first events handled while storing press the stop.
      QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* progress = qobject_cast<CsvImportProgress*>(top);
              progress && progress->isVisible())
            progress->findChild<QPushButton*>(QStringLiteral("stopButton"))->click();
      });
      preview.findChild<QPushButton*>(QStringLiteral("importButton"))->click();
      return preview.result();
    });
    window.importOtherClicked();
    QCOMPARE(lastMessage(f.prompts), QStringLiteral("Import przerwano. Nie zapisano niczego."));
    // Byte-for-byte equality of the database file shows that none of the rows was written.
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
  }

  // "Zatrzymaj" while the file is read: no preview, nothing stored.
  void stopWhileReadingShowsNothing() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("nightscout.json"));
    writeAll(file, importFixture(QStringLiteral("nightscout-entries.json")));
    const QByteArray before = fileBytes(f.folder.databasePath());
    BackupWindow window(f.services, f.diary);
    f.prompts.answerOpenFileName(file);
    bool pressed = false;
    // Posted before the reading starts, so the window hears it while the file is read.
    QMetaObject::invokeMethod(
        &window,
        [&] {
          // Here the progress window is looked up as a child of the BackupWindow and pressed
          // during reading, before any preview exists.
          auto* progress = window.findChild<CsvImportProgress*>();
          if (progress && progress->isVisible()) {
            progress->stopButton->click();
            pressed = true;
          }
        },
        Qt::QueuedConnection);
    window.importOtherClicked();
    QVERIFY(pressed);
    // No dialog was shown, so the queued dialog answer is never used.
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 0);
    QCOMPARE(lastMessage(f.prompts), QStringLiteral("Import przerwano. Nie zapisano niczego."));
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
  }

  // A file that cannot be read says why before any preview; one with bad lines lists them, and
  // closing the preview stores nothing.
  void badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // the warning; empty when a preview is shown
    QTest::addColumn<QString>("skipped"); // "line|reason" the preview lists
    const QByteArray libreHead =
        "Glucose Data,Generated on,12-17-2026 10:00 UTC,Generated by,Anna Przykładowa\n"
        "Device,Serial Number,Device Timestamp,Record Type,Historic Glucose mg/dL,Scan Glucose "
        "mg/dL,Non-numeric Rapid-Acting Insulin,Rapid-Acting Insulin (units),Non-numeric Food,"
        "Carbohydrates (grams),Carbohydrates (servings),Non-numeric Long-Acting Insulin,"
        "Long-Acting Insulin (units),Notes,Strip Glucose mg/dL,Ketone mmol/L,Meal Insulin "
        "(units),Correction Insulin (units),User Change Insulin (units)\n"
        "FreeStyle LibreLink,AB12,12-01-2026 08:00 AM,1,,120,,,,,,,,,,,,,\n";
    QTest::newRow("empty") << QByteArray() << "Plik jest pusty."
                           << "";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)
                            << "Nie rozpoznano rodzaju pliku"
                            << "";
    // A file in no known format must produce a warning whose text contains the LibreView format
    // name.
    QTest::newRow("unknown format")
        << QByteArray("Datum,Wert\n2026-12-01,120\n") << "LibreView CSV (FreeStyle Libre)"
        << "";
    QTest::newRow("truncated line")
        << libreHead + "FreeStyle LibreLink,AB12,12-01-2026 01:15 PM,1,,1"
        << ""
        << "4|niepełny wiersz";
    QTest::newRow("wrong unit")
        << QByteArray("Serial number;Download date;Download time;;;;;;;\r\n"
                      "U100200300;08.12.2026;17:04;;;;;;;\r\n"
                      "Date;Time;Result;Unit;Temperature warning;Out of target range;Other;"
                      "Before meal;After meal;Control test\r\n"
                      "01.12.2026;07:30;120;mg/L;;;;X;;\r\n")
        << ""
        << "4|nieznana jednostka";
  }
  // The diary is seeded with one row before the bytes are taken, so the final comparison checks a
  // diary with content, not an empty file.
  void badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QFETCH(QString, skipped);
    ToolsFixture f;
    vermilo::test::writeRows(f.folder.databasePath(),
                             {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), QVariant()}});
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("plik.csv"));
    writeAll(file, content);
    const QByteArray before = fileBytes(f.folder.databasePath());
    BackupWindow window(f.services, f.diary);
    Preview shown;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      shown = read(preview);
      return int(QDialog::Rejected);
    });
    window.importOtherClicked();
    // An empty refusal means a preview is expected; otherwise no preview may open and exactly one
    // warning box carries the reason.
    if (!refusal.isEmpty()) {
      QVERIFY(!shown.shown);
      const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
      QCOMPARE(boxes.size(), 1);
      // The detail field of a message call holds the icon, compared here against the warning icon.
      QCOMPARE(boxes[0].detail, int(vermilo::Prompts::Icon::Warning));
      QVERIFY2(boxes[0].text.contains(refusal), qPrintable(boxes[0].text));
    } else {
      QVERIFY(shown.shown);
      QCOMPARE(shown.skipped.size(), 1);
      QVERIFY2(shown.skipped[0].startsWith(skipped), qPrintable(shown.skipped[0]));
    }
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
  }
};

// QTEST_MAIN creates the application object that the widgets need and runs every slot of the test
// class.
QTEST_MAIN(GlucoseImportWindowTest)
#include "tst_glucose_import_window.moc"
