/*
 * Builds the settings dialog's controls in code, loads them from the diary's settings record on
 * the first show, and on save passes their texts and states to prepareSettingsUpdate. A refused
 * field is reported and focused. An accepted update has its flags pushed to the main window
 * through the links_ callbacks, is bound onto ADOI_ust and executed inside runGuarded, and is then
 * copied into diary_.Ust through recordAfterSave. Each colour sample keeps its colour in the
 * Window role of its own palette, and both loading and saving read and write it there.
 */
#include "app/settings_dialog.h"

#include "data/diary_terms.h"
#include "ui/guarded_action.h"

#include "app/settings_update.h"
#include "data/diary.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/focus_highlight.h"
#include "platform/widgets/toggle_switch.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <tuple>
#include <variant>

namespace vermilo {

namespace {

// Packs a colour the way the settings row stores it, with red in the low byte and alpha dropped.
// For example, QColor(0, 160, 0) gives 160 << 8, which is 0x00A000.
int bgrFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Qt passes a widget's font on to its children, so each control placed in a group sets plain()
// itself to get away from this bold face.
QGroupBox* group(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setFont(style::tahoma(11, true));
  return box;
}

// Group titles are bold; what they hold is not.
QFont plain() { return style::tahoma(11, false); }

// The switch gets two captions built from one text, one ending in TAK and one in NIE. The object
// name repeats the member's name, so findChild can locate the control by it.
ToggleSwitch* toggle(const char* name, const QString& caption, QWidget* parent) {
  auto* sw = new ToggleSwitch(caption + QStringLiteral(" - TAK"),
                              caption + QStringLiteral(" - NIE"), parent);
  sw->setObjectName(QString::fromLatin1(name));
  sw->setFont(plain());
  sw->setFrameColor(QColor(0, 0, 255));
  sw->setThumbColors(QColor(0, 160, 0), QColor(160, 160, 160));
  return sw;
}

} // namespace

// Only stores the references and builds the widgets; nothing is read from diary_.Ust before the
// first show.
TF_Ustawienia::TF_Ustawienia(Diary& diary, SettingsDialogLinks links, QWidget* parent)
    : QDialog(parent), diary_(diary), links_(std::move(links)), ADOI_ust(diary.Polacz) {
  setObjectName(QStringLiteral("F_Ustawienia"));
  setWindowTitle(QStringLiteral("Ustawienia"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The dialog cannot be resized, and showEvent centres it using this fixed rect.
  setFixedSize(458, 623);
  style::whiteBackground(this);
  build();
}

TF_Ustawienia::~TF_Ustawienia() = default;

void TF_Ustawienia::build() {
  // The outer column holds the title panel, then the stretching body of groups, then the button
  // row. With zero side and top margins, the title panel spans the dialog's full width and touches
  // its top edge.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 6);
  column->setSpacing(2);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(32);
  // Without auto-fill, the palette's Window colour would not be painted behind the title.
  Panel1->setAutoFillBackground(true);
  QPalette title = Panel1->palette();
  title.setColor(QPalette::Window, style::titleBlue());
  title.setColor(QPalette::WindowText, Qt::white);
  Panel1->setPalette(title);
  auto* titleRow = new QHBoxLayout(Panel1);
  titleRow->setContentsMargins(12, 0, 12, 0);
  auto* caption = new QLabel(QStringLiteral("Domyślne ustawienia aplikacji Glikaro"), Panel1);
  caption->setFont(style::tahoma(14, true));
  titleRow->addWidget(caption);
  column->addWidget(Panel1);

  auto* body = new QVBoxLayout;
  // The body's side margins indent the groups while the title stays full width, and stretch 1
  // gives the body all the spare height.
  body->setContentsMargins(10, 2, 10, 0);
  body->setSpacing(2);
  column->addLayout(body, 1);

  // Colours.
  auto* colours = group(QStringLiteral(" Kolory "), this);
  auto* colourGrid = new QGridLayout(colours);
  colourGrid->setContentsMargins(8, 2, 8, 4);
  colourGrid->setHorizontalSpacing(6);
  colourGrid->setVerticalSpacing(2);
  ch_pokazuj_kolory = toggle("ch_pokazuj_kolory", QStringLiteral("Pokazuj kolory"), colours);
  ch_pokazuj_kolory->setChecked(true);
  colourGrid->addWidget(ch_pokazuj_kolory, 0, 0, 1, 3);
  // Each entry carries pointers to the member pointers, so the loop below can store the widgets it
  // creates straight into box_malo, zmien_malo and the rest.
  struct Sample {
    QFrame** box;
    QPushButton** button;
    const char* boxName;
    const char* buttonName;
    const char* buttonText;
    const char* text;
  };
  const Sample samples[] = {
      {&box_malo, &zmien_malo, "box_malo", "zmien_malo", "<- Zmień",
       "Kolor za niskiego poziomu glukozy (Hipoglikemia)"},
      {&box_duzo, &zmien_duzo, "box_duzo", "zmien_duzo", "< -Zmień",
       "Kolor za wysokiego poziomu glukozy (Hiperglikemia)"},
      {&Box_norma, &zmien_norma, "Box_norma", "zmien_norma", "< -Zmień", "Kolor wyników w normie"},
  };
  // Row 0 holds the show-colours switch across all three columns, so the samples start at row 1.
  int row = 1;
  for (const Sample& s : samples) {
    auto* box = new QFrame(colours);
    box->setObjectName(QString::fromLatin1(s.boxName));
    box->setFixedSize(30, 18);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    auto* button = new QPushButton(QString::fromUtf8(s.buttonText), colours);
    button->setObjectName(QString::fromLatin1(s.buttonName));
    button->setToolTip(QStringLiteral("Zmień kolor"));
    button->setFont(plain());
    // No colour button ever becomes the dialog's default, so Enter does not open the colour
    // picker.
    button->setAutoDefault(false);
    button->setFixedSize(62, 22);
    auto* label = new QLabel(QString::fromUtf8(s.text), colours);
    label->setFont(plain());
    colourGrid->addWidget(box, row, 0);
    colourGrid->addWidget(button, row, 1);
    colourGrid->addWidget(label, row, 2);
    *s.box = box;
    *s.button = button;
    ++row;
  }
  // Only the caption column stretches, so the sample and its button keep their fixed sizes at the
  // left.
  colourGrid->setColumnStretch(2, 1);
  body->addWidget(colours);

  // Levels.
  auto* numbers = group(QStringLiteral(" Liczby  "), this);
  auto* numbersColumn = new QVBoxLayout(numbers);
  numbersColumn->setContentsMargins(8, 0, 8, 4);
  numbersColumn->setSpacing(2);
  // One FocusHighlight serves all four level fields; it is parented to the dialog, so it lives as
  // long as the dialog does.
  focusHighlight_ = new FocusHighlight(this);
  // Builds one titled sub-box of number fields. Each tuple gives the member that receives the
  // QLineEdit, its object name and its caption, and each tuple takes one grid row.
  const auto levelGroup =
      [&](const QString& text,
          std::initializer_list<std::tuple<QLineEdit**, const char*, const char*>> fields) {
        auto* sub = new QGroupBox(text, numbers);
        sub->setFont(plain());
        auto* grid = new QGridLayout(sub);
        grid->setContentsMargins(8, 2, 8, 4);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(3);
        int r = 0;
        for (const auto& [target, name, label] : fields) {
          auto* edit = new QLineEdit(sub);
          edit->setObjectName(QString::fromLatin1(name));
          // The validator lets only digits in, but it accepts an empty text, so
          // prepareSettingsUpdate still has to refuse an empty field. A long run of digits also
          // passes here; it is refused there when it overflows int.
          edit->setValidator(
              new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
          edit->setAlignment(Qt::AlignCenter);
          edit->setFont(style::tahoma(12, true));
          edit->setFixedWidth(52);
          focusHighlight_->watch(edit);
          grid->addWidget(edit, r, 0);
          auto* caption = new QLabel(QString::fromUtf8(label), sub);
          caption->setFont(plain());
          caption->setBuddy(edit);
          grid->addWidget(caption, r, 1);
          *target = edit;
          ++r;
        }
        grid->setColumnStretch(1, 1);
        numbersColumn->addWidget(sub);
      };
  levelGroup(QStringLiteral("Poziomy - Hipoglikemia, Hipergilikemia"),
             {{&edt_malo, "edt_malo", "Dolna granica poziomu glukozy we krwi (Hipoglikemia)"},
              {&edt_duzo, "edt_duzo", "Górna granica poziomu glukozy we krwi (Hiperglikemia)"}});
  levelGroup(QStringLiteral(" Wyniki w normie "),
             {{&Liczba_norma1, "Liczba_norma1", "Dolna granica wyników w normie"},
              {&Liczba_norma2, "Liczba_norma2", "Górna granica wyników w normie"}});
  // These are design values only: FormActivate overwrites all four from diary_.Ust on the first
  // show.
  edt_malo->setText(QStringLiteral("75"));
  edt_duzo->setText(QStringLiteral("230"));
  Liczba_norma1->setText(QStringLiteral("80"));
  Liczba_norma2->setText(QStringLiteral("99"));
  body->addWidget(numbers);

  // Other settings.
  auto* others = group(QStringLiteral("Inne ustaweinia "), this);
  auto* othersColumn = new QVBoxLayout(others);
  othersColumn->setContentsMargins(8, 2, 8, 4);
  othersColumn->setSpacing(0);
  ch_zwijanie = toggle("ch_zwijanie", QStringLiteral("Autoukrywanie panelu nawigacyjnego"), others);
  ch_zwijanie->setChecked(true);
  // ch_lista_zamknieta starts unchecked and the other two switches start checked; the record
  // overwrites all three on the first show.
  ch_lista_zamknieta =
      toggle("ch_lista_zamknieta", QStringLiteral("Panel nawigacyjny zamknięty"), others);
  ch_grupuj = toggle("ch_grupuj", QStringLiteral("Grupuj dane na liście wyników"), others);
  ch_grupuj->setChecked(true);
  for (ToggleSwitch* sw : {ch_zwijanie, ch_lista_zamknieta, ch_grupuj})
    othersColumn->addWidget(sw);
  body->addWidget(others);

  // Entry mode.
  auto* mode = group(QStringLiteral(" Typ zapisu "), this);
  auto* modeColumn = new QVBoxLayout(mode);
  modeColumn->setContentsMargins(8, 0, 8, 3);
  modeColumn->setSpacing(2);
  r_zap_full = new QRadioButton(QStringLiteral("Używaj rozszerzonego zapisu wyników"), mode);
  r_zap_full->setObjectName(QStringLiteral("r_zap_full"));
  r_zap_okr = new QRadioButton(QStringLiteral("Używaj uproszczonego zapisu wyników"), mode);
  r_zap_okr->setObjectName(QStringLiteral("r_zap_okr"));
  // The two radios share one parent and so are auto-exclusive: checking one unchecks the other,
  // and both emit toggled.
  for (QRadioButton* radio : {r_zap_full, r_zap_okr}) {
    radio->setFont(plain());
    modeColumn->addWidget(radio);
  }
  r_zap_full->setChecked(true);
  body->addWidget(mode);

  // What a day holds in the chosen mode.
  auto* information = group(QStringLiteral("Informacja - Ilość zapisów na dobę "), this);
  auto* informationGrid = new QGridLayout(information);
  informationGrid->setContentsMargins(8, 0, 8, 3);
  informationGrid->setHorizontalSpacing(28);
  informationGrid->setVerticalSpacing(0);
  // Seven labels fill a three-row grid column by column. Label i goes to row i % 3 and column i /
  // 3, so et[4] sits at row 1, column 1, and et[6] is alone in column 2.
  for (int i = 0; i < 7; ++i) {
    et[i] = new QLabel(information);
    et[i]->setObjectName(QStringLiteral("et%1").arg(i + 1));
    et[i]->setFont(plain());
    informationGrid->addWidget(et[i], i % 3, i / 3);
  }
  // Columns as wide as their lines: the simplified mode's first line is the longest of all.
  informationGrid->setColumnStretch(2, 1);
  body->addWidget(information);
  // The full-mode radio was checked before any signal was connected, so its slot never ran; the
  // labels for that state are filled here directly.
  fillInformation(true);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 2, 10, 0);
  buttons->addStretch(1);
  Zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
  Zapisz->setObjectName(QStringLiteral("Zapisz"));
  Zapisz->setFont(style::tahoma(11, true));
  Anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  Anuluj->setObjectName(QStringLiteral("Anuluj"));
  Anuluj->setFont(plain());
  for (QPushButton* button : {Zapisz, Anuluj}) {
    // Enter does not save behind the person's back; only the buttons do.
    button->setAutoDefault(false);
    button->setMinimumSize(96, 26);
    buttons->addWidget(button);
  }
  column->addLayout(buttons);

  // Connections come last, after every control has its design state, so none of the setChecked
  // calls above fires a slot.
  connect(Zapisz, &QPushButton::clicked, this, &TF_Ustawienia::ZapiszClick);
  connect(Anuluj, &QPushButton::clicked, this, &TF_Ustawienia::AnulujClick);
  connect(zmien_malo, &QPushButton::clicked, this, &TF_Ustawienia::zmien_maloClick);
  connect(zmien_duzo, &QPushButton::clicked, this, &TF_Ustawienia::zmien_duzoClick);
  connect(zmien_norma, &QPushButton::clicked, this, &TF_Ustawienia::zmien_normaClick);
  // Toggled, not clicked: the opening's changes react as the person's do.
  connect(ch_pokazuj_kolory, &ToggleSwitch::toggled, this, &TF_Ustawienia::ch_pokazuj_koloryClick);
  connect(ch_zwijanie, &ToggleSwitch::toggled, this, &TF_Ustawienia::ch_zwijanieClick);
  connect(ch_lista_zamknieta, &ToggleSwitch::toggled, this,
          &TF_Ustawienia::ch_lista_zamknietaClick);
  connect(ch_grupuj, &ToggleSwitch::toggled, this, &TF_Ustawienia::ch_grupujClick);
  // Both radios are wired, but the slot of the radio being unchecked sees isChecked false and
  // returns. Each change of mode therefore fills the labels once.
  connect(r_zap_full, &QRadioButton::toggled, this, &TF_Ustawienia::r_zap_fullClick);
  connect(r_zap_okr, &QRadioButton::toggled, this, &TF_Ustawienia::r_zap_okrClick);
}

// The base handler runs on every show; the centring and the load below run only on the first.
void TF_Ustawienia::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_)
    return;
  // Once: the colour picker and the message boxes coming back must not undo what was typed.
  activated_ = true;
  // screen() can be null, and then the dialog keeps the position Qt gave it. Centring moves the
  // rect's centre onto the available area's centre. For example, on an area of 1920 by 1040 at the
  // origin, (959, 519) minus the rect's (228, 311) gives (731, 208).
  if (QScreen* shown = screen())
    move(shown->availableGeometry().center() - rect().center());
  FormActivate();
}

// Copies every value of diary_.Ust into the controls; calling it again reloads the record over
// whatever was typed.
void TF_Ustawienia::FormActivate() {
  const SettingsRecord& ust = diary_.Ust;
  setSampleColor(box_malo, ust.Kolor_malo_krwi);
  setSampleColor(box_duzo, ust.Kolor_duzo_krwi);
  setSampleColor(Box_norma, ust.Kolor_norma_krwi);
  edt_malo->setText(QString::number(ust.liczba_za_malo));
  edt_duzo->setText(QString::number(ust.liczba_za_duzo));
  Liczba_norma1->setText(QString::number(ust.Liczba_norma1));
  Liczba_norma2->setText(QString::number(ust.Liczba_norma2));
  // Any non-zero stored flag counts as on.
  ch_grupuj->setChecked(ust.Grupuj_dane != 0);
  ch_pokazuj_kolory->setChecked(ust.Pokazuj_kolory != 0);
  ch_zwijanie->setChecked(ust.auto_zwijanie != 0);
  ch_lista_zamknieta->setChecked(ust.lista_zamknieta != 0);
  // Only a stored 1 selects the full mode; 0 or any other value selects the simplified one.
  if (ust.Zapis == 1)
    r_zap_full->setChecked(true);
  else
    r_zap_okr->setChecked(true);
  // Reactions run also for states that did not change from those of the design.
  ch_pokazuj_koloryClick();
  // Needed when the full radio was already checked from build: no toggled signal fires then, so
  // r_zap_fullClick would not refill the labels.
  fillInformation(r_zap_full->isChecked());
}

// The frame fills its background from this Window colour only because build turned auto-fill on
// for it.
void TF_Ustawienia::setSampleColor(QFrame* box, int bgr) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, style::colorFromBgr(bgr));
  box->setPalette(palette);
}

// Reads the colour back from the palette even while the sample is hidden, so every save carries
// all three sample colours.
int TF_Ustawienia::sampleColor(const QFrame* box) const {
  return bgrFromColor(box->palette().color(QPalette::Window));
}

// The picker starts at the sample's current colour; an empty result leaves the sample as it was.
void TF_Ustawienia::chooseSampleColor(QFrame* box) {
  if (const std::optional<QColor> chosen =
          links_.prompts.chooseColor(box->palette().color(QPalette::Window)))
    setSampleColor(box, bgrFromColor(*chosen));
}

void TF_Ustawienia::zmien_maloClick() { chooseSampleColor(box_malo); }
void TF_Ustawienia::zmien_duzoClick() { chooseSampleColor(box_duzo); }
void TF_Ustawienia::zmien_normaClick() { chooseSampleColor(Box_norma); }

// Runs on every toggle of the switch and once more from FormActivate. With colours off, the change
// buttons are disabled and the samples hidden, but the colours stay in the palettes and are still
// saved.
void TF_Ustawienia::ch_pokazuj_koloryClick() {
  const bool on = ch_pokazuj_kolory->isChecked();
  for (QPushButton* button : {zmien_malo, zmien_duzo, zmien_norma})
    button->setEnabled(on);
  // Hidden samples keep their place, so the captions do not jump left.
  for (QFrame* box : {box_malo, box_duzo, Box_norma}) {
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    box->setVisible(on);
  }
}

// The thumbs' colours follow the state inside the switch itself.
void TF_Ustawienia::ch_zwijanieClick() {}
void TF_Ustawienia::ch_lista_zamknietaClick() {}
void TF_Ustawienia::ch_grupujClick() {}

void TF_Ustawienia::r_zap_fullClick() {
  if (r_zap_full->isChecked())
    fillInformation(true);
}

void TF_Ustawienia::r_zap_okrClick() {
  if (r_zap_okr->isChecked())
    fillInformation(false);
}

// Rewrites all seven labels each time. The simplified list ends in four empty strings, which blank
// the labels that only the full list uses.
void TF_Ustawienia::fillInformation(bool fullMode) {
  static const char* const full[] = {"  1) Na czczo",    "  2) Po śniadaniu",  "  3) Przed obiadem",
                                     "  4) Po obiedzie", "  5) Przed kolacją", "  6) Po kolacji",
                                     "  7) Noc"};
  static const char* const simplified[] = {"  1) Na czczo - Przed śniadaniem",
                                           "  2) Przed obiadem",
                                           "  3) Przed kolacją",
                                           "",
                                           "",
                                           "",
                                           ""};
  for (int i = 0; i < 7; ++i)
    et[i]->setText(QString::fromUtf8(fullMode ? full[i] : simplified[i]));
}

// reject() closes the dialog without touching diary_.Ust or the database; nothing is written
// before ZapiszClick.
void TF_Ustawienia::AnulujClick() { reject(); }

// Plain Escape is taken here and sent through AnulujClick, so cancelling by key and by button
// share one path. Escape with any modifier, and every other key, goes on to QDialog.
void TF_Ustawienia::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    AnulujClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Collects the controls into a SettingsForm and lets prepareSettingsUpdate check it. It then
// stores the row, and closes with accept only when the guarded save reports success; otherwise the
// typed values stay in the controls.
void TF_Ustawienia::ZapiszClick() {
  SettingsForm form;
  form.lowLevel = edt_malo->text();
  form.highLevel = edt_duzo->text();
  form.normLower = Liczba_norma1->text();
  form.normUpper = Liczba_norma2->text();
  form.lowColor = sampleColor(box_malo);
  form.highColor = sampleColor(box_duzo);
  form.normColor = sampleColor(Box_norma);
  form.showColors = ch_pokazuj_kolory->isChecked();
  form.autoHide = ch_zwijanie->isChecked();
  form.panelClosed = ch_lista_zamknieta->isChecked();
  form.grouping = ch_grupuj->isChecked();
  form.fullMode = r_zap_full->isChecked();

  const auto prepared = prepareSettingsUpdate(form);
  if (const auto* refusal = std::get_if<SettingsRefusal>(&prepared)) {
    links_.prompts.information(SettingsRefusal::title(), refusal->text);
    // Indexed by the Field value, so this array's order must match the enum's: LowLevel,
    // HighLevel, NormLower, NormUpper. For example, a refusal of HighLevel, index 1, focuses
    // edt_duzo.
    QLineEdit* fields[] = {edt_malo, edt_duzo, Liczba_norma1, Liczba_norma2};
    fields[static_cast<int>(refusal->field)]->setFocus();
    return;
  }
  // A refusal has already returned above, so the variant holds a SettingsUpdate here.
  const SettingsUpdate& update = std::get<SettingsUpdate>(prepared);

  // A DatabaseError thrown inside this lambda ends it before diary_.Ust is replaced. The dialog
  // stays open unless runGuarded returns true.
  const bool saved = runGuarded(links_.prompts, [&] {
    const WaitCursor wait;
    // The flags reach the main window before the statement runs; they stay applied after a
    // failure until the next load reads the row again.
    SettingsRecord& ust = diary_.Ust;
    ust.Zapis = update.row.Zapis;
    links_.showEntryMode(ust.Zapis == 1);
    ust.auto_zwijanie = update.row.auto_zwijanie;
    ust.lista_zamknieta = update.row.lista_zamknieta;
    links_.setNavigationClosed(ust.lista_zamknieta != 0);
    ust.Grupuj_dane = update.row.Grupuj_dane;
    links_.setGroupingEnabled(ust.Grupuj_dane != 0);
    // Only these five fields change before the statement. The levels and colours in diary_.Ust
    // stay as loaded until the assignment after a successful execute.
    ust.Pokazuj_kolory = update.row.Pokazuj_kolory;

    // Replaces the command's SQL and parameters on each save, so a second press after a failure
    // binds fresh values.
    bindSettingsUpdate(ADOI_ust, update);
    // Without the row of id 1 the statement changes nothing, and nothing is stored.
    if (ADOI_ust.execute() == 0)
      throw DatabaseError(
          QStringLiteral("Nie zapisano ustawień: w bazie danych nie ma wiersza ustawień (id=1)."));
    // The whole record is replaced. With colours off, recordAfterSave blackens the three colours
    // in memory, even though the row received the sample colours.
    ust = recordAfterSave(update);
  });
  if (saved)
    accept();
}

} // namespace vermilo
