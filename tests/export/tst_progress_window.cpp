// The progress window of an export: its controls, and a stop pressed while a long list is
// being written.
#include "export/export_progress_window.h"
#include "tests/export/export_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vermilo;

class TestProgressWindow : public QObject {
  Q_OBJECT

private slots:
  void controls() {
    ExportProgressWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Eksport danych..."));
    QCOMPARE(window.size(), QSize(380, 120));
    // Controls are found by objectName, which is therefore part of what this test fixes.
    auto* label = window.findChild<QLabel*>(QStringLiteral("et"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QStringLiteral("Eksport danych. Proszę Czekać..."));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("pasek"));
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->geometry(), QRect(8, 24, 353, 16));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Anuluj"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("&Anuluj"));
    QCOMPARE(button->geometry(), QRect(152, 48, 75, 25));
    // The button starts disabled; begin enables it only for a stoppable export.
    QVERIFY(!button->isEnabled());
  }

  void bar() {
    ExportProgressWindow window;
    // true marks the export as stoppable.
    window.begin(true);
    const Progress progress = window.progress();
    // The first call sets the bar's maximum to the total, 200.
    QVERIFY(progress(0, 200));
    QCOMPARE(window.pasek->maximum(), 200);
    QVERIFY(progress(200, 200));
    QCOMPARE(window.pasek->value(), 200);
    // end resets the bar to 0 and hides the window.
    window.end();
    QCOMPARE(window.pasek->value(), 0);
    QVERIFY(!window.isVisible());
  }

  // The stop button pressed while the 51,000 rows are written: what each format leaves.
  void stopButton_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");
    // Stopping an HTML export removes the partial page and also the earlier empty file of the same
    // name.
    QTest::newRow("HTML: nothing, the earlier page gone too")
        << "HTML" << int(ExportStatus::Stopped) << QStringList();
    // The workbook keeps what was written before the stop, under the same name as the earlier
    // file.
    QTest::newRow("workbook: the rows done so far")
        << "XLS" << int(ExportStatus::Stopped) << QStringList{"report.xlsx"};
    // For TXT and XML the button stays disabled, so the click does nothing and the export
    // completes.
    QTest::newRow("TXT cannot be stopped")
        << "TXT" << int(ExportStatus::Written) << QStringList{"report.txt"};
    QTest::newRow("XML cannot be stopped")
        << "XML" << int(ExportStatus::Written) << QStringList{"report.xml"};
  }
  void stopButton() {
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    ListFormats formats;
    const ListFormat* format = formats.find(code);
    // An empty file with the format's name is created first, to see what a stop does to an
    // existing file.
    QFile earlier(dir.filePath(format->fileName()));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // 51,000 rows keep the writing busy long enough for the click to land mid-export.
    const ExportJob job{test::longList(51000), QStringLiteral("Sample"), QString(), true};
    bool buttonWasEnabled = false;
    // Pressed as soon as the window first lets events through.
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<ExportProgressWindow*>(QApplication::activeModalWidget());
      QVERIFY(window != nullptr && window->isVisible());
      buttonWasEnabled = window->przycisk->isEnabled();
      QTest::mouseClick(window->przycisk, Qt::LeftButton);
    });
    // This call blocks until the export ends, stopped or not.
    const ExportOutcome outcome = exportWithProgress(*format, job, dir.path());
    QCOMPARE(int(outcome.status), status);
    // The button was enabled exactly when the format can stop.
    QCOMPARE(buttonWasEnabled, format->canStop());
    // Hidden files are listed too, so any temporary file left behind would make the comparison
    // fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    // No modal window may remain once the export returns.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

QTEST_MAIN(TestProgressWindow)
#include "tst_progress_window.moc"
