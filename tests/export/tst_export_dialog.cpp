// The export dialog driven as a person would: its pages, the format choices, each export
// handed to the desktop, printing, the single column, and what a failure leaves.
#include "data/clock.h"
#include "data/diary_terms.h"
#include "data/document_converter.h"
#include "data/regional_settings.h"
#include "export/export_dialog.h"
#include "platform/printing/printing.h"
#include "tests/export/export_fixture.h"
#include "tests/export/workbook_reader.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/window_fixture.h"
#include "ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace vermilo;
using test::ScriptedPrompts;
using test::ScriptedShell;

namespace {

// Writes a stand-in document, or fails with the converter's words.
class FakeConverter final : public DocumentConverter {
public:
  // When this text is non-empty, every call fails with it and writes no file. That is how the
  // "conversion" row of failures_data makes the Word export fail. Empty means the call succeeds.
  QString failure;
  // Ignores the HTML page it is handed and writes the fixed bytes "converted" to the target. The
  // "word" row of exports checks that the file begins with exactly these bytes.
  Conversion htmlToWord(const QString&, const QString& target) override {
    if (!failure.isEmpty())
      return {false, failure};
    QFile file(target);
    // A target that cannot be opened fails with the file's own error text, not with the failure
    // field.
    if (!file.open(QIODevice::WriteOnly))
      return {false, file.errorString()};
    file.write("converted");
    return {true, {}};
  }
};

// A control of a window by its name; a missing control ends the test run with its name.
template <typename T> T* childOf(const QObject& window, const char* name) {
  // findChild searches every descendant by object name. qFatal aborts the whole test executable,
  // not only the current test function, so a renamed control stops the run and prints the name
  // that was asked for.
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr)
    qFatal("no control %s", name);
  return found;
}

// Every Fixture hands this header to setList. Tests check that the header line edit still holds it
// after failures, and the TXT export starts with it as its own line.
const QString kHeader = QStringLiteral("Wyniki");
// The fixed moment given to the window services, so every Fixture and entryPoint run against the
// same time.
const QDateTime kNoon(QDate(2026, 12, 16), QTime(12, 0));

// The column view's shape: the date first, then the times of day.
ListTable columnView() {
  // There are three columns, and the chooser lists every column but the first, so it offers two
  // entries starting at "Na czczo". The empty fasting cell of the second row becomes an empty
  // line, giving "Na czczo\r\n101\r\n\r\n" in singleColumn.
  ListTable table;
  table.columns = {{QStringLiteral("Data"), 80, Qt::AlignLeft},
                   {QStringLiteral("Na czczo"), 60, Qt::AlignRight},
                   {QStringLiteral("Po śniadaniu"), 60, Qt::AlignRight}};
  table.rows = {{"2026-12-14", "101", "140"}, {"2026-12-15", "", "152"}};
  return table;
}

} // namespace

// Works the dialog almost only through named controls, key presses and the scripted shell and
// prompts, so each check matches what a person would see or get.
class TestExportDialog : public QObject {
  Q_OBJECT

  struct Fixture : test::WindowServices {
    // Members are built in declaration order. The dialog's initializer takes the converter's
    // address and builds lambdas that read checks, word and spreadsheet, so all four must be
    // declared above the dialog.
    FakeConverter converter;
    // Counts calls of the first availability callback only. availability expects one call for each
    // forward step off page 0.
    int checks = 0;
    // Read inside the callbacks at each call, not captured at construction. A test can therefore
    // flip word or spreadsheet between steps, and the next forward step sees the new value.
    bool word = true;
    bool spreadsheet = true;
    // The braces pass the converter and then two callbacks. The first counts itself and answers
    // with word; the second only answers with spreadsheet, so checks never counts spreadsheet
    // lookups.
    TF_Export dialog{services,
                     {&converter,
                      [this] {
                        ++checks;
                        return word;
                      },
                      [this] { return spreadsheet; }}};

    // The table defaults to the shared small list. setList runs before show, so the dialog already
    // holds the list and kHeader when a test's first step runs.
    explicit Fixture(const ListTable& table = test::smallList()) : WindowServices(kNoon, false) {
      dialog.setList(table, kHeader);
      dialog.show();
    }
    // With an empty name, the result is the tmp_obj folder path ending in a slash. window checks
    // it is a folder, and failures chops the slash to reach the folder's own path.
    QString work(const QString& name) const {
      return QDir(folder.path()).filePath(QStringLiteral("tmp_obj/") + name);
    }
    template <typename T> T* child(const char* name) const { return childOf<T>(dialog, name); }
    // Index of the stacked pages. As the states rows show, 0 is the action page, 1 the format page
    // and 2 the column list reached by the col step.
    int page() const { return child<QStackedWidget>("Pc1")->currentIndex(); }

    // Runs a person's steps, separated by blanks.
    void run(const QString& steps) {
      // SkipEmptyParts lets an empty string run no step at all, as in the "opened" row of states.
      // Every step acts on a control found through child, so a missing control ends the run.
      for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1StringView("fwd"))
          child<QToolButton>("Dalej_export")->click();
        else if (step == QLatin1StringView("back"))
          child<QPushButton>("Cofnij_export")->click();
        else if (step == QLatin1StringView("esc"))
          QTest::keyClick(child<QStackedWidget>("Pc1")->currentWidget(), Qt::Key_Escape);
        else if (step == QLatin1StringView("print"))
          child<QRadioButton>("r_drukuj")->click();
        else if (step == QLatin1StringView("save"))
          child<QRadioButton>("r_export")->click();
        else if (step == QLatin1StringView("html"))
          child<QRadioButton>("r_html_ex")->click();
        else if (step == QLatin1StringView("xml"))
          child<QRadioButton>("r_xml_ex")->click();
        else if (step == QLatin1StringView("txt"))
          child<QRadioButton>("r_txt_ex")->click();
        else if (step == QLatin1StringView("word"))
          child<QRadioButton>("r_word_ex")->click();
        else if (step == QLatin1StringView("excel"))
          child<QRadioButton>("r_excel_ex")->click();
        else if (step.startsWith(QLatin1StringView("sep")))
          child<QComboBox>("cmb_format")->setCurrentIndex(step.mid(3).toInt());
        else if (step == QLatin1StringView("col"))
          child<QComboBox>("cmb_format")->setCurrentIndex(8);
        else
          qFatal("unknown step %s", qPrintable(step));
      }
    }
    // Keeps only the Open calls of the scripted shell, in the order they were made. Tests can then
    // compare the exact list of files handed to the desktop.
    QList<QString> opened() const {
      QList<QString> files;
      for (const ScriptedShell::Call& call : shell.calls())
        if (call.kind == ScriptedShell::Kind::Open)
          files << call.target;
      return files;
    }
  };

private slots:
  // Each row pairs an object name with the text or title that control must show. Both kolorowac
  // boxes carry the same caption, one on each page.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << "et_export_kreator"
                           << "Kreator Eksportu - Wydruku danych";
    QTest::newRow("action box") << "Grupa5"
                                << " Co chesz zrobić ? ";
    QTest::newRow("print") << "r_drukuj"
                           << "Drukuj listę...";
    QTest::newRow("save") << "r_export"
                          << "Zapisz listę jako...";
    QTest::newRow("highlight 0") << "czy_kolorowac2"
                                 << "Koloruj co drugi wiersz na liście";
    QTest::newRow("header label") << "Label1"
                                  << "Nagłówek raportu...";
    QTest::newRow("format title") << "et_export_format"
                                  << "Wybierz format eksportu...";
    QTest::newRow("format box") << "Grupa7"
                                << " Eksportuj do... ";
    QTest::newRow("html") << "r_html_ex"
                          << "Eksportuj do formatu: HTML (*.htm)";
    QTest::newRow("xml") << "r_xml_ex"
                         << "Eksportuj do formatu: XML (*.xml)";
    QTest::newRow("txt") << "r_txt_ex"
                         << "Eksportuj do formatu: TXT (*.txt)";
    QTest::newRow("word") << "r_word_ex"
                          << "Eksportuj do formatu: Microsoft Word (*.doc)";
    QTest::newRow("excel") << "r_excel_ex"
                           << "Eksportuj do formatu: Microsoft Excel (*.xls)";
    QTest::newRow("separator") << "et_format"
                               << "Wybierz separator kolumn...";
    QTest::newRow("highlight 1") << "czy_kolorowac"
                                 << "Koloruj co drugi wiersz na liście";
    QTest::newRow("comment") << "Label2"
                             << " Komentarz";
    QTest::newRow("back") << "Cofnij_export"
                          << "< Cofnij";
    QTest::newRow("forward") << "Dalej_export"
                             << "Dalej >";
    QTest::newRow("print button") << "Drukuj_export"
                                  << "Drukuj";
    QTest::newRow("cancel") << "Anuluj"
                            << "Anuluj";
  }
  // The lookup skips the fatal helper, so a missing control fails only its own row. Group boxes
  // have no text property, so their title is read instead.
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    Fixture f;
    QObject* control = f.dialog.findChild<QObject*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    const QString shown = control->property("text").isValid()
                              ? control->property("text").toString()
                              : control->property("title").toString();
    QCOMPARE(shown, text);
  }

  // Checks the dialog as it opens: fixed sizes, and save and HTML chosen. Only the save picture
  // shows, and the separator combo is hidden though already filled with nine entries. The last
  // check requires tmp_obj to exist once the fixture is set up.
  void window() {
    Fixture f;
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Drukuj / Eksportuj..."));
    QCOMPARE(f.dialog.objectName(), QStringLiteral("F_Export"));
    QCOMPARE(f.dialog.size(), QSize(480, 326));
    QCOMPARE(f.child<QStackedWidget>("Pc1")->geometry(), QRect(0, 0, 480, 225));
    QCOMPARE(f.child<QPlainTextEdit>("Komentarz")->size(), QSize(480, 51));
    QCOMPARE(f.child<QLineEdit>("naglowek")->text(), kHeader);
    QVERIFY(f.child<QRadioButton>("r_export")->isChecked());
    QVERIFY(f.child<QRadioButton>("r_html_ex")->isChecked());
    QVERIFY(f.child<QLabel>("img_zapisz")->isVisibleTo(&f.dialog));
    QVERIFY(f.child<QLabel>("img_druk")->isHidden());
    QVERIFY(f.child<QComboBox>("cmb_format")->isHidden());
    QCOMPARE(f.child<QComboBox>("cmb_format")->count(), 9);
    QCOMPARE(f.child<QComboBox>("cmb_format")->itemText(5), QStringLiteral(" & "));
    QCOMPARE(f.child<QComboBox>("cmb_format")->itemText(8), QStringLiteral("Wybierz kolumnę..."));
    QVERIFY(QFileInfo(f.work(QString())).isDir());
  }

  // Page, forward caption and which buttons show after a sequence of steps.
  void states_data() {
    // Columns are: the steps, then the expected page, the forward caption, whether back and
    // forward show, and whether the dialog is still open.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("forward");
    QTest::addColumn<bool>("backShown");
    QTest::addColumn<bool>("forwardShown");
    QTest::addColumn<bool>("open");
    QTest::newRow("opened") << "" << 0 << "Dalej >" << false << true << true;
    // Choosing print hides forward, and the last assertion of states expects the print button to
    // appear in its place.
    QTest::newRow("print chosen") << "print" << 0 << "Dalej >" << false << false << true;
    QTest::newRow("save again") << "print save" << 0 << "Dalej >" << false << true << true;
    QTest::newRow("forward") << "fwd" << 1 << "OK" << true << true << true;
    QTest::newRow("back") << "fwd back" << 0 << "Dalej >" << false << true << true;
    // Escape on the format page returns to page 0 but leaves the caption at "OK" and back shown.
    // The "ok on page 0 after esc" export row relies on that caption.
    QTest::newRow("esc from formats") << "fwd esc" << 0 << "OK" << true << true << true;
    QTest::newRow("column list") << "fwd txt col" << 2 << "OK" << true << true << true;
    // Back from the column list returns to page 1 with the caption "Dalej >". states then expects
    // the separator combo back at index 0.
    QTest::newRow("back from columns")
        << "fwd txt col back" << 1 << "Dalej >" << true << true << true;
    QTest::newRow("forward after columns")
        << "fwd txt col back fwd" << 1 << "OK" << true << true << true;
    // Escape on page 2 goes back one page only, to the format page.
    QTest::newRow("esc from columns") << "fwd txt col esc" << 1 << "OK" << true << true << true;
    QTest::newRow("separator stays") << "fwd txt sep3" << 1 << "OK" << true << true << true;
    // Escape on page 0 closes the dialog. Each deeper page needs one more Escape, so page 1 takes
    // two and page 2 takes three.
    QTest::newRow("esc closes") << "esc" << 0 << "Dalej >" << false << true << false;
    QTest::newRow("esc twice closes") << "fwd esc esc" << 0 << "OK" << true << true << false;
    QTest::newRow("esc thrice closes")
        << "fwd txt col esc esc esc" << 0 << "OK" << true << true << false;
  }
  void states() {
    QFETCH(QString, steps);
    QFETCH(int, page);
    QFETCH(QString, forward);
    QFETCH(bool, backShown);
    QFETCH(bool, forwardShown);
    QFETCH(bool, open);
    Fixture f;
    f.run(steps);
    QCOMPARE(f.dialog.isVisible(), open);
    QCOMPARE(f.page(), page);
    QCOMPARE(f.child<QToolButton>("Dalej_export")->text(), forward);
    QCOMPARE(!f.child<QPushButton>("Cofnij_export")->isHidden(), backShown);
    QCOMPARE(!f.child<QToolButton>("Dalej_export")->isHidden(), forwardShown);
    // Compared against forwardShown itself, so the print button is hidden exactly when forward
    // shows; the two swap places.
    QCOMPARE(f.child<QToolButton>("Drukuj_export")->isHidden(), forwardShown);
    // The slid groups are back home, so a page looks the same when shown again.
    QCOMPARE(f.child<QGroupBox>("Grupa5")->pos(), QPoint(0, 36));
    QCOMPARE(f.child<QGroupBox>("Grupa7")->pos(), QPoint(8, 36));
    QCOMPARE(f.child<QListWidget>("Lista_kolumn")->pos(), QPoint(0, 0));
    // On page 2 the combo still shows the chooser entry, so it is not checked there. Elsewhere it
    // must be 3 only when the last step was sep3, and 0 otherwise. For example, "fwd txt col back"
    // must find it at 0.
    if (page != 2)
      QCOMPARE(f.child<QComboBox>("cmb_format")->currentIndex(), steps.endsWith("sep3") ? 3 : 0);
    // Moving between pages alone must never hand a file to the desktop.
    QVERIFY(f.shell.calls().isEmpty());
  }

  // Escape typed into the comment is the window's, as into any other control.
  void escapeFromComment() {
    Fixture f;
    f.run(QStringLiteral("fwd"));
    // A plain text edit would otherwise take the key as input. The test expects the dialog to act
    // on it and go back to page 0.
    QTest::keyClick(f.child<QPlainTextEdit>("Komentarz"), Qt::Key_Escape);
    QCOMPARE(f.page(), 0);
  }

  // Per format: whether the comment is enabled, whether the highlight box and separator controls
  // show, and the one picture label left visible.
  void formatChoices_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("comment");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QString>("picture");
    QTest::newRow("html") << "fwd" << true << true << false << "img_html";
    QTest::newRow("xml") << "fwd xml" << false << false << false << "Img_XML";
    QTest::newRow("txt") << "fwd txt" << false << false << true << "img_txt";
    QTest::newRow("word") << "fwd word" << true << true << false << "img_word";
    QTest::newRow("excel") << "fwd excel" << true << true << false << "img_excel";
    // Going from TXT back to HTML must hide the separator again and restore the comment and
    // highlight, whatever separator was picked.
    QTest::newRow("txt then html") << "fwd txt sep2 html" << true << true << false << "img_html";
  }
  void formatChoices() {
    QFETCH(QString, steps);
    QFETCH(bool, comment);
    QFETCH(bool, highlight);
    QFETCH(bool, separator);
    QFETCH(QString, picture);
    Fixture f;
    f.run(steps);
    QCOMPARE(f.child<QPlainTextEdit>("Komentarz")->isEnabled(), comment);
    QCOMPARE(!f.child<QCheckBox>("czy_kolorowac")->isHidden(), highlight);
    QCOMPARE(!f.child<QComboBox>("cmb_format")->isHidden(), separator);
    QCOMPARE(!f.child<QLabel>("et_format")->isHidden(), separator);
    // Pictures are found by an "im" prefix ignoring case because one of them is named Img_XML.
    // Each must be visible exactly when it is the row's picture.
    for (QLabel* image : f.child<QGroupBox>("Grupa7")->findChildren<QLabel*>())
      if (image->objectName().startsWith(QLatin1StringView("im"), Qt::CaseInsensitive))
        QCOMPARE(!image->isHidden(), image->objectName() == picture);
    // Only the chosen format is underlined.
    for (QRadioButton* radio : f.child<QGroupBox>("Grupa7")->findChildren<QRadioButton*>())
      QCOMPARE(radio->font().underline(), radio->isChecked());
  }

  void mirroredHighlight_data() {
    QTest::addColumn<bool>("onStartPage");
    QTest::newRow("page 0 box") << true;
    QTest::newRow("page 1 box") << false;
  }
  void mirroredHighlight() {
    QFETCH(bool, onStartPage);
    Fixture f;
    if (!onStartPage)
      f.run(QStringLiteral("fwd"));
    QCheckBox* box =
        onStartPage ? f.child<QCheckBox>("czy_kolorowac2") : f.child<QCheckBox>("czy_kolorowac");
    // Both boxes start unchecked. Two clicks on either box must leave both checked, then both
    // unchecked, so they mirror each other from both sides.
    for (bool expected : {true, false}) {
      box->click();
      QCOMPARE(f.child<QCheckBox>("czy_kolorowac")->isChecked(), expected);
      QCOMPARE(f.child<QCheckBox>("czy_kolorowac2")->isChecked(), expected);
    }
  }

  void availability_data() {
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("spreadsheet");
    QTest::newRow("both") << true << true;
    QTest::newRow("no office") << false << true;
    QTest::newRow("no spreadsheet") << true << false;
  }
  void availability() {
    QFETCH(bool, word);
    QFETCH(bool, spreadsheet);
    Fixture f;
    // Set before the first forward step, so the first availability check already answers with the
    // row's values.
    f.word = word;
    f.spreadsheet = spreadsheet;
    f.run(QStringLiteral("fwd"));
    QCOMPARE(f.child<QRadioButton>("r_word_ex")->isEnabled(), word);
    QCOMPARE(f.child<QRadioButton>("r_excel_ex")->isEnabled(), spreadsheet);
    // One forward step off page 0 asked once.
    QCOMPARE(f.checks, 1);
    // Every time page 0 is left forward, the programs are looked for again.
    f.word = !word;
    f.run(QStringLiteral("back fwd"));
    QCOMPARE(f.checks, 2);
    QCOMPARE(f.child<QRadioButton>("r_word_ex")->isEnabled(), !word);
  }

  // A Word choice whose office has gone since falls back to the page.
  void vanishedOfficeFallsBackToHtml() {
    Fixture f;
    // Word is chosen and then left. Once the office is gone, the next forward must drop that
    // choice and select HTML, so the following forward writes report.htm.
    f.run(QStringLiteral("fwd word back"));
    f.word = false;
    f.run(QStringLiteral("fwd"));
    QVERIFY(f.child<QRadioButton>("r_html_ex")->isChecked());
    f.run(QStringLiteral("fwd"));
    QCOMPARE(f.opened(), QList<QString>{f.work(QStringLiteral("report.htm"))});
  }

  // Each format writes its file in tmp_obj, hands it to the desktop and closes the dialog.
  void exports_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("begins");
    QTest::newRow("html") << "fwd fwd"
                          << "report.htm" << QByteArray("<html>\r\n");
    // After Escape back to page 0 the caption still reads "OK", and forward exports at once
    // instead of showing the format page.
    QTest::newRow("ok on page 0 after esc") << "fwd esc fwd"
                                            << "report.htm" << QByteArray("<html>\r\n");
    QTest::newRow("xml") << "fwd xml fwd"
                         << "report.xml" << QByteArray("<xml><Sample><id>17</id>");
    // The combo starts at index 0, so cells are joined by " * ". The first line is kHeader, and
    // the next line alternates captions and values: id, 17, Data, 2026-12-14.
    QTest::newRow("txt *") << "fwd txt fwd"
                           << "report.txt"
                           << QByteArray("Wyniki\r\nid * 17 * Data * 2026-12-14 * ");
    QTest::newRow("txt &") << "fwd txt sep5 fwd"
                           << "report.txt"
                           << QByteArray("Wyniki\r\nid & 17 & Data & 2026-12-14 & ");
    // The Word export is named export_report.doc and holds the converter's "converted" bytes.
    // exports also checks that no report.doc is left beside it.
    QTest::newRow("word") << "fwd word fwd"
                          << "export_report.doc" << QByteArray("converted");
    // "PK" is the signature of the zip container that an xlsx workbook is stored in.
    QTest::newRow("spreadsheet") << "fwd excel fwd"
                                 << "report.xlsx" << QByteArray("PK");
  }
  void exports() {
    QFETCH(QString, steps);
    QFETCH(QString, file);
    QFETCH(QByteArray, begins);
    Fixture f;
    // The comment holds markup. The last check then looks for its word, and only the HTML page is
    // expected to carry it.
    f.child<QPlainTextEdit>("Komentarz")->setPlainText(QStringLiteral("po <b>kolacji</b>"));
    f.run(steps);
    const QByteArray written = test::contentsOf(f.work(file));
    QVERIFY2(written.startsWith(begins), written.left(80).constData());
    // Exactly one file goes to the desktop, the one just written.
    QCOMPARE(f.opened(), QList<QString>{f.work(file)});
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(f.prompts.calls().isEmpty());
    QVERIFY(!QFile::exists(f.work(QStringLiteral("report.doc"))));
    // The comment goes under the page, not into the text or XML files.
    QCOMPARE(written.contains("kolacji"), file == QLatin1StringView("report.htm"));
  }

  // A failed export shows why, opens nothing, and leaves the dialog as it was.
  void failures_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("blockFolder");
    QTest::addColumn<QString>("converterFailure");
    QTest::addColumn<QString>("said");
    // The ampersand passes into the XML element name, which is refused, so the message must quote
    // the caption.
    QTest::newRow("xml name") << "fwd xml fwd"
                              << "Cukier & insulina" << false << QString() << "Cukier & insulina";
    // The converter's failure text must reach the message unchanged.
    QTest::newRow("conversion") << "fwd word fwd"
                                << "Data" << false << "Error: source file could not be loaded"
                                << "Error: source file could not be loaded";
    // A file sits where tmp_obj should be, so writing fails and the message must name tmp_obj.
    QTest::newRow("no work folder") << "fwd fwd"
                                    << "Data" << true << QString() << "tmp_obj";
    // The same blocked folder, reached through the single-column export on page 2.
    QTest::newRow("no work folder, column") << "fwd txt col"
                                            << "Data" << true << QString() << "tmp_obj";
  }
  void failures() {
    QFETCH(QString, steps);
    QFETCH(QString, caption);
    QFETCH(bool, blockFolder);
    QFETCH(QString, converterFailure);
    QFETCH(QString, said);
    ListTable table = test::smallList();
    // Only column 1's caption changes. It matters only for the XML row; the other rows keep the
    // plain caption "Data".
    table.columns[1].caption = caption;
    Fixture f(table);
    f.converter.failure = converterFailure;
    if (blockFolder) {
      QDir(f.work(QString())).removeRecursively();
      // Removes the folder, then creates a file at its path. chopped(1) drops the trailing slash
      // that work(QString()) ends with. The file stays on disk after blocker goes out of scope.
      QFile blocker(f.work(QString()).chopped(1));
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    f.child<QPlainTextEdit>("Komentarz")->setPlainText(QStringLiteral("ważne"));
    f.run(steps);
    // The col step stops on page 2 without writing. A column is picked and OK pressed so the
    // export runs there.
    if (f.page() == 2) {
      f.child<QListWidget>("Lista_kolumn")->setCurrentRow(0);
      f.run(QStringLiteral("fwd"));
    }
    // Exactly one error message. Nothing is opened, the dialog stays with the header and comment
    // as typed, and none of the export files exist.
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.last().kind, ScriptedPrompts::Kind::Message);
    QCOMPARE(f.prompts.last().detail, int(Prompts::Icon::Error));
    QVERIFY2(f.prompts.last().text.contains(said), qPrintable(f.prompts.last().text));
    QVERIFY(f.shell.calls().isEmpty());
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.child<QLineEdit>("naglowek")->text(), kHeader);
    QCOMPARE(f.child<QPlainTextEdit>("Komentarz")->toPlainText(), QStringLiteral("ważne"));
    for (const char* name : {"report.htm", "report.xml", "report.doc", "export_report.doc"})
      QVERIFY(!QFile::exists(f.work(QString::fromLatin1(name))));
  }

  // The desktop refusing the file is said, not passed over.
  void desktopCannotOpen() {
    Fixture f;
    // The shell answers that it could not open the file. The written file must stay, and the one
    // prompt must name it.
    f.shell.setResult(false);
    f.run(QStringLiteral("fwd fwd"));
    QVERIFY(QFile::exists(f.work(QStringLiteral("report.htm"))));
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY(f.prompts.last().text.contains(QStringLiteral("report.htm")));
  }

  // Characters XML cannot hold are said once for the whole export, and the file is opened.
  void xmlReplacedCharactersSaidOnce() {
    ListTable table = test::smallList();
    // Three bad characters spread over two cells must still give a single warning titled
    // kErrorTitle. The file is opened all the same and the dialog accepted.
    table.rows[0][4] = QStringLiteral("po\x1bposiłku");
    table.rows[2][4] = QStringLiteral("\x07\x07");
    Fixture f(table);
    f.run(QStringLiteral("fwd xml fwd"));
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.last().kind, ScriptedPrompts::Kind::Message);
    QCOMPARE(f.prompts.last().detail, int(Prompts::Icon::Warning));
    QCOMPARE(f.prompts.last().title, kErrorTitle);
    QVERIFY2(f.prompts.last().text.contains(QStringLiteral("XML")),
             qPrintable(f.prompts.last().text));
    QCOMPARE(f.opened(), QList<QString>{f.work(QStringLiteral("report.xml"))});
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
  }

  // The workbook reads the list's dates and numbers in the program's own formats.
  void workbookFollowsTheProgramsFormats() {
    ListTable table = test::smallList();
    table.rows[0][1] = QStringLiteral("14.12.2026");
    table.rows[0][2] = QStringLiteral("5,5");
    Fixture f(table);
    // Set after construction but before the export, so the formats in force when the workbook is
    // written are the ones used.
    f.regional = RegionalSettings(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                  QLatin1Char(','));
    f.run(QStringLiteral("fwd excel fwd"));
    QVERIFY(f.prompts.calls().isEmpty());
    const QMap<QString, test::WorkbookCell> cells =
        test::workbookCells(f.work(QStringLiteral("report.xlsx")));
    // A3 and B3 are checked against the values put into rows[0][1] and rows[0][2].
    QCOMPARE(cells.value("A3").format, QStringLiteral("dd.mm.yyyy"));
    // Dates are stored as days since 1899-12-30, so 2026-12-14 becomes 46370. It is shown with
    // dd.mm.yyyy, derived from the program's dd.MM.yyyy.
    QCOMPARE(cells.value("A3").value,
             QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 14))));
    // "5,5" is read with the comma as decimal sign and stored as the number 5.5, shown with one
    // decimal place.
    QCOMPARE(cells.value("B3").value, QStringLiteral("5.5"));
    QCOMPARE(cells.value("B3").format, QStringLiteral("0.0"));
  }

  void singleColumn_data() {
    QTest::addColumn<bool>("columnViewList");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("results, OK") << false << false
                                 << QByteArray(
                                        "Data\r\n2026-12-14\r\n2026-12-15\r\n2026-12-16\r\n");
    QTest::newRow("results, double click")
        << false << true << QByteArray("Data\r\n2026-12-14\r\n2026-12-15\r\n2026-12-16\r\n");
    // The column view table offers its own second column, with the empty cell kept as an empty
    // line.
    QTest::newRow("column view") << true << false << QByteArray("Na czczo\r\n101\r\n\r\n");
  }
  void singleColumn() {
    QFETCH(bool, columnViewList);
    QFETCH(bool, doubleClick);
    QFETCH(QByteArray, expected);
    Fixture f(columnViewList ? columnView() : test::smallList());
    f.run(QStringLiteral("fwd txt col"));
    const QListWidget* list = f.child<QListWidget>("Lista_kolumn");
    // The chooser lists every column but the first, so 5 columns give 4 entries and 3 columns give
    // 2.
    const int columns = columnViewList ? 3 : 5;
    QCOMPARE(list->count(), columns - 1);
    QCOMPARE(list->item(0)->text(),
             columnViewList ? QStringLiteral("Na czczo") : QStringLiteral("Data"));
    // Nothing chosen yet: OK does nothing.
    f.run(QStringLiteral("fwd"));
    QVERIFY(!QFile::exists(f.work(QStringLiteral("report.txt"))));
    QVERIFY(f.shell.calls().isEmpty());
    if (doubleClick) {
      // A click first selects the row, then a double click on the same point chooses it, as with a
      // mouse.
      const QRect item = list->visualItemRect(list->item(0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    } else {
      f.child<QListWidget>("Lista_kolumn")->setCurrentRow(0);
      f.run(QStringLiteral("fwd"));
    }
    QCOMPARE(test::contentsOf(f.work(QStringLiteral("report.txt"))), expected);
    QCOMPARE(f.opened().constFirst(), f.work(QStringLiteral("report.txt")));
    // Unlike the other exports, a column export leaves the dialog open on page 2, so another
    // column can be written next.
    QCOMPARE(f.page(), 2);
    QVERIFY(f.dialog.isVisible());
  }

  void printing_data() {
    QTest::addColumn<int>("printers");
    QTest::newRow("printer") << 1;
    QTest::newRow("no printer") << 0;
  }
  void printing() {
    QFETCH(int, printers);
    Fixture f;
    // The scripted prompts report this many installed printers.
    f.prompts.setPrinterCount(printers);
    f.child<QLineEdit>("naglowek")->setText(QStringLiteral("Wydruk grudzień"));
    f.run(QStringLiteral("print"));
    f.child<QToolButton>("Drukuj_export")->click();
    // Printing keeps the dialog open on page 0 and hands nothing to the shell.
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.page(), 0);
    QVERIFY(f.shell.calls().isEmpty());
    // Where the printing services put their output. With no printer this file must not exist.
    const QString pdf = f.printing.file();
    if (printers == 0) {
      QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
      QCOMPARE(f.prompts.last().title, QStringLiteral("Brak drukarki..."));
      QCOMPARE(f.prompts.last().text,
               QStringLiteral("Nie można wydrukować. nie masz zainstalowanej żadnej drukarki"));
      QCOMPARE(f.prompts.last().detail, int(Prompts::Icon::Warning));
      QVERIFY(!QFile::exists(pdf));
      return;
    }
    QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Message).isEmpty());
    QProcess reader;
    // An external program turns the printed file into text. The header as typed and a word from
    // the list must both appear in it.
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Waits up to sixty seconds; a timeout fails the test.
    QVERIFY(reader.waitForFinished(60000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Wydruk grudzień")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("zażółć")));
  }

  void cancel() {
    Fixture f;
    f.run(QStringLiteral("fwd"));
    f.child<QPushButton>("Anuluj")->click();
    // Cancel from the format page closes the dialog with Rejected and opens nothing.
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(f.shell.calls().isEmpty());
  }

  // The one entry point of every opener: an empty list gets a message, a list the dialog.
  void entryPoint_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("three rows") << 3;
  }
  void entryPoint() {
    QFETCH(int, rows);
    test::WindowServices window(kNoon, false);
    ScriptedPrompts& prompts = window.prompts;
    ListTable table = test::smallList();
    // mid(0, 0) leaves no rows, and mid(0, 3) keeps the first three.
    table.rows = table.rows.mid(0, rows);
    QString header;
    // Stays -1 if the dialog callback never ran.
    qsizetype copied = -1;
    // The scripted prompts call this in place of showing the dialog. It reads the header and the
    // number of rows the dialog received, then rejects it.
    prompts.answerDialog([&](QDialog& dialog) {
      auto& form = dynamic_cast<TF_Export&>(dialog);
      header = childOf<QLineEdit>(form, "naglowek")->text();
      copied = form.list().rows.size();
      return int(QDialog::Rejected);
    });
    showExportDialog(window.services, table, QStringLiteral("Dawkowanie insuliny"));
    if (rows == 0) {
      QCOMPARE(prompts.calls().size(), 1);
      QCOMPARE(prompts.last().title, QStringLiteral("Brak danych..."));
      QCOMPARE(prompts.last().text,
               QStringLiteral("Nie ma czego drukować - eksportować. Lista jest pusta"));
      QCOMPARE(prompts.last().detail, int(Prompts::Icon::Information));
      return;
    }
    // With rows, the function shows the dialog once under its own title, with the header and every
    // row passed in.
    QCOMPARE(prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 1);
    QCOMPARE(prompts.last().title, QStringLiteral("Drukuj / Eksportuj..."));
    QCOMPARE(header, QStringLiteral("Dawkowanie insuliny"));
    QCOMPARE(copied, rows);
  }
};

// QTEST_MAIN builds a QApplication, which the widgets under test need.
QTEST_MAIN(TestExportDialog)
#include "tst_export_dialog.moc"
