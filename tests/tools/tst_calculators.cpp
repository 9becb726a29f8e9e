// The calculators: HbA1c, BMI, Lorentz and Broca as tables of hand-computed cases, and the
// window that shows them.
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/printing/printing.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/window_fixture.h"
#include "tools/calculators_logic.h"
#include "tools/calculators_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using vermilo::BmiResult;
using vermilo::HbA1cResult;
using vermilo::TF_WW;
using vermilo::VerdictColor;
using vermilo::test::ScriptedPrompts;
using vermilo::test::ScriptedShell;

// Registers the outcome and colour enums as meta-types so QTest::addColumn and QFETCH can carry
// them in the data tables.
Q_DECLARE_METATYPE(HbA1cResult::Outcome)
Q_DECLARE_METATYPE(BmiResult::Outcome)
Q_DECLARE_METATYPE(VerdictColor)

namespace {

// The verdict texts the tables compare against: the four HbA1c verdicts first, then the four BMI
// ones.
const QString kLow = QStringLiteral("UWAGA! Wynik poza normą! Za niski");
const QString kExcellent = QStringLiteral("Gratuluję. Wynik doskonały");
const QString kNormal = QStringLiteral("Gratuluję. Wynik w normie");
const QString kHigh = QStringLiteral("UWAGA! Wynik poza normą! Za wysoki");
const QString kUnder = QStringLiteral("UWAGA! Masz niedowagę!");
const QString kRight = QStringLiteral("Gratuluję. Twoja waga jest prawidłowa");
const QString kOver = QStringLiteral("UWAGA! Masz nadwagę!");
const QString kObese = QStringLiteral("UWAGA! Jesteś otyły(a)!");
// The moment the fixture's fixed clock reports; openedFromTheMainWindow starts the main window at
// it too.
const QDateTime kNow(QDate(2026, 12, 14), QTime(7, 45, 10));

// Builds the services without a database and opens a calculators window over them. The two article
// links are the ones linksOpenTheArticles expects to be opened, and average is the HbA1c field's
// starting text.
struct Fixture : vermilo::test::WindowServices {
  explicit Fixture(const QString& average = QString()) : WindowServices(kNow, false) {
    window =
        std::make_unique<TF_WW>(services, average, nullptr,
                                vermilo::CalculatorLinks{QStringLiteral("https://a.example/hba1c"),
                                                         QStringLiteral("https://b.example/bmi")});
    window->show();
    // QVERIFY returns on failure, so it is wrapped in a lambda returning void. A window that never
    // becomes active is still recorded as a failure of the running test.
    [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
  }
  // Looks a control up by object name and stops the whole run with qFatal if it is missing, so no
  // test goes on with a null pointer.
  template <typename T> T* child(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
      qFatal("no control %s", name);
    return found;
  }
  QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }
  // Returns a label's text if a label has the name, otherwise the line edit's text. A name that is
  // neither ends in field's qFatal.
  QString text(const char* name) const {
    if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
      return label->text();
    return field(name)->text();
  }
  // Clears the field, then types the text key by key, so the window receives key events as from a
  // user. An empty text only clears the field.
  void type(const char* name, const QString& text) {
    field(name)->clear();
    QTest::keyClicks(field(name), text);
  }
  void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
  // Switches the PC1 tab widget to the page with that object name.
  void page(const char* name) { child<QTabWidget>("PC1")->setCurrentWidget(child<QWidget>(name)); }

  std::unique_ptr<TF_WW> window;
};

// The WindowText palette colour is what the window changes to colour verdicts and hovered links.
QColor textColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

} // namespace

// The pure calculators are tested first with a default RegionalSettings, whose output the expected
// texts show with a decimal comma. The window is then tested through Fixture and its opening
// through MainWindowFixture.
class TestCalculators : public QObject {
  Q_OBJECT

private slots:
  // Rows sit on both sides of each verdict boundary. By the formula in the comments, 53 gives 99,7
  // / 28,7 = 3,47 (too low) and 54 gives 3,51 (excellent). 139 gives 6,47 while 140 gives 6,51
  // (normal), and 197 gives 8,49 while 198 gives 8,53 (too high).
  void hba1c_data() {
    QTest::addColumn<QString>("average");
    QTest::addColumn<HbA1cResult::Outcome>("outcome");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<VerdictColor>("color");
    using O = HbA1cResult::Outcome;
    QTest::newRow("53") << "53" << O::Computed << "53"
                        << "3,47 %" << kLow << VerdictColor::Red;
    QTest::newRow("54") << "54" << O::Computed << "54"
                        << "3,51 %" << kExcellent << VerdictColor::Green;
    QTest::newRow("100") << "100" << O::Computed << "100"
                         << "5,11 %" << kExcellent << VerdictColor::Green;
    QTest::newRow("139") << "139" << O::Computed << "139"
                         << "6,47 %" << kExcellent << VerdictColor::Green;
    QTest::newRow("140") << "140" << O::Computed << "140"
                         << "6,51 %" << kNormal << VerdictColor::Blue;
    QTest::newRow("197") << "197" << O::Computed << "197"
                         << "8,49 %" << kNormal << VerdictColor::Blue;
    QTest::newRow("198") << "198" << O::Computed << "198"
                         << "8,53 %" << kHigh << VerdictColor::Red;
    // (120,5 + 46,7) / 28,7 = 5,8258: the fraction is kept.
    QTest::newRow("120,5") << "120,5" << O::Computed << "120,5"
                           << "5,83 %" << kExcellent << VerdictColor::Green;
    // A decimal point is accepted as well, and the input comes back with a comma.
    QTest::newRow("120.5") << "120.5" << O::Computed << "120,5"
                           << "5,83 %" << kExcellent << VerdictColor::Green;
    // Zero, a negative and a blank average are Cleared rather than refused. Their colour column is
    // not read, since verdicts are checked only on Computed rows.
    QTest::newRow("0") << "0" << O::Cleared << "0"
                       << ""
                       << "" << VerdictColor::Red;
    QTest::newRow("below 0") << "-5" << O::Cleared << "-5"
                             << ""
                             << "" << VerdictColor::Red;
    QTest::newRow("empty") << "  " << O::Cleared << "  "
                           << ""
                           << "" << VerdictColor::Red;
    // Text that is not a number has its own outcome and is returned as typed.
    QTest::newRow("abc") << "abc" << O::NotANumber << "abc"
                         << ""
                         << "" << VerdictColor::Red;
    // (0,5 + 46,7) / 28,7 = 1,6446: an average between 0 and 1 is still an average.
    QTest::newRow("0,5") << "0,5" << O::Computed << "0,5"
                         << "1,64 %" << kLow << VerdictColor::Red;
    // (5499 + 46,7) / 28,7 = 193,2299: the highest result the editor stores.
    QTest::newRow("5499") << "5499" << O::Computed << "5499"
                          << "193,23 %" << kHigh << VerdictColor::Red;
    // Just above 5499 is already TooHigh, so the limit applies to the value itself and not only to
    // its whole part.
    QTest::newRow("5499,01") << "5499,01" << O::TooHigh << "5499,01"
                             << ""
                             << "" << VerdictColor::Red;
    QTest::newRow("5500") << "5500" << O::TooHigh << "5500"
                          << ""
                          << "" << VerdictColor::Red;
    // Far beyond a float the HbA1c would be infinite, and its rounding any verdict.
    const QString digits43 = QStringLiteral("1") + QString(42, QLatin1Char('0'));
    QTest::newRow("43 digits") << digits43 << O::TooHigh << digits43 << ""
                               << "" << VerdictColor::Red;
    QTest::newRow("3e20") << "300000000000000000000" << O::TooHigh << "300000000000000000000"
                          << ""
                          << "" << VerdictColor::Red;
  }
  // input and value are compared on every row; the verdict only on Computed rows, the only ones
  // that set it.
  void hba1c() {
    QFETCH(QString, average);
    QFETCH(HbA1cResult::Outcome, outcome);
    const HbA1cResult result = vermilo::computeHbA1c(average, vermilo::RegionalSettings());
    QCOMPARE(result.outcome, outcome);
    QTEST(result.input, "input");
    QTEST(result.value, "value");
    if (outcome == HbA1cResult::Outcome::Computed) {
      QTEST(result.verdict.text, "verdict");
      QTEST(result.verdict.color, "color");
    }
  }

  // Rows follow mass over height squared. 70 / 1,75 squared = 22,86, and 74 / 2,00 squared = 18,50
  // counts as underweight. 72 / 1,70 squared = 24,91 and exactly 30,00 get no verdict. 92 / 1,75
  // squared = 30,04 is obese, and 80 / 1,75 squared = 26,12 is overweight.
  void bmi_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<BmiResult::Outcome>("outcome");
    QTest::addColumn<QString>("shownHeight");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("verdict"); // "-": none
    QTest::addColumn<VerdictColor>("color");
    using O = BmiResult::Outcome;
    QTest::newRow("1,75 70") << "1,75"
                             << "70" << O::Computed << "1,75"
                             << "22,86" << kRight << VerdictColor::Green;
    QTest::newRow("2,00 74 is 18,5") << "2,00"
                                     << "74" << O::Computed << "2,00"
                                     << "18,50" << kUnder << VerdictColor::Purple;
    QTest::newRow("1,70 72 in the gap") << "1,70"
                                        << "72" << O::Computed << "1,70"
                                        << "24,91"
                                        << "-" << VerdictColor::Red;
    QTest::newRow("1,00 30 is 30") << "1,00"
                                   << "30" << O::Computed << "1,00"
                                   << "30,00"
                                   << "-" << VerdictColor::Red;
    QTest::newRow("1,75 92") << "1,75"
                             << "92" << O::Computed << "1,75"
                             << "30,04" << kObese << VerdictColor::Red;
    QTest::newRow("1,75 80") << "1,75"
                             << "80" << O::Computed << "1,75"
                             << "26,12" << kOver << VerdictColor::Red;
    // Spaces around both fields are trimmed, and the height comes back with a comma instead of the
    // point.
    QTest::newRow("1.75 with a point") << " 1.75 "
                                       << " 70 " << O::Computed << "1,75"
                                       << "22,86" << kRight << VerdictColor::Green;
    // A blank height is shown back as empty, while an invalid one is shown as typed; neither
    // produces a value or a verdict.
    QTest::newRow("height empty") << "  "
                                  << "70" << O::HeightEmpty << ""
                                  << ""
                                  << "-" << VerdictColor::Red;
    QTest::newRow("height 0") << "0"
                              << "70" << O::HeightInvalid << "0"
                              << ""
                              << "-" << VerdictColor::Red;
    QTest::newRow("height abc") << "abc"
                                << "70" << O::HeightInvalid << "abc"
                                << ""
                                << "-" << VerdictColor::Red;
    // An empty mass has its own outcome, distinct from a zero mass.
    QTest::newRow("mass empty") << "1,75"
                                << "" << O::MassEmpty << "1,75"
                                << ""
                                << "-" << VerdictColor::Red;
    QTest::newRow("mass 0") << "1,75"
                            << "0" << O::MassNotAbove0 << "1,75"
                            << ""
                            << "-" << VerdictColor::Red;
  }
  // A verdict of "-" means the result must carry none; otherwise its text and colour must match.
  void bmi() {
    QFETCH(QString, height);
    QFETCH(QString, mass);
    QFETCH(BmiResult::Outcome, outcome);
    QFETCH(QString, verdict);
    const BmiResult result = vermilo::computeBmi(height, mass, vermilo::RegionalSettings());
    QCOMPARE(result.outcome, outcome);
    QTEST(result.height, "shownHeight");
    QTEST(result.value, "value");
    QCOMPARE(result.verdict.has_value(), verdict != QLatin1String("-"));
    if (result.verdict) {
      QCOMPARE(result.verdict->text, verdict);
      QTEST(result.verdict->color, "color");
    }
  }

  // The expected masses fit Lorentz, height - 100 - (height - 150) / 2 for a woman and / 4 for a
  // man, and Broca, height - 100. For 175 that is 62,5, then 68,75 shown as 68,8, and 75,0; at 150
  // every formula gives 50,0.
  void idealMass_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("male");
    QTest::addColumn<QString>("lorentz");
    QTest::addColumn<QString>("broca");
    QTest::newRow("150 woman") << "150" << false << "50,0 kg"
                               << "50,0 kg";
    QTest::newRow("150 man") << "150" << true << "50,0 kg"
                             << "50,0 kg";
    QTest::newRow("175 woman") << "175" << false << "62,5 kg"
                               << "75,0 kg";
    QTest::newRow("175 man") << "175" << true << "68,8 kg"
                             << "75,0 kg";
    QTest::newRow("180 man") << "180" << true << "72,5 kg"
                             << "80,0 kg";
    // A blank height yields no value, read here as an empty string through value_or.
    QTest::newRow("empty") << " " << true << ""
                           << "";
  }
  void idealMass() {
    QFETCH(QString, height);
    QFETCH(bool, male);
    const vermilo::RegionalSettings polish;
    // value_or turns a missing mass into an empty string, which the empty row expects.
    QTEST(vermilo::lorentzMass(height, male, polish).value_or(QString()), "lorentz");
    QTEST(vermilo::brocaMass(height, polish).value_or(QString()), "broca");
  }

  // The separator is dropped and the digits are kept, so 1,75 becomes 175 but 1,8 becomes 18, not
  // 180; text without digits yields an empty string.
  void centimetres_data() {
    QTest::addColumn<QString>("metres");
    QTest::addColumn<QString>("centimetres");
    QTest::newRow("comma") << "1,75"
                           << "175";
    QTest::newRow("point") << "1.75"
                           << "175";
    QTest::newRow("one decimal") << " 1,8 "
                                 << "18";
    QTest::newRow("no digits") << "abc"
                               << "";
  }
  void centimetres() {
    QFETCH(QString, metres);
    QTEST(vermilo::centimetresFromMetres(metres), "centimetres");
  }

  // The last search's average wins whenever there is one, even 0. Without a search the weekly
  // average is used, unless it holds the no-data text, which leaves the field empty.
  void prefilled_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("weekly");
    QTest::addColumn<QString>("average");
    QTest::newRow("last search") << "123"
                                 << "140"
                                 << "123";
    QTest::newRow("search found nothing") << "0"
                                          << "140"
                                          << "0";
    QTest::newRow("no search") << ""
                               << "140"
                               << "140";
    QTest::newRow("nothing") << ""
                             << "Brak danych"
                             << "";
  }
  void prefilled() {
    QFETCH(QString, search);
    QFETCH(QString, weekly);
    QTEST(vermilo::prefilledAverage(search, weekly), "average");
  }

  // The window opens on the HbA1c page with the given average in a focused field, which takes the
  // focus colour (206, 255, 250). With no sex chosen, the Lorentz button stays disabled and both
  // radio buttons are unchecked.
  void opening() {
    Fixture f(QStringLiteral("140"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kalkulatory..."));
    auto* tabs = f.child<QTabWidget>("PC1");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    // The tab captions are checked in page order.
    const QStringList captions = {"Oblicz: HbA1c", "BMI (Body Mass Index)",
                                  "Metoda: Lorentza (należna masa ciała)", "Metoda: Broca"};
    for (int i = 0; i < captions.size(); ++i)
      QCOMPARE(tabs->tabText(i), captions.at(i));
    QCOMPARE(f.text("edt_HbA1c"), QStringLiteral("140"));
    QCOMPARE(QApplication::focusWidget(), f.field("edt_HbA1c"));
    QCOMPARE(f.field("edt_HbA1c")->palette().color(QPalette::Base), QColor(206, 255, 250));
    QVERIFY(!f.child<QPushButton>("Oblicz_lorenz")->isEnabled());
    QVERIFY(!f.child<QRadioButton>("r_k")->isChecked());
    QVERIFY(!f.child<QRadioButton>("r_m")->isChecked());
    // The BMI result field is the grey (229, 229, 229) even before any result.
    QCOMPARE(f.field("wynik")->palette().color(QPalette::Base), QColor(229, 229, 229));
  }

  // Return in the field computes just as the button does: 198 gives 8,53 % with the too-high
  // verdict in red.
  void hba1cInTheWindow() {
    Fixture f(QStringLiteral("198"));
    QTest::keyClick(f.field("edt_HbA1c"), Qt::Key_Return);
    QCOMPARE(f.text("wynik_HbA1c"), QStringLiteral("8,53 %"));
    QCOMPARE(f.text("et_opis_Hb1Ac"), kHigh);
    QCOMPARE(textColor(f.child<QLabel>("et_opis_Hb1Ac")), QColor(255, 0, 0));
    // Any change clears the result.
    QTest::keyClick(f.field("edt_HbA1c"), Qt::Key_Backspace);
    QVERIFY(f.text("wynik_HbA1c").isEmpty());
    QVERIFY(f.text("et_opis_Hb1Ac").isEmpty());
    // A fresh 140 computed by the button gives the normal verdict in blue, and none of these steps
    // may raise a prompt.
    f.type("edt_HbA1c", QStringLiteral("140"));
    f.click("Oblicz_HbA1c");
    QCOMPARE(textColor(f.child<QLabel>("et_opis_Hb1Ac")), QColor(0, 0, 255));
    QVERIFY(f.prompts.calls().isEmpty());
  }

  // Each row says whether a prompt is expected and with what text; 0 clears the result without any
  // message.
  void hba1cRefusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("text");
    const QString notANumber = QStringLiteral("Wpisana wartość nie jest liczbą");
    const QString tooHigh =
        QStringLiteral("Średni poziom glukozy nie może być większy niż 5499 mg/dl");
    QTest::newRow("abc") << "abc" << true << notANumber;
    QTest::newRow("0") << "0" << false << QString();
    QTest::newRow("5500") << "5500" << true << tooHigh;
    // A number far beyond a float must still get the too-high message, not the not-a-number one.
    QTest::newRow("43 digits") << QStringLiteral("1") + QString(42, QLatin1Char('0')) << true
                               << tooHigh;
  }
  // Starts from a computed 5,11 % so that each refusal can be seen clearing it and returning the
  // focus to the field.
  void hba1cRefusals() {
    QFETCH(QString, typed);
    QFETCH(bool, message);
    QFETCH(QString, text);
    Fixture f(QStringLiteral("100"));
    f.click("Oblicz_HbA1c");
    QCOMPARE(f.text("wynik_HbA1c"), QStringLiteral("5,11 %"));
    f.type("edt_HbA1c", typed);
    f.click("Oblicz_HbA1c");
    QVERIFY(f.text("wynik_HbA1c").isEmpty());
    QVERIFY(f.text("et_opis_Hb1Ac").isEmpty());
    QCOMPARE(QApplication::focusWidget(), f.field("edt_HbA1c"));
    // message says how many prompts there must be: one with a warning icon, or none at all.
    QCOMPARE(f.prompts.calls().size(), message ? 1 : 0);
    if (message) {
      QCOMPARE(f.prompts.last().title, QStringLiteral("Wpisz liczbę"));
      QCOMPARE(f.prompts.last().text, text);
      QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Warning));
    }
  }

  // Typing the height in metres fills both centimetre fields at once. After computing, the height
  // field is rewritten with a comma.
  void bmiInTheWindow() {
    Fixture f;
    f.page("A_BMI");
    f.type("edt_wzrost", QStringLiteral("1.75"));
    // The Lorentz and Broca heights follow at once.
    QCOMPARE(f.text("wzrost_cm"), QStringLiteral("175"));
    QCOMPARE(f.text("wzrost_broca"), QStringLiteral("175"));
    f.type("edt_masa", QStringLiteral("70"));
    f.click("oblicz");
    QCOMPARE(f.text("edt_wzrost"), QStringLiteral("1,75"));
    QCOMPARE(f.text("wynik"), QStringLiteral("22,86"));
    QCOMPARE(f.text("et_opis"), kRight);
    QCOMPARE(textColor(f.child<QLabel>("et_opis")), QColor(0, 128, 0));
    // A case in the gap leaves the line empty after the change.
    f.type("edt_wzrost", QStringLiteral("1,70"));
    f.type("edt_masa", QStringLiteral("72"));
    // Return in the mass field computes as well, with no button click.
    QTest::keyClick(f.field("edt_masa"), Qt::Key_Return);
    QCOMPARE(f.text("wynik"), QStringLiteral("24,91"));
    QVERIFY(f.text("et_opis").isEmpty());
    QVERIFY(f.prompts.calls().isEmpty());
  }

  // An icon of -1 marks the row with no prompt, where an empty mass only moves the focus to the
  // mass field. Height refusals use the information icon, and a zero mass the warning icon.
  void bmiRefusals_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");
    const int info = int(vermilo::Prompts::Icon::Information);
    QTest::newRow("height empty") << ""
                                  << "70"
                                  << "Wpisz wzrost"
                                  << "Pole: Wzrost nie może być puste" << info << "edt_wzrost";
    QTest::newRow("height abc") << "abc"
                                << "70"
                                << "Wpisz wzrost"
                                << "W polu wzrost wpisz liczbę rzeczywistą np. 1,75" << info
                                << "edt_wzrost";
    QTest::newRow("height 0") << "0"
                              << "70"
                              << "Wpisz wzrost"
                              << "W polu wzrost wpisz liczbę rzeczywistą np. 1,75" << info
                              << "edt_wzrost";
    QTest::newRow("mass 0") << "1,75"
                            << "0"
                            << "Wpisz masę"
                            << "Masa ciała musi być większa od 0"
                            << int(vermilo::Prompts::Icon::Warning) << "edt_masa";
    QTest::newRow("mass empty") << "1,75"
                                << ""
                                << ""
                                << "" << -1 << "edt_masa";
  }
  // Whatever the refusal, the result stays empty and the focus lands on the field the row names.
  void bmiRefusals() {
    QFETCH(QString, height);
    QFETCH(QString, mass);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    Fixture f;
    f.page("A_BMI");
    f.type("edt_wzrost", height);
    f.type("edt_masa", mass);
    f.click("oblicz");
    QVERIFY(f.text("wynik").isEmpty());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f.prompts.calls().size(), icon < 0 ? 0 : 1);
    if (icon >= 0) {
      QCOMPARE(f.prompts.last().title, title);
      // QTEST reads the text column directly, since it was not fetched.
      QTEST(f.prompts.last().text, "text");
      QCOMPARE(f.prompts.last().detail, icon);
    }
  }

  void lorentzInTheWindow() {
    Fixture f;
    f.page("A_Lorenz");
    // Enter computes before any sex is chosen, as for a woman.
    f.type("wzrost_cm", QStringLiteral("175"));
    QCOMPARE(f.text("wzrost_broca"), QStringLiteral("175"));
    QTest::keyClick(f.field("wzrost_cm"), Qt::Key_Return);
    QCOMPARE(f.text("wynik_lorenz"), QStringLiteral("62,5 kg"));
    // Choosing a man enables the button and hands the focus back to the height field.
    f.click("r_m");
    QVERIFY(f.child<QPushButton>("Oblicz_lorenz")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.field("wzrost_cm"));
    f.type("wzrost_cm", QStringLiteral("180"));
    f.click("Oblicz_lorenz");
    QCOMPARE(f.text("wynik_lorenz"), QStringLiteral("72,5 kg"));
    // The other sex does not clear the mass shown.
    f.click("r_k");
    QCOMPARE(f.text("wynik_lorenz"), QStringLiteral("72,5 kg"));
    // An empty height then raises the same empty-height prompt as on the BMI page.
    f.field("wzrost_cm")->clear();
    f.click("Oblicz_lorenz");
    QCOMPARE(f.prompts.last().text, QStringLiteral("Pole: Wzrost nie może być puste"));
    QCOMPARE(f.prompts.last().title, QStringLiteral("Wpisz wzrost"));
  }

  // The Broca and Lorentz heights mirror each other whichever one is typed, and Return computes
  // Broca: 175 - 100 = 75,0 kg.
  void brocaInTheWindow() {
    Fixture f;
    f.page("Broca");
    f.type("wzrost_broca", QStringLiteral("175"));
    QCOMPARE(f.text("wzrost_cm"), QStringLiteral("175"));
    QTest::keyClick(f.field("wzrost_broca"), Qt::Key_Return);
    QCOMPARE(f.text("wynik_broca"), QStringLiteral("75,0 kg"));
    // Digits only.
    QTest::keyClicks(f.field("wzrost_broca"), QStringLiteral("a,."));
    // The letter and both separators were rejected, so the field keeps its digits.
    QCOMPARE(f.text("wzrost_broca"), QStringLiteral("175"));
  }

  // Enter and Leave are sent straight to the label, so the colour changes are checked at once
  // without moving the mouse. The two clicks must open, in order, the two links Fixture passed to
  // the window.
  void linksOpenTheArticles() {
    Fixture f;
    auto* hba1c = f.child<QLabel>("link_hba1c");
    QCOMPARE(textColor(hba1c), QColor(0, 0, 128));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hba1c, &enter);
    QCOMPARE(textColor(hba1c), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hba1c, &leave);
    QCOMPARE(textColor(hba1c), QColor(0, 0, 128));
    QTest::mouseClick(hba1c, Qt::LeftButton);
    f.page("A_BMI");
    // Label10 is the BMI page's article link.
    QTest::mouseClick(f.child<QLabel>("Label10"), Qt::LeftButton);
    QCOMPARE(f.shell.calls().size(), 2);
    QCOMPARE(f.shell.calls().at(0).kind, ScriptedShell::Kind::Open);
    QCOMPARE(f.shell.calls().at(0).target, QStringLiteral("https://a.example/hba1c"));
    QCOMPARE(f.shell.calls().at(1).target, QStringLiteral("https://b.example/bmi"));
  }

  // Only the focused field wears the focus colour, and it gets its own colour back when the focus
  // leaves.
  void focusColour() {
    Fixture f;
    f.page("A_BMI");
    const QColor normal = f.field("edt_masa")->palette().color(QPalette::Base);
    QVERIFY(normal != QColor(206, 255, 250));
    f.field("edt_masa")->setFocus();
    QCOMPARE(f.field("edt_masa")->palette().color(QPalette::Base), QColor(206, 255, 250));
    f.field("edt_wzrost")->setFocus();
    QCOMPARE(f.field("edt_masa")->palette().color(QPalette::Base), normal);
  }

  void escAndZamknijClose_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("Zamknij") << false;
  }
  // Both Esc in a field and the Button1 button must leave the window hidden.
  void escAndZamknijClose() {
    QFETCH(bool, byEsc);
    Fixture f;
    if (byEsc)
      QTest::keyClick(f.field("edt_HbA1c"), Qt::Key_Escape);
    else
      f.click("Button1");
    QVERIFY(!f.window->isVisible());
  }

  // Opened from the main window before any search: the header's weekly average.
  void openedFromTheMainWindow() {
    vermilo::test::MainWindowFixture f(kNow);
    // Two results on the days before the fixed morning give a weekly average of (120 + 140) / 2 =
    // 130, and no search has replaced it.
    vermilo::test::addMeasurements(f.folder.databasePath(),
                                   {vermilo::test::measurement(QDate(2026, 12, 13), 120),
                                    vermilo::test::measurement(QDate(2026, 12, 12), 140)});
    f.start();
    QString prefilled = QStringLiteral("-");
    // The scripted answer reads the HbA1c field only when the dialog is the calculators window. It
    // then rejects it and returns the result the dialog now holds.
    f.prompts.answerDialog([&](QDialog& shown) {
      if (auto* window = qobject_cast<TF_WW*>(&shown))
        prefilled = window->findChild<QLineEdit*>(QStringLiteral("edt_HbA1c"))->text();
      shown.reject();
      return shown.result();
    });
    QTest::mouseClick(f.child<QAbstractButton>("btn_Obliczanie_WW"), Qt::LeftButton);
    QCOMPARE(prefilled, QStringLiteral("130"));
    // Exactly one dialog must have been shown, and its title must be the calculators window's.
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).size(), 1);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Dialog).first().title,
             QStringLiteral("Kalkulatory..."));
  }
};

QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
