// The check of a diary file: what a build of this program wrote passes, including rows other
// tools leave without a result or a time of day; objects of another program, another encoding,
// damaged pages, a missing settings row and rows no start can read do not, each with its reason.
#include "data/database.h"
#include "data/diary_check.h"
#include "data/diary_upgrade.h"
#include "data/regional_settings.h"
#include "data/schema.h"
#include "tests/support/crafted_diary.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using vermilo::diaryFileProblem;
using vermilo::PageCheck;
using vermilo::test::measurement;

namespace {

// A diary of this build holding three measurements.
std::unique_ptr<vermilo::test::ProgramFolder> diaryWithRows() {
  // The three rows differ in result, so a recipe can aim at one with "WHERE Wynik=…", and their
  // time-of-day codes 0, 1 and 7 include the highest. Recipes that name id 1 or 2 rely on the rows
  // being written in this order.
  auto folder = std::make_unique<vermilo::test::ProgramFolder>();
  vermilo::test::addMeasurements(folder->databasePath(),
                                 {measurement({2026, 12, 14}, 120, 0, QStringLiteral("07:30")),
                                  measurement({2026, 12, 14}, 180, 1, QStringLiteral("10:00")),
                                  measurement({2026, 12, 15}, 95, 7, QStringLiteral("22:15"))});
  // The folder is returned through unique_ptr, so ownership passes to the caller and the folder
  // lives as long as the caller keeps it.
  return folder;
}

// The statement of this build that makes `table`.
QString currentStatement(const QString& table) {
  // Matches "CREATE TABLE ", then the name, then a space. The trailing space stops a name that is
  // a prefix of another table's name from matching that table.
  for (const QString& statement : vermilo::diarySchemaStatements())
    if (statement.startsWith(QStringLiteral("CREATE TABLE ") + table + QLatin1Char(' ')))
      return statement;
  // qFatal ends the run, since no test can build a stored statement for a table this build does
  // not make.
  qFatal("no statement for %s", qPrintable(table));
}

// Writes the text the file keeps for a table, as a build with other constraints left it.
void setStoredStatement(const QString& path, const QString& table, const QString& statement) {
  // With writable_schema on, the UPDATE rewrites only the text that sqlite_master keeps for the
  // table; the stored rows are left as they are.
  const QString name = QStringLiteral("stored_statement");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("PRAGMA writable_schema=ON")));
    QVERIFY(query.prepare(QStringLiteral("UPDATE sqlite_master SET sql=? WHERE name=?")));
    query.addBindValue(statement);
    query.addBindValue(table);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // Exactly one sqlite_master row must change; any other count means the table name matched
    // nothing.
    QCOMPARE(query.numRowsAffected(), 1);
    db.close();
  }
  // Removing the connection comes after the inner block, once its last handle has been destroyed.
  QSqlDatabase::removeDatabase(name);
}

} // namespace

// Every case builds a fresh diary with diaryWithRows(), so no case sees the changes of another.
class TestDiaryCheck : public QObject {
  Q_OBJECT

private slots:
  void verdict_data() {
    // A recipe is either SQL or a single word such as "empty", "utf-16", "torn", "truncated" or
    // "garbage". It is passed to craftDiary as it stands.
    QTest::addColumn<QString>("recipe");  // see craftDiary
    QTest::addColumn<QString>("problem"); // a part of the reason; empty when the diary passes

    // An empty recipe leaves the diary as it was built, and an empty problem requires the check to
    // return an empty string.
    QTest::newRow("diary of this build") << QString() << QString();
    // In some row each nullable field is cleared or emptied, and the check must accept all of
    // them.
    QTest::newRow("rows without result, time of day, hour, description or numbers")
        << QStringLiteral("UPDATE Dane SET Wynik=NULL WHERE Wynik=120; "
                          "UPDATE Dane SET Pora=NULL, Godz=NULL WHERE Wynik=180; "
                          "UPDATE Dane SET Godz='', Opis=NULL, Insulina=NULL, Wynik_mol=NULL "
                          "WHERE Wynik=95")
        << QString();
    // printf('%255s', '') gives 255 spaces, and replace turns each into 'ą', a letter of two bytes
    // in UTF-8. The limit of 255 therefore counts characters, not bytes.
    QTest::newRow("description of 255 letters of two bytes")
        << QStringLiteral("UPDATE Dane SET Opis=replace(printf('%255s', ''), ' ', 'ą')")
        << QString();
    // Boundary values: a leap day, the last minute, result 5499, code 7, a negative mmol value and
    // a very large finite insulin. The second row has the earliest date, midnight and zeros.
    QTest::newRow("limits of every field")
        << QStringLiteral("UPDATE Dane SET Data='2024-02-29', Godz='23:59', Wynik=5499, Pora=7, "
                          "Wynik_mol=-0.5, Insulina=1e300 WHERE Wynik=120; "
                          "UPDATE Dane SET Data='0001-01-01', Godz='00:00', Wynik=0, Pora=0 "
                          "WHERE Wynik=180")
        << QString();
    // ANALYZE adds the engine's statistics table, which must not be reported as another program's
    // object.
    QTest::newRow("statistics of ANALYZE") << QStringLiteral("ANALYZE") << QString();

    QTest::newRow("trigger")
        << QStringLiteral("CREATE TRIGGER co_drugi AFTER INSERT ON Dane BEGIN DELETE FROM Dane "
                          "WHERE id % 2 = 0 AND id <> NEW.id; END")
        << QStringLiteral("wyzwalacz „co_drugi” nie pochodzi z programu");
    // The row is inserted into sqlite_master directly, because CREATE TRIGGER refuses names that
    // begin with "sqlite_". The check must still report the trigger by name.
    QTest::newRow("trigger named as the engine's")
        << QStringLiteral("PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES ('trigger', "
                          "'sqlite_x', 'Dane', 0, 'CREATE TRIGGER sqlite_x AFTER INSERT ON Dane "
                          "BEGIN DELETE FROM Dane; END')")
        << QStringLiteral("wyzwalacz „sqlite_x”");
    QTest::newRow("view") << QStringLiteral("CREATE VIEW Dane_widok AS SELECT * FROM Dane")
                          << QStringLiteral("widok „Dane_widok”");
    QTest::newRow("table of another program")
        << QStringLiteral("CREATE TABLE Notatki (x)") << QStringLiteral("tabela „Notatki”");
    QTest::newRow("index of another program")
        << QStringLiteral("CREATE INDEX Dane_Opis ON Dane (Opis)")
        << QStringLiteral("indeks „Dane_Opis”");
    QTest::newRow("index missing") << QStringLiteral("DROP INDEX Dane_Data_Pora")
                                   << QStringLiteral("brak indeksu Dane_Data_Pora");
    QTest::newRow("table missing")
        << QStringLiteral("DROP TABLE Testy") << QStringLiteral("brak tabeli Testy");
    // The same file is named by the same missing table on every run.
    QTest::newRow("two tables missing") << QStringLiteral("DROP TABLE Testy; DROP TABLE Dawkowanie")
                                        << QStringLiteral("brak tabeli Dawkowanie");
    QTest::newRow("empty file") << QStringLiteral("empty")
                                << QStringLiteral("plik jest pusty (0 bajtów)");
    // This Dane has the right name and index but only five columns, and is refused as a different
    // layout.
    QTest::newRow("Dane of five columns")
        << QStringLiteral("DROP TABLE Dane; CREATE TABLE Dane (id INTEGER PRIMARY KEY, Data TEXT, "
                          "Godz TEXT, Wynik INTEGER, Pora INTEGER); CREATE INDEX Dane_Data_Pora "
                          "ON Dane (Data, Pora)")
        << QStringLiteral("tabela Dane ma inny układ");
    // The whole database is stored as UTF-16 little-endian text, and the reason names that
    // encoding.
    QTest::newRow("UTF-16") << QStringLiteral("utf-16")
                            << QStringLiteral("tekst zapisany jako UTF-16le zamiast UTF-8");

    // Torn and truncated files are reported as damaged; a file that is not a database at all is
    // reported as unreadable.
    QTest::newRow("torn pages") << QStringLiteral("torn") << QStringLiteral("uszkodzony");
    QTest::newRow("truncated") << QStringLiteral("truncated") << QStringLiteral("uszkodzony");
    QTest::newRow("no database") << QStringLiteral("garbage")
                                 << QStringLiteral("nie można odczytać pliku");

    // The settings table must hold its row, and a field set to NULL is named in the reason.
    QTest::newRow("no settings row") << QStringLiteral("DELETE FROM Ustawienia")
                                     << QStringLiteral("brak wiersza ustawień w tabeli Ustawienia");
    QTest::newRow("settings field empty")
        << QStringLiteral("UPDATE Ustawienia SET liczba_za_duzo=NULL")
        << QStringLiteral("pole liczba_za_duzo w tabeli Ustawienia");

    // A problem in a row is prefixed with the row's id and table, so each expected text below
    // begins with this prefix.
    const QString row = QStringLiteral("pomiar o id 1 w tabeli Dane: ");
    // change() builds an UPDATE of measurement 1 only, so the other rows stay valid and the reason
    // names id 1.
    const auto change = [](const char* assignment) {
      return QStringLiteral("UPDATE Dane SET %1 WHERE id=1").arg(QString::fromUtf8(assignment));
    };
    // '9999-99-99' has the form of a date but no such month or day, '2026-02-30' is no day, and
    // '14.12.2026' has another order; all three are refused as no date.
    QTest::newRow("date 9999-99-99")
        << change("Data='9999-99-99'") << row + QStringLiteral("„9999-99-99” nie jest datą");
    QTest::newRow("date 2026-02-30")
        << change("Data='2026-02-30'") << row + QStringLiteral("„2026-02-30” nie jest datą");
    QTest::newRow("date of another form")
        << change("Data='14.12.2026'") << row + QStringLiteral("„14.12.2026” nie jest datą");
    // "24:00" is past the last minute. "7:30" lacks the leading zero, so a stored hour must have
    // two digits.
    QTest::newRow("hour 24:00") << change("Godz='24:00'")
                                << row + QStringLiteral("„24:00” nie jest godziną");
    QTest::newRow("hour 7:30") << change("Godz='7:30'")
                               << row + QStringLiteral("„7:30” nie jest godziną");
    // Results run from 0 to 5499. For -1 only the start of the reason is compared.
    QTest::newRow("result 6000") << change("Wynik=6000")
                                 << row + QStringLiteral("wynik 6000 poza zakresem 0–5499");
    QTest::newRow("result -1") << change("Wynik=-1")
                               << row + QStringLiteral("wynik -1 poza zakresem");
    // Only codes 0 to 7 are known; 8, 9 and -1 are each refused.
    QTest::newRow("time of day 9")
        << change("Pora=9") << row + QStringLiteral("nieznana pora dnia „9”");
    QTest::newRow("time of day 8")
        << change("Pora=8") << row + QStringLiteral("nieznana pora dnia „8”");
    QTest::newRow("time of day -1")
        << change("Pora=-1") << row + QStringLiteral("nieznana pora dnia „-1”");
    // The engine reads 1e999 as infinity, so Insulina is refused, whereas 1e300 in the limits row
    // passes.
    QTest::newRow("insulin infinite")
        << change("Insulina=1e999") << row + QStringLiteral("pole Insulina");
    // printf('%256s', 'x') pads 'x' to 256 characters, one past the limit.
    QTest::newRow("description of 256 letters")
        << change("Opis=printf('%256s', 'x')")
        << row + QStringLiteral("opis dłuższy niż 255 znaków");
  }

  // For a failing diary only a part of the reason must appear, and the full text is printed when
  // it does not.
  void verdict() {
    QFETCH(QString, recipe);
    QFETCH(QString, problem);
    const auto folder = diaryWithRows();
    vermilo::test::craftDiary(folder->databasePath(), recipe);
    const QString found = diaryFileProblem(folder->databasePath());
    if (problem.isEmpty())
      QCOMPARE(found, QString());
    else
      QVERIFY2(found.contains(problem), qPrintable(found));
  }

  // A diary keeps the tables its build made: those of earlier builds had fewer constraints.
  // Constraints no build wrote make another program's table.
  void storedStatements_data() {
    // Each row puts another CREATE text into sqlite_master for one table; the rows and the file
    // are otherwise those of this build.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("passes");
    const QString dane = currentStatement(QStringLiteral("Dane"));
    const QString settings = currentStatement(QStringLiteral("Ustawienia"));
    // The measurements table before it kept the source of each reading, and that table brought
    // up to date as the engine writes it.
    const QString sourceColumn =
        QStringLiteral(",\n  Zrodlo INTEGER NOT NULL DEFAULT 0 CHECK (Zrodlo BETWEEN 0 AND 3)");
    // The source column must appear in exactly this form. Otherwise remove() below would change
    // nothing, and the rows "before the sources" would test the current statement.
    QVERIFY(dane.contains(sourceColumn));
    const QString beforeSources = QString(dane).remove(sourceColumn);
    // upgraded() makes the table in an in-memory database, runs kAddReadingSourceColumn on it and
    // returns the text the engine then keeps for Dane, as a diary upgraded in place would hold it.
    const auto upgraded = [](const QString& statement) {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("up"));
      db.setDatabaseName(QStringLiteral(":memory:"));
      db.open();
      QSqlQuery(db).exec(statement);
      QSqlQuery(db).exec(QString::fromLatin1(vermilo::kAddReadingSourceColumn));
      QSqlQuery read(db);
      read.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Dane'"));
      const QString made = read.next() ? read.value(0).toString() : QString();
      // The query is finished, the database closed and the handle reset before removeDatabase, so
      // no handle still uses the connection "up".
      read.finish();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("up"));
      return made;
    };
    // The earlier form checks the day with "date(Data)" where the current one has "date(Data, '+0
    // days')".
    const QString earlierDay = QString(beforeSources).replace(
        QStringLiteral("date(Data, '+0 days')"), QStringLiteral("date(Data)"));
    QTest::newRow("Dane before the sources") << "Dane" << beforeSources << true;
    QTest::newRow("Dane before the sources, brought up to date")
        << "Dane" << upgraded(beforeSources) << true;
    QTest::newRow("Dane of the first day check, brought up to date")
        << "Dane" << upgraded(earlierDay) << true;
    // Widening the source range to 0–9 gives a statement no build wrote, and it is refused even
    // though it is looser.
    QTest::newRow("a source column no build wrote")
        << "Dane"
        << QString(dane).replace(QStringLiteral("Zrodlo BETWEEN 0 AND 3"),
                                 QStringLiteral("Zrodlo BETWEEN 0 AND 9"))
        << false;
    QTest::newRow("Dane of the first day check") << "Dane" << earlierDay << true;
    // The earlier form without the result's check still passes, as the table of an earlier build.
    QTest::newRow("Dane without the check of the result")
        << "Dane"
        << QString(earlierDay)
               .remove(QStringLiteral(" CHECK (Wynik IS NULL OR Wynik BETWEEN 0 AND 5499)"))
        << true;
    // The expression removes each " CHECK (…)" clause, including one level of nested parentheses,
    // to give the settings table with no checks at all.
    QTest::newRow("Ustawienia without checks")
        << "Ustawienia"
        << QString(settings).remove(
               QRegularExpression(QStringLiteral(" CHECK \\((?:[^()]|\\([^()]*\\))*\\)")))
        << true;
    // Only the whitespace differs, and it passes, so the comparison does not depend on layout.
    QTest::newRow("the same, laid out otherwise")
        << "Dane" << QString(dane).replace(QStringLiteral("\n  "), QStringLiteral("\n\t  "))
        << true;
    QTest::newRow("a check no build wrote")
        << "Dane"
        << QString(dane).replace(QStringLiteral("Wynik BETWEEN 0 AND 5499"),
                                 QStringLiteral("Wynik < 0"))
        << false;
    // The settings table without STRICT is refused.
    QTest::newRow("no longer strict")
        << "Ustawienia" << QString(settings).remove(QStringLiteral(" STRICT")) << false;
  }

  void storedStatements() {
    QFETCH(QString, table);
    QFETCH(QString, statement);
    QFETCH(bool, passes);
    const auto folder = diaryWithRows();
    setStoredStatement(folder->databasePath(), table, statement);
    const QString found = diaryFileProblem(folder->databasePath());
    if (passes)
      QCOMPARE(found, QString());
    else
      QCOMPARE(found, QStringLiteral("tabela %1 ma inny układ niż w dzienniku").arg(table));
  }

  // The quick check at start-up finds what the full one finds in pages and rows alike.
  void quickCheck_data() {
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QString>("problem");
    QTest::newRow("diary of this build") << QString() << QString();
    QTest::newRow("torn pages") << QStringLiteral("torn") << QStringLiteral("uszkodzony");
    QTest::newRow("trigger") << QStringLiteral(
                                    "CREATE TRIGGER t AFTER DELETE ON Dane BEGIN SELECT 1; END")
                             << QStringLiteral("wyzwalacz");
    QTest::newRow("result 6000") << QStringLiteral("UPDATE Dane SET Wynik=6000 WHERE id=2")
                                 << QStringLiteral("pomiar o id 2");
  }

  void quickCheck() {
    QFETCH(QString, recipe);
    QFETCH(QString, problem);
    const auto folder = diaryWithRows();
    vermilo::test::craftDiary(folder->databasePath(), recipe);
    // PageCheck::Quick selects the quicker page check. Objects and rows are still checked, as the
    // trigger and result rows show.
    const QString found = diaryFileProblem(folder->databasePath(), PageCheck::Quick);
    if (problem.isEmpty())
      QCOMPARE(found, QString());
    else
      QVERIFY2(found.contains(problem), qPrintable(found));
  }

  // Only a regular file is opened, and that is known without opening it: a FIFO under the
  // diary's name or beside it, where the engine looks for its journal, would hold the check for
  // good.
  void nonFilesAreRefusedAtOnce_data() {
    QTest::addColumn<QString>("suffix"); // where the non-file stands: the diary's name, or beside
    QTest::addColumn<QString>("kind");   // "fifo", "folder", "fifo link"
    QTest::addColumn<QString>("problem");
    QTest::newRow("FIFO as the diary") << ""
                                       << "fifo"
                                       << "nie jest zwykłym plikiem";
    QTest::newRow("link to a FIFO as the diary") << ""
                                                 << "fifo link"
                                                 << "nie jest zwykłym plikiem";
    QTest::newRow("folder as the diary") << ""
                                         << "folder"
                                         << "jest folderem, a nie plikiem";
    QTest::newRow("FIFO as its journal") << "-journal"
                                         << "fifo"
                                         << "plik silnika bazy danych";
    QTest::newRow("FIFO as its write-ahead log") << "-wal"
                                                 << "fifo"
                                                 << "plik silnika";
    QTest::newRow("folder as its journal") << "-journal"
                                           << "folder"
                                           << "jest folderem";
  }

  void nonFilesAreRefusedAtOnce() {
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    const auto folder = diaryWithRows();
    QString path = folder->databasePath();
    // For the cases under the diary's name the real diary is deleted first, so the non-file can
    // take its place. For the journal and WAL cases the diary stays, with the non-file beside it.
    if (suffix.isEmpty())
      QVERIFY(QFile::remove(path));
    const QString planted = path + suffix;
    // encodeName gives the local 8-bit file name that mkfifo and symlink take.
    const QByteArray name = QFile::encodeName(planted);
    if (kind == QLatin1String("folder")) {
      QVERIFY(QDir().mkdir(planted));
    } else if (kind == QLatin1String("fifo")) {
      QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
      // For "fifo link" the FIFO gets another name, and a symbolic link under the planted name
      // points to it, so the check must look at what the link leads to.
      const QByteArray fifo = QFile::encodeName(folder->path() + QStringLiteral("/elsewhere"));
      QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
      QCOMPARE(::symlink(fifo.constData(), name.constData()), 0);
    }
    // Opening a FIFO for reading blocks until a writer appears, so the check must judge by file
    // type alone. A hang here means it opened the file.
    const QString found = diaryFileProblem(path);
    QVERIFY2(found.contains(problem), qPrintable(found));

    // The program's own opening refuses the same, before the engine could wait on it.
    vermilo::RegionalSettings regional;
    // Connection::open must refuse the same non-file with its usual message, not block on it.
    vermilo::Connection connection(regional);
    connection.setConnectionString(vermilo::Connection::connectionTextFor(folder->path()));
    try {
      connection.open();
      QFAIL("the diary was opened");
    } catch (const vermilo::DatabaseError& error) {
      QVERIFY2(error.message().startsWith(QStringLiteral("Nie można otworzyć bazy danych")),
               qPrintable(error.message()));
    }
  }

  // A diary another program holds locked is said to be busy, not damaged, once the check has
  // waited as long as the import waits.
  void lockedDiaryIsBusy() {
    const auto folder = diaryWithRows();
    sqlite3* holder = nullptr;
    // A raw SQLite handle plays the other program.
    QCOMPARE(sqlite3_open(QFile::encodeName(folder->databasePath()).constData(), &holder),
             SQLITE_OK);
    // BEGIN EXCLUSIVE followed by a write holds the exclusive lock, so no other connection can
    // read the file until ROLLBACK.
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM Testy", nullptr, nullptr, nullptr),
             SQLITE_OK);
    const QString found = diaryFileProblem(folder->databasePath());
    // The lock is released and the handle closed before any comparison, so a failing QCOMPARE
    // cannot return early and leave them held.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    QCOMPARE(found, vermilo::diaryBusyProblem());
    // Once the lock is gone, the same file passes, showing that "busy" came from the lock and not
    // from damage.
    QCOMPARE(diaryFileProblem(folder->databasePath()), QString());
  }

  void missingFile() {
    // The folder is made with false and nothing is written into it, so no diary file exists and
    // the check reports that it cannot read one.
    const vermilo::test::ProgramFolder folder(false);
    QVERIFY(diaryFileProblem(folder.databasePath()).startsWith(QStringLiteral("nie można")));
  }
};

// Builds a main() with no GUI application object.
QTEST_GUILESS_MAIN(TestDiaryCheck)
#include "tst_diary_check.moc"
