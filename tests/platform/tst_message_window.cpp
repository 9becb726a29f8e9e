// The message window: which answer gives which byte.
#include "platform/lirenta/lirenta.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the blocking Okno_Komunikatu window from inside its own modal loop and checks which byte
// each button click or key sequence returns for each kind.
class TestMessageWindow : public QObject {
  Q_OBJECT

private:
  // Runs the window and, once it is up, performs `action` on it.
  static quint8 run(const QString& title, const QString& text, int kind,
                    const std::function<void(QWidget*)>& action) {
    // The zero-delay single shot only runs once the blocking call below has entered its modal
    // event loop. Without it, the action could never reach the window.
    QTimer::singleShot(0, [action] {
      // Waits until the window has become the active modal widget before acting on it.
      QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
      action(QApplication::activeModalWidget());
    });
    // utf16() gives NUL-terminated UTF-16 data that stays valid while title and text live, which
    // covers the whole blocking call.
    return Okno_Komunikatu(reinterpret_cast<const uint16_t*>(title.utf16()),
                           reinterpret_cast<const uint16_t*>(text.utf16()), kind);
  }

  // A key as a person presses it: it goes to the control with the focus, and on to the window
  // when the control does not take it.
  static void press(QWidget* window, const QString& key) {
    // Maps each key name used in the rows to the key and modifier QTest sends. Keypad Enter
    // carries KeypadModifier and Backtab carries Shift, as a real keyboard delivers them.
    static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("KeypadEnter"), {Qt::Key_Enter, Qt::KeypadModifier}},
        {QStringLiteral("Esc"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("Backtab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier}},
    };
    // An unknown key name fails the test and prints the name, rather than sending nothing.
    QVERIFY2(keys.contains(key), qPrintable(key));
    // Sending to the focused control means a Tab moves focus between buttons, and a later Enter or
    // Space acts on whichever button then holds it.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    const auto [code, modifiers] = keys.value(key);
    QTest::keyClick(target, code, modifiers);
  }

private slots:
  // Kind 4 is a question: btn_tak gives 1 and btn_nie gives 0. Kind 1, and kind 2 as well, is a
  // notice with a single OK button that gives 1 however it is closed, Esc included.
  void answers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action"); // a button's name, or keys separated by spaces
    QTest::addColumn<int>("expected");
    QTest::newRow("question, Tak") << 4 << "btn_tak" << 1;
    QTest::newRow("question, Nie") << 4 << "btn_nie" << 0;
    QTest::newRow("question, Enter") << 4 << "Enter" << 1;
    QTest::newRow("question, Esc") << 4 << "Esc" << 0;
    // Focus starts on Tak. One Tab moves it to Nie, so Enter gives 0, and a second Tab wraps back
    // to Tak, so Enter gives 1.
    QTest::newRow("question, Tab to Nie, Enter") << 4 << "Tab Enter" << 0;
    QTest::newRow("question, Tab to Nie, keypad Enter") << 4 << "Tab KeypadEnter" << 0;
    QTest::newRow("question, Tab back to Tak, Enter") << 4 << "Tab Tab Enter" << 1;
    QTest::newRow("question, Shift+Tab to Nie, Enter") << 4 << "Backtab Enter" << 0;
    // Esc declines a question wherever the focus is.
    QTest::newRow("question, Tab to Nie, Esc") << 4 << "Tab Esc" << 0;
    // Space presses the focused button just as Enter does.
    QTest::newRow("question, Tab to Nie, Space") << 4 << "Tab Space" << 0;
    QTest::newRow("notice, OK") << 1 << "btn_ok" << 1;
    QTest::newRow("notice, Enter") << 1 << "Enter" << 1;
    QTest::newRow("notice, Tab, Enter") << 1 << "Tab Enter" << 1;
    QTest::newRow("notice, Esc") << 1 << "Esc" << 1;
    QTest::newRow("other kind is a notice") << 2 << "btn_ok" << 1;
  }

  void answers() {
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(int, expected);
    // Title and text are arbitrary here; only the returned byte is checked.
    const quint8 result = run(QStringLiteral("Usunięcie wyniku..."), QStringLiteral("Usunąć?"),
                              kind, [action](QWidget* window) {
                                // Actions starting with btn_ are object names of buttons clicked
                                // with the mouse. Anything else is split on spaces into key names
                                // for press.
                                if (action.startsWith(QLatin1String("btn_"))) {
                                  auto* button = window->findChild<QPushButton*>(action);
                                  QVERIFY(button != nullptr);
                                  QTest::mouseClick(button, Qt::LeftButton);
                                  return;
                                }
                                for (const QString& key : action.split(QLatin1Char(' ')))
                                  press(window, key);
                              });
    QCOMPARE(int(result), expected);
  }

  void showsTitleTextAndLineBreaks() {
    QString shownTitle;
    QString shownText;
    QStringList buttons;
    run(QStringLiteral("Błędny wynik..."), QStringLiteral("Pierwsza linia\r\nDruga ąęłńóśźż"), 1,
        [&](QWidget* window) {
          shownTitle = window->windowTitle();
          shownText = window->findChild<QLabel*>(QStringLiteral("text"))->text();
          for (auto* button : window->findChildren<QPushButton*>())
            buttons << button->text();
          QTest::keyClick(window, Qt::Key_Return);
        });
    QCOMPARE(shownTitle, QStringLiteral("Błędny wynik..."));
    // The CRLF in the given text must show as a single line break, and the accented letters must
    // survive the UTF-16 hand-over.
    QCOMPARE(shownText, QStringLiteral("Pierwsza linia\nDruga ąęłńóśźż"));
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
  }
};

// QTEST_MAIN rather than the GUI-less form, because the window needs a QApplication.
QTEST_MAIN(TestMessageWindow)
#include "tst_message_window.moc"
