// vermilo-import: what it prints, what it stores with --commit, its exit statuses, and a diary
// left byte for byte as it was whenever it stores nothing.
#include "tests/support/files.h"
#include "tests/support/import_fixtures.h"
#include "tests/support/program_folder.h"
#include "tests/support/diary_rows.h"
#include "import/glucose_import_command.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <algorithm>

using namespace vermilo;
using vermilo::test::fileBytes;
using vermilo::test::ProgramFolder;
using vermilo::test::storedRows;
using vermilo::test::writeAll;

namespace {

// Passed to every run as the current date, so each outcome is the same whatever day the tests run
// on.
const QDate kToday(2026, 12, 17);

// A diary exported by Vermilo, then saved again by a spreadsheet: one line repeats the diary,
// one is out of range.
const QByteArray kFile = "id;Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina\r\n"
                         "1;2026-12-01;07:00;101;5,6;0;;\r\n"
                         "2;2026-12-01;13:00;150;8,3;3;obiad;4,5\r\n"
                         "3;2026-12-02;07:05;6000;331,5;0;;\r\n"
                         "4;2026-12-02;21:40;180;9,9;6;;\r\n";

// A meter's dump without a unit whose whole numbers from 20 to 39 fit mg/dL and mmol/L alike.
const QByteArray kEitherUnit = "\"2026-12-03 07:00:00\",\"25\",\"\",\"blood sample\",\"\"\n"
                               "\"2026-12-03 12:00:00\",\"30\",\"\",\"blood sample\",\"\"\n";

// Collects one command run: its return status and everything it wrote to standard output and to
// standard error.
struct Run {
  // Holds -1 until run stores the command's real status.
  int status = -1;
  QString out;
  QString err;
};

// Runs the command in-process: the two QTextStreams write straight into the Run's strings, so the
// tests can read the output without starting a process.
Run run(const QStringList& arguments, const QString& defaultDiary) {
  Run r;
  QTextStream out(&r.out);
  QTextStream err(&r.err);
  // The second argument is the diary path the command receives, and each test passes its own
  // folder's database; the refusal rows show that --diary in the arguments can name a different
  // one.
  r.status = runGlucoseImportCommand(arguments, defaultDiary, kToday, out, err);
  // QTextStream buffers its writes, so both streams are flushed before returning; without this the
  // strings could miss the last lines.
  out.flush();
  err.flush();
  return r;
}

} // namespace

class VermiloImportTest : public QObject {
  Q_OBJECT

private slots:
  // Without --commit the preview is printed and nothing is stored; with it the rows are
  // stored, and a second run adds nothing.
  void previewThenCommit() {
    // The diary starts with one row identical to the file's 07:00 reading, so the preview must
    // report that line as already in the diary.
    ProgramFolder folder;
    vermilo::test::writeRows(folder.databasePath(),
                             {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), QVariant()}});
    const QString file = folder.filePath(QStringLiteral("dziennik.csv"));
    writeAll(file, kFile);
    // The diary's bytes are taken before any run, so the preview can be shown to leave the file
    // untouched rather than merely leaving the row count the same.
    const QByteArray before = fileBytes(folder.databasePath());

    // No --commit in the arguments, so this run only previews.
    const Run preview = run({file}, folder.databasePath());
    QCOMPARE(preview.status, kImportDone);
    // Empty parts are dropped, so lines.value(0) is the first printed line even if the output
    // starts with a newline.
    const QStringList lines = preview.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("format: ")), qPrintable(preview.out));
    QVERIFY2(lines.contains(QStringLiteral("unit: mg/dL")), qPrintable(preview.out));
    QVERIFY2(lines.contains(QStringLiteral("to add: 2")), qPrintable(preview.out));
    QVERIFY2(lines.contains(QStringLiteral("skipped: 2")), qPrintable(preview.out));
    QVERIFY2(preview.out.contains(QStringLiteral("line 2: wynik 101 mg/dl z 01.12.2026 07:00 "
                                                 "jest już w dzienniku")),
             qPrintable(preview.out));
    QVERIFY2(preview.out.contains(QStringLiteral("line 4: wynik 6000 mg/dL poza zakresem")),
             qPrintable(preview.out));
    // A preview must leave the diary byte for byte as it was.
    QCOMPARE(fileBytes(folder.databasePath()), before);

    // The same file with --commit stores the two new rows, so the diary then holds three rows
    // counting the seeded one.
    const Run commit = run({QStringLiteral("--commit"), file}, folder.databasePath());
    QCOMPARE(commit.status, kImportDone);
    QVERIFY2(commit.out.contains(QStringLiteral("stored: 2")), qPrintable(commit.out));
    const QStringList stored = storedRows(folder.databasePath());
    QCOMPARE(stored.size(), 3);
    // The test expects the 13:00 row second, after the seeded 07:00 row; the file's decimal commas
    // ("8,3", "4,5") must be stored as 8.3 and 4.5, and the meal note and the insulin dose must be
    // kept.
    QVERIFY2(stored[1].contains(QStringLiteral("2026-12-01 | 13:00 | 150 | 8.3 | 3 | obiad | 4.5")),
             qPrintable(stored[1]));

    // Run a third time: both new rows are now in the diary, so nothing is to be added and the
    // stored rows stay exactly the same.
    const Run again = run({QStringLiteral("--commit"), file}, folder.databasePath());
    QCOMPARE(again.status, kImportDone);
    QVERIFY2(again.out.contains(QStringLiteral("to add: 0")), qPrintable(again.out));
    QCOMPARE(storedRows(folder.databasePath()), stored);
  }

  // Every refusal names its reason on standard error, stores nothing and leaves the diary's
  // bytes as they were.
  void refusals_data() {
    // refusals() replaces the FILE and DIR placeholders with real paths before running.
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file, DIARY for the diary
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Problems with the file or the arguments give kImportFileRefused, and problems with the diary
    // give kImportDiaryRefused; message only has to appear somewhere on standard error.
    QTest::newRow("unknown format")
        << QStringList{"--commit", "FILE"} << QByteArray("ala ma kota\nkot ma ale\n")
        << kImportFileRefused << "Nie rozpoznano rodzaju pliku";
    QTest::newRow("empty file") << QStringList{"--commit", "FILE"} << QByteArray()
                                << kImportFileRefused << "Plik jest pusty";
    QTest::newRow("binary") << QStringList{"--commit", "FILE"}
                            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << kImportFileRefused
                            << "Nie rozpoznano rodzaju pliku";
    // The path is absolute and does not exist, so no file is ever opened; the content written to
    // plik.csv goes unused.
    QTest::newRow("missing file") << QStringList{"--commit", "/nie/ma/takiego.csv"} << QByteArray()
                                  << kImportFileRefused << "Nie ma takiego pliku";
    // With --commit alone there is no file argument at all.
    QTest::newRow("no file") << QStringList{"--commit"} << QByteArray() << kImportFileRefused
                             << "no file given";
    // An unknown option is refused even though the file itself is a valid one.
    QTest::newRow("unknown option") << QStringList{"--force", "FILE"} << kFile << kImportFileRefused
                                    << "unknown option: --force";
    QTest::newRow("unknown unit") << QStringList{"--unit", "mg/L", "FILE"} << kFile
                                  << kImportFileRefused << "unknown unit: mg/L";
    QTest::newRow("missing diary")
        << QStringList{"--commit", "--diary", "/nie/ma/Vermilo_db.mdb", "FILE"} << kFile
        << kImportDiaryRefused << "cannot be used";
    // The import file itself is given as the diary: it exists, but it is a CSV file and not a
    // diary.
    QTest::newRow("not a diary") << QStringList{"--commit", "--diary", "FILE", "FILE"} << kFile
                                 << kImportDiaryRefused << "cannot be used";
    QTest::newRow("a folder as the file") << QStringList{"--commit", "DIR"} << kFile
                                          << kImportFileRefused << "To jest folder, a nie plik";
    // DIR becomes the test folder, so here the folder is given in place of a diary file.
    QTest::newRow("a folder as the diary")
        << QStringList{"--commit", "--diary", "DIR", "FILE"} << kFile << kImportDiaryRefused
        << "cannot be used: to jest folder, a nie plik dziennika";
    QTest::newRow("only a byte order mark")
        << QStringList{"--commit", "FILE"} << QByteArray("\xEF\xBB\xBF") << kImportFileRefused
        << "Plik jest pusty";
    QTest::newRow("only a UTF-16 byte order mark")
        << QStringList{"--commit", "FILE"} << QByteArray("\xFF\xFE\n\0", 4) << kImportFileRefused
        << "Plik jest pusty";
    // Text in another export layout, with the unit named in its header; it is written out as
    // UTF-16 below.
    const QString mysugr = QStringLiteral("\"Date\",\"Time\",\"Tags\",\"Blood Glucose "
                                          "Measurement (mg/dL)\"\r\n\"05.03.2021\",\"07:02:00\","
                                          "\"\",\"104\"\r\n");
    QByteArray utf16("\xFF\xFE");
    // Appends the string's UTF-16 code units after the two mark bytes, size() * 2 bytes in the
    // host's byte order.
    utf16.append(reinterpret_cast<const char*>(mysugr.utf16()), mysugr.size() * 2);
    QTest::newRow("UTF-16 of another kind than LibreView")
        << QStringList{"--commit", "FILE"} << utf16 << kImportFileRefused
        << "Plik jest zapisany w kodowaniu UTF-16";
    // The values 25 and 30 in kEitherUnit fit both units, so without --unit the command refuses
    // and asks for one.
    QTest::newRow("values that fit either unit, no --unit")
        << QStringList{"--commit", "FILE"} << kEitherUnit << kImportFileRefused
        << "Podaj ją: --unit mg/dL albo --unit mmol/L. Nie zapisano niczego.";
  }
  // Each row gets a fresh folder, so a refusal in one row cannot leave anything behind for the
  // next.
  void refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, message);
    ProgramFolder folder;
    const QString file = folder.filePath(QStringLiteral("plik.csv"));
    writeAll(file, content);
    // Replaces every FILE and DIR in place; "not a diary" has two FILE entries and both become the
    // same path.
    for (QString& a : arguments)
      if (a == u"FILE")
        a = file;
      else if (a == u"DIR")
        a = folder.path();
    // Taken after the import file is written and before the run, so only what the command itself
    // does to the diary is compared.
    const QByteArray before = fileBytes(folder.databasePath());
    const Run r = run(arguments, folder.databasePath());
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // No "stored:" line may appear on standard output, even when the refusal comes late.
    QVERIFY2(!r.out.contains(QStringLiteral("stored:")), qPrintable(r.out));
    QCOMPARE(fileBytes(folder.databasePath()), before);
  }

  // "--" ends the options: what follows is the file, whatever it looks like.
  void doubleDashEndsOptions() {
    // A fresh folder with no seeded rows, so only the out-of-range line is refused here.
    ProgramFolder folder;
    const QString file = folder.filePath(QStringLiteral("dziennik.csv"));
    writeAll(file, kFile);
    const Run r =
        run({QStringLiteral("--commit"), QStringLiteral("--"), file}, folder.databasePath());
    QCOMPARE(r.status, kImportDone);
    // Worked count: four data lines minus the 6000 reading leaves 3 stored; nothing counts as a
    // repeat, because the diary starts empty.
    QVERIFY2(r.out.contains(QStringLiteral("stored: 3")), qPrintable(r.out + r.err));
    // After "--", the word "--commit" is taken as a file name; no such file exists, so the message
    // names it and the run is not a commit.
    const Run second =
        run({QStringLiteral("--"), QStringLiteral("--commit")}, folder.databasePath());
    QCOMPARE(second.status, kImportFileRefused);
    QVERIFY2(second.err.contains(QStringLiteral("Nie ma takiego pliku: --commit")),
             qPrintable(second.err));
  }

  // --unit settles a unit the values leave open.
  void unitGivenForValuesThatFitEither() {
    ProgramFolder folder;
    const QString file = folder.filePath(QStringLiteral("zrzut.csv"));
    // Holds the same two readings as the "values that fit either unit" refusal row.
    writeAll(file, kEitherUnit);
    const Run r =
        run({QStringLiteral("--commit"), QStringLiteral("--unit"), QStringLiteral("mmol/L"), file},
            folder.databasePath());
    QCOMPARE(r.status, kImportDone);
    QVERIFY2(r.out.contains(QStringLiteral("stored: 2")), qPrintable(r.out + r.err));
    const QStringList stored = storedRows(folder.databasePath());
    QCOMPARE(stored.size(), 2);
    // With --unit mmol/L the reading 25 is stored as 450: 25 × 18 = 450, and the stored value is
    // in mg/dL.
    QVERIFY2(stored[0].contains(QStringLiteral("2026-12-03 | 07:00 | 450 |")),
             qPrintable(stored[0]));
  }

  // What the person should know of a file is printed plainly: rows that are no readings are
  // counted by kind, never listed as skipped lines, and a clock in UTC is said to be one.
  void notesOnTheFile_data() {
    // line must begin one printed line, and skipped is the exact count the "skipped:" line must
    // show.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("skipped");
    // The fixture's non-reading rows are counted by kind on one line, and none of them counts as
    // skipped.
    QTest::newRow("LibreView notes, food, insulin and ketones")
        << vermilo::test::importFixture(QStringLiteral("libreview-us-mgdl.csv"))
        << "not readings: ketony 1, insulina 2, posiłki 1, notatki 3" << 0;
    // The second reading carries "(Ketone)" in its last field, so it is counted as a ketone and
    // not as a glucose reading.
    QTest::newRow("ketones of a meter's dump")
        << QByteArray("\"2026-12-02 06:55:00\",\"5.60\",\"\",\"blood sample\",\"\"\n"
                      "\"2026-12-02 07:00:00\",\"0.60\",\"\",\"blood sample\",\"(Ketone)\"\n")
        << "not readings: ketony 1" << 0;
    // Only the first entry lacks utcOffset, so the note counts 1 entry whose clock is UTC; the
    // second entry has an offset of 60.
    QTest::newRow("Nightscout at UTC clock time")
        << QByteArray("[{\"type\":\"mbg\",\"mbg\":104,\"dateString\":\"2026-12-02T06:15:00Z\"},"
                      "{\"type\":\"mbg\",\"mbg\":99,\"date\":1796278500000,"
                      "\"dateString\":\"2026-12-02T07:15:00Z\",\"utcOffset\":60}]")
        << "note: Wpisy bez przesunięcia strefy czasowej: 1. Ich godziny to czas UTC" << 0;
  }
  void notesOnTheFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    QFETCH(int, skipped);
    ProgramFolder folder;
    const QString file = folder.filePath(QStringLiteral("plik.csv"));
    writeAll(file, content);
    // A preview only, which is enough to get the notes printed.
    const Run r = run({file}, folder.databasePath());
    QCOMPARE(r.status, kImportDone);
    // Plain split, since only whole lines are matched: startsWith allows a note to go on past the
    // expected text.
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&](const QString& l) { return l.startsWith(line); }),
             qPrintable(r.out));
    QVERIFY2(lines.contains(QStringLiteral("skipped: %1").arg(skipped)), qPrintable(r.out));
  }

  // While another program writes to the diary, the import waits for it a bounded time and then
  // gives up with nothing stored.
  void waitsForTheWriterThenGivesUp() {
    // The file is valid, so the only thing that can stop the import is the lock the writer holds.
    ProgramFolder folder;
    const QString file = folder.filePath(QStringLiteral("dziennik.csv"));
    writeAll(file, kFile);
    const QString name = QStringLiteral("writer");
    {
      // A separate named connection, so it cannot clash with any connection the command opens to
      // the same file.
      QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      writer.setDatabaseName(folder.databasePath());
      QVERIFY(writer.open());
      QSqlQuery hold(writer);
      // BEGIN IMMEDIATE takes SQLite's write lock at once and keeps it until ROLLBACK, so the
      // import's write must wait for it.
      QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));

      // Runs while the lock is held, so the command must wait, time out and report the diary as
      // refused.
      const Run r = run({QStringLiteral("--commit"), file}, folder.databasePath());
      QCOMPARE(r.status, kImportDiaryRefused);
      QVERIFY2(r.err.contains(QStringLiteral("nothing stored")), qPrintable(r.err));
      // Releases the lock only after the run has returned, then closes the connection.
      QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
      writer.close();
    }
    // Called outside the block, after the QSqlDatabase and QSqlQuery objects are destroyed,
    // because Qt warns when a connection still in use is removed.
    QSqlDatabase::removeDatabase(name);
    // The diary started empty and the import gave up, so it must still hold no rows.
    QCOMPARE(storedRows(folder.databasePath()).size(), 0);
  }
};

// No windows are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(VermiloImportTest)
#include "tst_vermilo_import.moc"
