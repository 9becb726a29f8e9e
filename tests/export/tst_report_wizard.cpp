// The report wizard driven as a person would: its controls and texts, the switches, the output
// choice, the BMI box, and Generuj handing the page or the document to the desktop.
#include "data/clock.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"
#include "data/work_folder.h"
#include "export/report_wizard.h"
#include "export/windows1250.h"
#include "platform/chart/chart.h"
#include "platform/printing/printing.h"
#include "platform/widgets/toggle_switch.h"
#include "tests/export/export_fixture.h"
#include "tests/export/report_wizard_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/window_fixture.h"
#include "ui/services.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>

using namespace vermilo;
using test::ScriptedPrompts;
using test::ScriptedShell;

namespace {

// A control of a window by its name; a missing control ends the test run with its name.
template <typename T> T* childOf(const QObject& window, const char* name) {
  // findChild searches all descendants by objectName. qFatal ends the whole run, naming the
  // control, instead of crashing later on a null pointer.
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr)
    qFatal("no control %s", name);
  return found;
}

// A fixed clock time is given to WindowServices, so dates shown by the wizard do not depend on
// when the test runs.
const QDateTime kNoon(QDate(2026, 12, 16), QTime(12, 0));

// Members are built in declaration order and destroyed in reverse. The wizard is made after maker
// and resultsChart, which it points to, and is destroyed before them.
struct Fixture : test::WindowServices {
  test::FakeWordMaker maker;
  chart::Chart resultsChart;
  std::unique_ptr<TF_kreator_exp> wizard;

  // An empty wordProblem means the office is present and the Word entry stays available.
  explicit Fixture(const QString& wordProblem = {}) : WindowServices(kNoon, false) {
    // The window chart is 400×250 with two points. generatesThePage checks that the report
    // pictures leave this size unchanged.
    resultsChart.resize(400, 250);
    resultsChart.addSeries(chart::SeriesKind::Line, Qt::red);
    resultsChart.addPoint(0, 120);
    resultsChart.addPoint(0, 90);
    // The source carries report content, the window chart and a summary. The header field shows
    // that summary after a prefix, as the window test checks.
    ReportWizardSource source{test::reportContent(0), &resultsChart,
                              QStringLiteral("Średnia: 143")};
    wizard = std::make_unique<TF_kreator_exp>(services, source, &maker);
    // A non-empty problem disables the Word entry of cmb and moves the choice to HTML.
    wizard->setWordProblem(wordProblem);
    wizard->show();
  }
  // work names a file in the fixture's work folder, which is where the wizard writes its output.
  QString work(const QString& name) const { return WorkFolder(folder.path()).file(name); }
  template <typename T> T* child(const char* name) const { return childOf<T>(*wizard, name); }
};

// Item 0 of cmb is the Word entry. The answer is false when the combo's model is not a
// QStandardItemModel.
bool wordEntryChoosable(const TF_kreator_exp& wizard) {
  const auto* model =
      qobject_cast<const QStandardItemModel*>(childOf<QComboBox>(wizard, "cmb")->model());
  return model != nullptr && model->item(0)->isEnabled();
}

} // namespace

class TestReportWizard : public QObject {
  Q_OBJECT

private slots:
  void window();
  void texts_data();
  void texts();
  void switchesStartOn();
  void settingsSwitchShowsTheBmiBox();
  void outputChoice();
  void withoutWordOnlyHtml();
  void escapeCloses();
  void enterLosesNothing_data();
  void enterLosesNothing();
  void bmi_data();
  void bmi();
  void bmiFieldChangeClearsResult();
  void fieldInFocusIsBold();
  void openingWithoutWord_data();
  void openingWithoutWord();
  void nothingChosen();
  void generatesThePage();
  void generatesTheDocument();
  void failureIsShown();
  void generatesThePdfForTheDoctor();
};

// The wizard has a fixed size, a white background, an 11 px font, a hidden a_wykres, and a
// read-only grey wynik field.
void TestReportWizard::window() {
  Fixture f;
  QCOMPARE(f.wizard->objectName(), QStringLiteral("F_kreator_exp"));
  QCOMPARE(f.wizard->windowTitle(), QStringLiteral("Kreator eksportu wyników"));
  QCOMPARE(f.wizard->size(), QSize(657, 403));
  QCOMPARE(f.wizard->minimumSize(), f.wizard->maximumSize());
  QCOMPARE(f.wizard->palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(f.wizard->font().pixelSize(), 11);
  QCOMPARE(f.child<chart::Chart>("Wykres")->size(), QSize(649, 351));
  QVERIFY(!f.child<QWidget>("a_wykres")->isVisible());
  QCOMPARE(f.child<QLineEdit>("naglowek")->text(), QStringLiteral("Średnia - Średnia: 143"));
  QCOMPARE(f.child<QLineEdit>("wynik")->palette().color(QPalette::Base), QColor(229, 229, 229));
  QVERIFY(f.child<QLineEdit>("wynik")->isReadOnly());
  QVERIFY(f.child<QPushButton>("Generuj")->font().bold());
  QCOMPARE(f.child<QProgressBar>("pasek")->maximum(), 5);
}

void TestReportWizard::texts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::newRow("panel") << "Panel1" << QStringLiteral("Eksportuj wyniki do Microsoft Word (DOC)");
  QTest::newRow("title label") << "Label1" << QStringLiteral("Nagłówek");
  QTest::newRow("main list") << "Label4" << QStringLiteral("Eksportuj główną listę z wynikami");
  QTest::newRow("chart") << "Label5" << QStringLiteral("Eksportuj wykres z wynikami");
  QTest::newRow("distribution list")
      << "Label6" << QStringLiteral("Eksportuj listę gęstości rozkładu glukozy");
  QTest::newRow("distribution chart")
      << "Label2" << QStringLiteral("Eksportuj wykres gęstości rozkładu glukozy");
  QTest::newRow("settings") << "Label7" << QStringLiteral("Eksportuj ustawienia i inne wyniki");
  QTest::newRow("options") << "GroupBox2" << QStringLiteral(" Opcje eksportu  ");
  QTest::newRow("bmi box") << "GroupBox1" << QStringLiteral("Body Mass Index (BMI)");
  QTest::newRow("height") << "edt_wzrost" << QStringLiteral("Wpisz wzrost w metrach np. 1,75");
  QTest::newRow("mass") << "edt_masa" << QStringLiteral("Wpisz masę w kg np. 72");
  QTest::newRow("compute") << "Button1" << QStringLiteral("Oblicz");
  QTest::newRow("result label") << "Label3" << QStringLiteral("Wynik:");
  QTest::newRow("generate") << "Generuj" << QStringLiteral("Generuj");
  QTest::newRow("cancel") << "Anuluj" << QStringLiteral("Anuluj");
  // A "cmb:N" name selects combo item N instead of a child control. Index 0 is DOC, 1 is HTML and
  // 2 is PDF.
  QTest::newRow("doc entry") << "cmb:0" << QStringLiteral("Eksportuj jako Microsoft Word (DOC)");
  QTest::newRow("pdf entry") << "cmb:2" << QStringLiteral("Eksportuj jako dokument PDF");
  QTest::newRow("html entry") << "cmb:1"
                              << QStringLiteral("Eksportuj jako strona internetowa (HTML)");
}

void TestReportWizard::texts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  Fixture f;
  if (name.startsWith(QLatin1String("cmb:"))) {
    // Every combo row checks the count of 3 and that its entry carries an icon.
    QCOMPARE(f.child<QComboBox>("cmb")->count(), 3);
    QCOMPARE(f.child<QComboBox>("cmb")->itemText(name.mid(4).toInt()), text);
    QVERIFY(!f.child<QComboBox>("cmb")->itemIcon(name.mid(4).toInt()).isNull());
    return;
  }
  // Other rows dispatch on the control's type. Line edits must show the text both as placeholder
  // and as tooltip.
  QObject* control = f.wizard->findChild<QObject*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  if (auto* label = qobject_cast<QLabel*>(control))
    QCOMPARE(label->text(), text);
  else if (auto* box = qobject_cast<QGroupBox*>(control))
    QCOMPARE(box->title(), text);
  else if (auto* button = qobject_cast<QPushButton*>(control))
    QCOMPARE(button->text(), text);
  else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(edit->placeholderText(), text);
    QCOMPARE(edit->toolTip(), text);
  } else
    QFAIL("unexpected control");
}

// The five export switches start on with TAK/NIE captions and a navy frame.
void TestReportWizard::switchesStartOn() {
  Fixture f;
  for (ToggleSwitch* toggle :
       {f.child<ToggleSwitch>("ch_lista"), f.child<ToggleSwitch>("ch_wykres"),
        f.child<ToggleSwitch>("ch_lista2"), f.child<ToggleSwitch>("ch_wykres2"),
        f.child<ToggleSwitch>("ch_stat")}) {
    QVERIFY(toggle->isChecked());
    QCOMPARE(toggle->onCaption(), QStringLiteral("TAK"));
    QCOMPARE(toggle->offCaption(), QStringLiteral("NIE"));
    QCOMPARE(toggle->frameColor(), QColor(0, 0, 128));
  }
  // The doctor's section is asked for.
  QVERIFY(!f.child<ToggleSwitch>("ch_lekarz")->isChecked());
  QCOMPARE(f.child<QLabel>("Label8")->text(), QStringLiteral("Statystyki dla lekarza"));
}

void TestReportWizard::settingsSwitchShowsTheBmiBox() {
  Fixture f;
  QVERIFY(f.child<QGroupBox>("GroupBox1")->isVisible());
  // Turning ch_stat off hides GroupBox1, and turning it on again shows it.
  QTest::mouseClick(f.child<ToggleSwitch>("ch_stat"), Qt::LeftButton);
  QVERIFY(!f.child<ToggleSwitch>("ch_stat")->isChecked());
  QVERIFY(!f.child<QGroupBox>("GroupBox1")->isVisible());
  QTest::mouseClick(f.child<ToggleSwitch>("ch_stat"), Qt::LeftButton);
  QVERIFY(f.child<QGroupBox>("GroupBox1")->isVisible());
}

void TestReportWizard::outputChoice() {
  Fixture f;
  QCOMPARE(f.child<QComboBox>("cmb")->currentIndex(), 0);
  QVERIFY(f.child<QComboBox>("cmb")->isEnabled());
  f.child<QComboBox>("cmb")->setCurrentIndex(1);
  // Panel1's text follows the current output choice both ways.
  QCOMPARE(f.child<QLabel>("Panel1")->text(),
           QStringLiteral("Eksportuj wyniki jako stronę internetową (HTML)"));
  f.child<QComboBox>("cmb")->setCurrentIndex(0);
  QCOMPARE(f.child<QLabel>("Panel1")->text(),
           QStringLiteral("Eksportuj wyniki do Microsoft Word (DOC)"));
}

void TestReportWizard::withoutWordOnlyHtml() {
  Fixture f(QStringLiteral("Nie znaleziono programu LibreOffice."));
  // The choice starts at HTML because the Word entry is disabled.
  QCOMPARE(f.child<QComboBox>("cmb")->currentIndex(), 1);
  // The Word entry cannot be chosen; the PDF, made without the office, can.
  QVERIFY(!wordEntryChoosable(*f.wizard));
  // cmb itself stays enabled because PDF remains choosable.
  QVERIFY(f.child<QComboBox>("cmb")->isEnabled());
  QCOMPARE(f.child<QLabel>("Panel1")->text(),
           QStringLiteral("Eksportuj wyniki jako stronę internetową (HTML)"));
  QCOMPARE(f.child<QLineEdit>("naglowek")->text(), QStringLiteral("Średnia - Średnia: 143"));
}

void TestReportWizard::escapeCloses() {
  Fixture f;
  // The window must be active before a key is sent, or the key would not reach the dialog.
  QVERIFY(QTest::qWaitForWindowActive(f.wizard.get()));
  QTest::keyClick(f.child<QPushButton>("Generuj"), Qt::Key_Escape);
  QVERIFY(!f.wizard->isVisible());
  // Escape rejects the dialog rather than accepting it.
  QCOMPARE(f.wizard->result(), int(QDialog::Rejected));
}

// Enter closes nothing by way of a default button: what the person set stays, Enter in the BMI
// fields computes it, and a focused button does what it says.
void TestReportWizard::enterLosesNothing_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("result"); // the BMI after Enter
  QTest::addColumn<bool>("closed");
  // Each row names the control that gets focus, the BMI expected after Enter, and whether the
  // wizard closes.
  QTest::newRow("header") << "naglowek"
                          << "" << false;
  QTest::newRow("switch") << "ch_lista"
                          << "" << false;
  QTest::newRow("output choice") << "cmb"
                                 << "" << false;
  QTest::newRow("height") << "edt_wzrost"
                          << "23,51" << false;
  QTest::newRow("mass") << "edt_masa"
                        << "23,51" << false;
  // Enter on Oblicz computes like a click, while Enter on Anuluj closes the wizard.
  QTest::newRow("Oblicz") << "Button1"
                          << "23,51" << false;
  QTest::newRow("Anuluj") << "Anuluj"
                          << "" << true;
}

void TestReportWizard::enterLosesNothing() {
  QFETCH(QString, focus);
  QFETCH(bool, closed);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowActive(f.wizard.get()));
  const QString title = QStringLiteral("Wyniki z grudnia dla dr Nowak");
  f.child<QLineEdit>("naglowek")->clear();
  // The title is typed key by key, so it goes through the same path as a person's input.
  QTest::keyClicks(f.child<QLineEdit>("naglowek"), title);
  f.child<QLineEdit>("edt_wzrost")->setText(QStringLiteral("1,75"));
  f.child<QLineEdit>("edt_masa")->setText(QStringLiteral("72"));
  // ch_wykres is switched off to check that Enter does not reset the switches.
  QTest::mouseClick(f.child<ToggleSwitch>("ch_wykres"), Qt::LeftButton);
  auto* target = f.wizard->findChild<QWidget*>(focus);
  QVERIFY(target != nullptr);
  target->setFocus();
  // Return is sent first. For rows that stay open, keypad Enter is sent as well, so both keys are
  // held to the same rule.
  QTest::keyClick(target, Qt::Key_Return);
  if (!closed)
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(!f.wizard->isVisible(), closed);
  QCOMPARE(f.child<QLineEdit>("naglowek")->text(), title);
  QVERIFY(!f.child<ToggleSwitch>("ch_wykres")->isChecked());
  QVERIFY(f.child<ToggleSwitch>("ch_lista")->isChecked());
  QCOMPARE(f.child<QLineEdit>("edt_wzrost")->text(), QStringLiteral("1,75"));
  QCOMPARE(f.child<QLineEdit>("edt_masa")->text(), QStringLiteral("72"));
  // The result is 72 / 1.75² = 23.51, shown with a comma. It appears only when Enter landed in a
  // BMI field or on Oblicz.
  QTEST(f.child<QLineEdit>("wynik")->text(), "result");
  // Nothing was generated and nothing asked.
  QVERIFY(f.shell.calls().isEmpty());
  QVERIFY(f.prompts.calls().isEmpty());
}

void TestReportWizard::bmi_data() {
  QTest::addColumn<QString>("height");
  QTest::addColumn<QString>("mass");
  QTest::addColumn<QString>("message"); // empty: none
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("shownHeight");
  QTest::addColumn<QString>("result");
  const QString notReal = QStringLiteral("W polu wzrost wpisz liczbę rzeczywistą np. 1,75");
  // The dot in "1.75" is shown as "1,75" after computing, and 72 / 3.0625 = 23.51.
  QTest::newRow("1.75 and 72") << "1.75"
                               << "72"
                               << ""
                               << ""
                               << "1,75"
                               << "23,51";
  // A height of only a space counts as empty. The field is left blank and focus returns to it.
  QTest::newRow("height empty") << " "
                                << "72"
                                << "Pole: Wzrost nie może być puste"
                                << "edt_wzrost"
                                << ""
                                << "";
  QTest::newRow("height abc") << "abc"
                              << "72" << notReal << "edt_wzrost"
                              << "abc"
                              << "";
  QTest::newRow("height 0") << "0"
                            << "72" << notReal << "edt_wzrost"
                            << "0"
                            << "";
  // An empty mass gives no message, but focus moves to edt_masa and no result appears.
  QTest::newRow("mass empty") << "1,75"
                              << ""
                              << ""
                              << "edt_masa"
                              << "1,75"
                              << "";
  // The mass must be a whole number, so 72,5 is refused.
  QTest::newRow("mass 72,5") << "1,75"
                             << "72,5"
                             << "W polu masa wpisz liczbę całkowitą np. 72"
                             << "edt_masa"
                             << "1,75"
                             << "";
  // Nonsense must not reach the report as a BMI.
  const QString height = QStringLiteral("Wzrost musi wynosić od 0,30 do 3,00 m");
  const QString mass = QStringLiteral("Masa ciała musi wynosić od 1 do 500 kg");
  QTest::newRow("mass -72") << "1,75"
                            << "-72" << mass << "edt_masa"
                            << "1,75"
                            << "";
  QTest::newRow("mass 0") << "1,75"
                          << "0" << mass << "edt_masa"
                          << "1,75"
                          << "";
  QTest::newRow("mass 501") << "1,75"
                            << "501" << mass << "edt_masa"
                            << "1,75"
                            << "";
  // Twenty-five nines exceed any int, yet still get the range message.
  QTest::newRow("mass of 25 digits")
      << "1,75" << QString(25, QLatin1Char('9')) << mass << "edt_masa"
      << "1,75"
      << "";
  // 175 is read as metres, so it is out of range rather than taken as centimetres.
  QTest::newRow("height in centimetres") << "175"
                                         << "72" << height << "edt_wzrost"
                                         << "175"
                                         << "";
  QTest::newRow("height 0,29") << "0,29"
                               << "72" << height << "edt_wzrost"
                               << "0,29"
                               << "";
  QTest::newRow("height 3,01") << "3,01"
                               << "72" << height << "edt_wzrost"
                               << "3,01"
                               << "";
  // 1 / 0,3² = 11,11 and 500 / 3² = 55,56: the ends are taken.
  QTest::newRow("lowest height, lightest mass") << "0,3"
                                                << "1"
                                                << ""
                                                << ""
                                                << "0,3"
                                                << "11,11";
  // 500 / 9 = 55.555…, shown rounded as 55,56.
  QTest::newRow("highest height, heaviest mass") << "3"
                                                 << "500"
                                                 << ""
                                                 << ""
                                                 << "3"
                                                 << "55,56";
}

void TestReportWizard::bmi() {
  QFETCH(QString, height);
  QFETCH(QString, mass);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, shownHeight);
  QFETCH(QString, result);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowActive(f.wizard.get()));
  QTest::keyClicks(f.child<QLineEdit>("edt_wzrost"), height);
  QTest::keyClicks(f.child<QLineEdit>("edt_masa"), mass);
  // Enter in the field computes, as the button does.
  QTest::keyClick(f.child<QLineEdit>("edt_masa"), Qt::Key_Return);
  // Enter in the field must not close the wizard.
  QVERIFY(f.wizard->isVisible());
  QCOMPARE(f.child<QLineEdit>("edt_wzrost")->text(), shownHeight);
  QCOMPARE(f.child<QLineEdit>("wynik")->text(), result);
  const QList<ScriptedPrompts::Call> messages = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
  // Each row produces either no message or exactly one.
  QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
  if (!message.isEmpty())
    QCOMPARE(messages.first().text, message);
  // Focus is checked only in rows that name a field.
  if (!focus.isEmpty())
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestReportWizard::bmiFieldChangeClearsResult() {
  Fixture f;
  f.child<QLineEdit>("edt_wzrost")->setText(QStringLiteral("1,75"));
  f.child<QLineEdit>("edt_masa")->setText(QStringLiteral("72"));
  f.child<QPushButton>("Button1")->click();
  QCOMPARE(f.child<QLineEdit>("wynik")->text(), QStringLiteral("23,51"));
  // Typing "0" after "72" changes the mass to 720, and any change clears the old result.
  QTest::keyClicks(f.child<QLineEdit>("edt_masa"), QStringLiteral("0"));
  QVERIFY(f.child<QLineEdit>("wynik")->text().isEmpty());
}

void TestReportWizard::fieldInFocusIsBold() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowActive(f.wizard.get()));
  f.child<QLineEdit>("edt_wzrost")->setFocus();
  // Bold follows focus: only the focused BMI field is bold.
  QVERIFY(f.child<QLineEdit>("edt_wzrost")->font().bold());
  QVERIFY(!f.child<QLineEdit>("edt_masa")->font().bold());
  f.child<QLineEdit>("edt_masa")->setFocus();
  QVERIFY(!f.child<QLineEdit>("edt_wzrost")->font().bold());
  QVERIFY(f.child<QLineEdit>("edt_masa")->font().bold());
}

void TestReportWizard::openingWithoutWord_data() {
  QTest::addColumn<QString>("problem");
  QTest::newRow("office present") << QString();
  QTest::newRow("office missing") << QStringLiteral("Nie znaleziono programu LibreOffice.");
}

void TestReportWizard::openingWithoutWord() {
  QFETCH(QString, problem);
  // Here the wizard is opened through showReportWizard, not through Fixture, so the opening path
  // itself is tested.
  test::WindowServices window(kNoon, false);
  ScriptedPrompts& prompts = window.prompts;
  test::FakeWordMaker maker;
  maker.problemText = problem;
  int entry = -1;
  bool choosable = false;
  // The dialog is answered by the scripted prompts. The handler records cmb's state while the
  // dialog is up, and returning 0 ends it.
  prompts.answerDialog([&](QDialog& dialog) {
    auto* wizard = qobject_cast<TF_kreator_exp*>(&dialog);
    entry = childOf<QComboBox>(*wizard, "cmb")->currentIndex();
    choosable = wordEntryChoosable(*wizard);
    return 0;
  });
  // No window chart is passed here.
  showReportWizard(window.services, {test::reportContent(0), nullptr, QStringLiteral("120")},
                   maker);
  const QList<ScriptedPrompts::Call> messages = prompts.callsOf(ScriptedPrompts::Kind::Message);
  if (problem.isEmpty()) {
    QVERIFY(messages.isEmpty());
    QCOMPARE(entry, 0);
    QVERIFY(choosable);
  } else {
    QCOMPARE(messages.size(), 1);
    // The problem is shown once, after a fixed prefix, with the error title. The icon is recorded
    // in detail.
    QCOMPARE(messages.first().text, QStringLiteral("Problem eksportu do MS Word! ") + problem);
    QCOMPARE(messages.first().title, kErrorTitle);
    QCOMPARE(messages.first().detail, int(Prompts::Icon::Error));
    QCOMPARE(entry, 1);
    QVERIFY(!choosable);
  }
}

void TestReportWizard::nothingChosen() {
  Fixture f;
  // ch_lekarz is already off, so turning these five off leaves nothing chosen.
  for (ToggleSwitch* toggle :
       {f.child<ToggleSwitch>("ch_lista"), f.child<ToggleSwitch>("ch_wykres"),
        f.child<ToggleSwitch>("ch_lista2"), f.child<ToggleSwitch>("ch_wykres2"),
        f.child<ToggleSwitch>("ch_stat")})
    toggle->setChecked(false);
  f.child<QPushButton>("Generuj")->click();
  QCOMPARE(f.prompts.last().title, QStringLiteral("Wybierz opcję..."));
  QCOMPARE(f.prompts.last().text, QStringLiteral("Nie wybrano żadnej opcji do eksportu"));
  QVERIFY(f.shell.calls().isEmpty());
  // Nothing chosen means no page file is written.
  QVERIFY(!QFile::exists(f.work(kReportPageFile)));
}

void TestReportWizard::generatesThePage() {
  Fixture f;
  // Index 1 selects the HTML page.
  f.child<QComboBox>("cmb")->setCurrentIndex(1);
  f.child<QLineEdit>("naglowek")->setText(QStringLiteral("Raport dla lekarza"));
  f.child<QPushButton>("Generuj")->click();
  QVERIFY(f.prompts.calls().isEmpty());
  const QString page = f.work(kReportPageFile);
  QCOMPARE(f.shell.calls().size(), 1);
  QCOMPARE(f.shell.calls().first().kind, ScriptedShell::Kind::Open);
  QCOMPARE(f.shell.calls().first().target, page);
  const QByteArray bytes = test::contentsOf(page);
  // The page is written in Windows-1250, so expected texts are encoded the same way before
  // searching the bytes.
  QVERIFY(bytes.contains(toWindows1250(QStringLiteral("<b>Raport dla lekarza</b>"))));
  QVERIFY(bytes.contains(toWindows1250(reportCredit())));
  // Both pictures are real bitmaps, drawn at the sizes the page shows them; the charts keep
  // their own sizes.
  const QImage results(f.work(kReportResultsChartFile), "BMP");
  QCOMPARE(results.size(), kReportResultsChartSize);
  const QImage distribution(f.work(kReportDistributionChartFile), "BMP");
  QCOMPARE(distribution.size(), kReportDistributionChartSize);
  QCOMPARE(f.resultsChart.size(), QSize(400, 250));
  QCOMPARE(f.child<chart::Chart>("Wykres")->size(), QSize(649, 351));
  // Wykres is refilled with one point per distribution bin.
  QCOMPARE(f.child<chart::Chart>("Wykres")->series(0).points.size(), std::size_t(kReportBinCount));
  // After generating, the bar is back at 0 and the wizard stays open.
  QCOMPARE(f.child<QProgressBar>("pasek")->value(), 0);
  QVERIFY(f.wizard->isVisible());
}

void TestReportWizard::generatesTheDocument() {
  Fixture f;
  // The default choice, index 0, goes through FakeWordMaker.
  f.child<QPushButton>("Generuj")->click();
  QVERIFY(f.prompts.calls().isEmpty());
  QVERIFY(QFile::exists(f.work(kReportDocumentFile)));
  // Only the finished document remains; the intermediate Word page is gone.
  QVERIFY(!QFile::exists(f.work(kReportWordPageFile)));
  QCOMPARE(f.shell.calls().size(), 1);
  QCOMPARE(f.shell.calls().first().target, f.work(kReportDocumentFile));
  // The maker receives reportCredit() as its credit.
  QCOMPARE(f.maker.credit, reportCredit());
}

void TestReportWizard::failureIsShown() {
  Fixture f;
  // A non-empty failure makes the maker's conversion fail with this text.
  f.maker.failure = QStringLiteral("LibreOffice odmówił.");
  f.child<QPushButton>("Generuj")->click();
  QCOMPARE(f.prompts.calls().size(), 1);
  QVERIFY(f.prompts.last().text.contains(f.maker.failure));
  QVERIFY(f.shell.calls().isEmpty());
  QCOMPARE(f.child<QProgressBar>("pasek")->value(), 0);
  // The chart picture is written before the conversion, so it stays on disk after the failure.
  QVERIFY(QFile::exists(f.work(kReportResultsChartFile)));
}

// The PDF, read back: A4 pages numbered in the footer, Polish letters, every font embedded, the
// three pictures, and the doctor's figures of a day's readings at 08:00 to 08:50.
void TestReportWizard::generatesThePdfForTheDoctor() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    QSKIP("poppler-utils are not installed");
  Fixture f;
  ResultsSnapshot snapshot;
  // Ten readings come from consecutive days. Hours step by 5 minutes from 08:00 to 08:45, padded
  // to two digits, and results run from 100 to 190.
  for (int i = 0; i < 10; ++i) {
    ResultRow row;
    row.date = QDate(2026, 12, 1).addDays(i);
    row.hour = QStringLiteral("08:%1").arg(i * 5, 2, 10, QLatin1Char('0'));
    row.timeOfDay = 0;
    row.result = 100 + 10 * i;
    snapshot.rows.append(row);
  }
  ReportWizardSource source{test::reportContent(0), &f.resultsChart,
                            QStringLiteral("Średnia: 143")};
  // The doctor's figures are computed from the snapshot with default settings.
  source.content.doctorStatistics = periodStatistics(snapshot, SettingsRecord{});
  source.profile = dailyProfile(snapshot);
  source.content.dailyProfile = true;
  // A day table over two pages and a chart wider than the page, as in a quarter's report.
  const QList<QStringList> days = source.content.columnTable.rows;
  // Appending the original rows 60 times gives 61 times as many rows, enough for the day table to
  // cross a page.
  for (int i = 0; i < 60; ++i)
    source.content.columnTable.rows.append(days);
  // At 832 pixels the chart is wider than the page, so its picture must be shrunk.
  f.resultsChart.resize(832, 287);
  // A new wizard with this source replaces the fixture's. setWordProblem({}) keeps Word available,
  // as the fixture does.
  f.wizard = std::make_unique<TF_kreator_exp>(f.services, source, &f.maker);
  f.wizard->setWordProblem({});
  f.wizard->show();
  // Index 2 selects PDF, and Panel1's text follows.
  f.child<QComboBox>("cmb")->setCurrentIndex(2);
  QCOMPARE(f.child<QLabel>("Panel1")->text(), QStringLiteral("Eksportuj wyniki jako dokument PDF"));
  f.child<ToggleSwitch>("ch_lekarz")->setChecked(true);
  f.child<QPushButton>("Generuj")->click();
  QVERIFY(f.prompts.calls().isEmpty());
  const QString pdf = f.work(kReportPdfFile);
  QCOMPARE(f.shell.calls().size(), 1);
  QCOMPARE(f.shell.calls().first().target, pdf);

  // Output is read whatever the exit code, so a tool that fails gives empty text and the checks
  // below fail.
  const auto run = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  QVERIFY2(info.contains(QStringLiteral("A4")), qPrintable(info));
  const int pages =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
  // The long day table must push the document to at least two pages.
  QVERIFY(pages >= 2);
  const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const QString& expected :
       {QStringLiteral("Strona 1 z %1").arg(pages), QStringLiteral("Statystyki dla lekarza"),
        QStringLiteral("Gęstość rozkładu poziomów glukozy"), QStringLiteral("145,0 mg/dl"),
        QStringLiteral("Przed kolacją"), QStringLiteral("Odczyty w przedziałach"),
        QStringLiteral("Dolna granica glukozy (Hipoglikemia)"),
        QStringLiteral("cel: najwyżej 36 %"), QStringLiteral("cel: powyżej 70 %"),
        QStringLiteral("Cele obok przedziałów"), reportCredit()})
    QVERIFY2(text.contains(expected), qPrintable(expected));
  const QStringList fonts =
      run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QVERIFY(fonts.size() > 2);
  for (const QString& line : fonts.mid(2))
    QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)"))),
             qPrintable(line));
  const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // After the two header lines, exactly three image rows must remain, one for each picture.
  QCOMPARE(images.size() - 2, 3);
}

QTEST_MAIN(TestReportWizard)
#include "tst_report_wizard.moc"
