#include "app/main_window.h"

#include "analysis/deletion_page.h"
#include "app/header_summary.h"
#include "app/picture_view.h"
#include "app/settings_dialog.h"
#include "data/clock.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/diary_check.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/work_folder.h"
#include "entry/editor_page.h"
#include "export/export_dialog.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/category_buttons.h"
#include "results/column_view_page.h"
#include "results/results_page.h"
#include "results/search_page.h"
#include "backup/automatic_backup.h"
#include "backup/backup_restore.h"
#include "backup/backup_window.h"
#include "tools/dose_and_calculators.h"
#include "tools/tools_windows.h"
#include "ui/event_hooks.h"
#include "ui/guarded_action.h"
#include "ui/window_style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace vermilo {

namespace {

constexpr int kNavigationClosed = 58;
constexpr int kNavigationOpen = 210;

QAction* makeAction(QObject* parent, const char* name) {
  auto* action = new QAction(parent);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

} // namespace

TForm1::TForm1(Services services, Diary& diary, CurrentResults& results, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), diary_(diary), results_(results) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Glikaro 2.5 - MS JET"));
  resize(1042, 668);
  setMinimumSize(770, 530);

  Nowe_badanie = makeAction(this, "Nowe_badanie");
  Wyniki_pocz = makeAction(this, "Wyniki_pocz");
  Usun_wyniki = makeAction(this, "Usun_wyniki");
  ustawienia = makeAction(this, "ustawienia");
  Obliczanie_WW = makeAction(this, "Obliczanie_WW");
  Dawkowanie = makeAction(this, "Dawkowanie");
  Wyslij_baze = makeAction(this, "Wyslij_baze");
  Save_Test = makeAction(this, "Save_Test");
  backupsAction = makeAction(this, "backupsAction");
  O_programie = makeAction(this, "O_programie");
  Zamknij = makeAction(this, "Zamknij");
  connect(Nowe_badanie, &QAction::triggered, this, &TForm1::Nowe_badanieExecute);
  connect(Wyniki_pocz, &QAction::triggered, this, &TForm1::Wyniki_poczExecute);
  connect(Usun_wyniki, &QAction::triggered, this, &TForm1::Usun_wynikiExecute);
  connect(ustawienia, &QAction::triggered, this, &TForm1::ustawieniaExecute);
  connect(Zamknij, &QAction::triggered, this, &TForm1::ZamknijExecute);
  // The tools' windows; the About window opens from the start page's credit line too.
  connect(Dawkowanie, &QAction::triggered, this, [this] {
    TF_Dawkowanie::open(
        services_, diary_, this, [this](const ListTable& table, const QString& header) {
          showExportDialog(services_, table, header, QApplication::activeModalWidget());
        });
    if (activationPending_)
      activateWindow();
  });
  connect(Obliczanie_WW, &QAction::triggered, this, [this] {
    TF_WW::open(services_, results_.globalAverageText(), et_srednia->text(), this);
    if (activationPending_)
      activateWindow();
  });
  connect(Wyslij_baze, &QAction::triggered, this,
          [this] { TF_kompresja_pl::open(services_, diary_, this); });
  connect(Save_Test, &QAction::triggered, this,
          [this] { TF_Testy::open(services_, diary_, this); });
  connect(&diary_, &Diary::replaced, this, &TForm1::diaryReplaced);
  // An import is read like a change of settings: by the load that follows.
  connect(backupsAction, &QAction::triggered, this, [this] {
    BackupWindow::open(services_, diary_, this);
    if (activationPending_)
      activateWindow();
  });
  connect(O_programie, &QAction::triggered, this, [this] {
    et_laczenie->clear();
    et_laczenie->repaint();
    TF_About::open(services_, this);
  });

  buildHeader();
  buildNavigation();
  buildPages();
  // The hidden global average mirrors the results.
  connect(&results_, &CurrentResults::cleared, global_srednia, &QLineEdit::clear);
  connect(&results_, &CurrentResults::searchStarted, global_srednia, &QLineEdit::clear);
  connect(&results_, &CurrentResults::replaced, this,
          [this] { global_srednia->setText(results_.globalAverageText()); });
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel1);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(Listwa);
  row->addWidget(PC1, 1);
  column->addLayout(row, 1);
  setCentralWidget(central);
  Listwa->setFixedWidth(kNavigationOpen);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(300);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  // The window sees its keys before the focused control does.
  keys_ = std::make_unique<WindowKeys>(this, [this](QObject* watched, int key) {
    return resultsPage_->handleListKey(watched, key) || FormKeyDown(key);
  });
  watchPointer();
  Image8->installEventFilter(this);
  focusConnection_ =
      connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm1::focusWindowChanged);

  FormCreate();
}

TForm1::~TForm1() {
  // The focus moves while the window and its children go; by the time the base class deletes
  // the children, the members the handler reads are gone.
  disconnect(focusConnection_);
  // Fields losing the focus as the window goes report it while the window is still whole.
  hide();
  keys_.reset();
  pointerHook_.reset();
  FormDestroy();
}

void TForm1::FormCreate() {
  // A folder that exists already keeps what it holds.
  WorkFolder(services_.programFolder).ensure();

  showPage(PageStart);
  // Until the deferred load has ended.
  setBusyCursor(true);
  if (isNavigationOpen())
    closeNavigation();
  resultsPage_->setUpperPanelHeight(height() / 2 - Panel1->height() / 2);
}

void TForm1::FormDestroy() {
  setBusyCursor(true);
  setWindowTitle(QStringLiteral("Zamykanie..."));
  diary_.closeReaders();
  if (diary_.Polacz.isOpen())
    diary_.Polacz.close();
  setBusyCursor(false);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first showing counts as an activation even where the desktop gives no focus to it.
  if (!shownOnce_) {
    shownOnce_ = true;
    activationPending_ = false;
    FormActivate();
  }
}

void TForm1::focusWindowChanged(QWindow* window) {
  // Drop-down lists and tips come and go without taking the window's place.
  if (window == nullptr || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
    return;
  if (window == windowHandle()) {
    if (activationPending_) {
      activationPending_ = false;
      FormActivate();
    }
    return;
  }
  activationPending_ = !services_.prompts.isPromptOpen();
}

void TForm1::FormActivate() { Timer1->start(); }

void TForm1::Timer1Timer() {
  Timer1->stop();
  setBusyBarMoving(true);
  letWindowRepaint();
  setStatus(QStringLiteral("Łączenie z bazą danych. Proszę czekać..."));
  // The diary is checked whenever it is opened here; once open, later loads read it as it is.
  const bool opening = !diary_.Polacz.isOpen();
  try {
    diary_.Polacz.open();
  } catch (const DatabaseError& error) {
    stopWithoutDiary(error.message());
    QFont font = et_laczenie->font();
    font.setBold(true);
    et_laczenie->setFont(font);
    QPalette red = et_laczenie->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    et_laczenie->setPalette(red);
    setStatus(QStringLiteral("Błąd połączenia do bazy danych!\nSprawdź czy baza danych: "
                             "[Vermilo_db.mdb] jest na dysku"));
    return;
  }
  setStatus(QStringLiteral("Połączenie do bazy wykonano z powodzeniem"));
  setStatus(QStringLiteral("Odczyt ustawień..."));
  // Before the first statement of the load: a diary made elsewhere, damaged, or holding what no
  // start can read is not loaded, and nothing of it runs. It stays closed, like one that cannot
  // be opened, until a copy replaces it. The full check of the pages costs about 50 ms of
  // processor time on a 20-year diary (BM_DiaryCheck), little beside the daily copy that follows.
  if (const QString problem = opening ? diary_.check(PageCheck::Full) : QString();
      !problem.isEmpty()) {
    const QString reason = QStringLiteral("Dziennik nie przeszedł sprawdzenia: ") + problem;
    stopWithoutDiary(reason);
    services_.prompts.error(kErrorTitle,
                            reason +
                                QStringLiteral("\n\nDziennik nie został otwarty. Możesz "
                                               "przywrócić jego kopię przyciskiem „") +
                                restoreFromBackup->text() + QStringLiteral("”."));
    return;
  }
  // A diary written before the source of each reading was kept is brought up to date here,
  // after a checked copy of it went aside; should either fail, it stays as it was, unopened.
  if (QString why; !upgradeDiary(diary_.Polacz, backupFolder(services_.programFolder),
                                 services_.clock.now(), nullptr, &why)) {
    const QString reason =
        QStringLiteral("Nie udało się zaktualizować dziennika do nowego formatu: ") + why;
    diary_.closeReaders();
    diary_.Polacz.close();
    stopWithoutDiary(reason);
    services_.prompts.error(kErrorTitle,
                            reason + QStringLiteral("\n\nDziennik pozostał bez zmian i nie został "
                                                    "otwarty."));
    return;
  }
  connectionProblem->hide();
  restoreFromBackup->hide();
  try {
    Odczyt_danych();
    Statystyka();
    fillMissingDoseBounds(diary_.Polacz, diary_.ado2(), diary_.adoi());
  } catch (const DatabaseError& error) {
    // The status line keeps its last text; the busy feedback must not stay behind.
    setBusyBarMoving(false);
    setBusyCursor(false);
    services_.prompts.error(kErrorTitle, error.message());
    return;
  }
  QFont font = et_laczenie->font();
  font.setBold(false);
  et_laczenie->setFont(font);
  QPalette grey = et_laczenie->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  et_laczenie->setPalette(grey);
  setStatus(QStringLiteral("Zakończono ładowanie danych z powodzeniem - ZAPRASZAM"));
  takeDailyBackup();
  setBusyBarMoving(false);
  if (diary_.Ust.lista_zamknieta != 0)
    closeNavigation();
  else
    openNavigation();
  setBusyCursor(false);
}

void TForm1::diaryReplaced() {
  // The ids of the old list may name other measurements of the new diary: the results went
  // with it (they follow the diary themselves), and a page that showed them gives way to the
  // start page.
  // A diary that could not be used took the navigation away; the copy put in its place was
  // checked, and the load that follows takes it away again should it fail all the same.
  Pnel_przyciskow->setEnabled(true);
  Pnel_przyciskow->show();
  // A change open in the editor names a row of the old diary by its id; it is given up.
  const bool changing = editorPage_->editingState().mode == EditorPage::EditingState::Mode::Change;
  editorPage_->abandonChange();
  if (currentPage() == PageResults || currentPage() == PageColumns ||
      (changing && currentPage() == PageEditor))
    showPage(PageStart);
  // The header and the settings are read again at once, not at the next activation, which the
  // restore's own message boxes may never bring.
  Timer1->start();
}

void TForm1::stopWithoutDiary(const QString& reason) {
  closeNavigation();
  Pnel_przyciskow->setEnabled(false);
  Pnel_przyciskow->hide();
  // The way back to a good copy stays on the page.
  connectionProblem->setText(reason);
  connectionProblem->show();
  restoreFromBackup->show();
  setBusyCursor(false);
  setBusyBarMoving(false);
}

void TForm1::takeDailyBackup() {
  const BackupOutcome outcome =
      runDailyBackup(diary_.Polacz, backupFolder(services_.programFolder), services_.clock.today());
  if (outcome.kind != BackupOutcome::Failed)
    return;
  // Not one more line of grey news: the person has to see that the diary has no copy today.
  QFont font = et_laczenie->font();
  font.setBold(true);
  et_laczenie->setFont(font);
  QPalette red = et_laczenie->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  et_laczenie->setPalette(red);
  setStatus(QStringLiteral("Nie udało się wykonać kopii zapasowej: ") + outcome.error);
}

void TForm1::Odczyt_danych() {
  readSettingsRecord(diary_.ado(), diary_.Ust);
  editorPage_->applyStoredSaveMode(diary_.Ust.Zapis == 1);
  resultsPage_->setGroupingEnabled(diary_.Ust.Grupuj_dane != 0);
  searchPage_->readYears();
}

void TForm1::Statystyka() {
  HeaderSummary summary;
  try {
    computeHeaderSummary(diary_.ado(), diary_.Ust, services_.clock, services_.regional, summary);
  } catch (...) {
    // What was computed before the failing statement still reaches the labels.
    applyHeaderSummary(summary);
    throw;
  }
  applyHeaderSummary(summary);
}

void TForm1::applyHeaderSummary(const HeaderSummary& summary) {
  const auto write = [](QLabel* label, const std::optional<QString>& text,
                        const std::optional<int>& color) {
    if (color) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, style::colorFromBgr(*color));
      label->setPalette(palette);
    }
    if (text)
      label->setText(*text);
    label->repaint();
  };
  write(et_data, summary.dateLine, std::nullopt);
  write(et_wynik, summary.resultText, summary.resultColor);
  write(et_srednia, summary.averageText, summary.averageColor);
}

bool TForm1::isNavigationOpen() const { return Listwa->width() > kNavigationClosed; }

void TForm1::openNavigation() { Listwa->setFixedWidth(kNavigationOpen); }

void TForm1::closeNavigation() { Listwa->setFixedWidth(kNavigationClosed); }

void TForm1::Image1Click() {
  if (isNavigationOpen())
    closeNavigation();
  else
    openNavigation();
}

void TForm1::Wyniki_poczExecute() {
  if (currentPage() == PageSearch)
    return;
  setStatus(QString());
  showPage(PageSearch);
  if (diary_.Ust.auto_zwijanie == 1 && isNavigationOpen())
    closeNavigation();
}

void TForm1::Img_cofnijClick() {
  if (diary_.Ust.auto_zwijanie == 1 && !isNavigationOpen())
    openNavigation();
  if (const int back = editorPage_->takeReturnPage(); back != PageStart) {
    showPage(back);
  } else if (currentPage() != PageStart) {
    showPage(PageStart);
  }
  setBusyCursor(false);
}

void TForm1::ustawieniaExecute() {
  setStatus(QString());
  SettingsDialogLinks links{services_.prompts,
                            [this](bool fullMode) { editorPage_->showSaveModeChoice(fullMode); },
                            [this](bool closed) {
                              if (closed)
                                closeNavigation();
                              else
                                openNavigation();
                            },
                            [this](bool enabled) { resultsPage_->setGroupingEnabled(enabled); }};
  // Closing it activates this window again, and the deferred load reads the stored row.
  TF_Ustawienia dialog(diary_, std::move(links), this);
  services_.prompts.runDialog(dialog);
  // Where the desktop hands the activation back by itself this has happened already; where it
  // does not (no window manager), the window asks for it, so the load still follows.
  if (activationPending_)
    activateWindow();
}

void TForm1::ZamknijExecute() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  // The end comes without a question, whatever other windows are open.
  event->accept();
  QMainWindow::closeEvent(event);
  QCoreApplication::quit();
}

bool TForm1::FormKeyDown(int key) {
  switch (key) {
  case Qt::Key_F2:
    Nowe_badanie->trigger();
    return true;
  case Qt::Key_F3:
    Wyniki_pocz->trigger();
    return true;
  case Qt::Key_F4:
    Usun_wyniki->trigger();
    return true;
  case Qt::Key_Escape:
    FormKeyPress();
    return true;
  default:
    return false;
  }
}

void TForm1::FormKeyPress() {
  const int page = currentPage();
  if (page == PageResults) {
    showPage(PageSearch);
    return;
  }
  if (page == PageColumns) {
    showPage(PageResults);
    return;
  }
  if (diary_.Ust.auto_zwijanie == 1 && !isNavigationOpen())
    openNavigation();
  if (page != PageStart)
    Img_cofnijClick();
  else
    ZamknijExecute();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TForm1::FormResize() {
  // The page control fills the client area below the header.
  const int pageHeight = height() - Panel1->height();
  resultsPage_->showBothPanels(pageHeight / 2 - Panel1->height() + 30);
}

void TForm1::resetCreditLine() {
  QFont font = Label8->font();
  if (font.underline()) {
    font.setUnderline(false);
    Label8->setFont(font);
  }
}

void TForm1::watchPointer() {
  // The credit line underlines under the mouse and turns plain again once the mouse is over the
  // picture, the header or the navigation buttons; the header's picture folds the panel.
  pointerHook_ = std::make_unique<EventHook>([this](QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Image1) {
      if (type != QEvent::MouseButtonRelease)
        return false;
      Image1Click();
      return true;
    }
    if (watched == Label8) {
      if (type == QEvent::Enter) {
        QFont font = Label8->font();
        font.setUnderline(true);
        Label8->setFont(font);
      } else if (type == QEvent::MouseButtonRelease) {
        O_programie->trigger();
        return true;
      }
      return false;
    }
    if (type == QEvent::MouseMove || type == QEvent::Enter)
      resetCreditLine();
    return false;
  });
  QObjectList watched{Image1, Label8, Image2, Image4, Panel1};
  for (QObject* part : Image2->parent()->children())
    if (part->isWidgetType() && part != Label8 && part != et_laczenie)
      watched << part;
  for (QWidget* button : Pnel_przyciskow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    watched << button;
  for (QObject* part : watched)
    pointerHook_->watch(part);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image8 && event->type() == QEvent::MouseButtonRelease) {
    Img_cofnijClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::showPage(int index) {
  if (index >= 0 && index < PC1->count())
    PC1->setCurrentIndex(index);
}

int TForm1::currentPage() const { return PC1->currentIndex(); }

void TForm1::setStatus(const QString& text) {
  et_laczenie->setText(text);
  letWindowRepaint();
}

void TForm1::letWindowRepaint() {
  // Repaints and timers run; the person's keys and clicks wait for the end of the step.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::setBusyCursor(bool busy) {
  if (busy == busyCursor_)
    return;
  busyCursor_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TForm1::setBusyBarMoving(bool moving) {
  if (moving) {
    pasek->setRange(0, 0);
  } else {
    pasek->setRange(0, 100);
    pasek->setValue(0);
  }
}

// ---- the editor page ----

void TForm1::Nowe_badanieExecute() { editorPage_->Nowe_badanieExecute(); }

void TForm1::edytuk_wynikClick() { editorPage_->edytuk_wynikClick(); }

// The search wizard's "Anuluj" leaves as the editor's does, to where the editor would go back.
void TForm1::Anuluj_nowyClick() { editorPage_->Anuluj_nowyClick(); }

std::optional<ListRow> TForm1::listRowToChange() const { return resultsPage_->selectedListRow(); }

void TForm1::rewriteChangedListRow(const ListRow& row) { resultsPage_->rewriteListRow(row); }

void TForm1::refreshResults() { searchPage_->pokaz_wynikiClick(); }

// ---- the deletion page ----

void TForm1::Usun_wynikiExecute() { deletePage_->Usun_wynikiExecute(); }

QStringList TForm1::yearList() const { return searchPage_->yearList(); }

int TForm1::yearListIndex() const { return searchPage_->yearListIndex(); }

void TForm1::backFromDeletePage() { Img_cofnijClick(); }

// ---- the search, results and column view pages ----

const ResultsSnapshot& TForm1::resultsSnapshot() const { return results_.snapshot(); }

void TForm1::setBusyLabelShown(bool shown) { et_odswiez->setVisible(shown); }

void TForm1::backFromSearchPage() { Img_cofnijClick(); }

void TForm1::setBusyBarProgress(int value, int maximum) {
  pasek->setRange(0, maximum);
  pasek->setValue(value);
}

} // namespace vermilo
