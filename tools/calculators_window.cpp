/*
 * Builds the calculators dialog at a fixed size with four tabs, and ties each field's Enter key,
 * text change and Oblicz button to handlers. A compute handler passes the field texts to the
 * calculators_logic functions and writes the normalised text back into the field first. It then
 * shows the value and verdict, or a prompt through services_.prompts. Text-change handlers clear
 * their page's stale result and keep the metre height and the two centimetre heights in step. The
 * two "Więcej..." labels act as links through eventFilter and open their article through
 * services_.shell.
 */
#include "tools/calculators_window.h"

#include "data/regional_settings.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "platform/widgets/focus_highlight.h"
#include "ui/window_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace vermilo {

namespace {

// Navy is the idle colour of the links, the starting colour of the HbA1c verdict line and the
// colour of the Lorentz notice.
const QColor kNavy(0, 0, 128);
const QColor kFocusCyan(206, 255, 250);  // 16449486 as the desktop stores it
const QColor kResultGrey(229, 229, 229); // 15066597

// Maps the logic's named colours to this window's RGB values.
QColor colorOf(VerdictColor color) {
  switch (color) {
  case VerdictColor::Red:
    return QColor(255, 0, 0);
  case VerdictColor::Green:
    return QColor(0, 128, 0);
  case VerdictColor::Blue:
    return QColor(0, 0, 255);
  case VerdictColor::Purple:
    return QColor(128, 0, 128);
  }
  // Reached only by a value outside the four enumerators.
  return Qt::black;
}

// Changes only WindowText in the widget's own palette, which is the role a QLabel draws its text
// with.
void setTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style::tahoma(12, false));
  return label;
}

// The minimum height keeps the row's space while the line is empty, since the line is cleared
// whenever its result is stale.
QLabel* verdictLine(const char* name, QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFont(style::tahoma(14, true));
  line->setAlignment(Qt::AlignCenter);
  line->setMinimumHeight(24);
  return line;
}

QGroupBox* group(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setFont(style::tahoma(12, true));
  return box;
}

} // namespace

// build() must run first, because FormCreate and the prefill use the widgets it creates. setText
// fires edt_HbA1cChange, which only clears the still-empty result fields.
TF_WW::TF_WW(const Services& services, const QString& average, QWidget* parent,
             CalculatorLinks links)
    : QDialog(parent), services_(services), links_(std::move(links)) {
  setObjectName(QStringLiteral("F_WW"));
  setWindowTitle(QStringLiteral("Kalkulatory..."));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(720, 430);
  style::whiteBackground(this);
  build();
  FormCreate();
  edt_HbA1c->setText(average);
}

TF_WW::~TF_WW() = default;

// The window lives on the stack and is destroyed when runDialog returns. It is centred on the
// parent's screen, or on its own screen when there is no parent. For example, an available area of
// 1920x1040 at the origin has its centre at (959,519); the rect's centre is (359,214), so the
// window moves to (600,305).
void TF_WW::open(const Services& services, const QString& globalAverage,
                 const QString& weeklyAverage, QWidget* parent) {
  TF_WW window(services, prefilledAverage(globalAverage, weeklyAverage), parent);
  if (QScreen* shown = parent ? parent->screen() : window.screen())
    window.move(shown->availableGeometry().center() - window.rect().center());
  services.prompts.runDialog(window);
}

// digitsOnly fields accept an empty text or digits alone. One FocusHighlight serves the whole
// dialog: the first call creates it, findChild finds it on later calls, and each field is added to
// its watch list. The cyan is stored under ToolTipBase in the field's own palette.
QLineEdit* TF_WW::input(const char* name, bool digitsOnly, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setAlignment(Qt::AlignCenter);
  field->setFont(style::tahoma(14, false));
  field->setFixedWidth(140);
  if (digitsOnly)
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
  QPalette palette = field->palette();
  palette.setColor(QPalette::ToolTipBase, kFocusCyan);
  field->setPalette(palette);
  auto* highlight = findChild<FocusHighlight*>();
  if (!highlight)
    highlight = new FocusHighlight(this);
  highlight->watch(field);
  return field;
}

// Read-only and NoFocus, so Tab skips the result fields and the user cannot edit them.
QLineEdit* TF_WW::resultField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  field->setAlignment(Qt::AlignCenter);
  field->setFont(style::tahoma(20, true));
  field->setFixedWidth(160);
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, kResultGrey);
  field->setPalette(palette);
  return field;
}

// The filter is this dialog, so hovering and clicking are handled in eventFilter rather than by
// the label.
QLabel* TF_WW::link(const char* name, const QString& hint, QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Więcej..."), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setToolTip(hint);
  QFont font = style::tahoma(12, false);
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  setTextColor(label, kNavy);
  label->installEventFilter(this);
  return label;
}

// With autoDefault off no button becomes the dialog's default, so Enter in a field runs only the
// handler connected to that field's returnPressed.
QPushButton* TF_WW::button(const char* name, QWidget* parent) {
  auto* pressed = new QPushButton(QStringLiteral("Oblicz"), parent);
  pressed->setObjectName(QString::fromLatin1(name));
  pressed->setFont(style::tahoma(12, false));
  pressed->setAutoDefault(false);
  pressed->setMinimumWidth(90);
  return pressed;
}

// The pages are built before the connects, because each connect needs a field or button created by
// its page.
void TF_WW::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(6);

  Panel1 =
      new QLabel(QStringLiteral("Kalkulatory obliczeń: masy ciała, należnej masy, HbA1c"), this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFixedHeight(32);
  Panel1->setAutoFillBackground(true);
  QFont title = style::tahoma(14, true);
  title.setItalic(true);
  Panel1->setFont(title);
  QPalette grey = Panel1->palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  Panel1->setPalette(grey);
  column->addWidget(Panel1);

  PC1 = new QTabWidget(this);
  PC1->setObjectName(QStringLiteral("PC1"));
  PC1->setUsesScrollButtons(false);
  PC1->addTab(buildHbA1cPage(), QStringLiteral("Oblicz: HbA1c"));
  PC1->addTab(buildBmiPage(), QStringLiteral("BMI (Body Mass Index)"));
  PC1->addTab(buildLorentzPage(), QStringLiteral("Metoda: Lorentza (należna masa ciała)"));
  PC1->addTab(buildBrocaPage(), QStringLiteral("Metoda: Broca"));
  auto* pages = new QHBoxLayout;
  pages->setContentsMargins(8, 0, 8, 0);
  pages->addWidget(PC1);
  // Stretch factor 1 gives the tabs all the spare height, keeping the close button at the bottom.
  column->addLayout(pages, 1);

  Button1 = new QPushButton(QStringLiteral("Zamknij"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFont(style::tahoma(12, false));
  Button1->setAutoDefault(false);
  Button1->setMinimumWidth(100);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button1);
  bottom->addSpacing(8);
  column->addLayout(bottom);

  // Enter in a field does the same as its page's Oblicz button, and any text change clears that
  // page's stale result.
  connect(Button1, &QPushButton::clicked, this, &TF_WW::Button1Click);
  connect(Oblicz_HbA1c, &QPushButton::clicked, this, &TF_WW::Oblicz_HbA1cClick);
  connect(edt_HbA1c, &QLineEdit::returnPressed, this, &TF_WW::Oblicz_HbA1cClick);
  connect(edt_HbA1c, &QLineEdit::textChanged, this, &TF_WW::edt_HbA1cChange);
  connect(oblicz, &QPushButton::clicked, this, &TF_WW::obliczClick);
  connect(edt_wzrost, &QLineEdit::returnPressed, this, &TF_WW::obliczClick);
  connect(edt_masa, &QLineEdit::returnPressed, this, &TF_WW::obliczClick);
  connect(edt_wzrost, &QLineEdit::textChanged, this, &TF_WW::edt_wzrostChange);
  connect(edt_masa, &QLineEdit::textChanged, this, &TF_WW::edt_masaChange);
  connect(r_k, &QRadioButton::clicked, this, &TF_WW::r_kClick);
  connect(r_m, &QRadioButton::clicked, this, &TF_WW::r_mClick);
  connect(Oblicz_lorenz, &QPushButton::clicked, this, &TF_WW::Oblicz_lorenzClick);
  connect(wzrost_cm, &QLineEdit::returnPressed, this, &TF_WW::Oblicz_lorenzClick);
  connect(wzrost_cm, &QLineEdit::textChanged, this, &TF_WW::wzrost_cmChange);
  connect(Oblicz_broca, &QPushButton::clicked, this, &TF_WW::Oblicz_brocaClick);
  connect(wzrost_broca, &QLineEdit::returnPressed, this, &TF_WW::Oblicz_brocaClick);
  connect(wzrost_broca, &QLineEdit::textChanged, this, &TF_WW::wzrost_brocaChange);
}

QWidget* TF_WW::buildHbA1cPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  auto* column = new QVBoxLayout(page);
  auto* box = group(QStringLiteral("Kalkulator hemoglobiny glikowanej. Wskaźnik HbA1c"), page);
  auto* grid = new QGridLayout(box);
  auto* lab_et = caption(QStringLiteral("Średni - przeciętny poziom glukozy we krwi"), box);
  lab_et->setObjectName(QStringLiteral("lab_et"));
  grid->addWidget(lab_et, 0, 0);
  edt_HbA1c = input("edt_HbA1c", false, box);
  grid->addWidget(edt_HbA1c, 0, 1);
  grid->addWidget(caption(QStringLiteral("Wynik:"), box), 1, 0, Qt::AlignRight);
  wynik_HbA1c = resultField("wynik_HbA1c", box);
  grid->addWidget(wynik_HbA1c, 1, 1);
  Oblicz_HbA1c = button("Oblicz_HbA1c", box);
  grid->addWidget(Oblicz_HbA1c, 2, 1);
  link_hba1c = link("link_hba1c", QStringLiteral("Czytaj więcej o HbA1c"), box);
  grid->addWidget(link_hba1c, 2, 0, Qt::AlignLeft);
  column->addWidget(box);
  column->addStretch();
  // The line starts navy, but setVerdict recolours it from the verdict as soon as a result is
  // shown.
  et_opis_Hb1Ac = verdictLine("et_opis_Hb1Ac", page);
  setTextColor(et_opis_Hb1Ac, kNavy);
  column->addWidget(et_opis_Hb1Ac);
  return page;
}

QWidget* TF_WW::buildBmiPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_BMI"));
  auto* column = new QVBoxLayout(page);
  auto* box =
      group(QStringLiteral(" Oblicznie wskaźnika masy ciała (BMI - Body Mass Index) "), page);
  auto* grid = new QGridLayout(box);
  grid->addWidget(caption(QStringLiteral("Wpisz wzrost w (metrach) np. 1,75:"), box), 0, 0);
  edt_wzrost = input("edt_wzrost", false, box);
  grid->addWidget(edt_wzrost, 0, 1);
  grid->addWidget(caption(QStringLiteral("Wpisz masę ciała w (kg) np. 54:"), box), 1, 0);
  // Mass takes digits only, while the metre height stays free text because it needs a decimal
  // separator.
  edt_masa = input("edt_masa", true, box);
  grid->addWidget(edt_masa, 1, 1);
  grid->addWidget(caption(QStringLiteral("Wynik:"), box), 2, 0, Qt::AlignRight);
  wynik = resultField("wynik", box);
  grid->addWidget(wynik, 2, 1);
  oblicz = button("oblicz", box);
  grid->addWidget(oblicz, 3, 1);
  Label10 = link("Label10", QStringLiteral("Czytaj więcej o BMI"), box);
  grid->addWidget(Label10, 3, 0, Qt::AlignLeft);
  column->addWidget(box);
  column->addStretch();
  et_opis = verdictLine("et_opis", page);
  column->addWidget(et_opis);
  return page;
}

QWidget* TF_WW::buildLorentzPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Lorenz"));
  auto* column = new QVBoxLayout(page);
  auto* sex = group(QStringLiteral(" Płeć "), page);
  auto* choices = new QHBoxLayout(sex);
  r_k = new QRadioButton(QStringLiteral("Kobieta"), sex);
  r_k->setObjectName(QStringLiteral("r_k"));
  r_m = new QRadioButton(QStringLiteral("Mężczyzna"), sex);
  r_m->setObjectName(QStringLiteral("r_m"));
  for (QRadioButton* choice : {r_k, r_m}) {
    choice->setFont(style::tahoma(12, false));
    choices->addWidget(choice);
  }
  choices->addStretch();
  column->addWidget(sex);
  auto* notice = new QLabel(
      QStringLiteral("Uwaga! Obliczenia są poprawne u osób o wzroście powyżej 150 cm"), page);
  notice->setFont(style::tahoma(12, true));
  setTextColor(notice, kNavy);
  column->addWidget(notice);
  auto* grid = new QGridLayout;
  grid->addWidget(caption(QStringLiteral("Wpisz wzrost (w cm) np. 175:"), page), 0, 0);
  wzrost_cm = input("wzrost_cm", true, page);
  grid->addWidget(wzrost_cm, 0, 1);
  grid->addWidget(caption(QStringLiteral("Twoja prawidłowa masa ciała:"), page), 1, 0);
  wynik_lorenz = resultField("wynik_lorenz", page);
  grid->addWidget(wynik_lorenz, 1, 1);
  Oblicz_lorenz = button("Oblicz_lorenz", page);
  // Stays disabled until a sex is picked, since r_kClick and r_mClick are what enable it.
  Oblicz_lorenz->setEnabled(false);
  grid->addWidget(Oblicz_lorenz, 2, 1);
  column->addLayout(grid);
  column->addStretch();
  return page;
}

QWidget* TF_WW::buildBrocaPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Broca"));
  auto* column = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  grid->addWidget(caption(QStringLiteral("Wpisz wzrost (w cm) np. 175:"), page), 0, 0);
  wzrost_broca = input("wzrost_broca", true, page);
  grid->addWidget(wzrost_broca, 0, 1);
  grid->addWidget(caption(QStringLiteral("Twoja prawidłowa masa ciała:"), page), 1, 0);
  wynik_broca = resultField("wynik_broca", page);
  grid->addWidget(wynik_broca, 1, 1);
  Oblicz_broca = button("Oblicz_broca", page);
  grid->addWidget(Oblicz_broca, 2, 1);
  column->addLayout(grid);
  column->addStretch();
  return page;
}

// Opens on the HbA1c tab, which FormActivate relies on when it gives the focus.
void TF_WW::FormCreate() { PC1->setCurrentIndex(0); }

void TF_WW::FormActivate() {
  // Only while its page shows: a field of a hidden page cannot take the focus.
  if (PC1->currentIndex() == 0)
    edt_HbA1c->setFocus();
}

// Runs each time the window becomes active, including its first showing, so the HbA1c field gets
// the focus again on return from another window.
void TF_WW::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    FormActivate();
}

// reject() closes the modal dialog, and runDialog in open() then returns.
void TF_WW::Button1Click() { reject(); }

void TF_WW::setVerdict(QLabel* line, const Verdict& verdict) {
  line->setText(verdict.text);
  setTextColor(line, colorOf(verdict.color));
}

// The normalised text is written back before the result is shown, because setText fires
// edt_HbA1cChange, which would otherwise wipe a fresh value and verdict.
void TF_WW::Oblicz_HbA1cClick() {
  const HbA1cResult result = computeHbA1c(edt_HbA1c->text(), services_.regional);
  if (edt_HbA1c->text() != result.input)
    edt_HbA1c->setText(result.input);
  // Only Computed returns early; every other outcome falls through to clear the result and return
  // the focus to the field, and Cleared does so without a message.
  switch (result.outcome) {
  case HbA1cResult::Outcome::Computed:
    wynik_HbA1c->setText(result.value);
    setVerdict(et_opis_Hb1Ac, result.verdict);
    return;
  case HbA1cResult::Outcome::NotANumber:
    services_.prompts.warning(QStringLiteral("Wpisz liczbę"),
                              QStringLiteral("Wpisana wartość nie jest liczbą"));
    break;
  case HbA1cResult::Outcome::TooHigh:
    // The limit is shown with the regional integer format, taken from the same constant the logic
    // checks against.
    services_.prompts.warning(
        QStringLiteral("Wpisz liczbę"),
        QStringLiteral("Średni poziom glukozy nie może być większy niż %1 mg/dl")
            .arg(services_.regional.formatInteger(qint64(kMaxAverageGlucose))));
    break;
  case HbA1cResult::Outcome::Cleared:
    break;
  }
  wynik_HbA1c->clear();
  et_opis_Hb1Ac->clear();
  edt_HbA1c->setFocus();
}

// BMI calls this on an empty height. Lorentz and Broca call it whenever wholeNumber refuses the
// height; since their fields take digits only, that is mostly an empty field.
void TF_WW::heightMessage(QLineEdit* field) {
  services_.prompts.information(QStringLiteral("Wpisz wzrost"),
                                QStringLiteral("Pole: Wzrost nie może być puste"));
  field->setFocus();
}

void TF_WW::obliczClick() {
  const BmiResult result = computeBmi(edt_wzrost->text(), edt_masa->text(), services_.regional);
  // Both write-backs come before any result, because they fire edt_wzrostChange and
  // edt_masaChange, which clear wynik and et_opis. The height write-back also copies the height
  // into the centimetre fields.
  if (edt_wzrost->text() != result.height)
    edt_wzrost->setText(result.height);
  if (edt_masa->text() != result.mass)
    edt_masa->setText(result.mass);
  switch (result.outcome) {
  case BmiResult::Outcome::HeightEmpty:
    heightMessage(edt_wzrost);
    return;
  case BmiResult::Outcome::HeightInvalid:
    services_.prompts.information(
        QStringLiteral("Wpisz wzrost"),
        QStringLiteral("W polu wzrost wpisz liczbę rzeczywistą np. 1,75"));
    edt_wzrost->setFocus();
    return;
  // An empty mass only moves the focus to its field, with no message.
  case BmiResult::Outcome::MassEmpty:
    edt_masa->setFocus();
    return;
  case BmiResult::Outcome::MassNotAbove0:
    services_.prompts.warning(QStringLiteral("Wpisz masę"),
                              QStringLiteral("Masa ciała musi być większa od 0"));
    edt_masa->setFocus();
    return;
  case BmiResult::Outcome::Computed:
    wynik->setText(result.value);
    // In the threshold gaps there is no verdict, so the line stays as the last edit cleared it.
    if (result.verdict)
      setVerdict(et_opis, *result.verdict);
    return;
  }
}

// Writing back the trimmed text fires wzrost_cmChange, which clears the old Lorentz result and
// copies the height into the Broca field.
void TF_WW::Oblicz_lorenzClick() {
  const QString height = wzrost_cm->text().trimmed();
  if (wzrost_cm->text() != height)
    wzrost_cm->setText(height);
  // r_m unchecked means the female factor 0.5.
  const auto mass = lorentzMass(height, r_m->isChecked(), services_.regional);
  if (!mass) {
    heightMessage(wzrost_cm);
    return;
  }
  wynik_lorenz->setText(*mass);
}

void TF_WW::Oblicz_brocaClick() {
  const QString height = wzrost_broca->text().trimmed();
  if (wzrost_broca->text() != height)
    wzrost_broca->setText(height);
  const auto mass = brocaMass(height, services_.regional);
  if (!mass) {
    heightMessage(wzrost_broca);
    return;
  }
  wynik_broca->setText(*mass);
}

// Either sex choice enables the calculation and moves on to the height, so r_mClick just reuses
// this.
void TF_WW::r_kClick() {
  Oblicz_lorenz->setEnabled(true);
  wzrost_cm->setFocus();
}

void TF_WW::r_mClick() { r_kClick(); }

void TF_WW::edt_HbA1cChange() {
  wynik_HbA1c->clear();
  et_opis_Hb1Ac->clear();
}

void TF_WW::edt_masaChange() {
  wynik->clear();
  et_opis->clear();
}

// A metre height is copied as its digits into both centimetre fields, so "1,75" gives "175".
// Clearing the metre field returns early and leaves the centimetre fields as they are.
void TF_WW::edt_wzrostChange() {
  wynik->clear();
  et_opis->clear();
  const QString centimetres = centimetresFromMetres(edt_wzrost->text());
  if (edt_wzrost->text().trimmed().isEmpty())
    return;
  // Setting wzrost_cm fires wzrost_cmChange, which already puts the same text into wzrost_broca;
  // the check below then finds it equal and skips it.
  if (wzrost_cm->text() != centimetres)
    wzrost_cm->setText(centimetres);
  if (wzrost_broca->text() != centimetres)
    wzrost_broca->setText(centimetres);
}

// The centimetre fields mirror each other. The inequality check ends the echo after one round:
// typing 180 here sets the Broca field to 180, and its change handler finds this field already 180
// and stops.
void TF_WW::wzrost_cmChange() {
  wynik_lorenz->clear();
  const QString height = wzrost_cm->text().trimmed();
  if (!height.isEmpty() && wzrost_broca->text() != height)
    wzrost_broca->setText(height);
}

// Clears only the Broca result; the echo into wzrost_cm lets wzrost_cmChange clear the Lorentz
// result.
void TF_WW::wzrost_brocaChange() {
  wynik_broca->clear();
  const QString height = wzrost_broca->text().trimmed();
  if (!height.isEmpty() && wzrost_cm->text() != height)
    wzrost_cm->setText(height);
}

void TF_WW::link_hba1cClick() { services_.shell.open(links_.hba1cArticle); }

void TF_WW::Label10Click() { services_.shell.open(links_.bmiArticle); }

// Only a plain Escape closes the dialog here; Escape with a modifier, and every other key, goes to
// QDialog.
void TF_WW::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Hovering turns a link red and leaving turns it navy again. A left-button release opens the
// link's article and is consumed. Every other event, and every other watched object, goes on to
// QDialog.
bool TF_WW::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_hba1c || watched == Label10) {
    auto* label = static_cast<QLabel*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
      setTextColor(label, QColor(255, 0, 0));
      break;
    case QEvent::Leave:
      setTextColor(label, kNavy);
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == link_hba1c)
          link_hba1cClick();
        else
          Label10Click();
        return true;
      }
      break;
    default:
      break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace vermilo
