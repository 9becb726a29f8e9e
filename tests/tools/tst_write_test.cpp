// The write test: the file in the program folder, the row in the diary and what the window shows.
#include "platform/office/office_runner.h"
#include "tests/support/measurements.h"
#include "tests/support/tools_fixture.h"
#include "tools/write_test.h"
#include "tools/write_test_window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using vermilo::TF_Testy;
using vermilo::test::ToolsFixture;

namespace {

// These are the colours the window is expected to give: this green for a passed test and for the
// status after success, and red for a failure.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(Qt::red);

// The colour is read from the palette's WindowText role, so tests compare the colour the label
// paints its text with.
QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The diary refuses every write from now on, as a file the user may only read would.
void makeReadOnly(vermilo::Diary& diary, bool readOnly) {
  diary.ensureOpen();
  QSqlQuery query(diary.Polacz.database());
  QVERIFY(query.exec(readOnly ? QStringLiteral("PRAGMA query_only = ON")
                              : QStringLiteral("PRAGMA query_only = OFF")));
}

// A program folder nothing can be written to, for root as well: its path runs through a file.
QString unwritableFolder(const ToolsFixture& f) {
  // databasePath() names the diary's file, and any path below a file fails as not a directory,
  // which no permission can override.
  return QDir(f.folder.databasePath()).filePath(QStringLiteral("folder"));
}

} // namespace

class TestWriteTest : public QObject {
  Q_OBJECT

private slots:
  // Each layout names how fileTest arranges the temporary folder; code is what Zapis_do_pliku
  // should return, 0 when Test.txt can be written and 1 otherwise.
  void fileTest_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("code");
    QTest::newRow("writable folder") << QStringLiteral("folder") << 0;
    // A longer Test.txt left from before must not make the test fail.
    QTest::newRow("older Test.txt is overwritten") << QStringLiteral("old file") << 0;
    QTest::newRow("folder missing") << QStringLiteral("missing") << 1;
    QTest::newRow("folder path runs through a file") << QStringLiteral("through file") << 1;
    // A folder holding the name Test.txt blocks creating the file, so the test fails even though
    // the folder itself is writable.
    QTest::newRow("Test.txt is a folder") << QStringLiteral("name taken") << 1;
  }

  void fileTest() {
    QFETCH(QString, layout);
    QFETCH(int, code);
    QTemporaryDir dir;
    QString folder = dir.path();
    // This is the file the test writes and, on success, must not leave behind.
    const QString test = dir.filePath(QStringLiteral("Test.txt"));
    if (layout == QLatin1String("old file")) {
      QFile old(test);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("older content that is longer than the test line");
    } else if (layout == QLatin1String("missing")) {
      // The path points at a subfolder that is never created.
      folder = dir.filePath(QStringLiteral("missing"));
    } else if (layout == QLatin1String("through file")) {
      // An empty file named plik sits where a folder is expected, and its path becomes the folder,
      // so Test.txt would have to go below a file.
      QFile file(dir.filePath(QStringLiteral("plik")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      folder = dir.filePath(QStringLiteral("plik"));
    } else if (layout == QLatin1String("name taken")) {
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Test.txt")));
    }
    // The result is cast to int to compare with the data column: 0 for success and 1 for every
    // failing layout above.
    QCOMPARE(int(vermilo::Zapis_do_pliku(folder)), code);
    // After a passing run no Test.txt remains; failing layouts are not checked, since the name may
    // be a folder there.
    if (code == 0)
      QVERIFY(!QFile::exists(test));
  }

  // A read-only diary makes Zapis_do_baza report 10, the database test's failure code.
  void databaseTest_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("code");
    QTest::newRow("writable diary") << false << 0;
    QTest::newRow("read-only diary") << true << 10;
  }

  void databaseTest() {
    QFETCH(bool, readOnly);
    QFETCH(int, code);
    ToolsFixture f;
    makeReadOnly(f.diary, readOnly);
    QCOMPARE(int(vermilo::Zapis_do_baza(f.diary.adoi())), code);
    // Whether or not the write succeeds, no test row is left in the Testy table.
    QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Testy")), 0);
  }

  // What a person sees after a run, for each way the tests can end.
  void run_data() {
    // Each row sets up one outcome. sum is lastResult, the file code (1) plus the database code
    // (10), so 11 means both failed; any failure also raises the window from 180 to 307 pixels.
    QTest::addColumn<bool>("folderBroken");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("sum");
    QTest::addColumn<QColor>("fileColor");
    QTest::addColumn<QColor>("databaseColor");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("height");
    QTest::newRow("both pass") << false << false << 0 << kGreen << kGreen
                               << QStringLiteral("Wszystkie testy zapisu wypałdy pomyślnie") << 180;
    QTest::newRow("read-only folder")
        << true << false << 1 << kRed << kGreen
        << QStringLiteral("Wystąpiły błędy przy zapisie daych!") << 307;
    QTest::newRow("read-only diary")
        << false << true << 10 << kGreen << kRed
        << QStringLiteral("Wystąpiły błędy przy zapisie daych!") << 307;
    QTest::newRow("both fail") << true << true << 11 << kRed << kRed
                               << QStringLiteral("Wystąpiły błędy przy zapisie daych!") << 307;
  }

  void run() {
    QFETCH(bool, folderBroken);
    QFETCH(bool, readOnly);
    QFETCH(int, sum);
    QFETCH(QColor, fileColor);
    QFETCH(QColor, databaseColor);
    QFETCH(QString, status);
    QFETCH(int, height);
    ToolsFixture f;
    // Both faults are set up before the window is constructed and clicked.
    if (folderBroken)
      f.services.programFolder = unwritableFolder(f);
    makeReadOnly(f.diary, readOnly);
    TF_Testy window(f.services, f.diary);
    window.show();
    auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel1"));
    // Before any run the status panel shows only the prompt.
    QCOMPARE(panel->text(), QStringLiteral("Wykonaj test"));
    // The click runs both tests to the end before it returns; everything below is read straight
    // after it, with no waiting.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("testuj")), Qt::LeftButton);

    QCOMPARE(window.lastResult(), sum);
    auto* file = window.findChild<QLabel*>(QStringLiteral("Panel_plik"));
    auto* database = window.findChild<QLabel*>(QStringLiteral("Panel_baza"));
    QCOMPARE(textColor(file), fileColor);
    QCOMPARE(textColor(database), databaseColor);
    // After a run neither test line is left underlined or bold.
    for (const QLabel* line : {file, database})
      QVERIFY(!line->font().underline() && !line->font().bold());
    QCOMPARE(panel->text(), status);
    QCOMPARE(textColor(panel), sum == 0 ? kGreen : kRed);
    // A failure makes the window taller to show the explanation memo, while success keeps the
    // 180-pixel height.
    QCOMPARE(window.height(), height);
    auto* memo = window.findChild<QTextEdit*>(QStringLiteral("memo"));
    // The memo appears only when at least one test failed.
    QCOMPARE(memo->isVisible(), sum != 0);
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("testuj"))->isEnabled());
    // Neither test leaves data behind: there is no row in Testy and no Test.txt in the program
    // folder.
    QCOMPARE(vermilo::test::rowCount(f.folder.databasePath(), QStringLiteral("Testy")), 0);
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("Test.txt"))));
  }

  // The explanation keeps its form: question, blank line, cause, what to do, three remedies.
  void builtInExplanation() {
    const QStringList lines = vermilo::writeTestExplanation();
    // The nine lines are: 0 the question, 1 blank, 2 and 3 the cause, 4 the heading of the
    // remedies, 5 to 7 the numbered remedies, and 8 a closing line.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0), QStringLiteral("Dlaczego testy wypadły negatywnie?"));
    QVERIFY(lines.at(1).isEmpty());
    QCOMPARE(lines.at(4), QStringLiteral("Co należy zrobić?"));
    for (int remedy = 1; remedy <= 3; ++remedy)
      QVERIFY(lines.at(4 + remedy).startsWith(QString::number(remedy) + QStringLiteral(". ")));
    QVERIFY(lines.at(2).endsWith(QLatin1Char(' ')) && lines.at(7).endsWith(QLatin1Char(' ')));
  }

  // A failed run starts afresh when the person tries again after mending the cause.
  void testAgainAfterAFailure() {
    ToolsFixture f;
    makeReadOnly(f.diary, true);
    TF_Testy window(f.services, f.diary);
    window.show();
    auto* testuj = window.findChild<QPushButton*>(QStringLiteral("testuj"));
    QTest::mouseClick(testuj, Qt::LeftButton);
    QCOMPARE(window.height(), 307);
    auto* memo = window.findChild<QTextEdit*>(QStringLiteral("memo"));
    // Here the memo shows the built-in explanation, starting with its question.
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Dlaczego testy wypadły negatywnie?")));
    // Lifting the read-only state mends the cause, and the same button is clicked again.
    makeReadOnly(f.diary, false);
    QTest::mouseClick(testuj, Qt::LeftButton);
    QCOMPARE(window.lastResult(), 0);
    // A passing second run shrinks the window back and hides the memo left from the first run.
    QCOMPARE(window.height(), 180);
    QVERIFY(!memo->isVisible());
  }

  // An explanation file beside the program replaces the built-in lines, formatted.
  void explanationFileIsShownFormatted() {
    // Converting the explanation file needs the office converter, so the test is skipped where it
    // cannot run.
    if (!vermilo::OfficeRunner::isAvailable())
      QSKIP("LibreOffice is not installed");
    ToolsFixture f;
    {
      // Test_Error.rtf beside the program holds one plain and one bold phrase; the scope closes
      // the file so it is complete before the window reads it.
      QFile rtf(f.folder.filePath(QStringLiteral("Test_Error.rtf")));
      QVERIFY(rtf.open(QIODevice::WriteOnly));
      rtf.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                "Zwykla tresc \\b Pogrubiona rada\\b0  i koniec.\\par}");
    }
    // A read-only diary forces a failure, and the failure is what brings the explanation up.
    makeReadOnly(f.diary, true);
    TF_Testy window(f.services, f.diary);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("testuj")), Qt::LeftButton);
    auto* memo = window.findChild<QTextEdit*>(QStringLiteral("memo"));
    QVERIFY(memo->isVisible());
    // None of the built-in lines appear once the file replaces them.
    QVERIFY(!memo->toPlainText().contains(QStringLiteral("Dlaczego")));
    bool boldFound = false;
    bool plainFound = false;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // A fragment counts as bold at QFont::Bold weight or heavier.
        const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
        // The last fragment containing each phrase sets its flag, so the bold phrase must be bold
        // and the plain one must not be.
        if (fragment.text().contains(QStringLiteral("Pogrubiona rada")))
          boldFound = bold;
        if (fragment.text().contains(QStringLiteral("Zwykla tresc")))
          plainFound = !bold;
      }
    }
    QVERIFY(boldFound);
    QVERIFY(plainFound);
  }

  // Converting the explanation file takes seconds after both tests: the window says so while
  // it lasts, and shows the outcome after.
  void explanationWaitIsNamed_data() {
    QTest::addColumn<QString>("converted"); // what the conversion gives; empty: it failed
    QTest::addColumn<QString>("explanation");
    // The fake converter's HTML must reach the memo as its plain text, without the tags.
    QTest::newRow("converted") << "<p>Plik jest tylko do odczytu.</p>"
                               << "Plik jest tylko do odczytu.";
    // With nothing converted, the memo falls back to the built-in explanation, starting with its
    // question.
    QTest::newRow("conversion failed") << ""
                                       << "Dlaczego testy wypadły negatywnie?";
  }
  void explanationWaitIsNamed() {
    QFETCH(QString, converted);
    QFETCH(QString, explanation);
    ToolsFixture f;
    {
      QFile rtf(f.folder.filePath(QStringLiteral("Test_Error.rtf")));
      QVERIFY(rtf.open(QIODevice::WriteOnly));
      // The file's content does not matter, because the injected converter ignores its argument.
      rtf.write("{\\rtf1 Plik}");
    }
    makeReadOnly(f.diary, true);
    // panel is found only after the window exists; the lambda reads it by reference, which works
    // because the lambda runs only during the click, after panel is set.
    QLabel* panel = nullptr;
    QStringList seenWhileConverting;
    // The fourth argument replaces the real conversion: it records the status text at the moment
    // of converting and returns the row's result.
    TF_Testy window(f.services, f.diary, nullptr, [&](const QString&) {
      seenWhileConverting << panel->text();
      return converted;
    });
    panel = window.findChild<QLabel*>(QStringLiteral("Panel1"));
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("testuj")), Qt::LeftButton);
    // Conversion happened exactly once, while the panel showed the waiting text.
    QCOMPARE(seenWhileConverting,
             QStringList{QStringLiteral("Przygotowanie wyjaśnienia. Czekaj...")});
    // Afterwards the panel shows the failure status in red instead of the waiting text.
    QCOMPARE(panel->text(), QStringLiteral("Wystąpiły błędy przy zapisie daych!"));
    QCOMPARE(textColor(panel), kRed);
    auto* memo = window.findChild<QTextEdit*>(QStringLiteral("memo"));
    QVERIFY(memo->isVisible());
    QVERIFY2(memo->toPlainText().startsWith(explanation), qPrintable(memo->toPlainText()));
  }

  void windowTexts() {
    ToolsFixture f;
    TF_Testy window(f.services, f.diary);
    QCOMPARE(window.windowTitle(), QStringLiteral("Testy zapisu..."));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Panel_plik"))->text(),
             QStringLiteral(" Testowanie: Próba zapisu danych do pliku na lokalnym dysku"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Panel_baza"))->text(),
             QStringLiteral(" Testowanie: Próba zapisu tymczasowych danych do lokalnej bazy"));
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
             QStringLiteral("Anuluj"));
    // Before any run the window keeps its 180-pixel height.
    QCOMPARE(window.height(), 180);
  }
};

QTEST_MAIN(TestWriteTest)
#include "tst_write_test.moc"
