// Window titles as the desktop shows them: read back from an X server of the test's own, since a
// window's own title does not show what the platform appends to it.
#include "app/application.h"
#include "app/main_window.h"
#include "platform/prompts/desktop_prompts.h"
#include "tests/support/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <tuple>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Xvfb on the first free display, which it picks itself and writes to a pipe once it accepts
// clients; it ends with the test, even when the test dies.
class PrivateXServer {
public:
  PrivateXServer() = default;
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  ~PrivateXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The display's name, e.g. ":3"; empty when no server could be started.
  QByteArray start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return {};
    char fd[16];
    std::snprintf(fd, sizeof fd, "%d", fds[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent)
        _exit(1);
      fcntl(fds[1], F_SETFD, 0); // the server writes here
      execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    QByteArray number;
    char c = 0;
    while (pid_ > 0) {
      const ssize_t got = read(fds[0], &c, 1);
      if (got < 0 && errno == EINTR)
        continue;
      if (got != 1 || c == '\n')
        break;
      number += c;
    }
    close(fds[0]);
    if (number.isEmpty())
      return {};
    return ':' + number;
  }

private:
  pid_t pid_ = -1;
};

// xprop writes the text in C string style: \" and \\, and octal escapes for bytes it will not
// print as they are.
QString unescape(const QByteArray& quoted) {
  QByteArray bytes;
  for (qsizetype i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      bytes += quoted[i];
      continue;
    }
    int digits = 0;
    int value = 0;
    while (digits < 3 && i + 1 + digits < quoted.size() && quoted[i + 1 + digits] >= '0' &&
           quoted[i + 1 + digits] <= '7')
      value = value * 8 + (quoted[i + 1 + digits++] - '0');
    if (digits > 0) {
      bytes += char(value);
      i += digits;
    } else {
      bytes += quoted[++i];
    }
  }
  return QString::fromUtf8(bytes);
}

// The title of a window as the X server holds it for the desktop (_NET_WM_NAME).
QString shownTitle(const QWidget* window) {
  QProcess xprop;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  xprop.setProcessEnvironment(environment);
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                        QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
  if (!xprop.waitForFinished(30000) || xprop.exitCode() != 0)
    return QStringLiteral("<xprop: %1 %2>")
        .arg(xprop.errorString(), QString::fromLocal8Bit(xprop.readAllStandardError()));
  // _NET_WM_NAME = "Title"
  const QByteArray out = xprop.readAllStandardOutput().trimmed();
  const qsizetype first = out.indexOf('"');
  const qsizetype last = out.lastIndexOf('"');
  if (first < 0 || last <= first)
    return QStringLiteral("<%1>").arg(QString::fromUtf8(out));
  return unescape(out.mid(first + 1, last - first - 1));
}

// Opens a modal window with `open` and reads its title as shown once it equals `expected` or
// the wait is over; the window is closed in any case, so a failure cannot hang the test. The
// modal window is watched for rather than expected at once: an opening may run pending events
// before its window comes.
QString shownTitleOfModal(const std::function<void()>& open, const QString& expected) {
  QString shown = QStringLiteral("<no modal window>");
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
      return;
    watch.stop();
    // A title still wrong at the end of the wait is what the caller compares.
    std::ignore = QTest::qWaitFor([&] {
      shown = shownTitle(modal);
      return shown == expected;
    });
    modal->close();
  });
  watch.start();
  open();
  return shown;
}

} // namespace

class TestWindowTitles : public QObject {
  Q_OBJECT

private slots:
  void titlesReadAsGiven_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << "main"
                                 << "Glikaro 2.5 - MS JET";
    QTest::newRow("settings dialog") << "settings"
                                     << "Ustawienia";
    QTest::newRow("message box") << "message box"
                                 << "Błąd drukowania...";
    QTest::newRow("message window") << "message window"
                                    << "Usunięcie wyniku...";
  }

  void titlesReadAsGiven() {
    QFETCH(QString, window);
    QFETCH(QString, title);
    vermilo::test::MainWindowFixture f(QDateTime(QDate(2026, 12, 14), QTime(7, 45)));
    f.start();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    vermilo::DesktopPrompts prompts;
    if (window == QLatin1String("main")) {
      QTRY_COMPARE(shownTitle(f.form.get()), title);
    } else if (window == QLatin1String("settings")) {
      auto* settings = f.form->findChild<QAction*>(QStringLiteral("ustawienia"));
      // The dialog comes through the prompts; its title is read while it is on screen.
      QString shown = QStringLiteral("<no dialog>");
      f.prompts.answerDialog([&](QDialog& dialog) {
        std::ignore = QTest::qWaitFor([&] {
          shown = shownTitle(&dialog);
          return shown == title;
        });
        return static_cast<int>(QDialog::Rejected);
      });
      settings->trigger();
      QCOMPARE(shown, title);
    } else if (window == QLatin1String("message box")) {
      QCOMPARE(shownTitleOfModal(
                   [&] { prompts.error(title, QStringLiteral("Nie można wydrukować wykresu.")); },
                   title),
               title);
    } else {
      QCOMPARE(shownTitleOfModal(
                   [&] { prompts.messageWindow(title, QStringLiteral("Usunąć?"), 4); }, title),
               title);
    }
  }
};

int main(int argc, char** argv) {
  PrivateXServer server;
  const QByteArray display = server.start();
  if (display.isEmpty()) {
    std::fprintf(stderr, "tst_window_titles: no X server: Xvfb (Debian package xvfb) is needed\n");
    return 1;
  }
  qputenv("DISPLAY", display);
  qputenv("QT_QPA_PLATFORM", "xcb");
  qunsetenv("WAYLAND_DISPLAY");
  QApplication app(argc, argv);
  vermilo::setApplicationIdentity();
  TestWindowTitles test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_window_titles.moc"
