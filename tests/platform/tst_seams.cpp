// A window action that talks to the person and to the desktop only through the seams.
#include "platform/prompts/prompts.h"
#include "platform/shell/desktop_shell.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using vermilo::test::ScriptedPrompts;
using vermilo::test::ScriptedShell;

namespace {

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
    vermilo::MailMessage mail{QStringLiteral("a@example.org"), QStringLiteral("Baza; rm -rf ~"),
                              QStringLiteral("Treść \"$(id)\""),
                              {QStringLiteral("/tmp/x y/Vermilo_back.mdb.zip")}};
    const QStringList expected{QStringLiteral("--utf8"),
                               QStringLiteral("--subject"), QStringLiteral("Baza; rm -rf ~"),
                               QStringLiteral("--body"), QStringLiteral("Treść \"$(id)\""),
                               QStringLiteral("--attach"),
                               QStringLiteral("/tmp/x y/Vermilo_back.mdb.zip"),
                               QStringLiteral("a@example.org")};
    QCOMPARE(vermilo::DesktopShell::mailArguments(mail), expected);
  }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
