// The whole diary to a CSV file and back: the file's form, a round trip, bad files refused
// with their reasons, and a file read twice.
#include "entry/measurement_logic.h"
#include "tests/support/files.h"
#include "tests/support/diary_rows.h"
#include "tests/support/tools_fixture.h"
#include "backup/backup_window.h"
#include "import/diary_csv.h"

#include "data/regional_settings.h"
#include "import/csv_import_window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTreeWidget>

using vermilo::BackupWindow;
using vermilo::checkDiaryCsv;
using vermilo::CsvImportPlan;
using vermilo::CsvRows;
using vermilo::storeDiaryCsv;
using vermilo::test::DiaryRow;
using vermilo::test::ScriptedPrompts;
using vermilo::test::storedRows;
using vermilo::test::storedSources;
using vermilo::test::withFile;
using vermilo::test::ToolsFixture;
using vermilo::test::writeRows;

namespace {

using vermilo::test::fileBytes;

// The header of a file from before the source of each reading was written: still read, its
// rows as typed.
const QByteArray kHeader = "id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina\r\n";
const QByteArray kHeaderWithSource = "id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina,Zrodlo\r\n";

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

// Two years, seven times of day, a few days with results without a time of day; with
// `oldOddities`, the odd stored values an old diary may hold too (no hour, no mmol/l value).
QList<DiaryRow> generatedDiary(bool oldOddities = false) {
  QList<DiaryRow> rows;
  const QDate first(2024, 12, 1);
  int n = 0;
  for (QDate day = first; day < first.addYears(2); day = day.addDays(1)) {
    const QString date = day.toString(Qt::ISODate);
    for (int code = 0; code < 7; ++code, ++n) {
      const int result = (n * 37 + code * 11) % 420 + 30;
      DiaryRow row{date,
                   QStringLiteral("%1:%2")
                       .arg(6 + 2 * code, 2, 10, QLatin1Char('0'))
                       .arg(n % 60, 2, 10, QLatin1Char('0')),
                   result,
                   double(float(result) / 18.1f),
                   code,
                   kNotes[n % kNotes.size()],
                   code % 2 == 0 ? QVariant(0.5 * (n % 13)) : QVariant(0.1 * (n % 7))};
      if (oldOddities && n % 997 == 0)
        row.hour = QVariant(QMetaType::fromType<QString>());
      if (oldOddities && n % 499 == 0)
        row.mmol = QVariant(QMetaType::fromType<double>());
      rows << row;
    }
    if (day.day() == 15)
      for (const char* hour : {"15:00", "16:00"})
        rows << DiaryRow{date, QString::fromLatin1(hour),  99, 5.5,
                         7,    QStringLiteral("bez pory"), 0.0};
  }
  return rows;
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(content), content.size());
}

// What SQLite says of the diary file's structure: "ok" when sound.
QString integrity(const QString& path) {
  QString answer;
  vermilo::test::withFile(path, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
      answer = query.value(0).toString();
  });
  return answer;
}

QStringList materialized(const CsvRows& rows) {
  QStringList out;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const vermilo::CsvMeasurement row = rows[i];
    out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
               .arg(row.date, row.hour.toString())
               .arg(row.result)
               .arg(row.mmol.isNull() ? QStringLiteral("<null>") : row.mmol.toString())
               .arg(row.code)
               .arg(row.description,
                    row.insulin.isNull() ? QStringLiteral("<null>") : row.insulin.toString());
  }
  return out;
}

// The physical lines a description takes in the file beyond its own.
int lineBreaks(const QString& text) {
  int breaks = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char('\n') ||
        (text[i] == QLatin1Char('\r') &&
         (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'))))
      ++breaks;
  return breaks;
}

// Wynik_mol as the editor stores it for a result.
double editorMmol(int result) {
  const vermilo::RegionalSettings point(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                        QLatin1Char('.'));
  return vermilo::toMmol(QString::number(result), point).toDouble();
}

// A file of `days` days with all seven times of day, from 2020-01-01.
QByteArray fileOfDays(int days) {
  QByteArray csv = kHeader;
  for (int i = 0; i < days; ++i)
    for (int code = 0; code < 7; ++code)
      csv += QStringLiteral("%1,%2,%3:15,%4,,%5,dzień %1,1.5\r\n")
                 .arg(i * 7 + code + 1)
                 .arg(QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate))
                 .arg(6 + 2 * code, 2, 10, QLatin1Char('0'))
                 .arg(80 + (i + code) % 200)
                 .arg(code)
                 .toUtf8();
  return csv;
}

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
    QCOMPARE(exported(f.diary.Polacz),
             kHeaderWithSource +
                 QStringLiteral("1,2026-12-14,07:30,120,6.6,0,\"kawa, \"\"mocna\"\"\",3.5,0\r\n"
                                "2,2026-12-14,12:00,95,5.25,2,\"obiad\nu mamy\",0,0\r\n"
                                "3,2026-12-15,,40,,7,źle się czuję,,0\r\n")
                     .toUtf8());
  }

  // Exported and read into an empty diary, every row comes back the same, value and type.
  void roundTrip() {
    ToolsFixture source;
    const QList<DiaryRow> rows = generatedDiary();
    writeRows(source.folder.databasePath(), rows);
    // Every source, the sensor's too, goes out with its reading and comes back with it.
    withFile(source.folder.databasePath(), [](QSqlDatabase& db) {
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE Dane SET Zrodlo = id % 4")));
    });
    source.diary.Polacz.open();
    const QString file = source.folder.filePath(QStringLiteral("dziennik.csv"));
    QString error;
    QVERIFY2(vermilo::exportDiaryCsv(source.diary.Polacz, file, &error), qPrintable(error));

    ToolsFixture target;
    target.diary.Polacz.open();
    const CsvImportPlan plan =
        checkDiaryCsv(fileBytes(file), target.diary.Polacz, target.clock.today());
    QCOMPARE(plan.fileError, QString());
    QCOMPARE(plan.badLines.size(), 0);
    QCOMPARE(plan.duplicates.size(), 0);
    QCOMPARE(plan.rows.size(), rows.size());
    QVERIFY2(storeDiaryCsv(target.diary.Polacz, plan.rows, &error), qPrintable(error));
    const QStringList original = storedRows(source.folder.databasePath());
    QCOMPARE(storedRows(target.folder.databasePath()), original);
    const QStringList sources = storedSources(source.folder.databasePath());
    QCOMPARE(storedSources(target.folder.databasePath()), sources);
    for (const char* each : {"|0", "|1", "|2", "|3"})
      QVERIFY(sources.join(QLatin1Char(' ')).contains(QLatin1String(each)));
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
    CsvImportPlan first = checkDiaryCsv(file, f.diary.Polacz, f.clock.today());
    QCOMPARE(first.rows.size(), 4);
    QString error;
    QVERIFY2(storeDiaryCsv(f.diary.Polacz, first.rows, &error), qPrintable(error));
    const QStringList after = storedRows(f.folder.databasePath());
    // A file without the source holds typed readings.
    QCOMPARE(storedSources(f.folder.databasePath()),
             (QStringList{"1|0", "2|0", "3|0", "4|0"}));

    const CsvImportPlan second = checkDiaryCsv(file, f.diary.Polacz, f.clock.today());
    QCOMPARE(second.rows.size(), 0);
    QCOMPARE(second.duplicates.size(), 4);
    QCOMPARE(second.duplicates[0].line, 2);
    QVERIFY(second.duplicates[0].reason.contains(QStringLiteral("2026-12-14, Na czczo")));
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
                                             f.diary.Polacz, f.clock.today());
    QCOMPARE(plan.rows.size(), 3);
    QCOMPARE(plan.rowLines, (QList<int>{2, 4, 6}));
    QCOMPARE(plan.duplicates.size(), 2);
    QCOMPARE(plan.duplicates[0].line, 3);
    QVERIFY2(plan.duplicates[0].reason.contains(QStringLiteral("wierszu 2")),
             qPrintable(plan.duplicates[0].reason));
    QCOMPARE(plan.duplicates[1].line, 5);
  }

  void badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileError"); // the file as a whole is refused
    QTest::addColumn<QStringList>("notes"); // "line|part of the reason", in line order
    QTest::addColumn<int>("taken");         // rows listed to add

    const QByteArray good = "1,2026-12-14,07:30,120,6.6,0,dobry,0\r\n";
    const auto bad = [&](const char* line) { return kHeader + good + QByteArray(line) + "\r\n"; };
    QTest::newRow("not a date") << bad("2,2026-02-30,08:00,100,5.5,1,,0") << QString()
                                << QStringList{"3|„2026-02-30” nie jest datą"} << 1;
    QTest::newRow("date in another form") << bad("2,14.12.2026,08:00,100,5.5,1,,0") << QString()
                                          << QStringList{"3|„14.12.2026” nie jest datą"} << 1;
    QTest::newRow("result above the range")
        << bad("2,2026-12-14,08:00,5500,5.5,1,,0") << QString()
        << QStringList{"3|wynik 5500 poza zakresem 0–5499"} << 1;
    QTest::newRow("result below the range") << bad("2,2026-12-14,08:00,-1,5.5,1,,0") << QString()
                                            << QStringList{"3|wynik -1 poza zakresem 0–5499"} << 1;
    QTest::newRow("result not a whole number")
        << bad("2,2026-12-14,08:00,12.5,5.5,1,,0") << QString()
        << QStringList{"3|wynik „12.5” nie jest liczbą całkowitą"} << 1;
    QTest::newRow("unknown time of day") << bad("2,2026-12-14,08:00,100,5.5,8,,0") << QString()
                                         << QStringList{"3|nieznana pora dnia „8”"} << 1;
    QTest::newRow("missing field") << bad("2,2026-12-14,08:00,100,5.5,1,") << QString()
                                   << QStringList{"3|brak pola Insulina"} << 1;
    QTest::newRow("empty result") << bad("2,2026-12-14,08:00,,5.5,1,,0") << QString()
                                  << QStringList{"3|brak pola Wynik"} << 1;
    QTest::newRow("decimal comma splits the line")
        << bad("2,2026-12-14,08:00,100,5,5,1,,0") << QString()
        << QStringList{"3|za dużo pól (9 zamiast 8)"} << 1;
    const auto badSource = [&](const char* line) {
      return kHeaderWithSource + "1,2026-12-14,07:30,120,6.6,0,dobry,0,3\r\n" + QByteArray(line) +
             "\r\n";
    };
    QTest::newRow("unknown source") << badSource("2,2026-12-14,08:00,100,5.5,1,,0,4") << QString()
                                    << QStringList{"3|nieznane źródło wyniku „4”"} << 1;
    QTest::newRow("source not a number")
        << badSource("2,2026-12-14,08:00,100,5.5,1,,0,czujnik") << QString()
        << QStringList{"3|nieznane źródło wyniku „czujnik”"} << 1;
    QTest::newRow("hour") << bad("2,2026-12-14,8.00,100,5.5,1,,0") << QString()
                          << QStringList{"3|„8.00” nie jest godziną"} << 1;
    QTest::newRow("description too long")
        << bad(("2,2026-12-14,08:00,100,5.5,1," + QByteArray(256, 'x') + ",0").constData())
        << QString() << QStringList{"3|opis dłuższy niż 255 znaków"} << 1;
    QTest::newRow("every reason of a line")
        << bad("2,2026-13-01,08:00,9999,5.5,9,,0") << QString()
        << QStringList{"3|nie jest datą (RRRR-MM-DD); wynik 9999 poza zakresem 0–5499; nieznana "
                       "pora dnia"}
        << 1;
    QTest::newRow("unclosed quote")
        << kHeader + good + "2,2026-12-14,08:00,100,5.5,1,\"bez końca,0\r\n"
        << QString() << QStringList{"3|niezamknięty cudzysłów"} << 1;
    // A line break inside quotes moves the numbers of the lines below it.
    QTest::newRow("line numbers after a quoted line break")
        << kHeader + "1,2026-12-14,07:30,120,6.6,0,\"dwie\r\nlinie\",0\r\n" +
               "2,2026-12-14,08:00,100,5.5,1,,0,\r\n"
        << QString() << QStringList{"4|za dużo pól"} << 1;
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Plik jest pusty.")
                                << QStringList{} << 0;
    QTest::newRow("only line breaks")
        << QByteArray("\r\n\r\n") << QStringLiteral("Plik jest pusty.") << QStringList{} << 0;
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
      binary.append(char(i * 7 % 256));
    QTest::newRow("binary file") << binary << QStringLiteral("To nie jest plik tekstowy CSV.")
                                 << QStringList{} << 0;
    QStringEncoder windows1250("windows-1250");
    QVERIFY(windows1250.isValid());
    const QByteArray polish = windows1250.encode(
        QString::fromUtf8(kHeader + "1,2026-12-14,07:30,120,6.6,0,zażółć,0\r\n"));
    QTest::newRow("windows-1250") << polish << QStringLiteral("kodowaniu UTF-8") << QStringList{}
                                  << 0;
    QTest::newRow("saved again by a spreadsheet")
        << QByteArray("id;Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina\r\n"
                      "1;2026-12-14;07:30;120;6,6;0;;0\r\n")
        << QStringLiteral("Użyj przycisku „Importuj z glukometru lub innej aplikacji...”")
        << QStringList{} << 0;
    QTest::newRow("no header") << good << QStringLiteral("Nieznana kolumna w nagłówku pliku: „1”")
                               << QStringList{} << 0;
    QTest::newRow("header lacks a field")
        << QByteArray("Data,Godz,Wynik,Wynik_mol,Opis,Insulina\r\n") + good
        << QStringLiteral("Brak kolumny Pora") << QStringList{} << 0;

    // The edges of what must be taken, beside what must be refused.
    const QStringList none;
    QTest::newRow("result 5499 is taken")
        << bad("2,2026-12-14,08:00,5499,303.8,1,,0") << QString() << none << 2;
    QTest::newRow("result 0 is taken")
        << bad("2,2026-12-14,08:00,0,0,1,,0") << QString() << none << 2;
    // toInt() would read these as 0, a valid result and time of day.
    QTest::newRow("result of ten digits") << bad("2,2026-12-14,08:00,4294967296,,1,,0") << QString()
                                          << QStringList{"3|wynik 4294967296 poza zakresem"} << 1;
    QTest::newRow("time of day of ten digits")
        << bad("2,2026-12-14,08:00,100,5.5,4294967296,,0") << QString()
        << QStringList{"3|nieznana pora dnia „4294967296”"} << 1;
    QTest::newRow("leading zeros are the same number")
        << bad("2,2026-12-14,08:00,000000000100,5.5,0001,,0") << QString() << none << 2;

    // The editor's calendar runs from 1900 to tomorrow (the clock says 2026-12-16).
    QTest::newRow("year 1") << bad("2,0001-01-01,08:00,100,5.5,1,,0") << QString()
                            << QStringList{"3|data „0001-01-01” poza zakresem od 1900-01-01 do "
                                           "jutra (2026-12-17)"}
                            << 1;
    QTest::newRow("year 9999") << bad("2,9999-12-31,08:00,100,5.5,1,,0") << QString()
                               << QStringList{"3|data „9999-12-31” poza zakresem"} << 1;
    QTest::newRow("the day after tomorrow")
        << bad("2,2026-12-18,08:00,100,5.5,1,,0") << QString()
        << QStringList{"3|data „2026-12-18” poza zakresem"} << 1;
    QTest::newRow("the last day of 1899") << bad("2,1899-12-31,08:00,100,5.5,1,,0") << QString()
                                          << QStringList{"3|data „1899-12-31” poza zakresem"} << 1;
    QTest::newRow("tomorrow is taken")
        << bad("2,2026-12-17,08:00,100,5.5,1,,0") << QString() << none << 2;
    QTest::newRow("1900-01-01 is taken")
        << bad("2,1900-01-01,08:00,100,5.5,1,,0") << QString() << none << 2;

    // Wynik_mol is the editor's conversion of Wynik (120 mg/dl is 6.6 mmol/l).
    QTest::newRow("mmol/l far too high")
        << bad("2,2026-12-14,08:00,120,1e308,1,,0") << QString()
        << QStringList{"3|pole Wynik_mol: „1e308” nie zgadza się z wynikiem 120 (powinno być 6.6)"}
        << 1;
    QTest::newRow("mmol/l below zero") << bad("2,2026-12-14,08:00,120,-3,1,,0") << QString()
                                       << QStringList{"3|pole Wynik_mol: „-3” nie zgadza się"} << 1;
    QTest::newRow("mmol/l off by more than rounding")
        << bad("2,2026-12-14,08:00,120,6.7,1,,0") << QString()
        << QStringList{"3|pole Wynik_mol: „6.7” nie zgadza się"} << 1;
    QTest::newRow("mmol/l rounded otherwise is taken")
        << bad("2,2026-12-14,08:00,120,6.63,1,,0") << QString() << none << 2;
    QTest::newRow("mmol/l not a number")
        << bad("2,2026-12-14,08:00,120,inf,1,,0") << QString()
        << QStringList{"3|pole Wynik_mol: „inf” nie jest liczbą"} << 1;

    QTest::newRow("insulin below zero")
        << bad("2,2026-12-14,08:00,120,6.6,1,,-50") << QString()
        << QStringList{"3|pole Insulina: „-50” poza zakresem 0–999"} << 1;
    QTest::newRow("insulin far too high")
        << bad("2,2026-12-14,08:00,120,6.6,1,,1e300") << QString()
        << QStringList{"3|pole Insulina: „1e300” poza zakresem"} << 1;
    QTest::newRow("insulin at the limit is taken")
        << bad("2,2026-12-14,08:00,120,6.6,1,,999") << QString() << none << 2;
    QTest::newRow("insulin above the limit")
        << bad("2,2026-12-14,08:00,120,6.6,1,,999.5") << QString()
        << QStringList{"3|pole Insulina: „999.5” poza zakresem"} << 1;

    QTest::newRow("no hour") << bad("2,2026-12-14,,120,6.6,1,,0") << QString()
                             << QStringList{"3|brak pola Godz"} << 1;
    QTest::newRow("hour 24:00") << bad("2,2026-12-14,24:00,120,6.6,1,,0") << QString()
                                << QStringList{"3|„24:00” nie jest godziną (GG:MM)"} << 1;

    QTest::newRow("control character in the description")
        << bad("2,2026-12-14,08:00,120,6.6,1,a\x01"
               "b,0")
        << QString() << QStringList{"3|opis zawiera niedozwolony znak sterujący (kod 1)"} << 1;
    QTest::newRow("escape in the description")
        << bad("2,2026-12-14,08:00,120,6.6,1,\x1b[31mczerwony,0") << QString()
        << QStringList{"3|znak sterujący (kod 27)"} << 1;
    QTest::newRow("bell in the description")
        << bad("2,2026-12-14,08:00,120,6.6,1,dzwonek\x07,0") << QString()
        << QStringList{"3|znak sterujący (kod 7)"} << 1;
    QTest::newRow("line breaks and tabs in the description are taken")
        << bad("2,2026-12-14,08:00,120,6.6,1,\"raz\r\ndwa\ttrzy\",0") << QString() << none << 2;

    // A quote left open takes the rest of the file into one field; the reason says how much.
    QTest::newRow("unclosed quote swallows lines")
        << kHeader + good + "2,2026-12-14,08:00,100,5.5,1,\"bez końca,0\r\n" +
               "3,2026-12-14,12:00,100,5.5,2,,0\r\n" + "4,2026-12-14,18:00,100,5.5,4,,0\r\n"
        << QString()
        << QStringList{"3|niezamknięty cudzysłów: pole ciągnie się do końca pliku, pochłonięte "
                       "wiersze: 2 (4–5)"}
        << 1;
    QTest::newRow("stray quote closed lines later")
        << kHeader + good + "2,2026-12-14,08:00,100,5.5,1,\"od tu,0\r\n" +
               "3,2026-12-14,12:00,100,5.5,2,\"do tu\",0\r\n" +
               "4,2026-12-14,18:00,100,5.5,4,,0\r\n"
        << QString() << QStringList{"3|znaki po cudzysłowie zamykającym pole (wiersze 3–4)"} << 2;
    QTest::newRow("blank lines above the header")
        << QByteArray("\r\n\r\n") + kHeader + good << QString() << none << 1;
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF") + kHeader + good << QString() << none << 1;
    QTest::newRow("only a byte order mark")
        << QByteArray("\xEF\xBB\xBF") << QStringLiteral("Plik jest pusty.") << none << 0;
    QTest::newRow("a character cut at the end")
        << kHeader + good + "2,2026-12-14,08:00,100,5.5,1,\xC5" << QStringLiteral("kodowaniu UTF-8")
        << none << 0;
  }
  // A bad file is answered with its reasons and the diary stays exactly as it was, whether
  // the file is refused whole or its preview is closed without importing.
  void badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, fileError);
    QFETCH(QStringList, notes);
    QFETCH(int, taken);
    ToolsFixture f;
    writeRows(f.folder.databasePath(), {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), 0.0}});
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("zly.csv"));
    writeFile(file, content);
    const QByteArray before = fileBytes(f.folder.databasePath());

    BackupWindow window(f.services, f.diary);
    QStringList shown;
    bool previewed = false;
    int listed = -1;
    f.prompts.answerOpenFileName(file);
    f.prompts.answerDialog([&](QDialog& preview) {
      previewed = true;
      listed = preview.findChild<QTreeWidget*>(QStringLiteral("addedList"))->topLevelItemCount();
      const auto* skipped = preview.findChild<QTreeWidget*>(QStringLiteral("skippedList"));
      for (int i = 0; skipped != nullptr && i < skipped->topLevelItemCount(); ++i)
        shown << skipped->topLevelItem(i)->text(0) + QLatin1Char('|') +
                     skipped->topLevelItem(i)->text(2);
      preview.reject();
      return int(QDialog::Rejected);
    });
    window.importCsvClicked();

    if (!fileError.isEmpty()) {
      QVERIFY(!previewed);
      const auto boxes = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
      QCOMPARE(boxes.size(), 1);
      QCOMPARE(boxes[0].detail, int(vermilo::Prompts::Icon::Warning));
      QVERIFY2(boxes[0].text.contains(fileError), qPrintable(boxes[0].text));
    } else {
      QVERIFY(previewed);
      QCOMPARE(listed, taken);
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

  // An old diary holds rows the editor never writes: a row without an hour is listed with its
  // reason and left out, a row without mmol/l comes back with the editor's value, and every
  // other row comes back exactly.
  void oldDiaryRoundTrip() {
    ToolsFixture source;
    const QList<DiaryRow> rows = generatedDiary(true);
    writeRows(source.folder.databasePath(), rows);
    source.diary.Polacz.open();
    ToolsFixture target;
    target.diary.Polacz.open();
    const CsvImportPlan plan =
        checkDiaryCsv(exported(source.diary.Polacz), target.diary.Polacz, target.clock.today());

    QList<DiaryRow> expected;
    QList<int> hourless;
    int line = 2;
    int filledMmol = 0;
    for (DiaryRow row : rows) {
      const int first = line;
      line += 1 + lineBreaks(row.description.toString());
      if (row.hour.isNull()) {
        hourless << first;
        continue;
      }
      if (row.mmol.isNull()) {
        row.mmol = editorMmol(row.result.toInt());
        ++filledMmol;
      }
      expected << row;
    }
    QVERIFY(hourless.size() > 1);
    QVERIFY(filledMmol > 1);
    QCOMPARE(plan.fileError, QString());
    QCOMPARE(plan.duplicates.size(), 0);
    QCOMPARE(plan.badLines.size(), hourless.size());
    for (int i = 0; i < hourless.size(); ++i) {
      QCOMPARE(plan.badLines[i].line, hourless[i]);
      QCOMPARE(plan.badLines[i].reason, QStringLiteral("brak pola Godz"));
    }
    QString error;
    QVERIFY2(storeDiaryCsv(target.diary.Polacz, plan.rows, &error), qPrintable(error));
    ToolsFixture wanted;
    writeRows(wanted.folder.databasePath(), expected);
    QCOMPARE(storedRows(target.folder.databasePath()), storedRows(wanted.folder.databasePath()));
  }

  // What is stored for a line that is taken.
  void storedValues_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("stored");
    const QString tail = QStringLiteral(" | real | real | text | text");
    QTest::newRow("empty mmol/l is the editor's")
        << QByteArray("1,2026-12-14,07:30,120,,0,,2")
        << "1 | 2026-12-14 | 07:30 | 120 | 6.6 | 0 |  | 2" + tail;
    QTest::newRow("mmol/l within rounding is kept")
        << QByteArray("1,2026-12-14,07:30,120,6.63,0,,2")
        << "1 | 2026-12-14 | 07:30 | 120 | 6.63 | 0 |  | 2" + tail;
    QTest::newRow("mmol/l of result 0") << QByteArray("1,2026-12-14,07:30,0,,0,,2")
                                        << "1 | 2026-12-14 | 07:30 | 0 | 0 | 0 |  | 2" + tail;
    QTest::newRow("empty insulin stays empty")
        << QByteArray("1,2026-12-14,07:30,120,6.6,0,,")
        << QStringLiteral("1 | 2026-12-14 | 07:30 | 120 | 6.6 | 0 |  | <null> | real | null | "
                          "text | text");
    QTest::newRow("blanks around values")
        << QByteArray("1, 2026-12-14 , 07:30 , 0120 , 6.6 , 0 , opis ,  2.5 ")
        << "1 | 2026-12-14 | 07:30 | 120 | 6.6 | 0 |  opis  | 2.5" + tail;
  }

  void storedValues() {
    QFETCH(QByteArray, line);
    QFETCH(QString, stored);
    ToolsFixture f;
    f.diary.Polacz.open();
    const CsvImportPlan plan = checkDiaryCsv(kHeader + line, f.diary.Polacz, f.clock.today());
    QCOMPARE(plan.badLines.size(), 0);
    QString error;
    QVERIFY2(storeDiaryCsv(f.diary.Polacz, plan.rows, &error), qPrintable(error));
    QCOMPARE(storedRows(f.folder.databasePath()), QStringList{stored});
  }

  // The file is read in blocks: a character, a line break or a doubled quote cut by the end of
  // a block reads exactly as when it is whole.
  void blocksOfAnySize_data() {
    QTest::addColumn<int>("blockSize");
    for (const int size : {1, 2, 3, 4, 5, 7, 64})
      QTest::newRow(qPrintable(QString::number(size))) << size;
  }

  void blocksOfAnySize() {
    QFETCH(int, blockSize);
    ToolsFixture f;
    writeRows(f.folder.databasePath(), {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), 0.0}});
    f.diary.Polacz.open();
    const QByteArray content =
        QByteArray("\xEF\xBB\xBF") + kHeader +
        "1,2026-12-14,07:30,120,6.6,0,\"zażółć € \xF0\x9F\x98\x80, \"\"cytat\"\"\r\ndruga\",1.5\r\n"
        "2,2026-12-14,12:00,95,5.2,2,ą,0\r"
        "3,2026-12-14,13:00,96,5.3,3,\"\"\"\",0\n"
        "4,2026-13-14,13:00,96,5.3,3,zła data,0\r\n"
        "5,2026-12-01,09:00,101,5.6,0,powtórzenie,0\r\n"
        "6,2026-12-14,12:30,97,5.4,2,drugi raz,0";
    const CsvImportPlan whole = checkDiaryCsv(content, f.diary.Polacz, f.clock.today());
    QCOMPARE(whole.rows.size(), 3);
    QCOMPARE(whole.rowLines, (QList<int>{2, 4, 5}));
    QCOMPARE(whole.badLines.size(), 1);
    QCOMPARE(whole.duplicates.size(), 2);

    QBuffer device;
    device.setData(content);
    device.open(QIODevice::ReadOnly);
    const CsvImportPlan pieces = vermilo::checkDiaryCsv(
        device, content.size(), f.diary.Polacz.database(), f.clock.today(), {}, blockSize);
    QCOMPARE(pieces.fileError, QString());
    QCOMPARE(materialized(pieces.rows), materialized(whole.rows));
    QCOMPARE(pieces.rowLines, whole.rowLines);
    for (const auto& [got, want] : {std::pair{pieces.badLines, whole.badLines},
                                    std::pair{pieces.duplicates, whole.duplicates}}) {
      QCOMPARE(got.size(), want.size());
      for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].line, want[i].line);
        QCOMPARE(got[i].reason, want[i].reason);
      }
    }
    QVERIFY(materialized(whole.rows)[0].contains(QStringLiteral("zażółć € 😀, \"cytat\"\r\ndruga")));
  }

  // A file above the limit is refused before it is read; one at the limit may be read.
  void largeFileRefused_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the limit") << vermilo::kLargestDiaryCsv << false;
    QTest::newRow("one byte more") << vermilo::kLargestDiaryCsv + 1 << true;
  }

  void largeFileRefused() {
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    ToolsFixture f;
    const QString path = f.folder.filePath(QStringLiteral("duzy.csv"));
    {
      // Sparse: it takes no room on the disk.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(size));
    }
    const QString why = vermilo::diaryCsvFileRefusal(path);
    QCOMPARE(!why.isEmpty(), refused);
    if (!refused)
      return;
    QVERIFY2(why.contains(QStringLiteral("import przyjmuje pliki do 200 MB")), qPrintable(why));

    const QStringList before = storedRows(f.folder.databasePath());
    BackupWindow window(f.services, f.diary);
    f.prompts.answerOpenFileName(path);
    window.importCsvClicked();
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 0);
    QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Warning));
    QVERIFY2(f.prompts.last().text.contains(why), qPrintable(f.prompts.last().text));
    QCOMPARE(storedRows(f.folder.databasePath()), before);
  }

  // The check stops when told to, wherever it is, and hands over nothing.
  void stopWhileChecking_data() {
    QTest::addColumn<int>("answers"); // calls the progress hears before it says stop; -1: all
                                      // but the last, which comes once the repeats are known
    QTest::newRow("before the first block") << 0;
    QTest::newRow("in the middle") << 5;
    QTest::newRow("at the very end") << -1;
  }

  void stopWhileChecking() {
    QFETCH(int, answers);
    ToolsFixture f;
    f.diary.Polacz.open();
    const QByteArray content = fileOfDays(30);
    const auto check = [&](const vermilo::Progress& progress) {
      QBuffer device;
      device.setData(content);
      device.open(QIODevice::ReadOnly);
      return vermilo::checkDiaryCsv(device, content.size(), f.diary.Polacz.database(),
                                    f.clock.today(), progress, 512);
    };
    int calls = 0;
    const CsvImportPlan whole = check([&](int done, int total) {
      [&] {
        QVERIFY(done >= 0 && done <= total);
        QCOMPARE(total, 1000);
      }();
      ++calls;
      return true;
    });
    QCOMPARE(whole.rows.size(), 210);
    QVERIFY(calls > 10);
    if (answers < 0)
      answers = calls - 1;

    int heard = 0;
    const CsvImportPlan plan = check([&](int, int) { return heard++ < answers; });
    QCOMPARE(heard, answers + 1);
    QVERIFY(plan.stopped);
    QCOMPARE(plan.fileError, QString());
    QCOMPARE(plan.rows.size(), 0);
    QCOMPARE(plan.badLineCount, 0);
    QCOMPARE(plan.duplicateCount, 0);
  }

  // "Zatrzymaj" while the file is checked: nothing is shown, nothing stored, the diary sound.
  void stopButtonStoresNothing() {
    ToolsFixture f;
    writeRows(f.folder.databasePath(), {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), 0.0}});
    const QString file = f.folder.filePath(QStringLiteral("dobry.csv"));
    writeFile(file, fileOfDays(200));
    const QStringList before = storedRows(f.folder.databasePath());
    BackupWindow window(f.services, f.diary);
    f.prompts.answerOpenFileName(file);
    bool pressed = false;
    // Posted before the check starts, so the window hears it before the check's end.
    QMetaObject::invokeMethod(
        &window,
        [&] {
          auto* progress = window.findChild<vermilo::CsvImportProgress*>();
          QVERIFY(progress != nullptr && progress->isVisible());
          QTest::mouseClick(progress->stopButton, Qt::LeftButton);
          pressed = true;
        },
        Qt::QueuedConnection);
    window.importCsvClicked();
    QVERIFY(pressed);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 0);
    QCOMPARE(f.prompts.last().text, QStringLiteral("Import przerwano. Nie zapisano niczego."));
    QCOMPARE(storedRows(f.folder.databasePath()), before);
    QCOMPARE(integrity(f.folder.databasePath()), QStringLiteral("ok"));
  }

  // Storing that fails or is stopped half-way leaves the diary as it was and sound; the same
  // rows can be stored afterwards.
  void interruptedStoreChangesNothing_data() {
    QTest::addColumn<bool>("failing"); // the engine refuses the last row; else a stop
    QTest::newRow("the engine refuses a row") << true;
    QTest::newRow("stopped") << false;
  }

  void interruptedStoreChangesNothing() {
    QFETCH(bool, failing);
    ToolsFixture f;
    writeRows(f.folder.databasePath(), {{"2026-12-01", "07:00", 101, 5.6, 0, QString(), 0.0}});
    const QByteArray content = fileOfDays(800); // 5600 rows, more than one step of the progress
    if (failing)
      vermilo::test::withFile(f.folder.databasePath(), [](QSqlDatabase& db) {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON Dane WHEN NEW.Opis = 'dzień 5600' "
            "BEGIN SELECT RAISE(ABORT, 'odmowa'); END")));
      });
    const QStringList before = storedRows(f.folder.databasePath());
    f.diary.Polacz.open();
    const CsvImportPlan plan = checkDiaryCsv(content, f.diary.Polacz, f.clock.today());
    QCOMPARE(plan.rows.size(), 5600);
    int calls = 0;
    QString error;
    QVERIFY(!storeDiaryCsv(f.diary.Polacz, plan.rows, &error,
                           [&](int, int) { return failing || ++calls < 2; }));
    QVERIFY(!error.isEmpty());
    QCOMPARE(storedRows(f.folder.databasePath()), before);
    QCOMPARE(integrity(f.folder.databasePath()), QStringLiteral("ok"));

    if (failing)
      QVERIFY(QSqlQuery(f.diary.Polacz.database()).exec(QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY2(storeDiaryCsv(f.diary.Polacz, plan.rows, &error), qPrintable(error));
    QCOMPARE(storedRows(f.folder.databasePath()).size(), 5601);
  }

  // A file of many bad lines keeps the reasons of the first ones and counts them all.
  void manyBadLinesAreCounted() {
    ToolsFixture f;
    f.diary.Polacz.open();
    QByteArray content = kHeader;
    for (int i = 0; i < vermilo::kListedCsvNotes + 5; ++i)
      content += "x\r\n";
    const CsvImportPlan plan = checkDiaryCsv(content, f.diary.Polacz, f.clock.today());
    QCOMPARE(plan.badLineCount, vermilo::kListedCsvNotes + 5);
    QCOMPARE(plan.badLines.size(), vermilo::kListedCsvNotes);
    QCOMPARE(plan.badLines.last().line, vermilo::kListedCsvNotes + 1);

    vermilo::CsvImportWindow preview(plan, QStringLiteral("zly.csv"), f.regional);
    QVERIFY(preview.findChild<QLabel*>(QStringLiteral("summaryLabel"))
                ->text()
                .contains(QStringLiteral("Błędne wiersze: %1").arg(vermilo::kListedCsvNotes + 5)));
    QCOMPARE(preview.findChild<QTreeWidget*>(QStringLiteral("skippedList"))->topLevelItemCount(),
             vermilo::kListedCsvNotes);
  }

  // The preview shows dates as the program does, numbers with its separator, and the whole of
  // a cut reason or description on hover.
  void previewInTheProgramsFormats() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString description = QStringLiteral("kolacja u rodziny, potem długi spacer z psem "
                                               "po parku i lody");
    const CsvImportPlan plan =
        checkDiaryCsv(kHeader + "1,2026-12-14,07:30,120,6.6,0,\"" + description.toUtf8() +
                          "\",2.5\r\n" + "2,2026-13-01,08:00,9999,5.5,9,,-50\r\n",
                      f.diary.Polacz, f.clock.today());
    const vermilo::RegionalSettings polish(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                           QLatin1Char(','));
    vermilo::CsvImportWindow preview(plan, QStringLiteral("dziennik.csv"), polish);
    const QTreeWidgetItem* row =
        preview.findChild<QTreeWidget*>(QStringLiteral("addedList"))->topLevelItem(0);
    QCOMPARE(row->text(1), QStringLiteral("14.12.2026"));
    QCOMPARE(row->text(6), QStringLiteral("2,5"));
    QCOMPARE(row->toolTip(5), description);
    const QTreeWidgetItem* skipped =
        preview.findChild<QTreeWidget*>(QStringLiteral("skippedList"))->topLevelItem(0);
    QCOMPARE(skipped->toolTip(2), plan.badLines[0].reason);
    QVERIFY(skipped->toolTip(2).contains(QStringLiteral("pole Insulina")));

    // VERMILO_SCREENSHOTS=<folder> keeps a picture of the window, to look at it.
    const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS");
    if (!shots.isEmpty()) {
      preview.show();
      QVERIFY(QTest::qWaitForWindowExposed(&preview));
      QVERIFY(preview.grab().save(QDir(shots).filePath(QStringLiteral("csv_preview.png"))));
      vermilo::CsvImportProgress progress;
      progress.begin(QStringLiteral("Sprawdzanie pliku..."), true);
      progress.setDone(420);
      QVERIFY(QTest::qWaitForWindowExposed(&progress));
      QVERIFY(progress.grab().save(QDir(shots).filePath(QStringLiteral("csv_progress.png"))));
    }
  }

  // Confirmed in the preview, the rows are stored and counted in a message.
  void confirmedImportStores() {
    ToolsFixture f;
    f.diary.Polacz.open();
    const QString file = f.folder.filePath(QStringLiteral("dobry.csv"));
    writeFile(file, kHeader + "1,2026-12-14,07:30,120,6.6,0,\"kawa, ciastko\",2.5\r\n"
                              "2,2026-12-14,07:40,121,6.7,0,,0\r\n");
    BackupWindow window(f.services, f.diary);
    f.prompts.answerOpenFileName(file);
    int listed = -1;
    f.prompts.answerDialog([&](QDialog& preview) {
      listed = preview.findChild<QTreeWidget*>(QStringLiteral("addedList"))->topLevelItemCount();
      QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("importButton")),
                        Qt::LeftButton);
      return preview.result();
    });
    window.importCsvClicked();
    QCOMPARE(listed, 1);
    QCOMPARE(f.prompts.last().text, QStringLiteral("Dodano do dziennika wyników: 1."));
    QCOMPARE(storedRows(f.folder.databasePath()),
             QStringList{"1 | 2026-12-14 | 07:30 | 120 | 6.6 | 0 | kawa, ciastko | 2.5 | real | "
                         "real | text | text"});
  }
};

QTEST_MAIN(TestDiaryCsv)
#include "tst_diary_csv.moc"
