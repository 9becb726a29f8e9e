// Opening the diary file, the connection text, the constraints of the tables, the index, and
// statements whose pasted values try to change what they do.
#include "data/database.h"
#include "data/jet_sql.h"
#include "data/regional_settings.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

using namespace vermilo;

namespace {

// Lists every entry of a folder, hidden ones included but not "." and "..", sorted by name.
// Comparing two listings then catches any file left beside the diary, such as a journal.
QStringList folderListing(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Reads a whole file, or gives an empty array when it cannot be opened. Tests compare these bytes
// before and after a refused open to show that the file was not written.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test case. A slot whose name ends in _data supplies the rows
// for the slot of the same name, which reads them with QFETCH.
class TestDatabaseFile : public QObject {
  Q_OBJECT

private slots:
  // Only builds the connection text and reads the path back; nothing is opened.
  void connectionText() {
    const QString text = Connection::connectionTextFor(QStringLiteral("/home/ala/Vermilo; 2"));
    QCOMPARE(text, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ala/Vermilo; "
                                  "2\\Vermilo_db.mdb;Persist Security Info=False"));
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(text);
    QCOMPARE(polacz.databasePath(), QStringLiteral("/home/ala/Vermilo; 2/Vermilo_db.mdb"));
  }

  // The folder name holds a semicolon and a space, the separator of the connection text. The test
  // expects connectionTextFor to paste the folder in unchanged, before a backslash and the file
  // name, and expects databasePath() to recover the whole folder, with a slash before the file
  // name.
  void opensTheInitialDiaryInAnOddFolder() {
    QTemporaryDir dir;
    // The folder name holds '#', "%20", '?' and a space, so opening must treat the path as a plain
    // file name and not read these as escapes or query marks.
    const QString folder = dir.filePath(QStringLiteral("a #b%20 ?c"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), folder + "/Vermilo_db.mdb"));
    // The copy is given read and write permission for its owner only, the permissions a diary
    // needs to be opened for writing.
    QFile::setPermissions(folder + "/Vermilo_db.mdb", QFile::ReadOwner | QFile::WriteOwner);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder));
    polacz.open();
    QVERIFY(polacz.isOpen());
    polacz.open(); // a second open keeps the connection
    DataSet reader(polacz);
    reader.setSql(QStringLiteral("SELECT * FROM Ustawienia;"));
    reader.open();
    // The settings table of the initial diary holds exactly one row.
    QCOMPARE(reader.recordCount(), 1);
    QSqlQuery pragma(polacz.database());
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA synchronous")) && pragma.next());
    QCOMPARE(pragma.value(0).toInt(), 2); // FULL
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next());
    // Journal mode "delete" removes the rollback journal when each transaction ends, which the
    // folder listing below relies on.
    QCOMPARE(pragma.value(0).toString(), QStringLiteral("delete"));
    polacz.close();
    // After close, the diary is the only entry in the folder: no journal or other engine file is
    // left beside it.
    QCOMPARE(folderListing(folder), QStringList{QStringLiteral("Vermilo_db.mdb")});
  }

  // Each tag names something that stands under the diary's name and that opening must refuse; the
  // test body builds it from the tag.
  void refusesWhatIsNotADiary_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("text file") << "text";
    QTest::newRow("file of the old engine") << "jet";
    QTest::newRow("folder in place of the file") << "folder";
    QTest::newRow("database of another program") << "foreign";
    QTest::newRow("unreadable file") << "unreadable";
  }
  void refusesWhatIsNotADiary() {
    QFETCH(QString, kind);
    // The folder is made with false and the test writes the file itself, so for "missing" no diary
    // exists at all.
    test::ProgramFolder folder(false);
    const QString path = folder.databasePath();
    // For "empty" the file is opened for writing and nothing is written, leaving zero bytes.
    // "unreadable" gets the bytes of a real diary, so only its permissions make it fail.
    if (kind == "empty" || kind == "text" || kind == "jet" || kind == "unreadable") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      if (kind == "text")
        file.write("Dziennik pomiarów\r\n2026-12-14;120\r\n");
      if (kind == "jet") {
        // A block of 2048 zero bytes with a signature text at offset 4 imitates a file of the
        // older engine.
        QByteArray header(2048, '\0');
        header.replace(4, 15, "Standard Jet DB");
        file.write(header);
      }
      if (kind == "unreadable")
        file.write(contents(QStringLiteral(VERMILO_INITIAL_DB)));
    } else if (kind == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (kind == "foreign") {
      // A database file, but without the tables of the diary.
      {
        // The foreign database gets its own named connection. It is closed inside the inner block
        // so that the last QSqlDatabase handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE Dane (x)")));
        db.close();
      }
      QSqlDatabase::removeDatabase("foreign");
    }
    if (kind == "unreadable") {
      // Empty permissions clear every access bit. A process whose effective user id is 0 reads the
      // file anyway, so the case is skipped there.
      QFile::setPermissions(path, QFileDevice::Permissions());
      if (::geteuid() == 0)
        QSKIP("root reads every file");
    }
    // The listing and the bytes are taken before the attempt, so the test can show that a refused
    // open creates no files and changes no bytes.
    const QStringList before = folderListing(folder.path());
    const QByteArray bytes = kind == "folder" ? QByteArray() : contents(path);

    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder.path()));
    try {
      // open() must throw DatabaseError; reaching QFAIL means the file was accepted.
      polacz.open();
      QFAIL("opened");
    } catch (const DatabaseError& e) {
      QVERIFY2(e.message().startsWith(QStringLiteral("Nie można otworzyć bazy danych")), e.what());
    }
    QVERIFY(!polacz.isOpen());
    QCOMPARE(folderListing(folder.path()), before);
    // A folder has no bytes to compare, and an unreadable file cannot be read back, so those two
    // kinds skip the content check.
    if (kind != "folder" && kind != "unreadable")
      QCOMPARE(contents(path), bytes);
  }

  // Each statement runs straight through the SQLite driver, with no translation, so the tables'
  // own constraints alone decide whether it is accepted.
  void constraints_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    const QString insert = QStringLiteral(
        "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) VALUES ");
    QTest::newRow("what the editor writes at least")
        << insert + "('2026-12-14','07:30',0,0,0,'',0)" << true;
    // The description is 255 copies of U+017C, a letter of two bytes in UTF-8, so the limit counts
    // characters. 5499 and time-of-day code 7 are the highest values accepted.
    QTest::newRow("no time of day, long text")
        << insert + "('2026-12-14','07:30',5499,303.9,7,'" + QString(255, QChar(0x17C)) + "',3.5)"
        << true;
    // 256 characters, one more than the row above, is refused.
    QTest::newRow("description of 256 characters")
        << insert + "('2026-12-14','07:30',100,5.5,0,'" + QString(256, 'x') + "',0)" << false;
    QTest::newRow("time of day 8") << insert + "('2026-12-14','07:30',100,5.5,8,'',0)" << false;
    QTest::newRow("negative result") << insert + "('2026-12-14','07:30',-1,0,0,'',0)" << false;
    QTest::newRow("date not stored as a date")
        << insert + "('14.12.2026','07:30',100,0,0,'',0)" << false;
    // February 30 has the right form but is no day, so the constraint must check the calendar and
    // not only the pattern.
    QTest::newRow("no such day") << insert + "('2026-02-30','07:30',100,0,0,'',0)" << false;
    QTest::newRow("no date") << insert + "(NULL,'07:30',100,0,0,'',0)" << false;
    // Godz must be five characters, "hh:mm"; a time with seconds is refused.
    QTest::newRow("hour longer than five")
        << insert + "('2026-12-14','07:30:00',100,0,0,'',0)" << false;
    QTest::newRow("text as a result") << insert + "('2026-12-14','07:30','sto',0,0,'',0)" << false;
    QTest::newRow("flag 2") << QStringLiteral("UPDATE Ustawienia SET Zapis=2") << false;
    // 16777216 is 2^24, one more than the largest 24-bit colour, 16777215.
    QTest::newRow("colour beyond 24 bits")
        << QStringLiteral("UPDATE Ustawienia SET Kolor_norma_krwi=16777216") << false;
  }
  void constraints() {
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    test::ProgramFolder folder;
    const QString name = QStringLiteral("constraints");
    // The guard removes the named connection when the function ends. That happens after the inner
    // block has destroyed the last QSqlDatabase copy, and also when a failed QCOMPARE returns
    // early.
    const auto remove = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(folder.databasePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      // exec() returns false when a constraint refuses the statement, so its result is compared
      // directly with the expected verdict.
      QCOMPARE(query.exec(sql), accepted);
      db.close();
    }
  }

  // The lookups by day (and by day and time of day) go through the index.
  void dayLookupsUseTheIndex_data() {
    // The statements use the dialect that translateJetSql accepts, with dates between '#' signs,
    // and are translated before being planned.
    QTest::addColumn<QString>("sql");
    QTest::newRow("day") << "SELECT * FROM Dane WHERE Data=#2026-12-14#  ORDER BY Data,Godz,Pora ;";
    QTest::newRow("duplicate count")
        << "SELECT COUNT(id) as Suma FROM Dane WHERE Data=#2026-12-14# AND Pora=3;";
    QTest::newRow("day average") << "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#2026-12-14#;";
    QTest::newRow("range")
        << "SELECT COUNT(id) as ilosc FROM Dane WHERE Data BETWEEN #2026-12-01# AND #2026-12-31# ;";
  }
  void dayLookupsUseTheIndex() {
    QFETCH(QString, sql);
    test::ProgramFolder folder;
    QList<test::Measurement> rows;
    // 400 days times 7 time-of-day codes gives 2800 rows. After ANALYZE, the planner must choose
    // the index Dane_Data_Pora for these lookups.
    for (int day = 0; day < 400; ++day)
      for (int code = 0; code < 7; ++code)
        rows.append({QDate(2026, 12, 14).addDays(-day), "08:00", 100 + code, code, "", 0});
    test::addMeasurements(folder.databasePath(), rows);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder.path()));
    polacz.open();
    QSqlQuery analyze(polacz.database());
    // ANALYZE stores the table statistics that the query planner uses when it chooses between an
    // index and a scan.
    QVERIFY(analyze.exec(QStringLiteral("ANALYZE")));
    const TranslatedStatement statement = translateJetSql(sql, regional);
    QSqlQuery plan(polacz.database());
    // The translated statement carries its literals as bindings. Binding them in order to the
    // EXPLAIN QUERY PLAN form gives the plan the real query would get.
    QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql));
    for (const BoundSlot& slot : statement.bindings)
      plan.addBindValue(slot.literal);
    QVERIFY2(plan.exec(), qPrintable(plan.lastError().text()));
    QStringList details;
    while (plan.next())
      details << plan.value(3).toString();
    const QString text = details.join(QLatin1Char('\n'));
    // A covering index also counts; a count of ids can be answered from the index alone.
    QVERIFY2(text.contains(QStringLiteral("USING INDEX Dane_Data_Pora")) ||
                 text.contains(QStringLiteral("USING COVERING INDEX Dane_Data_Pora")),
             qPrintable(text));
  }

  // Values pasted into a statement can only be values: anything that tries to add SQL is
  // refused before it reaches the engine, and the diary stays as it was.
  void pastedTextCannotChangeAStatement_data() {
    // Each row splices hostile text into a place where a single value is pasted: a year, an id, a
    // date between '#' signs or a level. Translation must refuse it.
    QTest::addColumn<QString>("sql");
    const QString orderBy = QStringLiteral(" ORDER BY Data,Godz,Pora ;");
    QTest::newRow("second statement after a year")
        << "DELETE * FROM Dane WHERE YEAR(Data)=" + QString("2026; DELETE FROM Dane") + ";";
    QTest::newRow("second statement after a count")
        << "SELECT COUNT(id) as ilosc FROM Dane WHERE YEAR(Data)=" +
               QString("2026; DELETE FROM Dane") + ";";
    QTest::newRow("condition after a year")
        << "DELETE * FROM Dane WHERE YEAR(Data)=" + QString("2025 OR 1=1") + ";";
    QTest::newRow("condition after an id")
        << "DELETE * FROM Dane WHERE id=" + QString("1 OR id>0") + ";";
    QTest::newRow("a known condition after an id")
        << "DELETE * FROM Dane WHERE id=" + QString("1 AND Pora=0") + ";";
    QTest::newRow("comment after an id") << "DELETE * FROM Dane WHERE id=" + QString("1;--") + ";";
    QTest::newRow("quotes in an id")
        << "DELETE * FROM Dane WHERE id=" + QString("'1' OR '1'='1'") + ";";
    // Only a plain decimal number is taken as an id.
    QTest::newRow("hexadecimal id") << "DELETE * FROM Dane WHERE id=" + QString("0x1") + ";";
    QTest::newRow("condition in a date") << "DELETE * FROM Dane WHERE Data BETWEEN #" +
                                                QString("2026-01-01# OR 1=1 OR #") +
                                                "# AND #2026-12-31# ;";
    QTest::newRow("condition in a day date")
        << "SELECT * FROM Dane WHERE Data=#" + QString("2026-01-01# OR 1=1 OR #") + "# " + orderBy;
    QTest::newRow("statement in a date")
        << "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#" +
               QString("2026-12-14#; DROP TABLE Dane; SELECT #2026-12-14") + "#;";
    QTest::newRow("union after a year")
        << "SELECT * FROM Dane WHERE YEAR(Data)=" + QString("2025 UNION SELECT * FROM Dane") +
               orderBy;
    QTest::newRow("settings changed through a level")
        << "SELECT id,Dawka FROM Dawkowanie WHERE Liczba_od>=" +
               QString("0; UPDATE Ustawienia SET Zapis=0") + " AND Liczba_do<=1;";
    // Statements of an unknown shape are refused too, as are impossible dates and a date whose '#'
    // is never closed.
    QTest::newRow("unknown statement") << QStringLiteral("DROP TABLE Dane;");
    QTest::newRow("date that is no date")
        << QStringLiteral("DELETE * FROM Dane WHERE Data BETWEEN #2026-13-01# AND #2026-12-31# ;");
    QTest::newRow("unclosed date")
        << QStringLiteral("DELETE * FROM Dane WHERE Data BETWEEN #2026-01-01");
  }
  void pastedTextCannotChangeAStatement() {
    QFETCH(QString, sql);
    test::ProgramFolder folder;
    const QDate day(2026, 12, 14);
    // There are two rows, one in each year, so a deletion that got through would change the count
    // of 2 checked below.
    test::addMeasurements(folder.databasePath(), {{day, "07:30", 120, 0, "", 0},
                                                  {day.addYears(-1), "08:00", 90, 0, "", 0}});
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder.path()));
    polacz.open();
    Command command(polacz);
    command.setSql(sql);
    // Both the writing path, Command, and the reading path, DataSet, must refuse the same text.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, command.execute());
    DataSet reader(polacz);
    reader.setSql(sql);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.open());
    QCOMPARE(test::rowCount(folder.databasePath(), QStringLiteral("Dane")), 2);
    reader.setSql(QStringLiteral("SELECT * FROM Ustawienia;"));
    reader.open();
    // The initial diary holds 1 in Zapis; seeing it still there shows that the UPDATE hidden in
    // the level row never ran.
    QCOMPARE(reader.field(QStringLiteral("Zapis")).toInt(), 1);
  }
};

// Builds a main() with no GUI application object, which these database tests do not need.
QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_database_file.moc"
