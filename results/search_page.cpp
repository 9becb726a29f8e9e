// The results search wizard page of the main window and the search itself.
#include "results/search_page.h"

#include "data/clock.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/date_picker.h"
#include "results/results_page.h"
#include "ui/artwork.h"
#include "ui/guarded_action.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vermilo {

namespace {

// Top of the row where the date, month and year pickers sit; the time-of-day row is 40 pixels
// lower.
constexpr int kPickerRow = 96;
// The x of the year combo when it stands beside the month combo, which starts at 184 and is 320
// wide, ending at 504: an 8 pixel gap.
constexpr int kYearBesideMonth = 512;
// The x of the pickers when they stand alone, just right of the 152 pixel label that starts at 24
// and ends at 176.
constexpr int kYearAlone = 184;

} // namespace

// Builds the title bar, the wizard body and the buttons. The mode combo's change handler is
// connected before fillModes runs, so filling the modes already lays out the pickers of the mode
// left chosen.
SearchPage::SearchPage(Services services, Diary& diary, CurrentResults& results, PageHost& host,
                       ResultsPage& resultsPage, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), diary_(diary), results_(results),
      host_(host), resultsPage_(resultsPage) {
  QWidget* page = this;
  setObjectName(QStringLiteral("A_Wyniki_pocz"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QFrame* header =
      style::titleBar(QStringLiteral("Panel4"), QStringLiteral("Kreator wyszukiwania wyników"),
                      QStringLiteral("Image9"), &Image9);
  // eventFilter watches Image9; releasing the mouse on it leaves the search page.
  Image9->installEventFilter(this);
  Img_szukaj = new QToolButton(header);
  Img_szukaj->setObjectName(QStringLiteral("Img_szukaj"));
  Img_szukaj->setToolTip(QStringLiteral("Szukaj wyników"));
  Img_szukaj->setAutoRaise(true);
  Img_szukaj->setIcon(artwork::glyphIcon(artwork::Glyph::Search, 28, Qt::white));
  Img_szukaj->setIconSize(QSize(28, 28));
  header->layout()->addWidget(Img_szukaj);
  column->addWidget(header);

  // The pickers stand where the mode puts them, so the body places its controls itself.
  auto* body = new QWidget(page);
  body->setMinimumHeight(190);
  const QFont font = style::tahoma(13, false);
  const QFont bold = style::tahoma(13, true);
  auto* label9 = new QLabel(QStringLiteral("Pokaż wyniki..."), body);
  label9->setObjectName(QStringLiteral("Label9"));
  label9->setFont(bold);
  label9->setGeometry(24, 24, 400, 20);
  cmb_wyniki = new QComboBox(body);
  cmb_wyniki->setObjectName(QStringLiteral("cmb_wyniki"));
  cmb_wyniki->setMaxVisibleItems(15);
  cmb_wyniki->setFont(bold);
  cmb_wyniki->setGeometry(24, 48, 480, 28);

  // Every picker is placed now, several of them on the same spot; cmb_wynikiChange shows only
  // those the chosen mode uses.
  ET_szukanie = new QLabel(body);
  ET_szukanie->setObjectName(QStringLiteral("ET_szukanie"));
  ET_szukanie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ET_szukanie->setFont(font);
  ET_szukanie->setGeometry(24, kPickerRow, 152, 28);
  Data1 = style::datePicker(QStringLiteral("Data1"), body);
  Data1->setGeometry(kYearAlone, kPickerRow, 150, 28);
  et_do = new QLabel(QStringLiteral("do:"), body);
  et_do->setObjectName(QStringLiteral("et_do"));
  et_do->setFont(font);
  et_do->setGeometry(342, kPickerRow, 30, 28);
  Data2 = style::datePicker(QStringLiteral("Data2"), body);
  Data2->setGeometry(376, kPickerRow, 150, 28);
  cmb_miesiac = new QComboBox(body);
  cmb_miesiac->setObjectName(QStringLiteral("cmb_miesiac"));
  cmb_miesiac->setMaxVisibleItems(13);
  cmb_miesiac->addItems(monthNames());
  // No month is chosen at first, so the month mode can pick the current month the first time it is
  // shown.
  cmb_miesiac->setCurrentIndex(-1);
  cmb_miesiac->setGeometry(kYearAlone, kPickerRow, 320, 28);
  cmb_rok = new QComboBox(body);
  cmb_rok->setObjectName(QStringLiteral("cmb_rok"));
  cmb_rok->setGeometry(kYearAlone, kPickerRow, 100, 28);
  et_pora = new QLabel(QStringLiteral("Wybierz porę dnia:"), body);
  et_pora->setObjectName(QStringLiteral("et_pora"));
  et_pora->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  et_pora->setFont(font);
  et_pora->setGeometry(24, kPickerRow + 40, 152, 28);
  cmb_pora2 = new QComboBox(body);
  cmb_pora2->setObjectName(QStringLiteral("cmb_pora2"));
  cmb_pora2->addItems(searchableTimesOfDay());
  cmb_pora2->setCurrentIndex(-1);
  cmb_pora2->setGeometry(kYearAlone, kPickerRow + 40, 200, 28);
  // Hidden until a mode needs them; datesChosen checks only date pickers that are not hidden.
  for (QWidget* hidden : std::initializer_list<QWidget*>{ET_szukanie, Data1, Data2, et_do,
                                                         cmb_miesiac, cmb_rok, et_pora, cmb_pora2})
    hidden->hide();
  column->addWidget(body);
  column->addStretch(1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  pokaz_wyniki = new QPushButton(QStringLiteral("Pokaż..."), page);
  pokaz_wyniki->setObjectName(QStringLiteral("pokaz_wyniki"));
  pokaz_wyniki->setToolTip(QStringLiteral("Szukaj wyników"));
  bottom->addWidget(pokaz_wyniki);
  Button4 = new QPushButton(QStringLiteral("Anuluj"), page);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setToolTip(QStringLiteral("Wyjdź z wprowadzania"));
  bottom->addWidget(Button4);
  column->addLayout(bottom);
  pasek2 = new QProgressBar(page);
  pasek2->setObjectName(QStringLiteral("pasek2"));
  pasek2->setTextVisible(false);
  pasek2->setFixedHeight(14);
  pasek2->setRange(0, 100);
  pasek2->setValue(0);
  column->addWidget(pasek2);

  // Anuluj hands control back to the host; the button and the search icon in the title bar run the
  // same search.
  connect(Button4, &QPushButton::clicked, this, [this] { host_.Anuluj_nowyClick(); });
  connect(pokaz_wyniki, &QPushButton::clicked, this, &SearchPage::pokaz_wynikiClick);
  connect(Img_szukaj, &QToolButton::clicked, this, &SearchPage::pokaz_wynikiClick);
  connect(cmb_wyniki, &QComboBox::currentIndexChanged, this, &SearchPage::cmb_wynikiChange);
  fillModes();
}

// The item order has to follow the mode numbers, because searchChoices and cmb_wynikiChange take
// the combo's index as the mode. The first two captions carry the dates of the day they were
// filled.
void SearchPage::fillModes() {
  const QDate today = services_.clock.today();
  const RegionalSettings& regional = services_.regional;
  cmb_wyniki->clear();
  cmb_wyniki->addItem(QStringLiteral("Dzisiejszy dzień: ") + regional.formatDate(today));
  cmb_wyniki->addItem(QStringLiteral("Z wczoraj: ") + regional.formatDate(today.addDays(-1)));
  for (const char* item :
       {"Według innej daty...", "Ostatnie 7 dni", "Z miesiąca...", "Według przedziału dat",
        "Wszystkie z roku", "Maksymalny wynik pomiaru glukozy", "Minimalny wynik pomiaru glukozy",
        "Wyniki według pory dnia"})
    cmb_wyniki->addItem(QString::fromUtf8(item));
  cmb_wyniki->setCurrentIndex(0);

  // Both pickers show the regional short date and start at today.
  for (DatePicker* picker : {Data1, Data2}) {
    picker->setDisplayFormat(regional.shortDateFormat());
    picker->setReferenceDate(today);
    picker->setDate(today);
  }
}

void SearchPage::readYears() {
  // Emptied first: the load runs at every activation and must not repeat the years. The year
  // the person chose stays chosen while it still has measurements, so that a refresh of the
  // results searches the year its caption names.
  const int year = services_.clock.today().year();
  const QString chosen = cmb_rok->currentText();
  const QStringList years = readYearList(diary_.ado(), year);
  cmb_rok->clear();
  cmb_rok->addItems(years);
  cmb_rok->setCurrentIndex(yearToSelect(years, year, chosen));
}

// The year combo's texts in order, read back from the widget.
QStringList SearchPage::yearList() const {
  QStringList years;
  for (int i = 0; i < cmb_rok->count(); ++i)
    years << cmb_rok->itemText(i);
  return years;
}

int SearchPage::yearListIndex() const { return cmb_rok->currentIndex(); }

bool SearchPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image9 && event->type() == QEvent::MouseButtonRelease) {
    // Returning true eats the release, so the icon does nothing more with it.
    host_.backFromSearchPage();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Besides laying out the pickers, this tells the results page whether a column view exists for the
// mode.
void SearchPage::cmb_wynikiChange() {
  const int mode = cmb_wyniki->currentIndex();
  // One time of day has no columns to show.
  resultsPage_.setColumnViewAvailable(mode != ModeTimeOfDay);
  // Shows each widget of all that is named in shown and hides the rest, so a case lists only the
  // widgets it uses.
  const auto show = [](std::initializer_list<QWidget*> shown, std::initializer_list<QWidget*> all) {
    for (QWidget* widget : all)
      widget->setVisible(std::find(shown.begin(), shown.end(), widget) != shown.end());
  };
  const std::initializer_list<QWidget*> all = {ET_szukanie, Data1,   Data2,   et_do,
                                               cmb_miesiac, cmb_rok, et_pora, cmb_pora2};
  // Only the x of the year combo changes; its y stays on the picker row.
  const auto moveYear = [this](int x) { cmb_rok->move(x, cmb_rok->y()); };
  switch (mode) {
  case ModeOtherDate:
    ET_szukanie->setText(QStringLiteral("Wybierz datę: "));
    show({ET_szukanie, Data1}, all);
    break;
  case ModeMonth:
    ET_szukanie->setText(QStringLiteral("Wybierz miesiąc: "));
    moveYear(kYearBesideMonth);
    show({ET_szukanie, cmb_miesiac, cmb_rok}, all);
    // The month is filled in from today only when none is chosen, so March gives index 2; a month
    // the person picked later is kept.
    if (cmb_miesiac->currentIndex() < 0)
      cmb_miesiac->setCurrentIndex(services_.clock.today().month() - 1);
    break;
  case ModeDateRange:
    ET_szukanie->setText(QStringLiteral("Przedział dat: "));
    show({ET_szukanie, Data1, et_do, Data2}, all);
    break;
  case ModeYear:
  case ModeHighest:
  case ModeLowest:
    ET_szukanie->setText(QStringLiteral("Wybierz rok: "));
    moveYear(kYearAlone);
    show({ET_szukanie, cmb_rok}, all);
    break;
  case ModeTimeOfDay:
    ET_szukanie->setText(QStringLiteral("Wybierz rok: "));
    moveYear(kYearAlone);
    show({ET_szukanie, cmb_rok, et_pora, cmb_pora2}, all);
    // The first time of day is chosen when none is, so the search never sends -1 as the code.
    if (cmb_pora2->currentIndex() < 0)
      cmb_pora2->setCurrentIndex(0);
    break;
  // Today, yesterday and the last seven days need no picker.
  default:
    show({}, all);
    break;
  }
}

// Reads the widgets as they stand: month and time of day are -1 when nothing is chosen in them,
// and the year is the combo's text.
SearchChoices SearchPage::searchChoices() const {
  SearchChoices c;
  c.mode = cmb_wyniki->currentIndex();
  c.modeText = cmb_wyniki->currentText();
  c.today = services_.clock.today();
  c.from = Data1->date();
  c.to = Data2->date();
  c.month = cmb_miesiac->currentIndex();
  c.monthName = cmb_miesiac->currentText();
  c.year = cmb_rok->currentText();
  c.timeOfDay = cmb_pora2->currentIndex();
  c.timeOfDayText = cmb_pora2->currentText();
  return c;
}

// Checks only visible pickers, the from-date before the to-date. The first empty one gets a
// message and the focus, and the search does not start.
bool SearchPage::datesChosen() {
  for (auto [picker, text] : {std::pair{Data1, "Wybierz parameter Data od..."},
                              std::pair{Data2, "Wybierz parameter Data do..."}}) {
    if (!picker->isHidden() && picker->isEmpty()) {
      services_.prompts.information(QStringLiteral("Wybierz datę"), QString::fromUtf8(text));
      picker->setFocus();
      return false;
    }
  }
  return true;
}

// The scopes end before any error box or page change, so the busy state is over when the person
// sees either. found stays true outside the extreme modes, where the snapshot's rows decide the
// outcome instead.
void SearchPage::pokaz_wynikiClick() {
  bool found = true;
  std::optional<QString> failure;
  int mode = 0;
  {
    const BusyLabelScope label(host_);
    if (!datesChosen())
      return;
    if (!ensureDiaryOpen(diary_, services_.prompts, host_))
      return;
    const BusyScope busy(host_);
    const SearchChoices choices = searchChoices();
    mode = choices.mode;
    try {
      if (isExtremeMode(choices.mode)) {
        found = Znajdz_wynik(choices.mode == ModeHighest ? QStringLiteral("MAX")
                                                         : QStringLiteral("MIN"));
      } else {
        // The window repaints every 20 ms or so during a long search, its bar moving. Keys,
        // clicks and timers wait for the end: the rows are read on the shared data sets, which
        // nothing else may use meanwhile (the deferred load runs on a timer).
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        bool turned = false;
        const auto progress = [this, &sinceEvents, &turned](int done, int total) {
          // The first call sets the range; max(total, 1) keeps it from being 0 to 0, which
          // QProgressBar draws as a busy indicator.
          if (done == 0 && total >= 0) {
            pasek2->setRange(0, std::max(total, 1));
            pasek2->setValue(0);
          }
          // Calls within 20 ms of the last turn are skipped, except the first, which always lets
          // the window repaint.
          if (sinceEvents.elapsed() < 20 && turned)
            return;
          turned = true;
          // The bar moves when the window gets its turn: each move repaints it at once.
          if (done > 0)
            pasek2->setValue(done);
          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                          QEventLoop::X11ExcludeTimers);
          sinceEvents.restart();
        };
        results_.search(choices, order_by, progress);
      }
    } catch (const DatabaseError& error) {
      // A database error is only kept here, and shown after the busy scopes have ended.
      failure = error.message();
    }
    // The bar goes back to empty whether the search finished or failed.
    pasek2->setValue(0);
  }
  if (failure) {
    services_.prompts.error(kErrorTitle, *failure);
    return;
  }
  // An empty list keeps the wizard on screen with a message; an extreme search that found nothing
  // has already told the person in Znajdz_wynik.
  if (!isExtremeMode(mode)) {
    if (results_.snapshot().rows.isEmpty()) {
      services_.prompts.information(
          QStringLiteral("Brak danych..."),
          QStringLiteral("We wskazanym przedziale nie znaleziono żadnych wyników"));
      return;
    }
    host_.showPage(PageHost::PageResults);
  } else if (found) {
    host_.showPage(PageHost::PageResults);
  }
}

// A typ of MAX searches for the highest result and any other text for the lowest; the other
// choices are read from the widgets as for any search.
bool SearchPage::Znajdz_wynik(const QString& typ) {
  SearchChoices choices = searchChoices();
  choices.mode = typ == QLatin1String("MAX") ? ModeHighest : ModeLowest;
  if (results_.search(choices, order_by))
    return true;
  services_.prompts.information(
      QStringLiteral("Brak danych..."),
      QStringLiteral("We wskazanym przedziale nie znaleziono żadnych wyników"));
  return false;
}

} // namespace vermilo
