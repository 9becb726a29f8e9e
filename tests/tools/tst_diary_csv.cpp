// The whole diary to a CSV file and back: the file's form, a round trip, bad files refused
// with their reasons, and a file read twice.
#include "tests/tools/diary_rows.h"
#include "tests/tools/tools_fixture.h"
#include "tools/backup_window.h"
#include "tools/diary_csv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTreeWidget>

using vermilo::checkDiaryCsv;
using vermilo::CsvImportPlan;
using vermilo::storeDiaryCsv;
using vermilo::TF_Kopie;
using vermilo::test::DiaryRow;
using vermilo::test::ScriptedPrompts;
using vermilo::test::storedRows;
using vermilo::test::ToolsFixture;
using vermilo::test::writeRows;

namespace {

// The header every export starts with and every import reads: eight columns in this order, ended
// by CRLF. The tests build files by appending lines to it.
const QByteArray kHeader = "id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina\r\n";

// Descriptions that a file format can most easily spoil.
const QStringList kNotes = {
    QStringLiteral(""),
    QStringLiteral("kawa, ciastko"),
    QStringLiteral("powiedział \"dość\""),
    QStringLiteral("pierwsza linia\ndruga linia"),
    QStringLiteral("z Windows\r\ndruga"),
    QStringLiteral("zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"),
    QStringLiteral("  spacje na brzegach  "),
    QStringLiteral("\"w cudzysłowie\""),
    QString(255, QChar(0x0119)),
    QStringLiteral("=1+2;średnik\ttab"),
};

// Two years, seven times of day, a few days with results without a time of day, and the odd
// stored values an old diary may hold (no hour, no mmol/l value).
QList<DiaryRow> generatedDiary() {
  QList<DiaryRow> rows;
  // Runs from 2024-12-01 up to, but not including, 2026-12-01. That is 730 days with no leap
  // February; at seven rows a day plus two on each 15th it gives 5110 + 48 = 5158 rows.
  const QDate first(2024, 12, 1);
  int n = 0;
  for (QDate day = first; day < first.addYears(2); day = day.addDays(1)) {
    const QString date = day.toString(Qt::ISODate);
    // n counts every looped row across all days and drives the values, so neighbouring rows
    // differ.
    for (int code = 0; code < 7; ++code, ++n) {
      // Results stay within 30..449. For example, n = 1 and code = 1 give (37 + 11) % 420 + 30 =
      // 78.
      const int result = (n * 37 + code * 11) % 420 + 30;
      // Hours run 06, 08 … 18 by time-of-day code, with minutes n % 60, so n = 0 gives "06:00".
      // The mmol/l value is computed in float and widened to double, and insulin such as 0.1 * 3
      // is an inexact double, so the round trip must carry float and double rounding back
      // unchanged.
      DiaryRow row{date,
                   QStringLiteral("%1:%2")
                       .arg(6 + 2 * code, 2, 10, QLatin1Char('0'))
                       .arg(n % 60, 2, 10, QLatin1Char('0')),
                   result,
                   double(float(result) / 18.1f),
                   code,
                   kNotes[n % kNotes.size()],
                   code % 2 == 0 ? QVariant(0.5 * (n % 13)) : QVariant(0.1 * (n % 7))};
      // The hour is null every 997th row and the mmol/l value every 499th, so n = 0, the first
      // row, gets both.
      if (n % 997 == 0)
        row.hour = QVariant(QMetaType::fromType<QString>());
      if (n % 499 == 0)
        row.mmol = QVariant(QMetaType::fromType<double>());
      rows << row;
    }
    // On each 15th, two rows with time-of-day code 7 that differ only in their hour are added. The
    // import must not count them as repeats of each other.
    if (day.day() == 15)
      for (const char* hour : {"15:00", "16:00"})
        rows << DiaryRow{date, QString::fromLatin1(hour),  99, 5.5,
                         7,    QStringLiteral("bez pory"), 0.0};
  }
  return rows;
}

// The whole file as bytes, or empty when it cannot be opened.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the content and checks that every byte went out.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(content), content.size());
}

// Exports into an in-memory buffer. A failure is only logged, so the caller's comparison shows
// whatever was written before it.
QByteArray exported(vermilo::Connection& connection) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QString error;
  if (!vermilo::writeDiaryCsv(connection, buffer, &error))
    qWarning("export failed: %s", qPrintable(error));
  return buffer.data();
}

} // namespace

class TestDiaryCsv : public QObject {
  Q_OBJECT

private slots:
  // The file's form: the header, CRLF, quotes only where needed, ISO dates, decimal points,
  // empty fields for stored nulls, and UTF-8.
  void fileForm() {
    ToolsFixture f;
    writeRows(f.folder.databasePath(),
              {{"2026-12-14", "07:30", 120, 6.6, 0, QStringLiteral("kawa, \"mocna\""), 3.5},
               {"2026-12-14", "12:00", 95, 5.25, 2, QStringLiteral("obiad\nu mamy"), 0.0},
               {"2026-12-15", QVariant(QMetaType::fromType<QString>()), 40, QVariant(), 7,
                QStringLiteral("źle się czuję"), QVariant()}});
    f.diary.Polacz.open();
    // Expected output: ids from 1; quotes around fields with a comma or line break, doubled
    // inside; the embedded LF kept while records end in CRLF; 0.0 written as 0; empty fields for
    // the null hour, mmol/l and insulin; the Polish note unquoted as UTF-8.
    QCOMPARE(exported(f.diary.Polacz),
             kHeader + QStringLiteral("1,2026-12-14,07:30,120,6.6,0,\"kawa, \"\"mocna\"\"\",3.5\r\n"
                                      "2,2026-12-14,12:00,95,5.25,2,\"obiad\nu mamy\",0\r\n"
                                      "3,2026-12-15,,40,,7,źle się czuję,\r\n")
                           .toUtf8());
  }

  // Exported and read into an empty diary, every row comes back the same, value and type.
  void roundTrip() {
    ToolsFixture source;
    const QList<DiaryRow> rows = generatedDiary();
    // The generated diary goes into the source fixture and is exported to a file in its folder.
    writeRows(source.folder.databasePath(), rows);
    source.diary.Polacz.open();
    const QString file = source.folder.filePath(QStringLiteral("dziennik.csv"));
    QString error;
    QVERIFY2(vermilo::exportDiaryCsv(source.diary.Polacz, file, &error), qPrintable(error));

    ToolsFixture target;
    target.diary.Polacz.open();
    // checkDiaryCsv only plans the import from the file's bytes and the target diary, and
    // storeDiaryCsv writes the planned rows. Against an empty diary nothing may be refused or
    // counted as a repeat.
    const CsvImportPlan plan = checkDiaryCsv(fileBytes(file), target.diary.Polacz);
    QCOMPARE(plan.fileError, QString());
    QCOMPARE(plan.badLines.size(), 0);
    QCOMPARE(plan.duplicates.size(), 0);
    QCOMPARE(plan.rows.size(), rows.size());
    QVERIFY2(storeDiaryCsv(target.diary.Polacz, plan.rows, &error), qPrintable(error));
    const QStringList original = storedRows(source.folder.databasePath());
    // The stored rows of both files must match exactly, ids and null fields included.
    QCOMPARE(storedRows(target.folder.databasePath()), original);
    // What makes the round trip worth testing is in the diary.
    for (const QString& note : kNotes.mid(1))
      QVERIFY2(original.join(QLatin1Char('\n')).contains(note), qPrintable(note));
  }

  // The same file a second time: everything repeats what is there, nothing is added.
  void importingTwiceAddsNothing() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QByteArray file = kHeader + "1,2026-12-14,07:30,120,6.6,0,,0\r\n"
                                      "2,2026-12-14,12:00,95,5.2,2,,0\r\n"
                                      "3,2026-12-14,15:00,99,5.5,7,,0\r\n"
                                      "4,2026-12-14,16:00,99,5.5,7,,0\r\n";
    CsvImportPlan first = checkDiaryCsv(file, f.diary.Polacz);
    QCOMPARE(first.rows.size(), 4);
    QString error;
    QVERIFY2(storeDiaryCsv(f.diary.Polacz, first.rows, &error), qPrintable(error));
    const QStringList after = storedRows(f.folder.databasePath());

    // Read again against the diary that now holds them, all four lines become duplicates and no
    // rows are planned.
    const CsvImportPlan second = checkDiaryCsv(file, f.diary.Polacz);
    QCOMPARE(second.rows.size(), 0);
    QCOMPARE(second.duplicates.size(), 4);
    QCOMPARE(second.duplicates[0].line, 2);
    QVERIFY(second.duplicates[0].reason.contains(QStringLiteral("2026-12-14, Na czczo")));
    // Storing the empty plan succeeds and leaves the stored rows as they were.
    QVERIFY(storeDiaryCsv(f.diary.Polacz, second.rows, &error));
    QCOMPARE(storedRows(f.folder.databasePath()), after);
  }

  // Within one file the first of two lines with the same day and time of day is taken.
  void repeatsWithinTheFile() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const CsvImportPlan plan = checkDiaryCsv(kHeader + "1,2026-12-14,07:30,120,6.6,0,,0\r\n"
                                                       "2,2026-12-14,07:45,130,7.2,0,,0\r\n"
                                                       "3,2026-12-14,15:00,99,5.5,7,,0\r\n"
                                                       "4,2026-12-14,15:00,99,5.5,7,,0\r\n"
                                                       "5,2026-12-14,15:00,98,5.4,7,,0\r\n",
                                             f.diary.Polacz);
    QCOMPARE(plan.rows.size(), 3);
    QCOMPARE(plan.rowLines, (QList<int>{2, 4, 6}));
    QCOMPARE(plan.duplicates.size(), 2);
    QCOMPARE(plan.duplicates[0].line, 3);
    // A repeat's reason points back to the line it repeats.
    QVERIFY2(plan.duplicates[0].reason.contains(QStringLiteral("wierszu 2")),
             qPrintable(plan.duplicates[0].reason));
    QCOMPARE(plan.duplicates[1].line, 5);
  }

  void badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileError"); // the file as a whole is refused
    QTest::addColumn<QStringList>("notes"); // "line|part of the reason", in line order

    const QByteArray good = "1,2026-12-14,07:30,120,6.6,0,dobry,0\r\n";
    const auto bad = [&](const char* line) { return kHeader + good + QByteArray(line) + "\r\n"; };
    QTest::newRow("not a date") << bad("2,2026-02-30,08:00,100,5.5,1,,0") << QString()
                                << QStringList{"3|„2026-02-30” nie jest datą"};
    QTest::newRow("date in another form") << bad("2,14.12.2026,08:00,100,5.5,1,,0") << QString()
                                          << QStringList{"3|„14.12.2026” nie jest datą"};
    QTest::newRow("result above the range") << bad("2,2026-12-14,08:00,5500,5.5,1,,0") << QString()
                                            << QStringList{"3|wynik 5500 poza zakresem 0–5499"};
    QTest::newRow("result below the range") << bad("2,2026-12-14,08:00,-1,5.5,1,,0") << QString()
                                            << QStringList{"3|wynik -1 poza zakresem 0–5499"};
    QTest::newRow("result not a whole number")
        << bad("2,2026-12-14,08:00,12.5,5.5,1,,0") << QString()
        << QStringList{"3|wynik „12.5” nie jest liczbą całkowitą"};
    QTest::newRow("unknown time of day") << bad("2,2026-12-14,08:00,100,5.5,8,,0") << QString()
                                         << QStringList{"3|nieznana pora dnia „8”"};
    QTest::newRow("missing field")
        << bad("2,2026-12-14,08:00,100,5.5,1,") << QString() << QStringList{"3|brak pola Insulina"};
    QTest::newRow("empty result") << bad("2,2026-12-14,08:00,,5.5,1,,0") << QString()
                                  << QStringList{"3|brak pola Wynik"};
    // A decimal comma in the mmol/l value splits it into two fields, and the note gives the count
    // found and the count expected.
    QTest::newRow("decimal comma splits the line")
        << bad("2,2026-12-14,08:00,100,5,5,1,,0") << QString()
        << QStringList{"3|za dużo pól (9 zamiast 8)"};
    QTest::newRow("hour") << bad("2,2026-12-14,8.00,100,5.5,1,,0") << QString()
                          << QStringList{"3|„8.00” nie jest godziną"};
    QTest::newRow("description too long")
        << bad(("2,2026-12-14,08:00,100,5.5,1," + QByteArray(256, 'x') + ",0").constData())
        << QString() << QStringList{"3|opis dłuższy niż 255 znaków"};
    // All reasons of one line are joined with "; " in a single note: here an impossible month, a
    // result above 5499 and time-of-day code 9.
    QTest::newRow("every reason of a line")
        << bad("2,2026-13-01,08:00,9999,5.5,9,,0") << QString()
        << QStringList{
               "3|nie jest datą (RRRR-MM-DD); wynik 9999 poza zakresem 0–5499; nieznana pora dnia"};
    QTest::newRow("unclosed quote")
        << kHeader + good + "2,2026-12-14,08:00,100,5.5,1,\"bez końca,0\r\n"
        << QString() << QStringList{"3|niezamknięty cudzysłów"};
    // A line break inside quotes moves the numbers of the lines below it.
    QTest::newRow("line numbers after a quoted line break")
        << kHeader + "1,2026-12-14,07:30,120,6.6,0,\"dwie\r\nlinie\",0\r\n" +
               "2,2026-12-14,08:00,100,5.5,1,,0,\r\n"
        << QString() << QStringList{"4|za dużo pól"};
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Plik jest pusty.")
                                << QStringList{};
    QTest::newRow("only line breaks")
        << QByteArray("\r\n\r\n") << QStringLiteral("Plik jest pusty.") << QStringList{};
    // 512 bytes of (i * 7) % 256. Because 7 and 256 share no factor, every byte value appears
    // twice, NUL and control bytes included.
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
      binary.append(char(i * 7 % 256));
    QTest::newRow("binary file") << binary << QStringLiteral("To nie jest plik tekstowy CSV.")
                                 << QStringList{};
    // The same kind of file with its Polish letters encoded as windows-1250 bytes must be refused
    // with a message about UTF-8.
    QStringEncoder windows1250("windows-1250");
    QVERIFY(windows1250.isValid());
    const QByteArray polish = windows1250.encode(
        QString::fromUtf8(kHeader + "1,2026-12-14,07:30,120,6.6,0,zażółć,0\r\n"));
    QTest::newRow("windows-1250") << polish << QStringLiteral("kodowaniu UTF-8") << QStringList{};
    // Without a header, the first data line is read as one, and its first field is reported as an
    // unknown column.
    QTest::newRow("no header") << good << QStringLiteral("Nieznana kolumna w nagłówku pliku: „1”")
                               << QStringList{};
    // This header lacks both id and Pora, and the expected error names Pora.
    QTest::newRow("header lacks a field")
        << QByteArray("Data,Godz,Wynik,Wynik_mol,Opis,Insulina\r\n") + good
        << QStringLiteral("Brak kolumny Pora") << QStringList{};
  }

  // A bad file is answered with its reasons and the diary stays exactly as it was, whether
  // the file is refused whole or its preview is closed without importing.
  void badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, fileError);
    QFETCH(QStringList, notes);
    ToolsFixture f;
    // One stored row gives the diary bytes that must survive the refused import.
    writeRows(f.folder.databasePath(), {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), 0.0}});
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("zly.csv"));
    writeFile(file, content);
    // The diary file's bytes before the import, compared byte for byte at the end.
    const QByteArray before = fileBytes(f.folder.databasePath());

    TF_Kopie window(f.services, f.diary);
    QStringList shown;
    bool previewed = false;
    // The scripted prompts answer the open-file dialog with the bad file and run the preview
    // through the callback below.
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      previewed = true;
      // Each skipped line is recorded as columns 0 and 2 of the Lista_pominietych list joined by
      // '|', matching the "line|reason" form of notes. The preview is then rejected, so nothing is
      // imported.
      const auto* skipped = preview.findChild<QTreeWidget*>(QStringLiteral("Lista_pominietych"));
      for (int i = 0; skipped != nullptr && i < skipped->topLevelItemCount(); ++i)
        shown << skipped->topLevelItem(i)->text(0) + QLatin1Char('|') +
                     skipped->topLevelItem(i)->text(2);
      preview.reject();
      return int(QDialog::Rejected);
    });
    // import_csvClick runs the import as a click would: the file choice, the check, then either
    // the preview or a warning.
    window.import_csvClick();

    // A file refused whole never reaches the preview and gives one warning box containing the
    // reason. Otherwise the preview lists the bad lines in order, each line number exactly and
    // each reason as part of the shown text.
    if (!fileError.isEmpty()) {
      QVERIFY(!previewed);
      const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
      QCOMPARE(boxes.size(), 1);
      QCOMPARE(boxes[0].detail, int(vermilo::Prompts::Icon::Warning));
      QVERIFY2(boxes[0].text.contains(fileError), qPrintable(boxes[0].text));
    } else {
      QVERIFY(previewed);
      QCOMPARE(shown.size(), notes.size());
      for (int i = 0; i < notes.size(); ++i) {
        const QString line = notes[i].section(QLatin1Char('|'), 0, 0);
        const QString reason = notes[i].section(QLatin1Char('|'), 1);
        QCOMPARE(shown[i].section(QLatin1Char('|'), 0, 0), line);
        QVERIFY2(shown[i].contains(reason), qPrintable(shown[i]));
      }
    }
    QCOMPARE(fileBytes(f.folder.databasePath()), before);
  }

  // Confirmed in the preview, the rows are stored and counted in a message.
  void confirmedImportStores() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("dobry.csv"));
    // Both lines share the day and time-of-day code 0, so the second repeats the first and only
    // one row is new.
    writeFile(file, kHeader + "1,2026-12-14,07:30,120,6.6,0,\"kawa, ciastko\",2.5\r\n"
                              "2,2026-12-14,07:40,121,6.7,0,,0\r\n");
    TF_Kopie window(f.services, f.diary);
    f.prompts.answerOpenFileName(file);
    int listed = -1;
    f.prompts.answerDialog([&](QDialog& preview) {
      // The Lista_nowych count is read before importuj is clicked, and the dialog's result becomes
      // the callback's answer.
      listed = preview.findChild<QTreeWidget*>(QStringLiteral("Lista_nowych"))->topLevelItemCount();
      QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("importuj")),
                        Qt::LeftButton);
      return preview.result();
    });
    window.import_csvClick();
    QCOMPARE(listed, 1);
    // The closing message counts the one stored row.
    QCOMPARE(f.prompts.last().text, QStringLiteral("Dodano do dziennika wyników: 1."));
    // The stored row keeps the quoted note with its comma, and insulin 2.5, followed by what
    // storedRows reports after the values.
    QCOMPARE(storedRows(f.folder.databasePath()),
             QStringList{"1 | 2026-12-14 | 07:30 | 120 | 6.6 | 0 | kawa, ciastko | 2.5 | real | "
                         "real | text | text"});
  }
};

// QTEST_MAIN runs every private slot as a test, badFiles once for each row of badFiles_data.
QTEST_MAIN(TestDiaryCsv)
#include "tst_diary_csv.moc"
