// The measurement editor page: its layout, its hidden state fields and the save-mode caption.
#include "entry/editor_page.h"
#include "data/clock.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "entry/editor_icons.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/focus_highlight.h"
#include "platform/widgets/hour_edit.h"
#include "ui/window_style.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace vermilo {

namespace {

// A label that acts as a link: underlined under the mouse, a click runs `onClick`.
class LinkLabel final : public QObject {
public:
  // Parented to the label, so it is destroyed with it; it filters that one label's events.
  LinkLabel(QLabel* label, std::function<void()> onClick)
      : QObject(label), label_(label), onClick_(std::move(onClick)) {
    label->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != label_)
      return false;
    switch (event->type()) {
    case QEvent::Enter:
    // Returns false so the label still handles Enter and Leave itself; only the underline is
    // toggled.
    case QEvent::Leave: {
      QFont font = label_->font();
      font.setUnderline(event->type() == QEvent::Enter);
      label_->setFont(font);
      return false;
    }
    // A click counts only when the left button is released inside the label, so pressing and
    // dragging off cancels it; a counted click is consumed.
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
          label_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        onClick_();
        return true;
      }
      return false;
    default:
      return false;
    }
  }

private:
  QLabel* label_;
  std::function<void()> onClick_;
};

// Puts the insulin field beside the mmol/l field when the page is wide enough for both labels on
// one line each, and below it otherwise.
class ResultRows final : public QObject {
public:
  // Parented to the fields widget and watching its resizes; the first arrange(true) lays the
  // fields out side by side until the first resize decides.
  ResultRows(QWidget* fields, QLayout* when, QGridLayout* grid, QWidget* molLabel, QWidget* mol,
             QWidget* insulinLabel, QWidget* insulin)
      : QObject(fields), fields_(fields), when_(when), grid_(grid), molLabel_(molLabel), mol_(mol),
        insulinLabel_(insulinLabel), insulin_(insulin) {
    fields->installEventFilter(this);
    arrange(true);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == fields_ && event->type() == QEvent::Resize) {
      // The width needed side by side is the left column's hint, the outer grid's spacing of 24,
      // the mmol/l label, the result grid's spacing and the insulin label; for example hints 250,
      // 180 and 150 with spacing 12 need 616 px.
      const int beside = when_->sizeHint().width() + 24 + molLabel_->sizeHint().width() +
                         grid_->horizontalSpacing() + insulinLabel_->sizeHint().width();
      arrange(fields_->width() >= beside);
    }
    return false;
  }

private:
  void arrange(bool beside) {
    // beside_ starts empty, so the first call always lays out; later calls with an unchanged
    // answer return at once instead of rebuilding the grid on every resize.
    if (beside == beside_)
      return;
    beside_ = beside;
    for (QWidget* widget : {insulinLabel_, insulin_})
      grid_->removeWidget(widget);
    // Side by side, the mmol/l pair is column 0 and insulin column 1 of rows 2 and 3; stacked,
    // each pair spans both columns, mmol/l in rows 2 and 3 and insulin in rows 4 and 5.
    if (beside) {
      grid_->addWidget(insulinLabel_, 2, 1, Qt::AlignBottom);
      grid_->addWidget(insulin_, 3, 1);
      grid_->addWidget(molLabel_, 2, 0, Qt::AlignBottom);
      grid_->addWidget(mol_, 3, 0);
    } else {
      grid_->addWidget(molLabel_, 2, 0, 1, 2, Qt::AlignBottom);
      grid_->addWidget(mol_, 3, 0, 1, 2);
      grid_->addWidget(insulinLabel_, 4, 0, 1, 2, Qt::AlignBottom);
      grid_->addWidget(insulin_, 5, 0, 1, 2);
    }
  }

  QWidget* fields_;
  QLayout* when_;
  QGridLayout* grid_;
  QWidget* molLabel_;
  QWidget* mol_;
  QWidget* insulinLabel_;
  QWidget* insulin_;
  // Empty until arrange first runs.
  std::optional<bool> beside_;
};

QLabel* fieldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Long captions wrap onto more lines instead of widening their column.
  label->setWordWrap(true);
  return label;
}

// A named, never shown line edit that holds one part of the editing state as text; mirrorState
// writes them.
QLineEdit* hiddenField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->hide();
  return field;
}

} // namespace

// The title bar comes first in the column, then the fields, the hidden fields and the button bar,
// and signals are connected only once every widget they name exists.
EditorPage::EditorPage(Services services, Diary& diary, PageHost& host, QFrame* titleBar,
                       QWidget* parent)
    : QWidget(parent), services_(std::move(services)), diary_(diary), host_(host) {
  setObjectName(QStringLiteral("A_Nowy"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(titleBar);
  // Null when the title bar holds no label of that name.
  Panel2_caption = titleBar->findChild<QLabel*>(QStringLiteral("Panel2_caption"));
  showTitle(EditingState::Mode::New);

  // The fields keep a readable width on a wide window.
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(16, 10, 16, 8);
  centre->addStretch(1);
  QWidget* fields = buildEditorFields();
  // With stretches 1, 100 and 1 the fields take nearly all the width up to 900 px, and the two
  // outer stretches split what is left evenly.
  fields->setMaximumWidth(900);
  centre->addWidget(fields, 100);
  centre->addStretch(1);
  column->addLayout(centre, 1);

  flaga = hiddenField("flaga", this);
  id = hiddenField("id", this);
  item = hiddenField("item", this);
  cofnij_do = hiddenField("cofnij_do", this);

  // The bar is added through layout(), the column made above, so it must follow the fields to land
  // at the bottom.
  buildButtonBar();
  connectFields();

  editorFocus_ = new FocusHighlight(this);
  // Only the result, hour and description fields get the focus highlight.
  for (QWidget* field : {static_cast<QWidget*>(edt_wynik), static_cast<QWidget*>(godz_wyn),
                         static_cast<QWidget*>(opis)})
    editorFocus_->watch(field);

  const QDate today = services_.clock.today();
  Data_wyn->setDisplayFormat(services_.regional.shortDateFormat());
  // The reference date is set before the date itself, both from the same reading of the clock.
  Data_wyn->setReferenceDate(today);
  Data_wyn->setDate(today);
  // Zero-padded 24-hour text; a time of 9:05 shows as "09:05".
  godz_wyn->setText(services_.clock.now().time().toString(QStringLiteral("HH:mm")));
}

void EditorPage::buildButtonBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("editorButtonBar"));
  bar->setFrameShape(QFrame::NoFrame);
  bar->setAutoFillBackground(true);
  QPalette barPalette = bar->palette();
  barPalette.setColor(QPalette::Window, QColor(236, 240, 245));
  bar->setPalette(barPalette);
  auto* bottom = new QHBoxLayout(bar);
  bottom->setContentsMargins(16, 9, 16, 9);
  bottom->setSpacing(10);
  bottom->addStretch(1);
  // `into` is a reference to the member pointer, so each call fills the named member; a null hint
  // leaves the button without a tooltip.
  const auto button = [bar, bottom](QPushButton*& into, const char* name, const char* caption,
                                    const char* hint) {
    into = new QPushButton(QString::fromUtf8(caption), bar);
    into->setObjectName(QString::fromLatin1(name));
    into->setMinimumHeight(32);
    into->setMinimumWidth(110);
    if (hint != nullptr)
      into->setToolTip(QString::fromUtf8(hint));
    bottom->addWidget(into);
  };
  button(Zapisz1, "Zapisz1", "Zapisz i wyjdź", "Zapisuje wynik do bazy i wychodzi z edytora");
  button(zapisz2, "zapisz2", "Zapisz i  nowy pomiar",
         "Zapisuje wynik do bazy i wchodzi w tryb ponownego zapisu");
  button(Anuluj_nowy, "Anuluj_nowy", "Anuluj", nullptr);
  // The save-and-exit button is shown bold.
  Zapisz1->setFont(style::bold(Zapisz1->font()));
  layout()->addWidget(bar);
}

QWidget* EditorPage::buildEditorFields() {
  auto* fields = new QWidget(this);
  fields->setObjectName(QStringLiteral("editorFields"));
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(8);

  // This caption holds until applyStoredSaveMode or showSaveModeChoice rewrites it.
  et_zapis = new QLabel(QStringLiteral("Tryb zapisu: Rozszerzony - Pełny"), fields);
  et_zapis->setObjectName(QStringLiteral("et_zapis"));
  et_zapis->setAlignment(Qt::AlignCenter);
  et_zapis->setCursor(Qt::PointingHandCursor);
  et_zapis->setToolTip(QStringLiteral("Zmień tryb zapisu wyników"));
  et_zapis->setFont(style::bold(et_zapis->font()));
  QPalette link = et_zapis->palette();
  link.setColor(QPalette::WindowText, style::titleBlue());
  et_zapis->setPalette(link);
  new LinkLabel(et_zapis, [this] { et_zapisClick(); });
  grid->addWidget(et_zapis, 0, 0, 1, 2);

  // Left: when the measurement was taken.
  auto* when = new QVBoxLayout;
  when->setSpacing(4);
  when->addWidget(fieldLabel(QStringLiteral("Pora dnia:"), fields));
  cmb_pora = new QComboBox(fields);
  cmb_pora->setObjectName(QStringLiteral("cmb_pora"));
  cmb_pora->setFont(style::bold(cmb_pora->font()));
  cmb_pora->setIconSize(QSize(20, 20));
  cmb_pora->setMinimumHeight(32);
  cmb_pora->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // One item per code, added in order, so an item's index equals its time-of-day code.
  for (int code = 0; code < kTimeOfDayCodes; ++code)
    cmb_pora->addItem(editor_icons::timeOfDay(code), timeOfDayCaption(code, CaptionStyle::Upper));
  when->addWidget(cmb_pora);
  when->addSpacing(6);

  Label6 = fieldLabel(QStringLiteral("Data pomiaru (DZIEŃ)"), fields);
  Label6->setObjectName(QStringLiteral("Label6"));
  when->addWidget(Label6);
  Data_wyn = style::datePicker(QStringLiteral("Data_wyn"), fields);
  Data_wyn->setMinimumHeight(30);
  when->addWidget(Data_wyn);
  when->addSpacing(6);

  when->addWidget(fieldLabel(QStringLiteral("Godzina pomiaru"), fields));
  auto* hourRow = new QHBoxLayout;
  hourRow->setSpacing(8);
  godz_wyn = new HourEdit(fields);
  godz_wyn->setObjectName(QStringLiteral("godz_wyn"));
  godz_wyn->setMinimumHeight(30);
  godz_wyn->setFont(style::bold(godz_wyn->font()));
  hourRow->addWidget(godz_wyn);
  Button2 = new QPushButton(QStringLiteral("<- Obecna godz."), fields);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setToolTip(QStringLiteral("Wstaw obecną godzinę"));
  Button2->setMinimumHeight(30);
  hourRow->addWidget(Button2);
  hourRow->addStretch(1);
  when->addLayout(hourRow);
  when->addStretch(1);
  grid->addLayout(when, 1, 0);

  // Right: the result, its mmol/l value and the insulin.
  auto* result = new QGridLayout;
  result->setHorizontalSpacing(12);
  result->setVerticalSpacing(4);
  result->addWidget(
      fieldLabel(QStringLiteral("Wpisz w polu wynik pomiaru glukozy we krwi (mg/dl)"), fields), 0,
      0, 1, 2);
  edt_wynik = new QLineEdit(fields);
  edt_wynik->setObjectName(QStringLiteral("edt_wynik"));
  edt_wynik->setAlignment(Qt::AlignCenter);
  edt_wynik->setFont(style::tahoma(30, true));
  edt_wynik->setMinimumHeight(58);
  edt_wynik->setPlaceholderText(QStringLiteral("Wpisz uzyskany wynik..."));
  // Digits only; nine of them still fit a whole number.
  edt_wynik->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edt_wynik));
  // The clear icon sits before the text and the save icon after it; both are actions, connected in
  // connectFields.
  edt_wynikLeftButton =
      edt_wynik->addAction(editor_icons::clearField(), QLineEdit::LeadingPosition);
  edt_wynikLeftButton->setObjectName(QStringLiteral("edt_wynikLeftButton"));
  edt_wynikLeftButton->setToolTip(QStringLiteral("Czyść pole"));
  edt_wynikRightButton =
      edt_wynik->addAction(editor_icons::saveResult(), QLineEdit::TrailingPosition);
  edt_wynikRightButton->setObjectName(QStringLiteral("edt_wynikRightButton"));
  edt_wynikRightButton->setToolTip(QStringLiteral("Zapisz wynik"));
  result->addWidget(edt_wynik, 1, 0, 1, 2);

  auto* molLabel = fieldLabel(QStringLiteral("Wynik w jednostce (mmol/l)"), fields);
  auto* insulinLabel = fieldLabel(QStringLiteral("Jednostek Insuliny"), fields);
  mol = new QLineEdit(fields);
  mol->setObjectName(QStringLiteral("mol"));
  // The mmol/l field only displays a value: it cannot be typed into and Tab skips it.
  mol->setReadOnly(true);
  mol->setFocusPolicy(Qt::NoFocus);
  mol->setAlignment(Qt::AlignCenter);
  mol->setFont(style::bold(mol->font()));
  mol->setMinimumHeight(30);
  QPalette grey = mol->palette();
  grey.setColor(QPalette::Base, QColor(239, 239, 239));
  mol->setPalette(grey);
  Insulina = new QLineEdit(fields);
  Insulina->setObjectName(QStringLiteral("Insulina"));
  Insulina->setAlignment(Qt::AlignCenter);
  Insulina->setFont(style::bold(Insulina->font()));
  Insulina->setMinimumHeight(30);
  Insulina->setClearButtonEnabled(true);
  // Row 6 takes the spare height, keeping the fields packed at the top.
  result->setColumnStretch(0, 1);
  result->setColumnStretch(1, 1);
  result->setRowStretch(6, 1);
  // The mmol/l and insulin pairs are put into the result grid by ResultRows, not here.
  new ResultRows(fields, when, result, molLabel, mol, insulinLabel, Insulina);
  grid->addLayout(result, 1, 1);

  auto* descriptionLabel = fieldLabel(QStringLiteral("  Opis wyniku (maks 255 znaków)"), fields);
  descriptionLabel->setContentsMargins(0, 8, 0, 0);
  grid->addWidget(descriptionLabel, 2, 0, 1, 2);
  opis = new QPlainTextEdit(fields);
  opis->setObjectName(QStringLiteral("opis"));
  // Tab leaves the description instead of inserting a tab character.
  opis->setTabChangesFocus(true);
  opis->setMinimumHeight(44);
  opis->setMaximumHeight(220);
  grid->addWidget(opis, 3, 0, 1, 2);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
  // The left column keeps at least 250 px and never stretches; column 1 takes all the extra width.
  grid->setColumnMinimumWidth(0, 250);
  // The description grows to its largest height first; what is left stays below it.
  grid->setRowStretch(3, 1);
  // The spacer row below the description takes the height left once the description has reached
  // its 220 px maximum.
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
  grid->setRowStretch(4, 1);

  return fields;
}

void EditorPage::connectFields() {
  connect(Data_wyn, &DatePicker::dateChanged, this, &EditorPage::Data_wynChange);
  connect(cmb_pora, &QComboBox::currentIndexChanged, this, &EditorPage::cmb_poraChange);
  connect(Button2, &QPushButton::clicked, this, &EditorPage::Button2Click);
  // Enter in the hour field is handled like a key press of the old editor.
  connect(godz_wyn, &HourEdit::enterPressed, this, &EditorPage::godz_wynKeyPress);
  connect(edt_wynik, &QLineEdit::textChanged, this, &EditorPage::edt_wynikChange);
  connect(edt_wynik, &QLineEdit::returnPressed, this, &EditorPage::edt_wynikKeyPress);
  connect(edt_wynikLeftButton, &QAction::triggered, this, &EditorPage::edt_wynikLeftButtonClick);
  connect(edt_wynikRightButton, &QAction::triggered, this, &EditorPage::edt_wynikRightButtonClick);
  // The insulin value is handled when editing ends (Enter or leaving the field), not on every
  // keystroke.
  connect(Insulina, &QLineEdit::editingFinished, this, &EditorPage::InsulinaExit);
  connect(opis, &QPlainTextEdit::textChanged, this, &EditorPage::opisChange);
  connect(Zapisz1, &QPushButton::clicked, this, &EditorPage::Zapisz1Click);
  connect(zapisz2, &QPushButton::clicked, this, &EditorPage::zapisz2Click);
  connect(Anuluj_nowy, &QPushButton::clicked, this, &EditorPage::Anuluj_nowyClick);
}

// ---- State and save mode --------------------------------------------------------------------

void EditorPage::setEditingState(const EditingState& state) {
  // The hidden fields are rewritten on every change of state, so they never lag behind state_.
  state_ = state;
  mirrorState();
}

int EditorPage::takeReturnPage() {
  // The return page is handed out once: it resets to PageStart, so a second call gives PageStart.
  const int page = state_.returnPage;
  state_.returnPage = PageHost::PageStart;
  mirrorState();
  return page;
}

void EditorPage::mirrorState() {
  // None leaves the flag empty, New writes "0" and Change "1"; an absent id, a negative list
  // position or the start page leave their fields empty, so id 42 shows as "42".
  switch (state_.mode) {
  case EditingState::Mode::None:
    flaga->clear();
    break;
  case EditingState::Mode::New:
    flaga->setText(QStringLiteral("0"));
    break;
  case EditingState::Mode::Change:
    flaga->setText(QStringLiteral("1"));
    break;
  }
  id->setText(state_.id ? QString::number(*state_.id) : QString());
  item->setText(state_.listPosition >= 0 ? QString::number(state_.listPosition) : QString());
  cofnij_do->setText(state_.returnPage != PageHost::PageStart ? QString::number(state_.returnPage)
                                                              : QString());
}

void EditorPage::applyStoredSaveMode(bool extended) {
  // In the extended mode the first time of day reads "NA CZCZO"; otherwise it names the breakfast
  // as well, and the caption says which mode is stored.
  if (extended) {
    cmb_pora->setItemText(0, QStringLiteral("NA CZCZO"));
    et_zapis->setText(QStringLiteral("Tryb zapisu: Rozszerzony - Pełny"));
  } else {
    cmb_pora->setItemText(0, QStringLiteral("NA CZCZO - PRZED ŚNIADANIEM"));
    et_zapis->setText(QStringLiteral("Tryb zapisu: Okrojony"));
  }
  // Paints the caption at once instead of waiting for the event loop.
  et_zapis->repaint();
}

void EditorPage::showSaveModeChoice(bool fullMode) {
  // Only the caption changes here; the first item of the time-of-day list keeps its text.
  et_zapis->setText(fullMode ? QStringLiteral("Tryb zapisu: Rozszerzony - Pełny")
                             : QStringLiteral("Tryb zapisu: Uproszczony"));
  et_zapis->repaint();
}

} // namespace vermilo
