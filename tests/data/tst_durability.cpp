// A writer killed at any moment leaves a whole diary that holds every measurement it reported
// as saved. The test binary itself is the writer when started with --writer <folder>.
#include "data/database.h"
#include "data/regional_settings.h"
#include "tests/support/program_folder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <cstdio>

using namespace vermilo;

namespace {

// Runs in the child process: it opens the diary in the given folder, prints ready, then inserts
// measurements without end. It prints each new id only after execute has returned, and it never
// returns: the parent ends it with kill.
int runWriter(const QString& folder) {
  const RegionalSettings regional(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                  QLatin1Char(','));
  Connection polacz(regional);
  polacz.setConnectionString(Connection::connectionTextFor(folder));
  polacz.open();
  // The parent waits for this line before timing the kill; since it is not a number, the id
  // parsing later skips it.
  std::printf("ready\n");
  // Flushing after every line matters: stdout into a pipe is buffered, and an id still in the
  // buffer at the kill would never reach the parent.
  std::fflush(stdout);
  Command command(polacz);
  for (int i = 0;; ++i) {
    command.close();
    command.clearSql();
    command.addSql(QStringLiteral(
        "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis,Insulina) VALUES (:Data, "
        ":Godz, :Wynik, :Wynik_mol, :Pora, :Opis,:Insulina);"));
    // The values vary with i so that the rows differ: dates cycle through 2500 days from
    // 2020-01-01, Wynik runs 60..359, Pora runs 0..7, and Opis grows from 0 to 199 characters.
    command.setParameter(QStringLiteral("Data"),
                         regional.formatDate(QDate(2020, 1, 1).addDays(i % 2500)));
    command.setParameter(QStringLiteral("Godz"), QStringLiteral("08:15"));
    command.setParameter(QStringLiteral("Wynik"), 60 + i % 300);
    command.setParameter(QStringLiteral("Wynik_mol"), (60 + i % 300) / 18.1);
    command.setParameter(QStringLiteral("Pora"), i % 8);
    command.setParameter(QStringLiteral("Opis"), QString(i % 200, QChar(0x105)));
    command.setParameter(QStringLiteral("Insulina"), 2.5);
    command.execute();
    std::printf("%lld\n", command.lastInsertId());
    std::fflush(stdout);
  }
}

} // namespace

class TestDurability : public QObject {
  Q_OBJECT

private slots:
  void killedWriterLeavesAWholeDiary() {
    test::ProgramFolder folder;
    QSet<qint64> reported;
    auto* random = QRandomGenerator::global();
    // On a busy machine a save takes longer than the moments the writer gets: the rounds go on
    // until enough saves were seen, rather than the test depending on the machine's load.
    for (int round = 0; round < 200 || (reported.size() < 20 && round < 3000); ++round) {
      QProcess writer;
      // The writer's stderr goes straight to the test's own, so the standard output read below
      // holds only the ready line and the ids.
      writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      writer.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--writer"), folder.path()});
      QVERIFY(writer.waitForStarted());
      // Mostly mid-write; now and then while the file is being opened.
      if (random->bounded(10) != 0) {
        while (!writer.canReadLine())
          QVERIFY2(writer.waitForReadyRead(30000), "the writer did not open the diary");
        QThread::usleep(random->bounded(60000));
      }
      // kill gives the writer no chance to finish the statement it is in.
      writer.kill();
      QVERIFY(writer.waitForFinished());
      // Lines that are not numbers, such as ready or the empty text after the last newline, fail
      // toLongLong and are skipped.
      for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const qint64 id = line.toLongLong(&ok);
        if (ok)
          reported.insert(id);
      }
    }
    qInfo("%lld measurements reported saved", qint64(reported.size()));
    QVERIFY2(reported.size() >= 20, "the writer saved too little to tell");

    const QString name = QStringLiteral("check");
    {
      // Uses a connection under its own name, opened inside a block so that the database and query
      // objects are gone before removeDatabase runs.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(folder.databasePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
      QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
      QSet<qint64> stored;
      QVERIFY(query.exec(QStringLiteral("SELECT id FROM Dane")));
      while (query.next())
        stored.insert(query.value(0).toLongLong());
      // Only one direction is required: the file may hold more rows than were reported, since a
      // save can finish just before the kill cuts off its printed id.
      for (qint64 id : reported)
        QVERIFY2(stored.contains(id), qPrintable(QStringLiteral("lost id %1").arg(id)));
      qInfo("%lld measurements stored", qint64(stored.size()));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Started with --writer and a folder, the same binary becomes the writer instead of running the
  // tests.
  if (argc == 3 && qstrcmp(argv[1], "--writer") == 0)
    return runWriter(QString::fromLocal8Bit(argv[2]));
  TestDurability test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_durability.moc"
