// A window action that talks to the person and to the desktop only through the seams.
#include "platform/prompts/prompts.h"
#include "platform/shell/desktop_shell.h"
#include "tests/support/files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <sys/types.h>

using vermilo::test::ScriptedPrompts;
using vermilo::test::ScriptedShell;

namespace {

using vermilo::test::fileBytes;

// The shape of every window of the program: a handler reads its controls and calls the seams.
class ExportWindow : public QWidget {
public:
  ExportWindow(vermilo::Prompts& prompts, vermilo::Shell& shell)
      : prompts_(prompts), shell_(shell) {
    auto* button = new QPushButton(QStringLiteral("OK"), this);
    button->setObjectName(QStringLiteral("OK"));
    connect(button, &QPushButton::clicked, this, [this] {
      prompts_.information(QStringLiteral("Eksport"), QStringLiteral("Zapisano report.htm"));
      shell_.open(QStringLiteral("/tmp/tmp_obj/report.htm"));
    });
    (new QVBoxLayout(this))->addWidget(button);
  }

private:
  vermilo::Prompts& prompts_;
  vermilo::Shell& shell_;
};

// The state letter of a process as the kernel shows it ('Z' for a zombie), or 0 once it is gone.
char processState(qint64 pid) {
  const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  return close < 0 || close + 2 >= stat.size() ? 0 : stat.at(close + 2);
}

// Puts one folder alone on PATH for as long as it lives.
class PathOverride {
public:
  explicit PathOverride(const QString& folder) : saved_(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(folder));
  }
  ~PathOverride() { qputenv("PATH", saved_); }
  PathOverride(const PathOverride&) = delete;
  PathOverride& operator=(const PathOverride&) = delete;

private:
  QByteArray saved_;
};

} // namespace

class TestSeams : public QObject {
  Q_OBJECT

private slots:
  void windowActionGoesThroughBothSeams() {
    ScriptedPrompts prompts;
    ScriptedShell shell;
    ExportWindow window(prompts, shell);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);

    QCOMPARE(prompts.calls().size(), 1);
    QCOMPARE(prompts.last().kind, ScriptedPrompts::Kind::Message);
    QCOMPARE(prompts.last().detail, int(vermilo::Prompts::Icon::Information));
    QCOMPARE(prompts.last().text, QStringLiteral("Zapisano report.htm"));
    QCOMPARE(shell.calls().size(), 1);
    QCOMPARE(shell.calls().front().kind, ScriptedShell::Kind::Open);
    QCOMPARE(shell.calls().front().target, QStringLiteral("/tmp/tmp_obj/report.htm"));
  }

  void scriptedAnswersAreTakenInOrder() {
    ScriptedPrompts prompts;
    prompts.answerMessageWindow(1);
    QCOMPARE(int(prompts.messageWindow(QStringLiteral("a"), QStringLiteral("b"), 4)), 1);
    // Unscripted: a question declines, a notice acknowledges.
    QCOMPARE(int(prompts.messageWindow(QStringLiteral("a"), QStringLiteral("b"), 4)), 0);
    QCOMPARE(int(prompts.messageWindow(QStringLiteral("a"), QStringLiteral("b"), 1)), 1);
  }

  // Every value goes to xdg-email as an argument of its own, whatever characters it holds.
  void mailArgumentsKeepEachValueWhole() {
    vermilo::MailMessage mail{QStringLiteral("a@example.org"),
                              QStringLiteral("Baza; rm -rf ~"),
                              QStringLiteral("Treść \"$(id)\""),
                              {QStringLiteral("/tmp/x y/Vermilo_back.mdb.zip")}};
    const QStringList expected{QStringLiteral("--utf8"),
                               QStringLiteral("--subject"),
                               QStringLiteral("Baza; rm -rf ~"),
                               QStringLiteral("--body"),
                               QStringLiteral("Treść \"$(id)\""),
                               QStringLiteral("--attach"),
                               QStringLiteral("/tmp/x y/Vermilo_back.mdb.zip"),
                               QStringLiteral("a@example.org")};
    QCOMPARE(vermilo::DesktopShell::mailArguments(mail), expected);
  }

  // The real hand-over to a stand-in xdg-email first on PATH. It never waits for the mail
  // client: one kept in the foreground counts as started and is left running; one that cannot
  // start or fails at once is a failure.
  void mailHandOverDoesNotWaitForTheClient_data() {
    QTest::addColumn<QByteArray>("ending"); // of the stand-in's script; empty: there is none
    QTest::addColumn<int>("checkMs");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("staysRunning");
    // The client is not running yet: xdg-email runs it and waits for it.
    QTest::newRow("client kept in the foreground")
        << QByteArray("exec /bin/sleep 30\n") << 100 << true << true;
    // Failures and the quick return are told as soon as they come, long before the check ends.
    QTest::newRow("client already running") << QByteArray("exit 0\n") << 60000 << true << false;
    QTest::newRow("no mail program set") << QByteArray("exit 3\n") << 60000 << false << false;
    QTest::newRow("fails at once") << QByteArray("exit 1\n") << 60000 << false << false;
    QTest::newRow("no xdg-email") << QByteArray() << 60000 << false << false;
  }

  void mailHandOverDoesNotWaitForTheClient() {
    QFETCH(QByteArray, ending);
    QFETCH(int, checkMs);
    QFETCH(bool, started);
    QFETCH(bool, staysRunning);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString script = QDir(bin.path()).filePath(QStringLiteral("xdg-email"));
    if (!ending.isEmpty()) {
      QFile file(script);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Writes down what it was given, one value per NUL, and its own process id.
      file.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\necho $$ > \"$0.pid\"\n" + ending);
      file.close();
      QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    }
    const vermilo::MailMessage mail{QStringLiteral("wsparcie@vermilo.example.org"),
                                    QStringLiteral("Glikaro JET"),
                                    QStringLiteral("Pierwsza linia\nDruga: \"$(id)\""),
                                    {QDir(bin.path()).filePath(QStringLiteral("a b.mdb.zip"))}};
    bool result = false;
    {
      const PathOverride path(bin.path());
      vermilo::DesktopShell shell(checkMs);
      result = shell.sendMail(mail);
    }
    QCOMPARE(result, started);
    if (ending.isEmpty())
      return;

    const QString pidFile = script + QStringLiteral(".pid");
    QTRY_VERIFY(fileBytes(pidFile).endsWith('\n'));
    const qint64 pid = fileBytes(pidFile).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QByteArray expected;
    for (const QString& argument : vermilo::DesktopShell::mailArguments(mail))
      expected += argument.toUtf8() + '\0';
    QCOMPARE(fileBytes(script + QStringLiteral(".args")), expected);
    if (staysRunning) {
      // Neither ended nor left as a zombie: still at work when the hand-over has returned.
      const char state = processState(pid);
      QVERIFY2(state != 0 && state != 'Z', QByteArray(1, state).constData());
      QVERIFY(::kill(pid_t(pid), SIGTERM) == 0);
    }
    // Once it ends, in its own time, it is reaped.
    QTRY_COMPARE(processState(pid), char(0));
  }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
