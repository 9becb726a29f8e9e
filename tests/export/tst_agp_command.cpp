// vermilo-agp: the figures of a sensor's readings as lines for scripts, numbers with a decimal
// point under any regional settings; a bad argument, a diary that cannot be read and a period
// without sensor readings each with their own exit status; the PDF handed to its writer.
#include "export/agp_command.h"
#include "tests/support/crafted_diary.h"
#include "tests/support/diary_rows.h"
#include "tests/support/program_folder.h"

#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

using vermilo::AgpFigures;
using vermilo::test::ProgramFolder;
using vermilo::test::withFile;
using vermilo::test::writeRows;

namespace {

const QTimeZone kWarsaw("Europe/Warsaw");

// Fourteen days of a sensor's history every 15 minutes up to 17 December 2026: 100 mg/dl, and
// 300 from 20:00 on each day; a fingerstick of 40 that no figure may count; and a typed row.
void writeSensorFortnight(const QString& path) {
  QList<vermilo::test::DiaryRow> rows;
  for (int day = 0; day < 14; ++day)
    for (int minute = 0; minute < 1440; minute += 15)
      rows.append({QDate(2026, 12, 4).addDays(day).toString(Qt::ISODate),
                   QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm")),
                   minute >= 20 * 60 ? 300 : 100, QVariant(), 7, QString(), QVariant()});
  rows.append({QStringLiteral("2026-12-10"), QStringLiteral("12:07"), 40, QVariant(), 7,
               QString(), QVariant()});
  writeRows(path, rows);
  withFile(path, [](QSqlDatabase& db) {
    QSqlQuery(db).exec(QStringLiteral("UPDATE Dane SET Zrodlo = 3"));
    QSqlQuery(db).exec(QStringLiteral("UPDATE Dane SET Zrodlo = 1 WHERE Wynik = 40"));
  });
}

struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run run(const QStringList& arguments, const QString& diary,
        vermilo::AgpCommandSetup setup = {}) {
  setup.zone = kWarsaw;
  Run r;
  QTextStream out(&r.out);
  QTextStream err(&r.err);
  r.status = vermilo::runAgpCommand(arguments, diary, out, err, setup);
  out.flush();
  err.flush();
  return r;
}

} // namespace

class AgpCommandTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(kWarsaw.isValid(), "the zone Europe/Warsaw (package tzdata)"); }

  void figuresAsLines() {
    ProgramFolder folder;
    writeSensorFortnight(folder.databasePath());
    const Run r = run({}, folder.databasePath());
    QCOMPARE(r.status, vermilo::kAgpDone);
    // 16 readings of 96 a day above 250: 16.7 % of the time; the mean (80 × 100 + 16 × 300) / 96.
    QCOMPARE(r.out, QStringLiteral("period: 2026-12-04 – 2026-12-17\n"
                                   "sensor active: 100.0 %\n"
                                   "very low: 0.0 %\n"
                                   "low: 0.0 %\n"
                                   "in range: 83.3 %\n"
                                   "high: 0.0 %\n"
                                   "very high: 16.7 %\n"
                                   "mean: 133 mg/dL\n"
                                   "gmi: 6.5 %\n"
                                   "cv: 55.9 %\n"
                                   "gri: 27 (zone B)\n"));
    QCOMPARE(r.err, QString());
  }

  // The period chosen: a week ending on the 10th, half of it before the readings began.
  void periodChosen() {
    ProgramFolder folder;
    writeSensorFortnight(folder.databasePath());
    const Run r = run({"--days", "14", "--end", "2026-12-10", "--group", "pregnancy"},
                      folder.databasePath());
    QCOMPARE(r.status, vermilo::kAgpDone);
    QVERIFY2(r.out.startsWith(QStringLiteral("period: 2026-11-27 – 2026-12-10\n"
                                             "sensor active: 50.0 %\n")),
             qPrintable(r.out));
    // Too little data is said, on the error stream, as a warning.
    QVERIFY2(r.err.contains(QStringLiteral("Za mało danych")), qPrintable(r.err));
  }

  void failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("diary"); // "sensor", "typed", "older", "garbage" or "missing"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no days") << QStringList{"--days", "0"} << "sensor" << 2 << "--days takes";
    QTest::newRow("days not a number")
        << QStringList{"--days", "dwa"} << "sensor" << 2 << "--days takes";
    QTest::newRow("no such day") << QStringList{"--end", "2026-02-30"} << "sensor" << 2
                                 << "--end takes";
    QTest::newRow("unknown group") << QStringList{"--group", "kids"} << "sensor" << 2
                                   << "--group takes";
    QTest::newRow("a value missing") << QStringList{"--pdf"} << "sensor" << 2 << "needs a value";
    QTest::newRow("unknown argument") << QStringList{"--commit"} << "sensor" << 2
                                      << "unknown argument";
    QTest::newRow("no diary") << QStringList{} << "missing" << 3 << "no diary at";
    QTest::newRow("not a diary") << QStringList{} << "garbage" << 3 << "failed its check";
    QTest::newRow("a diary of the older form") << QStringList{} << "older" << 3 << "starszym";
    QTest::newRow("fingersticks and typed readings only")
        << QStringList{} << "typed" << 4 << "no sensor readings";
    QTest::newRow("a period without them")
        << QStringList{"--end", "2026-11-30"} << "sensor" << 4 << "no sensor readings";
  }
  void failures() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, diary);
    QFETCH(int, status);
    QFETCH(QString, message);
    ProgramFolder folder;
    const QString path = folder.databasePath();
    if (diary == u"sensor") {
      writeSensorFortnight(path);
    } else if (diary == u"typed") {
      writeSensorFortnight(path);
      withFile(path, [](QSqlDatabase& db) {
        QSqlQuery(db).exec(QStringLiteral("UPDATE Dane SET Zrodlo = id % 2"));
      });
    } else if (diary == u"older") {
      vermilo::test::makeDiaryBeforeSources(path);
    } else if (diary == u"garbage") {
      vermilo::test::craftDiary(path, QStringLiteral("garbage"));
    } else {
      QFile::remove(path);
    }
    const Run r = run(arguments, path);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
  }

  // --pdf hands the figures printed to the page's writer; one that fails is an exit of 2.
  void pdf_data() {
    QTest::addColumn<bool>("writes");
    QTest::newRow("written") << true;
    QTest::newRow("refused") << false;
  }
  void pdf() {
    QFETCH(bool, writes);
    ProgramFolder folder;
    writeSensorFortnight(folder.databasePath());
    QString given;
    int readings = 0;
    vermilo::AgpCommandSetup setup;
    setup.writePdf = [&](const QString& path, const AgpFigures& figures, QString* error) {
      given = path;
      readings = figures.readings;
      *error = QStringLiteral("dysk pełny");
      return writes;
    };
    const Run r = run({"--pdf", "agp.pdf"}, folder.databasePath(), setup);
    QCOMPARE(given, QStringLiteral("agp.pdf"));
    QCOMPARE(readings, 14 * 96);
    QCOMPARE(r.status, writes ? 0 : 2);
    QCOMPARE(r.err.contains(QStringLiteral("dysk pełny")), !writes);
  }
};

QTEST_MAIN(AgpCommandTest)
#include "tst_agp_command.moc"
