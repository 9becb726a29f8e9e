// The measurement editor page of the main window: its layout and handlers.
#include "app/main_window.h"
#include "data/diary_terms.h"
#include "app/window_style.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "entry/editor_icons.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/focus_highlight.h"
#include "platform/widgets/hour_edit.h"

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
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace vermilo {

namespace {

// The program's general error box, for failures outside a save.
const QString kNewTitle = QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi");
const QString kChangeTitle = QStringLiteral("Edycja istniejącego wyniku pomiaru glukozy we krwi");
constexpr int kDescriptionLength = 255;

// A label that acts as a link: underlined under the mouse, a click runs `onClick`.
class LinkLabel final : public QObject {
public:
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
    case QEvent::Leave: {
      QFont font = label_->font();
      font.setUnderline(event->type() == QEvent::Enter);
      label_->setFont(font);
      return false;
    }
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
      const int beside = when_->sizeHint().width() + 24 + molLabel_->sizeHint().width() +
                         grid_->horizontalSpacing() + insulinLabel_->sizeHint().width();
      arrange(fields_->width() >= beside);
    }
    return false;
  }

private:
  void arrange(bool beside) {
    if (beside == beside_)
      return;
    beside_ = beside;
    for (QWidget* widget : {insulinLabel_, insulin_})
      grid_->removeWidget(widget);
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
  std::optional<bool> beside_;
};

QLabel* fieldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QLineEdit* hiddenField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->hide();
  return field;
}

} // namespace

QWidget* TForm1::buildEditorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Nowy"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(titleBar(QStringLiteral("Panel2"), kNewTitle, &Image8));
  Panel2_caption = page->findChild<QLabel*>(QStringLiteral("Panel2_caption"));

  // The fields keep a readable width on a wide window.
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(16, 10, 16, 8);
  centre->addStretch(1);
  QWidget* fields = buildEditorFields(page);
  fields->setMaximumWidth(900);
  centre->addWidget(fields, 100);
  centre->addStretch(1);
  column->addLayout(centre, 1);

  flaga = hiddenField("flaga", page);
  id = hiddenField("id", page);
  item = hiddenField("item", page);
  cofnij_do = hiddenField("cofnij_do", page);

  auto* bar = new QFrame(page);
  bar->setObjectName(QStringLiteral("Panel_przyciski_nowy"));
  bar->setFrameShape(QFrame::NoFrame);
  bar->setAutoFillBackground(true);
  QPalette barPalette = bar->palette();
  barPalette.setColor(QPalette::Window, QColor(236, 240, 245));
  bar->setPalette(barPalette);
  auto* bottom = new QHBoxLayout(bar);
  bottom->setContentsMargins(16, 9, 16, 9);
  bottom->setSpacing(10);
  bottom->addStretch(1);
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
  Zapisz1->setFont(style::bold(Zapisz1->font()));
  column->addWidget(bar);

  connect(Zapisz1, &QPushButton::clicked, this, &TForm1::Zapisz1Click);
  connect(zapisz2, &QPushButton::clicked, this, &TForm1::zapisz2Click);
  connect(Anuluj_nowy, &QPushButton::clicked, this, &TForm1::Anuluj_nowyClick);

  editorFocus_ = new FocusHighlight(this);
  for (QWidget* field : {static_cast<QWidget*>(edt_wynik), static_cast<QWidget*>(godz_wyn),
                         static_cast<QWidget*>(opis)})
    editorFocus_->watch(field);
  return page;
}

QWidget* TForm1::buildEditorFields(QWidget* page) {
  auto* fields = new QWidget(page);
  fields->setObjectName(QStringLiteral("Panel_pola_nowy"));
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(8);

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
  result->setColumnStretch(0, 1);
  result->setColumnStretch(1, 1);
  result->setRowStretch(6, 1);
  new ResultRows(fields, when, result, molLabel, mol, insulinLabel, Insulina);
  grid->addLayout(result, 1, 1);

  auto* descriptionLabel = fieldLabel(QStringLiteral("  Opis wyniku (maks 255 znaków)"), fields);
  descriptionLabel->setContentsMargins(0, 8, 0, 0);
  grid->addWidget(descriptionLabel, 2, 0, 1, 2);
  opis = new QPlainTextEdit(fields);
  opis->setObjectName(QStringLiteral("opis"));
  opis->setTabChangesFocus(true);
  opis->setMinimumHeight(44);
  opis->setMaximumHeight(220);
  grid->addWidget(opis, 3, 0, 1, 2);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 250);
  // The description grows to its largest height first; what is left stays below it.
  grid->setRowStretch(3, 1);
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
  grid->setRowStretch(4, 1);

  connect(Data_wyn, &DatePicker::dateChanged, this, &TForm1::Data_wynChange);
  connect(cmb_pora, &QComboBox::currentIndexChanged, this, &TForm1::cmb_poraChange);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(godz_wyn, &HourEdit::enterPressed, this, &TForm1::godz_wynKeyPress);
  connect(edt_wynik, &QLineEdit::textChanged, this, &TForm1::edt_wynikChange);
  connect(edt_wynik, &QLineEdit::returnPressed, this, &TForm1::edt_wynikKeyPress);
  connect(edt_wynikLeftButton, &QAction::triggered, this, &TForm1::edt_wynikLeftButtonClick);
  connect(edt_wynikRightButton, &QAction::triggered, this, &TForm1::edt_wynikRightButtonClick);
  connect(Insulina, &QLineEdit::editingFinished, this, &TForm1::InsulinaExit);
  connect(opis, &QPlainTextEdit::textChanged, this, &TForm1::opisChange);
  return fields;
}

// ---- Opening --------------------------------------------------------------------------------

void TForm1::Nowe_badanieExecute() {
  if (currentPage() == PageEditor)
    return;
  setBusyCursor(true);
  if (!ensureConnection())
    return;
  Label6->setText(weekdayLabel(Data_wyn->date()));
  for (QWidget* control : {static_cast<QWidget*>(cmb_pora), static_cast<QWidget*>(Data_wyn),
                           static_cast<QWidget*>(godz_wyn), static_cast<QWidget*>(zapisz2),
                           static_cast<QWidget*>(Button2)})
    control->setEnabled(true);
  setStatus(QString());
  // Nothing of an earlier change or an unsaved entry stays behind.
  Panel2_caption->setText(kNewTitle);
  edt_wynik->clear();
  mol->clear();
  Insulina->clear();
  opis->clear();
  id->clear();
  item->clear();
  changedRow_.reset();
  flaga->setText(QStringLiteral("0"));
  cofnij_do->clear();
  showPage(PageEditor);
  try {
    zaladuj_nowy_pomiar();
  } catch (const DatabaseError& error) {
    showEditorError(error.message());
  }
  Button2Click();
  edt_wynik->setFocus();
  if (diary_.Ust.auto_zwijanie == 1 && isNavigationOpen())
    closeNavigation();
  setBusyCursor(false);
}

void TForm1::zaladuj_nowy_pomiar() {
  const MeasurementProposal proposal = vermilo::zaladuj_nowy_pomiar(
      diary_.ADO, diary_.Ust.Zapis == 1, cmb_pora->currentIndex(), services_.clock, services_.regional);
  Data_wyn->setDate(proposal.date);
  cmb_pora->setCurrentIndex(proposal.code);
  godz_wyn->setHourText(proposal.hour);
  edt_wynik->setFocus();
}

void TForm1::edytuk_wynikClick() {
  const std::optional<ListRow> row = selectedListRow();
  if (!row)
    return;
  openForChange(*row);
}

void TForm1::openForChange(const ListRow& row) {
  setBusyCursor(true);
  setStatus(QString());
  for (QWidget* control : {static_cast<QWidget*>(Data_wyn), static_cast<QWidget*>(godz_wyn),
                           static_cast<QWidget*>(zapisz2), static_cast<QWidget*>(Button2)})
    control->setEnabled(false);
  item->setText(QString::number(row.position));
  // Letter case aside; a caption the drop-down lacks leaves its choice as it is.
  const int code = cmb_pora->findText(row.subItems.value(2), Qt::MatchFixedString);
  if (code >= 0)
    cmb_pora->setCurrentIndex(code);
  Panel2_caption->setText(kChangeTitle);
  edt_wynik->setText(row.subItems.value(3));
  Data_wyn->setDate(services_.regional.parseDate(row.subItems.value(0)).value_or(QDate()));
  godz_wyn->setHourText(row.subItems.value(1));
  Insulina->setText(row.subItems.value(4));
  opis->setPlainText(row.subItems.value(5));
  id->setText(row.id);
  changedRow_ = row;
  showPage(PageEditor);
  flaga->setText(QStringLiteral("1"));
  cofnij_do->setText(QStringLiteral("3"));
  edt_wynik->setFocus();
  setBusyCursor(false);
}

// ---- Fields ---------------------------------------------------------------------------------

void TForm1::Data_wynChange() {
  Label6->setText(weekdayLabel(Data_wyn->date()));
  if (currentPage() == PageEditor)
    edt_wynik->setFocus();
}

void TForm1::cmb_poraChange() { edt_wynik->setFocus(); }

void TForm1::Button2Click() {
  godz_wyn->setHourText(currentHourText(services_.clock));
  edt_wynik->setFocus();
}

void TForm1::godz_wynKeyPress() { edt_wynik->setFocus(); }

void TForm1::edt_wynikChange() {
  const QString text = edt_wynik->text().trimmed();
  if (text.isEmpty()) {
    mol->clear();
    Insulina->clear();
    return;
  }
  setBusyCursor(true);
  licz_molClick();
  try {
    if (const auto dose = suggestedInsulin(diary_.ADO2, text.toInt(), services_.regional))
      Insulina->setText(*dose);
  } catch (const DatabaseError& error) {
    showEditorError(error.message());
    return;
  }
  setBusyCursor(false);
}

void TForm1::licz_molClick() { mol->setText(licz_mol(edt_wynik->text(), services_.regional)); }

void TForm1::edt_wynikLeftButtonClick() {
  edt_wynik->clear();
  mol->clear();
  edt_wynik->setFocus();
}

void TForm1::edt_wynikRightButtonClick() { edt_wynikKeyPress(); }

void TForm1::edt_wynikKeyPress() {
  if (flaga->text() == QLatin1String("0"))
    zapisz2Click();
  else
    Zapisz1Click();
}

void TForm1::InsulinaExit() {
  const QString text = insulinOnExit(Insulina->text(), services_.regional);
  if (text != Insulina->text())
    Insulina->setText(text);
}

void TForm1::opisChange() {
  const QString text = opis->toPlainText();
  if (text.size() <= kDescriptionLength)
    return;
  // Take back what was just typed or pasted, before the cursor, so the rest stays in place.
  QTextCursor cursor = opis->textCursor();
  const int excess = int(text.size()) - kDescriptionLength;
  int start = cursor.position() - excess;
  if (start < 0)
    start = kDescriptionLength;
  // A character outside the basic plane is two code units; never keep half of one.
  if (start > 0 && text.at(start).isLowSurrogate())
    --start;
  int end = std::min(int(text.size()), start + excess);
  if (end < text.size() && text.at(end).isLowSurrogate())
    ++end;
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  opis->setTextCursor(cursor);
}

void TForm1::et_zapisClick() { ustawieniaExecute(); }

// ---- Saving ---------------------------------------------------------------------------------

MeasurementInput TForm1::editorInput() const {
  MeasurementInput input;
  input.date = Data_wyn->date();
  input.hourText = godz_wyn->hourText();
  input.resultText = edt_wynik->text();
  input.molText = mol->text();
  input.code = cmb_pora->currentIndex();
  input.codeCaption = cmb_pora->currentText();
  input.description = opis->toPlainText();
  input.insulinText = Insulina->text();
  if (flaga->text() == QLatin1String("1"))
    input.changedId = id->text().trimmed().toLongLong();
  return input;
}

bool TForm1::Jest_wynik(bool czy_edycja) {
  MeasurementInput input = editorInput();
  if (!czy_edycja)
    input.changedId.reset();
  return vermilo::Jest_wynik(diary_.ADO2, input, services_.clock, services_.regional);
}

bool TForm1::editorChecksPass(SaveButton button) {
  const MeasurementInput input = editorInput();
  Refusal refusal = checkFields(input, button, services_.regional);
  if (refusal == Refusal::NoDate) {
    Label6->setText(weekdayLabel(QDate()));
    const RefusalMessage message = refusalMessage(refusal, input, services_.regional);
    services_.prompts.information(message.title, message.text);
    Data_wyn->setFocus();
    setBusyCursor(false);
    return false;
  }
  setBusyCursor(true);
  if (!ensureConnection())
    return false;
  if (refusal == Refusal::None) {
    try {
      if (Jest_wynik(flaga->text() != QLatin1String("0")))
        refusal = Refusal::Duplicate;
    } catch (const DatabaseError& error) {
      showEditorError(error.message());
      return false;
    }
  }
  if (refusal == Refusal::None)
    return true;
  setBusyCursor(false);
  const RefusalMessage message = refusalMessage(refusal, input, services_.regional);
  services_.prompts.messageWindow(message.title, message.text, 1);
  switch (refusal) {
  case Refusal::NoResult:
  case Refusal::TooHigh:
  case Refusal::TooLow:
    edt_wynik->setFocus();
    break;
  case Refusal::BadInsulin:
    Insulina->setFocus();
    break;
  default:
    break;
  }
  return false;
}

bool TForm1::Zapisz_wynik(bool czy_nowy) {
  const QString saveTitle = QStringLiteral("Błąd zapisu edycji rekordu");
  const MeasurementInput input = editorInput();
  try {
    writeMeasurement(diary_.ADOI, input, services_.regional);
  } catch (const DatabaseError& error) {
    // Nothing was written: every typed value stays for another try.
    setBusyCursor(false);
    services_.prompts.error(saveTitle, QStringLiteral("Błąd zapisu!\n") + error.message());
    return false;
  }
  try {
    if (!input.changedId) {
      if (czy_nowy)
        zaladuj_nowy_pomiar();
    } else if (!item->text().trimmed().isEmpty() && changedRow_) {
      rewriteListRow(changedListRow(*changedRow_, input));
    }
    Statystyka();
  } catch (const DatabaseError& error) {
    // The row is written; only what follows it failed.
    setBusyCursor(false);
    services_.prompts.error(saveTitle, QStringLiteral("Błąd zapisu!\n") + error.message());
  }
  return true;
}

void TForm1::Zapisz1Click() {
  if (!editorChecksPass(SaveButton::SaveAndLeave))
    return;
  if (!Zapisz_wynik(false))
    return;
  edt_wynik->clear();
  Insulina->clear();
  opis->clear();
  flaga->clear();
  if (!cofnij_do->text().trimmed().isEmpty())
    showPage(cofnij_do->text().trimmed().toInt());
  else
    showPage(PageStart);
  setBusyCursor(false);
}

void TForm1::zapisz2Click() {
  if (!editorChecksPass(SaveButton::SaveAndNext))
    return;
  if (!Zapisz_wynik(true))
    return;
  edt_wynik->clear();
  Insulina->clear();
  edt_wynik->setFocus();
  opis->clear();
  flaga->setText(QStringLiteral("0"));
  setBusyCursor(false);
}

void TForm1::showEditorError(const QString& message) {
  setBusyCursor(false);
  services_.prompts.error(kErrorTitle, message);
}

} // namespace vermilo
