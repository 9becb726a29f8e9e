// Start-up of the program as a whole: Qt's standard dialogs speak Polish.
#include "app/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTest>

class TestApplication : public QObject {
  Q_OBJECT

private slots:
  // Every test below relies on the Polish translations being installed into the application first,
  // so a failed install stops the run.
  void initTestCase() { QVERIFY(vermilo::installPolishTranslations(*qApp)); }

  void standardButtonsArePolish_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("Tak");
    QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("Nie");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("Anuluj");
    QTest::newRow("close") << int(QMessageBox::Close) << QStringLiteral("Zamknij");
  }
  void standardButtonsArePolish() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    QAbstractButton* shown = box.button(QMessageBox::StandardButton(button));
    QVERIFY(shown);
    // The '&' that marks the shortcut letter is removed before the text is compared.
    QCOMPARE(shown->text().remove(QLatin1Char('&')), text);
  }
};

// QTEST_MAIN creates a full QApplication, which QMessageBox needs because it is a widget.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
