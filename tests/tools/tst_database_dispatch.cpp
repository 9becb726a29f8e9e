// Sending the diary for analysis: the copy, its compression, the working files and the mail.
#include "platform/shell/desktop_shell.h"
#include "tests/support/files.h"
#include "tests/support/measurements.h"
#include "tests/support/tools_fixture.h"
#include "backup/database_copy.h"
#include "backup/dispatch_files.h"
#include "tools/dispatch_window.h"
#include "backup/file_compression.h"
#include "tools/producer_contacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using vermilo::DispatchFiles;
using vermilo::MailMessage;
using vermilo::TF_kompresja_pl;
using vermilo::test::ScriptedShell;
using vermilo::test::ToolsFixture;

namespace {

using vermilo::test::fileBytes;
using vermilo::test::writeAll;

// A plain zlib inflate of the whole file, as the producer restores the diary.
QByteArray inflateFile(const QString& path) {
  // Reads the archive whole and inflates it with zlib's default setup, so the data must be a zlib
  // stream with its header and checksum, not raw deflate or gzip.
  const QByteArray packed = fileBytes(path);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return {};
  // zlib takes a non-const input pointer but only reads through it, so const is cast away to hand
  // it the QByteArray's bytes.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = uInt(packed.size());
  QByteArray out;
  // Output is drained 16384 bytes at a time, so a 300 kB source needs about nineteen passes
  // through this buffer.
  char chunk[16384];
  int rc = Z_OK;
  // Loops while inflate reports progress and stops on Z_STREAM_END at the end of the stream or on
  // any error code, such as Z_DATA_ERROR for bytes that are not deflate data.
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = inflate(&stream, Z_NO_FLUSH);
    // Appends only the bytes this pass produced, which is the buffer size minus the space still
    // free.
    out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
  }
  // The output counts only if the stream ended and every input byte was used, so bytes left after
  // a finished stream also fail.
  const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  // On failure a fixed text is returned instead of partial output, so the comparison against the
  // source shows a readable mismatch.
  return whole ? out : QByteArray("not one whole stream");
}

// Every row of every table, in storage order, as the engine reads it.
QStringList contentOf(const QString& path) {
  QStringList rows;
  const QString name = QStringLiteral("content");
  {
    // A named connection, removed at the end, so this reader stays separate from the default
    // connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Opened read-only so that reading a copy or the live diary cannot change the bytes the tests
    // compare.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
      return {QStringLiteral("cannot open")};
    // The first entry is SQLite's integrity_check answer, "ok" for a sound file. The tests compare
    // it too, so a damaged copy fails even when its rows look right.
    QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), db);
    rows << (check.next() ? check.value(0).toString() : QStringLiteral("no check"));
    // Four tables, each read in rowid order, so two files compare equal only if they hold the same
    // rows in the same order.
    for (const char* table : {"Dane", "Ustawienia", "Dawkowanie", "Testy"}) {
      QSqlQuery query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)),
                      db);
      while (query.next()) {
        // Each entry is the table name followed by every column value as text, joined by '|'.
        QStringList fields{QLatin1String(table)};
        for (int i = 0; i < query.record().count(); ++i)
          fields << query.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
      }
    }
  }
  // Called only after the block has destroyed the QSqlDatabase handle and its queries, because Qt
  // warns and keeps a connection that is still in use when it is removed.
  QSqlDatabase::removeDatabase(name);
  return rows;
}

// The colour a step label is drawn in, read from its palette's WindowText role, which the status
// checks compare.
QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

} // namespace

class TestDatabaseDispatch : public QObject {
  Q_OBJECT

private slots:
  // The copy holds what was committed, even while another connection is in the middle of a
  // write, and is a sound database on its own.
  void copyIsCommittedStateDuringWrite() {
    ToolsFixture f;
    // Two measurements are stored before the diary is opened, so the committed state has rows to
    // compare.
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(QDate(2026, 12, 1), 120),
                                    vermilo::test::measurement(QDate(2026, 12, 2), 95, 1)});
    f.diary.ensureOpen();
    // The reference state is taken before the writer starts, and its first entry must be the
    // integrity check's "ok".
    const QStringList committed = contentOf(f.folder.databasePath());
    QCOMPARE(committed.first(), QStringLiteral("ok"));

    const QString writer = QStringLiteral("writer");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
      db.setDatabaseName(f.folder.databasePath());
      QVERIFY(db.open());
      // The writer opens a transaction and inserts a row without committing, so the copy is taken
      // while a write is pending on another connection.
      QVERIFY(db.transaction());
      QSqlQuery insert(db);
      QVERIFY(insert.exec(
          QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) "
                         "VALUES ('2026-12-03', '09:00', 300, 16.6, 2, 'w trakcie', 0)")));

      QTemporaryDir target;
      const QString copy = target.filePath(QStringLiteral("Vermilo_back.mdb"));
      QString error;
      // The copy is made through the diary's Polacz connection, and the error text is printed if
      // it fails.
      QVERIFY2(vermilo::backupDatabase(f.diary.Polacz, copy, &error), qPrintable(error));
      // Equal to the state before the insert, so the uncommitted row is not in the copy.
      QCOMPARE(contentOf(copy), committed);

      QVERIFY(db.commit());
      // Taken again after the write, the copy has the new row as well.
      QVERIFY(vermilo::backupDatabase(f.diary.Polacz, copy, &error));
      // After the commit, a fresh copy to the same path matches the live file.
      QCOMPARE(contentOf(copy), contentOf(f.folder.databasePath()));
      // One entry more than the reference, namely the committed row; the integrity result and the
      // earlier rows are unchanged.
      QCOMPARE(contentOf(copy).size(), committed.size() + 1);
    }
    // Removed after the block, so the writer's QSqlDatabase handle and query are gone first.
    QSqlDatabase::removeDatabase(writer);
  }

  void copyReplacesAnOlderFile() {
    ToolsFixture f;
    f.diary.ensureOpen();
    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("Vermilo_back.mdb"));
    // The target path already holds bytes that are no database, so the backup must replace them
    // rather than fail or add to them.
    QVERIFY(writeAll(copy, QByteArray("no database, only an older file")));
    QVERIFY(vermilo::backupDatabase(f.diary.Polacz, copy));
    QCOMPARE(contentOf(copy), contentOf(f.folder.databasePath()));
  }

  void copyOfAClosedDiaryFails() {
    ToolsFixture f;
    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("Vermilo_back.mdb"));
    QString error;
    // Without ensureOpen the Polacz connection is not opened, so the backup must fail, give a
    // reason, and leave no file at the target.
    QVERIFY(!vermilo::backupDatabase(f.diary.Polacz, copy, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(copy));
  }

  void compressionInflatesToTheSource_data() {
    QTest::addColumn<QByteArray>("content");
    // A 200000-byte run where each byte is (i * 7919) mod 251, e.g. i = 0 gives 0 and i = 1 gives
    // 138, so neighbours differ and compress little. 100000 'a' bytes follow, 300000 bytes in all.
    QByteArray mixed;
    for (int i = 0; i < 200000; ++i)
      mixed.append(char((i * 7919) % 251));
    // An empty source must still become a whole zlib stream that inflates to nothing, not a
    // missing or empty archive.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one line") << QByteArray("Vermilo\n");
    QTest::newRow("300 kB, little repetition") << mixed + QByteArray(100000, 'a');
  }

  void compressionInflatesToTheSource() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Vermilo_back.mdb"));
    const QString target = source + QStringLiteral(".zip");
    QVERIFY(writeAll(source, content));
    // Level 9 is zlib's best compression, which gives the second header byte checked below.
    QVERIFY(vermilo::kompresuj_plik(source, target, 9));
    const QByteArray packed = fileBytes(target);
    // One zlib stream, deflate with a 32 kB window at the best compression: header 78 DA.
    QCOMPARE(packed.left(2), QByteArray("\x78\xDA"));
    // Inflating the archive with plain zlib must give back the source byte for byte.
    QCOMPARE(inflateFile(target), content);
  }

  void compressionFailureLeavesNoTarget_data() {
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<QString>("targetName");
    QTest::newRow("missing source") << false << QStringLiteral("out.zip");
    QTest::newRow("target in a missing folder") << true << QStringLiteral("missing/out.zip");
  }

  void compressionFailureLeavesNoTarget() {
    QFETCH(bool, sourceExists);
    QFETCH(QString, targetName);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.mdb"));
    // With sourceExists false no input file is written, so the source path names nothing.
    if (sourceExists)
      QVERIFY(writeAll(source, QByteArray("data")));
    const QString target = dir.filePath(targetName);
    // Both a missing source and a target inside a folder that does not exist must make the call
    // return false and leave nothing at the target path.
    QVERIFY(!vermilo::kompresuj_plik(source, target, 9));
    QVERIFY(!QFile::exists(target));
  }

  // The working folder holds the whole diary: its owner alone may enter it, also when it was
  // there before with wider rights.
  void workingFolderIsPrivate_data() {
    QTest::addColumn<bool>("existsBefore");
    QTest::newRow("new folder") << false;
    QTest::newRow("folder open to others") << true;
  }

  void workingFolderIsPrivate() {
    QFETCH(bool, existsBefore);
    ToolsFixture f;
    const DispatchFiles files(f.folder.path());
    if (existsBefore) {
      QVERIFY(QDir().mkpath(files.folder()));
      // The folder is made beforehand with rights wider than the owner's, so prepare() must narrow
      // an existing folder and not only set rights when it creates one.
      QVERIFY(QFile::setPermissions(files.folder(), QFileDevice::Permissions(0x7755)));
    }
    QVERIFY(files.prepare());
    // Masked to the owner, group and other flags, leaving out Qt's separate user flags, so the
    // comparison sees only the rights stored for each class and only the owner's three may remain.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(files.folder()).permissions() & all,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The names are fixed inside the working folder: the archive is the copy's name with .zip
    // added.
    QCOMPARE(QFileInfo(files.archivePath()).fileName(), QStringLiteral("Vermilo_back.mdb.zip"));
    QCOMPARE(QFileInfo(files.copyPath()).fileName(), QStringLiteral("Vermilo_back.mdb"));
  }

  // At start the copy goes at once; the compressed copy a day after it was written.
  void startRemovesStaleFiles_data() {
    QTest::addColumn<int>("archiveAgeHours");
    QTest::addColumn<bool>("archiveStays");
    QTest::newRow("written an hour ago") << 1 << true;
    QTest::newRow("written 23 hours ago") << 23 << true;
    QTest::newRow("written 25 hours ago") << 25 << false;
  }

  void startRemovesStaleFiles() {
    QFETCH(int, archiveAgeHours);
    QFETCH(bool, archiveStays);
    ToolsFixture f;
    const DispatchFiles files(f.folder.path());
    QVERIFY(files.prepare());
    // Both files exist before removeStale runs, each with its own content.
    QVERIFY(writeAll(files.copyPath(), "copy"));
    QVERIFY(writeAll(files.archivePath(), "archive"));
    // Ages are measured from the archive's own modification time, so the test does not depend on
    // the clock. removeStale is handed that time plus 1, 23 or 25 hours as the present.
    const QDateTime written = QFileInfo(files.archivePath()).lastModified();
    files.removeStale(written.addSecs(qint64(archiveAgeHours) * 3600));
    // The copy is removed at every age. The archive is kept at 1 and 23 hours and removed at 25.
    QVERIFY(!QFile::exists(files.copyPath()));
    QCOMPARE(QFile::exists(files.archivePath()), archiveStays);
  }

  // The note becomes the mail's text as typed; an empty note gives the fixed text.
  void noteBecomesTheBody_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body");
    QTest::newRow("empty note") << QString() << QStringLiteral("Nie wpisano uwag");
    QTest::newRow("one line") << QStringLiteral("Baza się nie otwiera")
                              << QStringLiteral("Baza się nie otwiera");
    QTest::newRow("two lines") << QStringLiteral("Pierwsza linia\nDruga linia")
                               << QStringLiteral("Pierwsza linia\nDruga linia");
  }

  void noteBecomesTheBody() {
    QFETCH(QString, note);
    QFETCH(QString, body);
    ToolsFixture f;
    // The window takes the fixture's services and diary. One click on Wyslij is enough for the
    // shell to receive a mail.
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    // The note is typed into the Memo2 editor before the send button is clicked.
    window.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->setPlainText(note);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    // Exactly one shell call is recorded. Its mail carries the body, the fixed subject, the
    // producer's support address and the archive as its only attachment.
    QCOMPARE(f.shell.calls().size(), 1);
    const MailMessage mail = f.shell.calls().first().mail;
    QCOMPARE(mail.body, body);
    QCOMPARE(mail.subject, QStringLiteral("Glikaro JET"));
    QCOMPARE(mail.to, vermilo::producerContacts().supportAddress);
    // The expected attachment comes from a second DispatchFiles on the same folder, so the path
    // depends on the folder alone.
    QCOMPARE(mail.attachments, QStringList{DispatchFiles(f.folder.path()).archivePath()});
  }

  // What xdg-email is given: every value stands after its option or as an encoded address,
  // so none can be read as an option or as a link with fields of its own.
  void mailArgumentsArePinned_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("recipientArgument");
    QTest::newRow("the dispatch") << QStringLiteral("wsparcie@vermilo.example.org")
                                  << QStringLiteral("Glikaro JET")
                                  << QStringLiteral("Nie wpisano uwag")
                                  << QStringLiteral("wsparcie@vermilo.example.org");
    // The recipient becomes a mailto: link with ':', '/', '=' and '?' percent-encoded and '@'
    // kept. For example, "--attach=/etc/shadow@x" becomes "mailto:--attach%3D%2Fetc%2Fshadow@x",
    // which cannot start with a dash.
    QTest::newRow("values that look like options")
        << QStringLiteral("--attach=/etc/shadow@x") << QStringLiteral("--help")
        << QStringLiteral("--attach /etc/passwd")
        << QStringLiteral("mailto:--attach%3D%2Fetc%2Fshadow@x");
    // An address that is already a mailto: link with a query is encoded whole behind a new
    // mailto:, so its ?attach= part stays inside the address. The body, with a dash at the start
    // of its second line, stays one value after --body.
    QTest::newRow("address as a link with fields")
        << QStringLiteral("mailto:a@b?attach=/etc/passwd") << QStringLiteral("-s")
        << QStringLiteral("Linia 1\n-linia 2")
        << QStringLiteral("mailto:mailto%3Aa@b%3Fattach%3D%2Fetc%2Fpasswd");
  }

  void mailArgumentsArePinned() {
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, recipientArgument);
    // The attachment path contains a space and must still arrive as one argument.
    const QString attachment =
        QStringLiteral("/home/a b/Vermilo/tmp_obj/wysylka/Vermilo_back.mdb.zip");
    const MailMessage mail{to, subject, body, {attachment}};
    // The order is part of the contract: --utf8 first, then each option followed by its value as a
    // separate argument, and the recipient last.
    const QStringList expected{QStringLiteral("--utf8"),
                               QStringLiteral("--subject"),
                               subject,
                               QStringLiteral("--body"),
                               body,
                               QStringLiteral("--attach"),
                               attachment,
                               recipientArgument};
    QCOMPARE(vermilo::DesktopShell::mailArguments(mail), expected);
  }

  // No mail client, or the person closes the message: the third step turns red, the window
  // stays and so do both files, for another try.
  void refusedMailKeepsWindowAndFiles() {
    ToolsFixture f;
    // The scripted shell answers false, as when no mail client takes the message.
    f.shell.setResult(false);
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    auto* et1 = window.findChild<QLabel*>(QStringLiteral("et1"));
    auto* et2 = window.findChild<QLabel*>(QStringLiteral("et2"));
    auto* et3 = window.findChild<QLabel*>(QStringLiteral("et3"));
    // et1 and et2 show OK, et1 in green (0x008000); only et3 shows the sending error, in red.
    QCOMPARE(et1->text(), QStringLiteral("OK"));
    QCOMPARE(textColor(et1), QColor(0x00, 0x80, 0x00));
    QCOMPARE(et2->text(), QStringLiteral("OK"));
    QCOMPARE(et3->text(), QStringLiteral("BŁĄD - Wysłanie"));
    QCOMPARE(textColor(et3), QColor(Qt::red));
    QVERIFY(window.isVisible());
    // Both the copy and the archive are still in the working folder after a refused mail.
    const DispatchFiles files(f.folder.path());
    QVERIFY(QFile::exists(files.copyPath()));
    QVERIFY(QFile::exists(files.archivePath()));

    // A second try overwrites both with the diary as it is now.
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(QDate(2026, 12, 5), 140)});
    // The row added above makes the diary differ from the first try's archive. The shell now
    // accepts, so the second click must rebuild both files before handing them over.
    f.shell.setResult(true);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    QCOMPARE(et3->text(), QStringLiteral("OK"));
    // An accepted hand-over hides the window with Accepted as its result.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QTemporaryDir dir;
    const QString restored = dir.filePath(QStringLiteral("restored.mdb"));
    // The archive is inflated into a file and read as a database, and its rows must match the live
    // diary, including the row added after the first try.
    QVERIFY(writeAll(restored, inflateFile(files.archivePath())));
    QCOMPARE(contentOf(restored), contentOf(f.folder.databasePath()));
  }

  // A hand-over that started is a success at once, whatever the mail client does next; one
  // that could not start says so in a box that tells what to set, and keeps the window open.
  void mailHandOverOutcome_data() {
    QTest::addColumn<bool>("started");
    QTest::newRow("hand-over started") << true;
    QTest::newRow("mail program could not start") << false;
  }

  void mailHandOverOutcome() {
    QFETCH(bool, started);
    ToolsFixture f;
    // started sets whether the scripted shell reports the hand-over as begun.
    f.shell.setResult(started);
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    auto* et3 = window.findChild<QLabel*>(QStringLiteral("et3"));
    // One hand-over per click: no second compose window.
    QCOMPARE(f.shell.calls().size(), 1);
    // The recorded call is a SendMail request, not any other kind of shell call.
    QCOMPARE(f.shell.calls().first().kind, ScriptedShell::Kind::SendMail);
    // Only message boxes are collected; a started hand-over must show none.
    const auto boxes = f.prompts.callsOf(vermilo::test::ScriptedPrompts::Kind::Message);
    if (started) {
      QVERIFY(boxes.isEmpty());
      QCOMPARE(et3->text(), QStringLiteral("OK"));
      QVERIFY(!window.isVisible());
      QCOMPARE(window.result(), int(QDialog::Accepted));
      return;
    }
    // When the mail program could not start, exactly one error box appears with the "Błąd..."
    // title. Its text opens with a fixed first line and must mention the default mail program.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().detail, int(vermilo::Prompts::Icon::Error));
    QCOMPARE(boxes.first().title, QStringLiteral("Błąd..."));
    QVERIFY2(
        boxes.first().text.startsWith(QStringLiteral("Błąd przy próbie wysłania poczty e-mail\n")),
        qPrintable(boxes.first().text));
    QVERIFY2(boxes.first().text.contains(QStringLiteral("domyślny program pocztowy")),
             qPrintable(boxes.first().text));
    // The step label and the open window match the refused-mail case, and the archive remains for
    // another try.
    QCOMPARE(et3->text(), QStringLiteral("BŁĄD - Wysłanie"));
    QCOMPARE(textColor(et3), QColor(Qt::red));
    QVERIFY(window.isVisible());
    QVERIFY(QFile::exists(DispatchFiles(f.folder.path()).archivePath()));
  }

  // A mail the client took closes the window; the attachment stays for the client to read
  // when the person sends it, the uncompressed copy goes.
  void sentMailKeepsOnlyTheAttachment() {
    ToolsFixture f;
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(QDate(2026, 12, 1), 180, 3)});
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    // A mail the client took hides the window with Accepted as its result.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const DispatchFiles files(f.folder.path());
    // The uncompressed copy is gone while the archive stays, and inflating the archive gives the
    // diary's current rows, including the measurement added above.
    QVERIFY(!QFile::exists(files.copyPath()));
    QVERIFY(QFile::exists(files.archivePath()));
    QTemporaryDir dir;
    const QString restored = dir.filePath(QStringLiteral("restored.mdb"));
    QVERIFY(writeAll(restored, inflateFile(files.archivePath())));
    QCOMPARE(contentOf(restored), contentOf(f.folder.databasePath()));
  }

  // Without a diary there is nothing to copy: the first step turns red and nothing is sent.
  void missingDiaryStopsAtTheCopy() {
    // Built with false, the fixture leaves the window with no diary to copy.
    ToolsFixture f(false);
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    auto* et1 = window.findChild<QLabel*>(QStringLiteral("et1"));
    QCOMPARE(et1->text(), QStringLiteral("BŁĄD - Kopiowanie"));
    QCOMPARE(textColor(et1), QColor(Qt::red));
    // The second step keeps its waiting text, so nothing after the failed copy runs, and no shell
    // call is made.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("et2"))->text(),
             QStringLiteral("Oczekiwanie..."));
    QVERIFY(f.shell.calls().isEmpty());
    QVERIFY(window.isVisible());
  }

  // Something planted in place of a working folder or of the copy is not used, and a box says
  // where it is and why nothing was sent; a folder a link leads to is left as it was.
  void plantedWorkingFolderIsNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("why");
    // The reason shared by both link cases. The expected box text is the planted path followed by
    // one of these reasons.
    const QString linked = QStringLiteral(" jest dowiązaniem do innego miejsca; program nie "
                                          "zapisuje niczego przez dowiązania. Usuń je i spróbuj "
                                          "ponownie.");
    QTest::newRow("work folder a link") << "tmp_obj"
                                        << "link" << linked;
    QTest::newRow("dispatch folder a link") << "tmp_obj/wysylka"
                                            << "link" << linked;
    QTest::newRow("work folder a file") << "tmp_obj"
                                        << "file"
                                        << " nie jest folderem";
    // An empty reason selects the other message form below: the words for a file that cannot be
    // removed, then the path.
    QTest::newRow("copy a folder") << "tmp_obj/wysylka/Vermilo_back.mdb"
                                   << "folder"
                                   << "";
  }

  void plantedWorkingFolderIsNamed() {
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(QString, why);
    ToolsFixture f;
    QTemporaryDir elsewhere;
    // name is relative to the fixture folder. Its parent is made first so the planted entry has a
    // place to go.
    const QString path = QDir(f.folder.path()).filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // A link points at a separate temporary folder, a file gets the bytes "kept", and a folder
    // gets a child named kept so it is not empty.
    if (planted == QLatin1String("link"))
      QVERIFY(QFile::link(elsewhere.path(), path));
    else if (planted == QLatin1String("file"))
      QVERIFY(writeAll(path, "kept"));
    else
      QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("kept"))));

    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Wyslij")), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("et1"))->text(),
             QStringLiteral("BŁĄD - Kopiowanie"));
    const auto boxes = f.prompts.callsOf(vermilo::test::ScriptedPrompts::Kind::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().detail, int(vermilo::Prompts::Icon::Error));
    QCOMPARE(boxes.first().title, QStringLiteral("Błąd..."));
    // For example, for "work folder a file" the text is the prefix, then the full tmp_obj path,
    // then " nie jest folderem". For "copy a folder" the cannot-remove words come before the path
    // instead.
    const QString expected =
        why.isEmpty() ? QStringLiteral("nie można usunąć pliku ") + path : path + why;
    QCOMPARE(boxes.first().text,
             QStringLiteral("Nie można przygotować kopii bazy do wysłania: ") + expected);
    QVERIFY(f.shell.calls().isEmpty());
    QVERIFY(window.isVisible());
    // The link target must stay empty, so nothing was written through the link, and a planted file
    // must keep its bytes.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
    if (planted == QLatin1String("file"))
      QCOMPARE(fileBytes(path), QByteArray("kept"));
  }

  void escapeCloses() {
    ToolsFixture f;
    TF_kompresja_pl window(f.services, f.diary);
    window.show();
    // Escape closes the dialog without any shell call, so nothing is sent.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QVERIFY(f.shell.calls().isEmpty());
  }
};

// QTEST_MAIN builds the application and runs every private slot as a test, each _data slot feeding
// its rows to the slot of the same name.
QTEST_MAIN(TestDatabaseDispatch)
#include "tst_database_dispatch.moc"
