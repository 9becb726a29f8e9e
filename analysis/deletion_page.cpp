// The deletion wizard page of the main window: choosing, counting and deleting in bulk.
#include "analysis/deletion_page.h"

#include "analysis/deletion_logic.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/date_picker.h"
#include "ui/guarded_action.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// The caption of r_daty in its three states: after a reset, after another choice was clicked, and
// while the range is chosen, when kRangeHead, kRangeGap and kRangeTail are joined and the pickers
// are shown over that caption.
const QString kRangeIdle = QStringLiteral("Usuń wyniki według przedziału dat: ");
const QString kRangeBare = QStringLiteral("Usuń wyniki według przedziału dat:");
const QString kRangeHead = QStringLiteral("Usuń wyniki według przedziału dat: od:");
// These spaces are never seen as text: placeDeletePickers measures the width of all 34 in r_daty's
// font and sizes both pickers from it.
const QString kRangeGap = QString(34, QLatin1Char(' '));
const QString kRangeTail = QStringLiteral("do:");

// Places of the three choices inside the group; each leaves room below for the count.
constexpr int kChoiceLeft = 16;
// With a step of 62, the three choices sit at 34, 96 and 158 inside the group, and the group's
// height of 34 + 3 × 62 + 8 = 228 leaves room for the count below the last one.
constexpr int kChoiceTop = 34;
constexpr int kChoiceStep = 62;

} // namespace

// Builds the title bar, the group with its three choices, year list, pickers and hint, then the
// two buttons, wires the change signals, and ends with resetDeletePage so the page starts with no
// choice, no count and deleting disabled.
DeletePage::DeletePage(Services services, Diary& diary, PageHost& host, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), diary_(diary), host_(host) {
  setObjectName(QStringLiteral("A_Usun"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(style::titleBar(
      QStringLiteral("Panel5"), QStringLiteral("Kreator usuwania nie istotnych - starych wyników"),
      QStringLiteral("Image7"), &Image7));
  // Image7 is set by titleBar; the filter turns a release on it into a return from this page.
  Image7->installEventFilter(this);

  GroupBox2 = new QGroupBox(QStringLiteral(" Opcje usuwania wyników "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setFont(style::tahoma(13, true));
  GroupBox2->setFixedSize(610, kChoiceTop + 3 * kChoiceStep + 8);
  const QFont plain = style::tahoma(13, false);
  // Each choice calls r_wszClick with itself as the sender, so its object name decides which
  // widgets show and what is counted.
  const auto choice = [&](const char* name, const QString& text, int index) {
    auto* radio = new QRadioButton(text, GroupBox2);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setFont(plain);
    radio->adjustSize();
    radio->move(kChoiceLeft, kChoiceTop + index * kChoiceStep);
    connect(radio, &QRadioButton::clicked, this, [this, radio] { r_wszClick(radio); });
    return radio;
  };
  r_wsz = choice("r_wsz", QStringLiteral("Usuń wszystkie zapisane wyniki"), 0);
  r_wsz_rok = choice("r_wsz_rok", QStringLiteral("Usuń wszystkie zapisane wyniki z roku"), 1);
  r_daty = choice("r_daty", kRangeIdle, 2);

  cmb_rok2 = new QComboBox(GroupBox2);
  cmb_rok2->setObjectName(QStringLiteral("cmb_rok2"));
  cmb_rok2->setEditable(false);
  cmb_rok2->setFont(plain);
  cmb_rok2->setFixedWidth(90);
  // The year list is placed just right of r_wsz_rok's caption and centred on it vertically; that
  // geometry is only final because choice() called adjustSize on the radio.
  cmb_rok2->move(r_wsz_rok->geometry().right() + 10,
                 r_wsz_rok->geometry().center().y() - cmb_rok2->sizeHint().height() / 2);
  cmb_rok2->resize(90, cmb_rok2->sizeHint().height());

  Data_usun1 = style::datePicker(QStringLiteral("Data_usun1"), GroupBox2);
  Data_usun2 = style::datePicker(QStringLiteral("Data_usun2"), GroupBox2);
  // Both pickers start on the clock's today, so the two range ends start equal.
  const QDate today = services_.clock.today();
  for (DatePicker* picker : {Data_usun1, Data_usun2}) {
    picker->setFont(plain);
    // The pickers show the system's short date format, the same format the scope's from and to
    // texts are written in.
    picker->setDisplayFormat(services_.regional.shortDateFormat());
    picker->setReferenceDate(today);
    picker->setDate(today);
  }

  // The count of the clicked choice; r_wszClick moves it under that choice each time.
  panel_hint = new QLabel(GroupBox2);
  panel_hint->setObjectName(QStringLiteral("panel_hint"));
  panel_hint->setFrameShape(QFrame::Panel);
  panel_hint->setFrameShadow(QFrame::Sunken);
  panel_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel_hint->setAutoFillBackground(true);
  QPalette pink = panel_hint->palette();
  pink.setColor(QPalette::Window, QColor(255, 217, 217)); // 14277119 as 0x00BBGGRR
  pink.setColor(QPalette::WindowText, Qt::black);
  panel_hint->setPalette(pink);
  panel_hint->setFont(style::tahoma(12, false));
  panel_hint->resize(260, 22);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(24, 16, 24, 16);
  body->setSpacing(12);
  body->addWidget(GroupBox2, 0, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  usuwanie_wynikow = new QPushButton(QStringLiteral("Usuń wyniki"), this);
  usuwanie_wynikow->setObjectName(QStringLiteral("usuwanie_wynikow"));
  usuwanie_wynikow->setFont(style::tahoma(13, true));
  anuluj_usun = new QPushButton(QStringLiteral("Anuluj"), this);
  anuluj_usun->setObjectName(QStringLiteral("anuluj_usun"));
  anuluj_usun->setFont(style::tahoma(13, false));
  for (QPushButton* button : {usuwanie_wynikow, anuluj_usun}) {
    button->setMinimumSize(120, 30);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  body->addLayout(buttons);
  column->addLayout(body);
  column->addStretch(1);

  connect(Data_usun1, &DatePicker::dateChanged, this, &DeletePage::Data_usun1Change);
  connect(Data_usun2, &DatePicker::dateChanged, this, &DeletePage::Data_usun2Change);
  connect(cmb_rok2, &QComboBox::currentIndexChanged, this, &DeletePage::cmb_rok2Change);
  connect(usuwanie_wynikow, &QPushButton::clicked, this, &DeletePage::usuwanie_wynikowClick);
  connect(anuluj_usun, &QPushButton::clicked, this, &DeletePage::anuluj_usunClick);

  resetDeletePage();
}

// A release on Image7 is consumed and leaves the page; every other event goes on to the default
// handling.
bool DeletePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image7 && event->type() == QEvent::MouseButtonRelease) {
    host_.backFromDeletePage();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DeletePage::uncheckDeleteChoices() {
  // Radio buttons of one group cannot all be unchecked while they exclude each other.
  for (QRadioButton* radio : {r_wsz, r_wsz_rok, r_daty}) {
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    // Exclusivity is turned back on at once, so a later click still unchecks the other choices.
    radio->setAutoExclusive(true);
  }
}

// Returns the first checked choice in the order r_wsz, r_wsz_rok, r_daty, or null after a reset or
// an unchecking.
QRadioButton* DeletePage::checkedDeleteChoice() const {
  for (QRadioButton* radio : {r_wsz, r_wsz_rok, r_daty})
    if (radio->isChecked())
      return radio;
  return nullptr;
}

// The hint is hidden but shownCount_ is left as it was; usuwanie_wynikowClick checks that the hint
// is visible first, so a count left over cannot start a deletion.
void DeletePage::resetDeletePage() {
  panel_hint->hide();
  uncheckDeleteChoices();
  usuwanie_wynikow->setEnabled(false);
  Data_usun1->hide();
  Data_usun2->hide();
  cmb_rok2->hide();
  r_daty->setText(kRangeIdle);
  r_daty->adjustSize();
}

// Needs r_daty's full range caption already set: every position is measured from the text that
// caption draws.
void DeletePage::placeDeletePickers() {
  QStyleOptionButton option;
  // textLeft is where the caption's text begins inside the page, the radio's x plus the style's
  // offset past the indicator.
  option.initFrom(r_daty);
  option.text = r_daty->text();
  const int textLeft =
      r_daty->x() +
      r_daty->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, r_daty).left();
  const QFontMetrics metrics(r_daty->font());
  const int room = metrics.horizontalAdvance(kRangeGap);
  // Each picker is 8 pixels narrower than the 34 spaces; the first starts 4 pixels after "od:",
  // the second 6 pixels after the whole caption ends with "do:".
  const int width = room - 8;
  const int height = Data_usun1->sizeHint().height();
  // Both pickers are centred vertically on r_daty.
  const int top = r_daty->geometry().center().y() - height / 2;
  Data_usun1->setMinimumWidth(width);
  Data_usun2->setMinimumWidth(width);
  Data_usun1->setGeometry(textLeft + metrics.horizontalAdvance(kRangeHead) + 4, top, width, height);
  Data_usun2->setGeometry(textLeft +
                              metrics.horizontalAdvance(kRangeHead + kRangeGap + kRangeTail) + 6,
                          top, width, height);
}

// Opening the page again while it is shown does nothing, so a choice in progress is not reset.
void DeletePage::Usun_wynikiExecute() {
  if (host_.currentPage() == PageHost::PageDelete)
    return;
  resetDeletePage();
  // Copied, not read again: the year list of the search wizard as the last load left it.
  const QSignalBlocker quiet(cmb_rok2);
  cmb_rok2->clear();
  cmb_rok2->addItems(host_.yearList());
  cmb_rok2->setCurrentIndex(host_.yearListIndex());
  host_.setStatus(QString());
  host_.showPage(PageHost::PageDelete);
  // With the settings' auto_zwijanie at 1 the navigation is closed on opening; anuluj_usunClick
  // opens it again.
  if (diary_.Ust.auto_zwijanie == 1 && host_.isNavigationOpen())
    host_.closeNavigation();
}

// Only sets the count and its caption; showing and placing the hint is left to the caller.
void DeletePage::showCount(int count) {
  shownCount_ = count;
  panel_hint->setText(deletionCountCaption(count));
}

// Zeroing shownCount_ along with hiding the hint means usuwanie_wynikowClick returns at once.
void DeletePage::forgetCount() {
  shownCount_ = 0;
  panel_hint->clear();
  panel_hint->hide();
}

// Runs under runGuarded with the host busy; if the count throws, the lines after it are skipped,
// so the hint is left hidden with its count forgotten.
void DeletePage::r_wszClick(QRadioButton* Sender) {
  runGuarded(services_.prompts, [&] {
    const BusyScope busy(host_);
    const QString name = Sender->objectName();
    if (name == QLatin1String("r_daty")) {
      cmb_rok2->hide();
      // The full caption is set before placeDeletePickers because the pickers are placed by
      // measuring it.
      r_daty->setText(kRangeHead + kRangeGap + kRangeTail);
      r_daty->adjustSize();
      placeDeletePickers();
      Data_usun1->show();
      Data_usun2->show();
    } else {
      // Any choice other than the range hides both pickers, and the year list shows only for
      // r_wsz_rok.
      cmb_rok2->setVisible(name == QLatin1String("r_wsz_rok"));
      Data_usun1->hide();
      Data_usun2->hide();
      r_daty->setText(kRangeBare);
      r_daty->adjustSize();
    }
    showCount(Znajdz_wyniki_usun(name));
    // Ten pixels right of the choice and 21 below it, inside the 62-pixel step before the next
    // choice.
    panel_hint->move(Sender->x() + 10, Sender->y() + 21);
    panel_hint->show();
    panel_hint->raise();
  });
}

// An unknown name counts 0 and leaves the button as it was.
int DeletePage::Znajdz_wyniki_usun(const QString& cap) {
  const std::optional<DeletionChoice> choice = deletionChoiceByName(cap);
  if (!choice)
    return 0;
  DeletionScope scope;
  scope.choice = *choice;
  // The year and both dates are read whatever the choice; an empty picker leaves its text empty,
  // so the scope is incomplete and countCoveredMeasurements counts 0 without a statement.
  scope.year = cmb_rok2->currentText();
  // The pickers' dates as the system writes them, without normalising.
  if (!Data_usun1->isEmpty())
    scope.from = services_.regional.formatDate(Data_usun1->date());
  if (!Data_usun2->isEmpty())
    scope.to = services_.regional.formatDate(Data_usun2->date());
  int count = 0;
  try {
    count = countCoveredMeasurements(diary_.ado2(), scope);
  } catch (const DatabaseError&) {
    // The earlier count no longer says what the button would delete: neither may stay.
    usuwanie_wynikow->setEnabled(false);
    forgetCount();
    throw;
  }
  // Never enabled without a choice checked: deleting needs a choice to write its statement.
  usuwanie_wynikow->setEnabled(count != 0 && checkedDeleteChoice() != nullptr);
  return count;
}

// A recount that fails ends the change with the engine's message, like every statement here.
void DeletePage::recount(const QString& cap) {
  // showCount runs only when the count returns; after a throw Znajdz_wyniki_usun has already
  // disabled the button and hidden the hint.
  runGuarded(services_.prompts, [&] { showCount(Znajdz_wyniki_usun(cap)); });
}

// Only a shown picker or year list belongs to a choice; setting them from code while hidden (at
// the start, on copying the years) counts nothing.
void DeletePage::Data_usun1Change() {
  if (!Data_usun1->isHidden())
    recount(QStringLiteral("r_daty"));
}

void DeletePage::Data_usun2Change() {
  if (!Data_usun2->isHidden())
    recount(QStringLiteral("r_daty"));
}

void DeletePage::cmb_rok2Change() {
  if (!cmb_rok2->isHidden())
    recount(QStringLiteral("r_wsz_rok"));
}

// Rebuilds the scope from the widgets the same way Znajdz_wyniki_usun does, so the deleted rows
// are those the shown count was made from.
void DeletePage::usuwanie_wynikowClick() {
  // Nothing is deleted whose count is not on screen.
  if (panel_hint->isHidden() || shownCount_ == 0)
    return;
  QRadioButton* checked = checkedDeleteChoice();
  DeletionScope scope;
  if (checked != nullptr) {
    // The checked choice's object name is one of the three set in the constructor.
    scope.choice = *deletionChoiceByName(checked->objectName());
    scope.year = cmb_rok2->currentText();
    if (!Data_usun1->isEmpty())
      scope.from = services_.regional.formatDate(Data_usun1->date());
    if (!Data_usun2->isEmpty())
      scope.to = services_.regional.formatDate(Data_usun2->date());
  }
  // The button is disabled without a choice; should it be pressed anyway, nothing is run.
  if (checked == nullptr || !isCompleteScope(scope)) {
    usuwanie_wynikow->setEnabled(false);
    return;
  }
  // Any answer other than 1 is taken as a refusal.
  const quint8 answer = services_.prompts.messageWindow(
      QStringLiteral("Usunięcie wyników..."),
      QStringLiteral("Czy na pewno chcesz usunąć wybrane wynik?"), 4);
  if (answer != 1) {
    // The count stays on screen, but without a choice there is nothing to delete.
    usuwanie_wynikow->setEnabled(false);
    uncheckDeleteChoices();
    return;
  }
  // On success the page is reset and unchecked; when runGuarded reports a failure, the choice,
  // count and button stay as they were.
  const bool deleted = runGuarded(services_.prompts, [&] {
    const BusyScope busy(host_);
    // ado is closed before adoi runs the deletion, and host_.Statystyka runs after it.
    diary_.ado().close();
    diary_.adoi().clearSql();
    diary_.adoi().addSql(deletionStatement(scope));
    diary_.adoi().execute();
    host_.Statystyka();
  });
  if (deleted) {
    resetDeletePage();
    uncheckDeleteChoices();
  }
}

// Resets the page, opens the navigation again under auto_zwijanie at 1 if closed, and returns to
// the start page.
void DeletePage::anuluj_usunClick() {
  resetDeletePage();
  if (diary_.Ust.auto_zwijanie == 1 && !host_.isNavigationOpen())
    host_.openNavigation();
  host_.showPage(PageHost::PageStart);
}

} // namespace vermilo
