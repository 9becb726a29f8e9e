/*
 * A dialog that lists the Dawkowanie rows and lets the person edit one row's dose at a time.
 * Construction builds two stacked pages and shows the wait page under a busy cursor. The first
 * showing, and each activation after it, starts a 300 ms single-shot timer. The timer's handler
 * fills an empty table with the defaults, loads the rows and switches to the list page. Editing
 * copies the selected row into the top panel and disables the toolbar and list; saving writes the
 * dose by the row's key and updates only that cell. Export passes the list as shown through
 * exportRequested to the handler given to open().
 */
#include "tools/dose_window.h"

#include "data/diary.h"
#include "data/regional_settings.h"
#include "platform/prompts/prompts.h"
#include "tools/dose_logic.h"
#include "ui/guarded_action.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace vermilo {

namespace {

const QString kHeader = QStringLiteral("Dawkowanie insuliny");

struct ColumnSpec {
  const char* caption;
  int width;
  Qt::Alignment alignment;
};
// The order must match the texts built in Laduj_dawki: id, band, middle, dose. A width of 1 all
// but hides the id while keeping it in the row for editing and export.
const ColumnSpec kColumns[] = {
    {"id", 1, Qt::AlignLeft},
    {"Poziom glukozy (mg/dL)", 180, Qt::AlignLeft},
    {"Średnia", 60, Qt::AlignHCenter},
    {"Ilość jednostek insuliny", 170, Qt::AlignHCenter},
};
constexpr int kDoseColumn = 3;

QToolButton* toolButton(const char* name, const QString& caption, const QString& hint,
                        QToolBar* bar) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFont(style::tahoma(12, false));
  bar->addWidget(button);
  return button;
}

} // namespace

// fdq and fdq_command run on diary.Polacz, so the seeding, the reading and the saving all share
// the diary's connection.
TF_Dawkowanie::TF_Dawkowanie(const Services& services, Diary& diary, QWidget* parent)
    : QDialog(parent), services_(services), diary_(diary), fdq(diary.Polacz),
      fdq_command(diary.Polacz) {
  setObjectName(QStringLiteral("F_Dawkowanie"));
  setWindowTitle(kHeader);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(470, 470);
  style::whiteBackground(this);
  build();
  FormCreate();
}

TF_Dawkowanie::~TF_Dawkowanie() {
  // The fields going with the window must not report losing the focus to it.
  Ilosc->removeEventFilter(this);
  Lista->removeEventFilter(this);
  // setBusy restores the cursor only when busy_ is set, so closing in the middle of a load drops
  // the override exactly once.
  setBusy(false);
}

void TF_Dawkowanie::open(const Services& services, Diary& diary, QWidget* parent,
                         const ExportHandler& onExport) {
  // The window lives on the stack for the length of the modal run. The export handler is connected
  // with the window as context, so the connection ends with it.
  TF_Dawkowanie window(services, diary, parent);
  if (onExport)
    connect(&window, &TF_Dawkowanie::exportRequested, &window, onExport);
  // The window is centred on the parent's screen, or on its own screen when there is no parent.
  if (QScreen* shown = parent ? parent->screen() : window.screen())
    window.move(shown->availableGeometry().center() - window.rect().center());
  services.prompts.runDialog(window);
}

void TF_Dawkowanie::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  PC1 = new QStackedWidget(this);
  PC1->setObjectName(QStringLiteral("PC1"));
  column->addWidget(PC1);

  A_Pocz = new QWidget(PC1);
  A_Pocz->setObjectName(QStringLiteral("A_Pocz"));
  auto* start = new QVBoxLayout(A_Pocz);
  Panel1 = new QFrame(A_Pocz);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* waitLine = new QVBoxLayout(Panel1);
  auto* waitText = new QLabel(QStringLiteral("Oczyt danych. Proszę czekać..."), Panel1);
  waitText->setAlignment(Qt::AlignCenter);
  waitText->setFont(style::tahoma(22, true));
  waitLine->addWidget(waitText);
  start->addWidget(Panel1);
  PC1->addWidget(A_Pocz);

  A_Wyniki = new QWidget(PC1);
  A_Wyniki->setObjectName(QStringLiteral("A_Wyniki"));
  auto* work = new QVBoxLayout(A_Wyniki);
  work->setContentsMargins(6, 0, 6, 6);
  ToolBar1 = new QToolBar(A_Wyniki);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  edytuj = toolButton("edytuj", QStringLiteral("Edytuj"), QStringLiteral("Edytuj wpis"), ToolBar1);
  ToolBar1->addSeparator();
  eksport = toolButton("eksport", QStringLiteral("Eksport"),
                       QStringLiteral("Drukuj / Eksportuj listę"), ToolBar1);
  ToolBar1->addSeparator();
  zamknij = toolButton("zamknij", QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno [Esc]"),
                       ToolBar1);
  Item = new QLineEdit(ToolBar1);
  Item->setObjectName(QStringLiteral("Item"));
  Item->hide();
  id = new QLineEdit(ToolBar1);
  id->setObjectName(QStringLiteral("id"));
  id->hide();
  work->addWidget(ToolBar1);

  Panel_gora = new QFrame(A_Wyniki);
  Panel_gora->setObjectName(QStringLiteral("Panel_gora"));
  Panel_gora->setFrameShape(QFrame::StyledPanel);
  auto* edit = new QVBoxLayout(Panel_gora);
  auto* levelCaption = new QLabel(QStringLiteral("Poziom glukozy (tylko do odczytu)"), Panel_gora);
  levelCaption->setFont(style::tahoma(12, false));
  edit->addWidget(levelCaption);
  poziom = new QLineEdit(Panel_gora);
  poziom->setObjectName(QStringLiteral("poziom"));
  poziom->setReadOnly(true);
  poziom->setFocusPolicy(Qt::NoFocus);
  poziom->setFont(style::tahoma(12, false));
  QPalette grey = poziom->palette();
  grey.setColor(QPalette::Base, QColor(229, 229, 229));
  poziom->setPalette(grey);
  edit->addWidget(poziom);
  auto* doseCaption = new QLabel(QStringLiteral("Ilość jednostek insuliny"), Panel_gora);
  doseCaption->setFont(style::tahoma(12, false));
  edit->addWidget(doseCaption);
  auto* doseRow = new QHBoxLayout;
  Ilosc = new QLineEdit(Panel_gora);
  Ilosc->setObjectName(QStringLiteral("Ilosc"));
  Ilosc->setAlignment(Qt::AlignCenter);
  Ilosc->setFont(style::tahoma(20, true));
  Ilosc->installEventFilter(this);
  doseRow->addWidget(Ilosc, 1);
  Zapisz = new QPushButton(QStringLiteral("Zapisz"), Panel_gora);
  Zapisz->setObjectName(QStringLiteral("Zapisz"));
  Zapisz->setFont(style::tahoma(12, true));
  Zapisz->setAutoDefault(false);
  doseRow->addWidget(Zapisz);
  anuluj = new QPushButton(QStringLiteral("Anuluj"), Panel_gora);
  anuluj->setObjectName(QStringLiteral("anuluj"));
  anuluj->setFont(style::tahoma(12, false));
  anuluj->setAutoDefault(false);
  doseRow->addWidget(anuluj);
  edit->addLayout(doseRow);
  Panel_gora->hide();
  work->addWidget(Panel_gora);

  // The column count comes from kColumns, so adding a spec also adds a column.
  Lista = new QTableWidget(0, int(std::size(kColumns)), A_Wyniki);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setShowGrid(true);
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->verticalHeader()->hide();
  Lista->horizontalHeader()->setMinimumSectionSize(1);
  Lista->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Lista->horizontalHeader()->setStretchLastSection(false);
  Lista->setFont(style::tahoma(12, true));
  QStringList captions;
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    captions << QString::fromUtf8(kColumns[i].caption);
    Lista->setColumnWidth(i, kColumns[i].width);
  }
  Lista->setHorizontalHeaderLabels(captions);
  Lista->installEventFilter(this);
  work->addWidget(Lista, 1);
  PC1->addWidget(A_Wyniki);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // QTimer::start restarts a running timer, so activations that arrive within 300 ms of each other
  // lead to a single load.
  Timer1->setSingleShot(true);
  Timer1->setInterval(300);

  connect(Timer1, &QTimer::timeout, this, &TF_Dawkowanie::Timer1Timer);
  connect(edytuj, &QToolButton::clicked, this, &TF_Dawkowanie::edytujClick);
  connect(eksport, &QToolButton::clicked, this, &TF_Dawkowanie::eksportClick);
  connect(zamknij, &QToolButton::clicked, this, &TF_Dawkowanie::zamknijClick);
  connect(Zapisz, &QPushButton::clicked, this, &TF_Dawkowanie::ZapiszClick);
  connect(anuluj, &QPushButton::clicked, this, &TF_Dawkowanie::anulujClick);
  // Pressing Enter in the dose field saves at once, without a focus change, so IloscExit has not
  // run.
  connect(Ilosc, &QLineEdit::returnPressed, this, &TF_Dawkowanie::ZapiszClick);
  connect(Lista, &QTableWidget::cellDoubleClicked, this, &TF_Dawkowanie::ListaDblClick);
}

void TF_Dawkowanie::setBusy(bool busy) {
  // Repeated calls with the same state do nothing, which pairs each override cursor with exactly
  // one restore.
  if (busy == busy_)
    return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TF_Dawkowanie::FormCreate() {
  setBusy(true);
  PC1->setCurrentWidget(A_Pocz);
}

void TF_Dawkowanie::FormActivate() { Timer1->start(); }

void TF_Dawkowanie::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Every activation restarts the timer, so each return to the window reads the table again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    FormActivate();
}

void TF_Dawkowanie::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Without a window manager the window may never be told it is active: the first showing
  // starts the load all the same.
  if (!shownOnce_) {
    shownOnce_ = true;
    FormActivate();
  }
}

void TF_Dawkowanie::Timer1Timer() {
  Timer1->stop();
  runGuarded(services_.prompts, [this] {
    // The cursor must not stay busy when the table cannot be read.
    struct Restore {
      TF_Dawkowanie* window;
      // The destructor clears the cursor even when the load throws. The wait page then stays
      // shown, because the page switch below is skipped.
      ~Restore() { window->setBusy(false); }
    } restore{this};
    fillDefaultDoseBands(diary_.Polacz, fdq, fdq_command);
    Laduj_dawki();
    PC1->setCurrentWidget(A_Wyniki);
  });
}

void TF_Dawkowanie::Laduj_dawki() {
  const QList<DoseRow> rows = readDoseRows(fdq);
  // Repainting is held back while clearContents drops the old items and the new ones are set.
  Lista->setUpdatesEnabled(false);
  Lista->clearContents();
  Lista->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    const DoseRow& row = rows.at(r);
    const QString texts[] = {QString::number(row.id), row.band, row.middle, row.dose};
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
      auto* cell = new QTableWidgetItem(texts[c]);
      cell->setTextAlignment(kColumns[c].alignment | Qt::AlignVCenter);
      Lista->setItem(r, c, cell);
    }
  }
  Lista->setUpdatesEnabled(true);
}

// isVisibleTo answers from the panel's own state, whether or not the dialog itself is on screen
// yet.
bool TF_Dawkowanie::isEditing() const { return Panel_gora->isVisibleTo(this); }

void TF_Dawkowanie::setEditing(bool editing) {
  Panel_gora->setVisible(editing);
  ToolBar1->setEnabled(!editing);
  Lista->setEnabled(!editing);
}

void TF_Dawkowanie::edytujClick() {
  const int row = Lista->currentRow();
  // Both a current row and a selected row are needed; otherwise the click does nothing.
  if (row < 0 || Lista->selectionModel()->selectedRows().isEmpty())
    return;
  const auto text = [this, row](int column) {
    const QTableWidgetItem* cell = Lista->item(row, column);
    return cell ? cell->text() : QString();
  };
  // The read-only field shows the band with its middle, such as "od: 80 do: 99 (89)".
  poziom->setText(text(1) + QStringLiteral(" (") + text(2) + QStringLiteral(")"));
  Ilosc->setText(text(kDoseColumn));
  // The key and list position are kept for ZapiszClick, and the hidden Item and id fields mirror
  // them.
  editId_ = text(0).toLongLong();
  editItem_ = row;
  id->setText(text(0));
  Item->setText(QString::number(row));
  setEditing(true);
  Ilosc->setFocus();
}

void TF_Dawkowanie::ListaDblClick() { edytujClick(); }

void TF_Dawkowanie::IloscExit() {
  QString text = Ilosc->text();
  // The dose is rewritten with the system separator, so "3.5" becomes "3,5" where the separator is
  // a comma.
  Ilosc->setText(text.replace(QLatin1Char('.'), services_.regional.decimalSeparator()));
}

void TF_Dawkowanie::ZapiszClick() {
  // Enter in the field comes here without leaving it, so a '.' is still a '.'.
  const auto dose = doseFromText(Ilosc->text(), services_.regional);
  if (!dose) {
    services_.prompts.messageWindow(QStringLiteral("Błędny wynik..."),
                                    QStringLiteral("Pole: Jednostek insuliny jest błędne. "
                                                   "Oczekuje się liczby całkowitej lub "
                                                   "rzeczywistej np. 3,5"),
                                    1);
    Ilosc->setFocus();
    return;
  }
  // If storing fails, the method returns early, so the panel stays open with the typed value for
  // another try.
  const bool stored = runGuarded(services_.prompts, [this, &dose] {
    setBusy(true);
    struct Restore {
      TF_Dawkowanie* window;
      ~Restore() { window->setBusy(false); }
    } restore{this};
    storeDose(fdq_command, editId_, *dose);
  });
  if (!stored)
    return;
  // Only the edited row's dose cell changes, and it takes the text as typed rather than the parsed
  // number.
  if (QTableWidgetItem* cell = Lista->item(editItem_, kDoseColumn))
    cell->setText(Ilosc->text());
  setEditing(false);
}

void TF_Dawkowanie::anulujClick() {
  // The edit state and its hidden mirrors are cleared before the panel closes.
  editItem_ = -1;
  editId_ = 0;
  Item->clear();
  id->clear();
  setEditing(false);
}

void TF_Dawkowanie::eksportClick() {
  // An empty list gives an information prompt and no signal.
  if (Lista->rowCount() == 0) {
    services_.prompts.information(QStringLiteral("Brak danych..."),
                                  QStringLiteral("Nie ma czego drukować - eksportować. "
                                                 "Lista jest pusta"));
    return;
  }
  // The list is sent with the window's title as its header. With no handler connected, nothing
  // follows.
  emit exportRequested(listTable(), kHeader);
}

void TF_Dawkowanie::zamknijClick() { reject(); }

// Captions and widths are read from the widget as it stands, and a missing cell exports as an
// empty text.
ListTable TF_Dawkowanie::listTable() const {
  ListTable table;
  for (int c = 0; c < int(std::size(kColumns)); ++c)
    table.columns.append(
        {Lista->horizontalHeaderItem(c)->text(), Lista->columnWidth(c), kColumns[c].alignment});
  for (int r = 0; r < Lista->rowCount(); ++r) {
    QStringList texts;
    for (int c = 0; c < Lista->columnCount(); ++c) {
      const QTableWidgetItem* cell = Lista->item(r, c);
      texts << (cell ? cell->text() : QString());
    }
    table.rows.append(texts);
  }
  return table;
}

void TF_Dawkowanie::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    // While editing, Esc only cancels the edit; a second Esc closes the window.
    if (isEditing())
      anulujClick();
    else
      zamknijClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TF_Dawkowanie::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Ilosc && event->type() == QEvent::FocusOut)
    IloscExit();
  if (watched == Lista && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter on the list opens the editor and is consumed, so the dialog does not also act on it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      edytujClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace vermilo
