/*
 * Runs the modal window of backup copies: it lists the copies found by name in the program's
 * folder of copies, checks each one on a worker thread, and offers restoring one, saving one
 * elsewhere, CSV export and import, and import from a results file or a meter. listCopies,
 * startChecks, stopChecks and copyChecked share copies_, listing_ and channel_: each listing gets
 * a new number, the worker posts results tagged with it back to the window's thread, and results
 * from an older listing are dropped. A restore rechecks the chosen copy, sets the current diary
 * aside, and only then replaces it. Imports read and plan on worker threads, show a preview, then
 * store the chosen rows in one transaction on the diary's own connection.
 */
#include "backup/backup_window.h"

#include "backup/automatic_backup.h"
#include "backup/diary_file_guard.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/diary_check.h"
#include "data/diary_upgrade.h"
#include "data/private_files.h"
#include "data/reading_connection.h"
#include "data/regional_settings.h"
#include "import/csv_import_window.h"
#include "import/diary_csv.h"
#include "import/glucose_import_window.h"
#include "platform/prompts/prompts.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vermilo {

namespace {

const QString kTitle = QStringLiteral("Kopie zapasowe");
const QString kCsvTitle = QStringLiteral("Eksport i import CSV");
// Red marks a copy that failed its check, and also the explanation line when the folder of copies
// cannot be read.
const QColor kDamaged(192, 0, 0);

// A plan made on a thread other than the diary's own, through a read-only connection of that
// thread to the diary file.
GlucoseImportPlan planWithDiaryFile(
    const QString& diaryPath, const std::function<GlucoseImportPlan(const QSqlDatabase&)>& plan) {
  // When the diary cannot be read, the plan stays default-built and carries the error in
  // rows.fileError; planPreviewAndStore turns that into a warning instead of a preview.
  GlucoseImportPlan made;
  const QString error =
      readDiaryOnThisThread(diaryPath, [&](const QSqlDatabase& diary) { made = plan(diary); });
  if (!error.isEmpty())
    made.rows.fileError = QStringLiteral("Nie można odczytać dziennika: ") + error;
  return made;
}
const QColor kIntact(0, 128, 0);
// Grey for a row whose check has not come back yet.
const QColor kChecking(128, 128, 128);
// Shown whenever the folder of copies is fine; listCopies swaps it for the folder's problem
// otherwise.
const QString kExplanation =
    QStringLiteral("Kopia dziennika powstaje codziennie przy uruchomieniu programu. Przed "
                   "przywróceniem kopii obecny dziennik zostaje zapisany jako osobna kopia.");

// Gives each button the given object name so it can be found by name. With autoDefault off, a
// focused button does not become the dialog's default, so Enter does not press it.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* made = new QPushButton(caption, parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setFont(style::tahoma(12, false));
  made->setAutoDefault(false);
  return made;
}

// A copy of a closed file, written whole under the chosen name or not at all.
bool copyFile(const QString& from, const QString& to, QString* error) {
  // QSaveFile writes into a temporary file, and only commit puts it under the chosen name. On a
  // read or write error, cancelWriting discards the temporary file, so an existing file at `to`
  // keeps its old bytes. `error` must not be null.
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    *error = source.errorString();
    return false;
  }
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) {
    *error = target.errorString();
    return false;
  }
  while (!source.atEnd()) {
    const QByteArray block = source.read(1 << 20);
    // An empty block with no error is the end of the file. Writing it returns 0, which equals its
    // size, so the loop goes on to atEnd.
    if (block.isEmpty() && source.error() != QFileDevice::NoError) {
      *error = source.errorString();
      target.cancelWriting();
      return false;
    }
    if (target.write(block) != block.size()) {
      *error = target.errorString();
      target.cancelWriting();
      return false;
    }
  }
  // commit moves the finished temporary file over `to`; if that fails, `to` is left as it was.
  if (!target.commit()) {
    *error = target.errorString();
    return false;
  }
  return true;
}

} // namespace

// Shared through a shared_ptr by the window (channel_) and the checker thread's lambda, so it
// outlives whichever lets go first. The mutex guards `window`. `stop` is atomic because the thread
// reads it in its loop condition without the lock.
struct BackupWindow::CheckChannel {
  std::mutex mutex;
  BackupWindow* window = nullptr; // null once the window no longer wants the results
  std::atomic<bool> stop{false};
};

// listCopies at the end starts the background checks as soon as the window is built.
BackupWindow::BackupWindow(const Services& services, Diary& diary, QWidget* parent)
    : QDialog(parent), services_(services), diary_(diary) {
  setObjectName(QStringLiteral("BackupWindow"));
  setWindowTitle(kTitle);
  build();
  listCopies();
}

// Cuts the channel before the window's members go, so the checker posts nothing more to this
// window.
BackupWindow::~BackupWindow() { stopChecks(); }

// The window lives on the stack for the length of runDialog. A checker still running afterwards
// holds only the channel, whose window pointer is then null.
void BackupWindow::open(const Services& services, Diary& diary, QWidget* parent) {
  BackupWindow window(services, diary, parent);
  services.prompts.runDialog(window);
}

void BackupWindow::build() {
  style::whiteBackground(this);

  // The title band runs edge to edge with zero side margins; the body layout below supplies the
  // 8-pixel side margins.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(6);

  auto* title = new QLabel(QStringLiteral("  Kopie zapasowe dziennika"), this);
  title->setObjectName(QStringLiteral("titleLabel"));
  title->setFont(style::tahoma(15, true));
  title->setAutoFillBackground(true);
  title->setMinimumHeight(34);
  QPalette blue = title->palette();
  blue.setColor(QPalette::Window, style::titleBlue());
  blue.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(blue);
  column->addWidget(title);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 0);
  body->setSpacing(6);
  explanationLabel = new QLabel(kExplanation, this);
  explanationLabel->setObjectName(QStringLiteral("explanationLabel"));
  explanationLabel->setWordWrap(true);
  explanationLabel->setFont(style::tahoma(12, false));
  QPalette grey = explanationLabel->palette();
  grey.setColor(QPalette::WindowText, QColor(96, 96, 96));
  explanationLabel->setPalette(grey);
  body->addWidget(explanationLabel);

  backupList = new QTreeWidget(this);
  backupList->setObjectName(QStringLiteral("backupList"));
  backupList->setRootIsDecorated(false);
  backupList->setUniformRowHeights(true);
  backupList->setAlternatingRowColors(true);
  backupList->setFont(style::tahoma(12, false));
  backupList->setHeaderLabels({QStringLiteral("Data kopii"), QStringLiteral("Liczba wyników"),
                               QStringLiteral("Najnowszy wynik"), QStringLiteral("Stan")});
  backupList->header()->setFont(style::tahoma(12, true));
  // Wide enough for the longest caption a row has: a copy set aside before a restore.
  backupList->setColumnWidth(0, backupList->fontMetrics().horizontalAdvance(
                                    services_.regional.formatDate(QDate(2026, 12, 31)) +
                                    QStringLiteral(" 23:59 (przed przywróceniem)")) +
                                    2 * backupList->indentation());
  // Columns 1 and 2 get fixed widths; the status column takes what is left.
  backupList->setColumnWidth(1, 110);
  backupList->setColumnWidth(2, 220);
  body->addWidget(backupList, 1);

  auto* copyButtons = new QHBoxLayout;
  restoreButton = button("restoreButton", QStringLiteral("Przywróć kopię"), this);
  restoreButton->setFont(style::tahoma(12, true));
  saveAsButton = button("saveAsButton", QStringLiteral("Zapisz kopię jako..."), this);
  copyButtons->addWidget(restoreButton);
  copyButtons->addWidget(saveAsButton);
  copyButtons->addStretch(1);
  body->addLayout(copyButtons);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  body->addWidget(line);

  auto* csvButtons = new QHBoxLayout;
  exportCsvButton = button("exportCsvButton", QStringLiteral("Eksportuj do CSV..."), this);
  importCsvButton = button("importCsvButton", QStringLiteral("Importuj z CSV..."), this);
  importOtherButton = button("importOtherButton",
                             QStringLiteral("Importuj z glukometru lub innej aplikacji..."), this);
  importMeterButton = button("importMeterButton", QStringLiteral("Pobierz z glukometru..."), this);
  closeButton = button("closeButton", QStringLiteral("Zamknij"), this);
  csvButtons->addWidget(exportCsvButton);
  csvButtons->addWidget(importCsvButton);
  csvButtons->addWidget(importOtherButton);
  csvButtons->addWidget(importMeterButton);
  csvButtons->addStretch(1);
  csvButtons->addWidget(closeButton);
  body->addLayout(csvButtons);
  column->addLayout(body, 1);

  // Every change of selection recomputes which buttons are enabled.
  connect(backupList, &QTreeWidget::itemSelectionChanged, this,
          &BackupWindow::backupListSelectionChanged);
  connect(restoreButton, &QPushButton::clicked, this, &BackupWindow::restoreClicked);
  connect(saveAsButton, &QPushButton::clicked, this, &BackupWindow::saveAsClicked);
  connect(importOtherButton, &QPushButton::clicked, this, &BackupWindow::importOtherClicked);
  connect(importMeterButton, &QPushButton::clicked, this, &BackupWindow::importMeterClicked);
  connect(exportCsvButton, &QPushButton::clicked, this, &BackupWindow::exportCsvClicked);
  connect(importCsvButton, &QPushButton::clicked, this, &BackupWindow::importCsvClicked);
  // Closing rejects the dialog; only a successful restore ends it with accept.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 420);
}

// Example: an aside copy taken at 10:30:05 before a restore gives formatDate(day) + " 10:30 (przed
// przywróceniem)". The seconds are dropped. A daily copy shows only formatDate(day), because
// asideCopyReason gives nothing for its name.
QString BackupWindow::copyCaption(const BackupCopy& copy) const {
  const QString day = services_.regional.formatDate(copy.taken.date());
  // A copy taken aside before a restore or an upgrade carries its moment; a daily copy only
  // its day.
  if (const std::optional<AsideReason> reason = asideCopyReason(copy.fileName))
    return day + copy.taken.toString(QStringLiteral(" HH:mm")) +
           (*reason == AsideReason::Upgrade ? QStringLiteral(" (przed aktualizacją)")
                                            : QStringLiteral(" (przed przywróceniem)"));
  return day;
}

// Stopping first bumps listing_, so results still in flight from the previous listing cannot land
// on the rows built here.
void BackupWindow::listCopies() {
  stopChecks();
  QString folderProblem;
  // Names only: every copy starts unchecked, newest first, and row i of the tree stands for
  // copies_[i] from here on. copyChecked and selectedCopy rely on that.
  copies_ = findBackupCopies(backupFolder(services_.programFolder), &folderProblem);
  // A folder of copies that cannot be trusted is said where the list would be.
  QPalette palette = explanationLabel->palette();
  palette.setColor(QPalette::WindowText, folderProblem.isEmpty() ? QColor(96, 96, 96) : kDamaged);
  explanationLabel->setPalette(palette);
  explanationLabel->setText(folderProblem.isEmpty()
                                ? kExplanation
                                : QStringLiteral("Nie można odczytać kopii zapasowych: ") +
                                      folderProblem);
  // Each new row starts as "sprawdzanie...", because no copy is checked yet.
  backupList->clear();
  for (int row = 0; row < copies_.size(); ++row) {
    auto* item = new QTreeWidgetItem(backupList);
    item->setText(0, copyCaption(copies_[row]));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    showCopy(row);
  }
  // The newest copy is selected first.
  if (!copies_.isEmpty())
    backupList->setCurrentItem(backupList->topLevelItem(0));
  // Called directly so the buttons follow the new list whether or not clearing and selecting
  // emitted a selection signal.
  backupListSelectionChanged();
  startChecks();
}

// Three states, decided by checked and then intact. Unchecked rows are blank and grey. Intact rows
// show the count and newest reading in green. A damaged row shows dashes, is red in all four
// columns, and gives copy.problem as the status tooltip.
void BackupWindow::showCopy(int row) {
  const BackupCopy& copy = copies_[row];
  QTreeWidgetItem* item = backupList->topLevelItem(row);
  if (!copy.checked) {
    item->setText(1, QString());
    item->setText(2, QString());
    item->setText(3, QStringLiteral("sprawdzanie..."));
    item->setForeground(3, kChecking);
  } else if (copy.intact) {
    item->setText(1, QString::number(copy.resultCount));
    // Example: newestHour "07:45" and newestResult 112 give formatDate(day) + " 07:45 — 112
    // mg/dl". An empty Dane table returns no row, so newestDay stays empty and "Brak danych" is
    // shown.
    item->setText(2, copy.newestDay
                         ? services_.regional.formatDate(*copy.newestDay) + QLatin1Char(' ') +
                               copy.newestHour + QStringLiteral(" — ") +
                               QString::number(copy.newestResult) + QStringLiteral(" mg/dl")
                         : QStringLiteral("Brak danych"));
    item->setText(3, QStringLiteral("sprawdzona"));
    item->setForeground(3, kIntact);
  } else {
    item->setText(1, QStringLiteral("-"));
    item->setText(2, QStringLiteral("-"));
    item->setText(3, QStringLiteral("uszkodzona - nie można przywrócić"));
    item->setToolTip(3, copy.problem);
    for (int c = 0; c < 4; ++c)
      item->setForeground(c, kDamaged);
  }
}

// The thread gets its own copy of the list and the diary path, so it never touches copies_ or
// diary_. Each result is posted with this listing's number.
void BackupWindow::startChecks() {
  if (copies_.isEmpty())
    return;
  // Each check reads a whole copy (a 20-year diary takes tens of milliseconds); the thread
  // opens the files read-only and on its own connections, and hands each result to the window.
  auto channel = std::make_shared<CheckChannel>();
  channel->window = this;
  const std::uint64_t listing = ++listing_;
  QThread* checker = QThread::create(
      [channel, found = copies_, diaryPath = diary_.Polacz.databasePath(), listing] {
        // `stop` is checked only between copies, so a copy already being read is finished first.
        // The window check under the lock then keeps its result from being posted.
        for (int row = 0; row < found.size() && !channel->stop; ++row) {
          const BackupCopy copy = readFoundCopy(found[row], diaryPath);
          // Posting under the lock means that once stopChecks has taken the lock and cleared
          // `window`, no later post can happen.
          const std::lock_guard<std::mutex> lock(channel->mutex);
          if (channel->window == nullptr)
            break;
          BackupWindow* window = channel->window;
          QMetaObject::invokeMethod(
              window, [window, listing, row, copy] { window->copyChecked(listing, row, copy); },
              Qt::QueuedConnection);
        }
      });
  // The thread object deletes itself when its work ends; the window keeps no pointer to it.
  connect(checker, &QThread::finished, checker, &QObject::deleteLater);
  channel_ = channel;
  checker->start();
}

// Safe to call repeatedly: after the first call channel_ is null and the call returns at once.
void BackupWindow::stopChecks() {
  if (channel_ == nullptr)
    return;
  // No result reaches the window after this; one already posted dies with the window or is for
  // a listing that is over.
  {
    const std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->window = nullptr;
    channel_->stop = true;
  }
  channel_.reset();
  // The new number makes copyChecked drop any result of the stopped listing that is already
  // queued.
  ++listing_;
}

// Three guards drop a result: it belongs to an older listing, its row is past the list, or the row
// now holds another file. Example: a result tagged 3 arriving after listCopies has moved listing_
// to 4 is ignored.
void BackupWindow::copyChecked(std::uint64_t listing, int row, const BackupCopy& copy) {
  if (listing != listing_ || row >= copies_.size() || copies_[row].path != copy.path)
    return;
  copies_[row] = copy;
  showCopy(row);
  // Rechecked because Restore is enabled only once the selected copy is checked and intact.
  backupListSelectionChanged();
}

// True while at least one listed copy still waits for its check. An empty list gives false.
bool BackupWindow::checking() const {
  return std::any_of(copies_.begin(), copies_.end(),
                     [](const BackupCopy& copy) { return !copy.checked; });
}

// The current item can remain while the selection is cleared, so it counts only when it is also
// selected. Its row is the index into copies_.
const BackupCopy* BackupWindow::selectedCopy() const {
  QTreeWidgetItem* item = backupList->currentItem();
  if (item == nullptr || !item->isSelected())
    return nullptr;
  const int row = backupList->indexOfTopLevelItem(item);
  return row >= 0 && row < copies_.size() ? &copies_[row] : nullptr;
}

void BackupWindow::backupListSelectionChanged() {
  const BackupCopy* copy = selectedCopy();
  // Restore needs a checked, intact copy. Save As works on any selected copy, damaged or
  // unchecked, since it only copies bytes.
  restoreButton->setEnabled(copy != nullptr && copy->checked && copy->intact);
  saveAsButton->setEnabled(copy != nullptr);
}

void BackupWindow::restoreClicked() {
  const BackupCopy* selected = selectedCopy();
  if (selected == nullptr)
    return;
  // Copied out of copies_, which copyChecked may overwrite and listCopies replaces while this
  // method still uses the copy's path and caption.
  const BackupCopy copy = *selected;
  // The folder may have been put in another's place since it was listed.
  if (QString why; !tightenFolderIfPresent(backupFolder(services_.programFolder), &why)) {
    services_.prompts.warning(kTitle, QStringLiteral("Nie można przywrócić kopii.\n") + why);
    listCopies();
    return;
  }
  // The list was read when the window opened: the file is checked again right before use.
  if (!copy.intact || !readBackupCopy(copy.path, diary_.Polacz.databasePath()).intact) {
    services_.prompts.warning(kTitle, QStringLiteral("Kopia z dnia %1 nie przeszła sprawdzenia i "
                                                     "nie może zostać przywrócona.")
                                          .arg(copyCaption(copy)));
    listCopies();
    return;
  }
  if (!services_.prompts.ask(
          kTitle, QStringLiteral("Przywrócić kopię z dnia %1?\n\nObecny dziennik zostanie "
                                 "najpierw zapisany jako osobna kopia.")
                      .arg(copyCaption(copy))))
    return;

  // locked: another program holds the diary and nothing is done. damaged: the diary failed its
  // check or could not be opened. setAside: the current diary was kept first, which the restore
  // below requires.
  QString error;
  QString kept;
  bool damaged = false;
  bool setAside = false;
  bool locked = false;
  {
    const BusyCursor busy;
    diary_.closeReaders();
    // The diary as it stands goes aside first: a whole one as a checked copy, one that cannot
    // be opened or fails its check byte for byte, as it is. One that another program holds
    // locked is neither: it is left alone.
    QString problem;
    // A busy diary is recognised either by the check's problem text or by a busy DatabaseError.
    // Any other problem counts as damage.
    try {
      diary_.ensureOpen();
      problem = diary_.check(PageCheck::Full);
      locked = problem == diaryBusyProblem();
    } catch (const DatabaseError& failure) {
      problem = failure.message();
      locked = failure.busy();
    }
    damaged = !problem.isEmpty() && !locked;
    if (locked) {
      error = problem;
    } else if (!damaged) {
      kept = takeAsideCopy(diary_.Polacz, backupFolder(services_.programFolder),
                           services_.clock.now(), &error);
      setAside = !kept.isEmpty();
    } else {
      // Closed before its bytes are kept, since replaceDiaryFile below expects no connection to
      // have the diary open.
      diary_.Polacz.close();
      // A diary file that is missing has nothing to keep.
      setAside =
          keepDamagedDiary(diary_.Polacz.databasePath(), backupFolder(services_.programFolder),
                           services_.clock.now(), &kept, &error);
    }
  }
  if (locked) {
    services_.prompts.warning(kTitle, QStringLiteral("Dziennik jest zajęty. Kopii nie "
                                                     "przywrócono, dziennik pozostał bez "
                                                     "zmian.\n") +
                                          error);
    listCopies();
    return;
  }
  // Without a kept copy of the current diary, nothing is replaced.
  if (!setAside) {
    services_.prompts.error(kTitle, QStringLiteral("Nie udało się zapisać kopii obecnego "
                                                   "dziennika. Kopii nie przywrócono.\n") +
                                        error);
    listCopies();
    return;
  }
  bool restored = false;
  {
    const BusyCursor busy;
    if (!damaged) {
      // A whole diary is replaced through the engine on the open connection, in one step.
      restored = restoreDatabase(diary_.Polacz, copy.path, &error);
    } else {
      // No connection can be trusted with the damaged file: the file itself is replaced, and
      // the diary opened again through its check.
      restored = replaceDiaryFile(diary_.Polacz.databasePath(), copy.path, &error);
      // A DatabaseError from reopening is swallowed; the restore itself has already succeeded.
      if (restored) {
        try {
          diary_.ensureOpen();
        } catch (const DatabaseError&) {
          // The load that follows the window says what is wrong.
        }
      }
    }
  }
  if (!restored) {
    services_.prompts.error(kTitle, QStringLiteral("Nie udało się przywrócić kopii. Dziennik "
                                                   "pozostał bez zmian.\n") +
                                        error);
    listCopies();
    return;
  }
  // A copy from before sources were kept is brought up to date at once, so that nothing
  // stores into the older form; the copy itself stays in the folder as it was.
  QString upgradeError;
  // After a damaged-file replace whose reopen failed, the connection is closed and the upgrade is
  // skipped.
  if (diary_.Polacz.isOpen())
    upgradeError = addReadingSources(diary_.Polacz.database());
  diary_.announceReplaced();
  QString text = QStringLiteral("Przywrócono kopię z dnia %1.").arg(copyCaption(copy));
  // A failed upgrade is reported next to the success; the restored diary stays in place.
  if (!upgradeError.isEmpty())
    text += QStringLiteral("\nNie udało się zaktualizować przywróconego dziennika: ") +
            upgradeError;
  // A whole diary's aside copy is named by file name only, since it sits in the listed folder. A
  // damaged one gets its full path. For a missing diary nothing is added.
  if (!damaged)
    text += QStringLiteral("\nDziennik sprzed przywrócenia zapisano jako kopię %1.")
                .arg(QFileInfo(kept).fileName());
  else if (!kept.isEmpty())
    text += QStringLiteral("\nUszkodzony dziennik zachowano bez zmian w pliku %1.")
                .arg(QDir::toNativeSeparators(kept));
  services_.prompts.information(kTitle, text);
  // Closing hands the window back to the main window, which reads the diary again.
  accept();
}

namespace {

// The save dialog lets a person confirm overwriting any file, the diary included: such a choice
// is refused with a word why. True when it was.
bool refusedAsDiaryFile(const Services& services, const Diary& diary, const QString& target,
                        const QString& title) {
  // Whether `target` is the diary is left to isDiaryFile, given the diary path and the folder of
  // copies. diaryFileRefusal supplies the words of the warning.
  if (!isDiaryFile(diary.Polacz.databasePath(), backupFolder(services.programFolder), target))
    return false;
  services.prompts.warning(title, diaryFileRefusal(target));
  return true;
}

} // namespace

void BackupWindow::saveAsClicked() {
  const BackupCopy* copy = selectedCopy();
  if (copy == nullptr)
    return;
  // The suggested name is the copy's own file name, in the home folder.
  const QString target = services_.prompts.saveFileName(QStringLiteral("Zapisz kopię jako"),
                                                        QStringLiteral("Baza danych (*.mdb)"),
                                                        copy->fileName, QDir::homePath());
  if (target.isEmpty() || refusedAsDiaryFile(services_, diary_, target, kTitle))
    return;
  QString error;
  bool saved = false;
  {
    const BusyCursor busy;
    // copyFile replaces an existing target only after the whole copy is written.
    saved = copyFile(copy->path, target, &error);
  }
  if (saved)
    services_.prompts.information(kTitle, QStringLiteral("Zapisano kopię w pliku ") +
                                              QDir::toNativeSeparators(target));
  else
    services_.prompts.error(kTitle, QStringLiteral("Nie udało się zapisać kopii.\n") + error);
}

void BackupWindow::exportCsvClicked() {
  // The suggested name is "Vermilo_dziennik-" followed by today's date in ISO form (yyyy-MM-dd)
  // and ".csv".
  const QString target = services_.prompts.saveFileName(
      QStringLiteral("Eksportuj do CSV"), QStringLiteral("Plik CSV (*.csv)"),
      QStringLiteral("Vermilo_dziennik-") + services_.clock.today().toString(Qt::ISODate) +
          QStringLiteral(".csv"),
      QDir::homePath());
  if (target.isEmpty() || refusedAsDiaryFile(services_, diary_, target, kCsvTitle))
    return;
  QString error;
  bool written = false;
  {
    const BusyCursor busy;
    try {
      // Opening the diary may throw; its message then becomes the error shown below.
      diary_.ensureOpen();
      written = exportDiaryCsv(diary_.Polacz, target, &error);
    } catch (const DatabaseError& failure) {
      error = failure.message();
    }
  }
  if (written)
    services_.prompts.information(kCsvTitle, QStringLiteral("Zapisano cały dziennik w pliku ") +
                                                 QDir::toNativeSeparators(target));
  else
    services_.prompts.error(kCsvTitle,
                            QStringLiteral("Nie udało się zapisać pliku CSV.\n") + error);
}

void BackupWindow::importCsvClicked() {
  const QString source = services_.prompts.openFileName(
      QStringLiteral("Importuj z CSV"), QStringLiteral("Plik CSV (*.csv);;Wszystkie pliki (*)"));
  if (source.isEmpty())
    return;
  const auto refuse = [&](const QString& why) {
    services_.prompts.warning(kCsvTitle, QStringLiteral("Nie zaimportowano niczego.\n") + why);
  };
  // A file too large is refused before a byte of it is read.
  if (const QString why = diaryCsvFileRefusal(source); !why.isEmpty()) {
    // Each refusal says "Nie zaimportowano niczego." followed by the reason.
    refuse(why);
    return;
  }
  try {
    diary_.ensureOpen();
  } catch (const DatabaseError& failure) {
    refuse(failure.message());
    return;
  }
  // The file is read and checked on a thread of its own, with its own reading connection to the
  // diary; this window answers meanwhile and its stop leaves everything as it was.
  CsvImportProgress progress(this);
  // Reads through the diary's path rather than its connection, because the check runs on another
  // thread.
  CsvImportPlan plan =
      checkCsvWithProgress(progress, source, diary_.Polacz.databasePath(), services_.clock.today());
  if (plan.stopped) {
    services_.prompts.information(kCsvTitle,
                                  QStringLiteral("Import przerwano. Nie zapisano niczego."));
    return;
  }
  if (!plan.fileError.isEmpty()) {
    refuse(plan.fileError);
    return;
  }
  {
    CsvImportWindow preview(plan, QFileInfo(source).fileName(), services_.regional, this);
    // Nothing is stored when the preview is not accepted or the plan has no rows.
    if (services_.prompts.runDialog(preview) != QDialog::Accepted || plan.rows.isEmpty())
      return;
  }
  // Storing is one transaction on the diary's own connection, so it stays on this thread; the
  // bar is painted as it goes, and no click reaches any window meanwhile.
  QString error;
  bool stored = false;
  {
    const BusyCursor busy;
    progress.begin(QStringLiteral("Zapisywanie wyników w dzienniku..."), false);
    // The callback always returns true, so this store never stops partway. User input is left out
    // of processEvents, so only painting happens meanwhile.
    stored = storeDiaryCsv(diary_.Polacz, plan.rows, &error, throttled([&](int done, int) {
                             progress.setDone(done);
                             QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                             return true;
                           }));
    progress.hide();
  }
  if (stored)
    services_.prompts.information(
        kCsvTitle, QStringLiteral("Dodano do dziennika wyników: %1.").arg(plan.rows.size()));
  else
    services_.prompts.error(kCsvTitle, QStringLiteral("Nie zapisano żadnego wyniku.\n") + error);
}

void BackupWindow::importOtherClicked() {
  const QString title = QStringLiteral("Import z glukometru lub innej aplikacji");
  const QString source = services_.prompts.openFileName(
      title, QStringLiteral("Pliki z wynikami (*.csv *.json *.txt *.tsv);;Wszystkie pliki (*)"));
  // The diary is opened before the file is read, so a diary that cannot open ends the import
  // before any work.
  if (source.isEmpty() || !diaryOpenFor(title))
    return;
  // The file is read once, on a thread of its own. Every plan is made from its bytes in memory,
  // so another choice in the preview never opens it again: it may be gone by then.
  QByteArray content;
  QString error;
  bool read = false;
  {
    CsvImportProgress progress(this);
    progress.setWindowTitle(title);
    // A false return means the progress window was stopped; `read` and `content` are then not
    // used.
    if (!runWithProgress(progress, QStringLiteral("Wczytywanie pliku..."),
                         [&](const Progress& heard) {
                           read = readGlucoseFile(source, &content, &error, heard);
                         })) {
      services_.prompts.information(title,
                                    QStringLiteral("Import przerwano. Nie zapisano niczego."));
      return;
    }
  }
  if (!read) {
    services_.prompts.warning(title, QStringLiteral("Nie zaimportowano niczego.\n") + error);
    return;
  }
  const QString diaryPath = diary_.Polacz.databasePath();
  const QDate today = services_.clock.today();
  planPreviewAndStore(
      [content, diaryPath, today](const GlucoseImportOptions& options, const Progress& progress) {
        return planWithDiaryFile(diaryPath, [&](const QSqlDatabase& diary) {
          return planGlucoseContent(content, nullptr, options, diary, today, progress);
        });
      },
      QFileInfo(source).fileName(), title);
}

// Returns true when the diary is open. Otherwise the DatabaseError's message is shown under
// `title` and the import goes no further.
bool BackupWindow::diaryOpenFor(const QString& title) {
  try {
    diary_.ensureOpen();
    return true;
  } catch (const DatabaseError& failure) {
    services_.prompts.warning(title,
                              QStringLiteral("Nie zaimportowano niczego.\n") + failure.message());
    return false;
  }
}

// Kept as given and passed unchanged to each MeterDownloadWindow that importMeterClicked opens.
void BackupWindow::setMeterAccess(MeterDownloadWindow::FindMeters findMeters,
                                  MeterDownloadWindow::OpenLink openLink, MeterWaits waits) {
  findMeters_ = std::move(findMeters);
  openLink_ = std::move(openLink);
  meterWaits_ = waits;
}

void BackupWindow::importMeterClicked() {
  const QString title = QStringLiteral("Pobierz z glukometru");
  if (!diaryOpenFor(title))
    return;
  MeterDownload download;
  {
    MeterDownloadWindow window(findMeters_, openLink_, meterWaits_, this);
    // Stops when the window is cancelled or leaves no download.
    if (services_.prompts.runDialog(window) != QDialog::Accepted || !window.download())
      return;
    // Moved out before the window is destroyed at the end of this block.
    download = std::move(*window.download());
  }
  const QString meterName = download.meterName;
  // A shared const download lets every replan read the same readings without copying them.
  const auto downloaded = std::make_shared<const MeterDownload>(std::move(download));
  const QString diaryPath = diary_.Polacz.databasePath();
  const QDate today = services_.clock.today();
  // Another choice in the preview plans the same readings again: the meter is not read twice.
  planPreviewAndStore(
      [downloaded, diaryPath, today](const GlucoseImportOptions& options, const Progress&) {
        return planWithDiaryFile(diaryPath, [&](const QSqlDatabase& diary) {
          return planMeterDownload(*downloaded, options, diary, today);
        });
      },
      meterName, title);
}

// The first plan uses default options ({}). The preview gets `replan` to plan again when its
// options change. Stop is possible both while planning and while storing.
void BackupWindow::planPreviewAndStore(const GlucoseImportWindow::Replan& replan,
                                       const QString& sourceName, const QString& title) {
  GlucoseImportPlan plan;
  {
    CsvImportProgress progress(this);
    progress.setWindowTitle(title);
    if (!runWithProgress(progress, QStringLiteral("Odczytywanie wyników..."),
                         [&](const Progress& heard) { plan = replan({}, heard); }) ||
        plan.rows.stopped) {
      services_.prompts.information(title,
                                    QStringLiteral("Import przerwano. Nie zapisano niczego."));
      return;
    }
  }
  if (!plan.rows.fileError.isEmpty()) {
    services_.prompts.warning(title,
                              QStringLiteral("Nie zaimportowano niczego.\n") + plan.rows.fileError);
    return;
  }
  CsvRows rows;
  {
    GlucoseImportWindow preview(std::move(plan), replan, sourceName, services_.regional,
                                services_.clock.now(), this);
    if (services_.prompts.runDialog(preview) != QDialog::Accepted ||
        preview.plan().rows.rows.isEmpty())
      return;
    // Copied out before the preview, which owns the accepted plan, is destroyed.
    rows = preview.plan().rows.rows;
  }
  // One transaction: a stop, or any failure, stores nothing. The progress window is modal, so
  // its stop is the only thing a click can reach meanwhile.
  CsvImportProgress progress(this);
  progress.setWindowTitle(title);
  QString error;
  bool stored = false;
  // Another import may have stored some of the rows meanwhile: only those added are counted.
  qsizetype added = 0;
  {
    const BusyCursor busy;
    progress.begin(QStringLiteral("Zapisywanie wyników w dzienniku..."), true);
    stored = storeDiaryCsv(diary_.Polacz, rows, &error, throttled([&](int done, int) {
                             progress.setDone(done);
                             // Unlike the CSV import's store, user input is processed here, so the
                             // stop can be pressed. The callback then returns false.
                             QCoreApplication::processEvents();
                             return !progress.stopRequested();
                           }),
                           &added);
    progress.hide();
  }
  // stored is tested before stopRequested, so a stop pressed after the last row still reports the
  // rows as added. Example: 50 rows of which 47 were added gives 47 and "Pozostałe (3)".
  if (stored && added < rows.size())
    services_.prompts.information(
        title, QStringLiteral("Dodano do dziennika wyników: %1.\nPozostałe (%2) zapisał w "
                              "międzyczasie inny import.")
                   .arg(added)
                   .arg(rows.size() - added));
  else if (stored)
    services_.prompts.information(title,
                                  QStringLiteral("Dodano do dziennika wyników: %1.").arg(added));
  else if (progress.stopRequested())
    services_.prompts.information(title, QStringLiteral("Import przerwano. Nie zapisano niczego."));
  else
    services_.prompts.error(title, QStringLiteral("Nie zapisano żadnego wyniku.\n") + error);
}

} // namespace vermilo
