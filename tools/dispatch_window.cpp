/*
 * Sends a copy of the diary by mail in three steps, each shown in its own status label. The open
 * database is first copied into the dispatch folder, then the copy is compressed, and last the
 * archive is handed to the mail program with the person's note. Each label turns to a working
 * text, then to green OK or a red error, and the first failure stops the steps after it. The send
 * button is enabled once the window is shown, and open runs the dialog modally through the prompts
 * service. The note field's background follows its focus through an event filter.
 */
#include "tools/dispatch_window.h"

#include "data/diary.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "backup/database_copy.h"
#include "backup/dispatch_files.h"
#include "backup/file_compression.h"
#include "tools/producer_contacts.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// Status colours: navy while waiting, green for OK, red for an error.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xff, 0x00, 0x00);
// The light yellow of a field that has the focus.
const QColor kFocused(0xff, 0xff, 0xe1);

// A label in the parent's font, made bold on request.
QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  if (bold) {
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
  }
  return l;
}

// What the person can do when no mail program could be started.
const char kMailProgramHint[] =
    "Sprawdź, czy w systemie ustawiono domyślny program pocztowy, i spróbuj ponownie.";

} // namespace

TF_kompresja_pl::TF_kompresja_pl(Services& services, Diary& diary, QWidget* parent)
    : QDialog(parent), services_(services), diary_(diary) {
  setObjectName(QStringLiteral("F_kompresja_pl"));
  setWindowTitle(QStringLiteral("Wyślij bazę do analizy..."));
  // No title-bar buttons: the window is left with "Anuluj" or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  build();
}

void TF_kompresja_pl::open(Services& services, Diary& diary, QWidget* parent) {
  // The window lives on the stack only for the modal run.
  TF_kompresja_pl window(services, diary, parent);
  services.prompts.runDialog(window);
}

void TF_kompresja_pl::build() {
  style::whiteBackground(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->addWidget(
      label(QStringLiteral("Jeżeli chcesz sprawdzić czy baza danych jest uszkodzona, "), this));
  column->addWidget(label(QStringLiteral("możesz wysłać bazę autorowi do analizy "), this));
  column->addWidget(label(QStringLiteral("Jeśli chesz to zrobić wciśnij [Wyślij...]"), this, true));
  column->addSpacing(10);

  auto* steps = new QGridLayout;
  steps->setHorizontalSpacing(12);
  // Three parallel arrays give each step its caption, object name and member to fill; the loop
  // sets et1, et2 and et3 in that order.
  const char* names[] = {"et1", "et2", "et3"};
  const QString captions[] = {QStringLiteral("Przygotowanie bazy:"),
                              QStringLiteral("Kompresja bazy:"),
                              QStringLiteral("Wysłanie do Producenta bazy:")};
  QLabel** fields[] = {&et1, &et2, &et3};
  for (int i = 0; i < 3; ++i) {
    steps->addWidget(label(captions[i], this), i, 0);
    QLabel* status = label(QStringLiteral("Oczekiwanie..."), this, true);
    status->setObjectName(QString::fromLatin1(names[i]));
    QPalette navy = status->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    status->setPalette(navy);
    steps->addWidget(status, i, 1);
    *fields[i] = status;
  }
  steps->setColumnStretch(1, 1);
  column->addLayout(steps);
  column->addSpacing(10);

  column->addWidget(label(QStringLiteral("Nota..."), this));
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The dialog watches the note field's events to see its focus change.
  Memo2->installEventFilter(this);
  column->addWidget(Memo2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Wyslij = new QPushButton(QStringLiteral("Wyślij..."), this);
  Wyslij->setObjectName(QStringLiteral("Wyslij"));
  QFont bold = Wyslij->font();
  bold.setBold(true);
  Wyslij->setFont(bold);
  // Disabled until FormActivate runs on show; neither button turns into the default when focused.
  Wyslij->setEnabled(false);
  Wyslij->setAutoDefault(false);
  Anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  Anuluj->setObjectName(QStringLiteral("Anuluj"));
  Anuluj->setAutoDefault(false);
  buttons->addWidget(Wyslij);
  buttons->addWidget(Anuluj);
  column->addLayout(buttons);

  connect(Wyslij, &QPushButton::clicked, this, &TF_kompresja_pl::WyslijClick);
  connect(Anuluj, &QPushButton::clicked, this, &TF_kompresja_pl::AnulujClick);
  setFixedSize(430, 330);
  // Starts the note field with its unfocused white background.
  Memo2Exit();
}

void TF_kompresja_pl::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TF_kompresja_pl::FormActivate() { Wyslij->setEnabled(true); }

void TF_kompresja_pl::showStep(QLabel* label, const QString& text, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setText(text);
  // repaint() paints now because the steps run on the GUI thread without returning to the event
  // loop; the labels would otherwise change only after the whole dispatch.
  label->repaint();
}

void TF_kompresja_pl::WyslijClick() {
  const QString working = QStringLiteral("Wykonywanie zadania...");
  const QString ok = QStringLiteral("OK");
  const DispatchFiles files(services_.programFolder);
  // A working folder that is refused (a link put in place of it, say) is for the person to mend:
  // the box says which and why.
  QString unprepared;
  if (!files.prepare(&unprepared)) {
    showStep(et1, QStringLiteral("BŁĄD - Kopiowanie"), kRed);
    services_.prompts.error(QStringLiteral("Błąd..."),
                            QStringLiteral("Nie można przygotować kopii bazy do wysłania: ") +
                                unprepared);
    return;
  }
  bool handedOver = false;
  {
    BusyCursor busy;
    // The working text keeps the label's current colour.
    showStep(et1, working, et1->palette().color(QPalette::WindowText));
    bool copied = false;
    try {
      diary_.ensureOpen();
      // A DatabaseError from opening the diary counts as a failed copy, like a false from
      // backupDatabase.
      copied = backupDatabase(diary_.Polacz, files.copyPath());
    } catch (const DatabaseError&) {
      copied = false;
    }
    if (!copied) {
      showStep(et1, QStringLiteral("BŁĄD - Kopiowanie"), kRed);
      // Leaving the block restores the cursor; the dialog stays open so the person can try again
      // or cancel.
      return;
    }
    showStep(et1, ok, kGreen);
    showStep(et2, working, et2->palette().color(QPalette::WindowText));
    // On failure the uncompressed copy is left; the next backupDatabase replaces it.
    if (!kompresuj_plik(files.copyPath(), files.archivePath(), 9)) {
      showStep(et2, QStringLiteral("BŁĄD - Kompresja"), kRed);
      return;
    }
    showStep(et2, ok, kGreen);
    showStep(et3, working, et3->palette().color(QPalette::WindowText));
    handedOver = wyslij_mail(files.archivePath());
  }
  if (!handedOver) {
    // The mail program could not be started at all; the box comes with the cursor back to
    // normal. Both files stay, so that another try can start again.
    services_.prompts.error(QStringLiteral("Błąd..."),
                            QStringLiteral("Błąd przy próbie wysłania poczty e-mail") +
                                QStringLiteral("\n\n") + QString::fromUtf8(kMailProgramHint));
    showStep(et3, QStringLiteral("BŁĄD - Wysłanie"), kRed);
    return;
  }
  showStep(et3, ok, kGreen);
  // The mail client reads the attachment only when the person sends the message, which may be
  // long after it took the mail: the compressed copy stays until the next dispatch or a later
  // start of the program. The uncompressed copy is not needed any more.
  files.removeCopy();
  accept();
}

QString TF_kompresja_pl::mailBody() const {
  const QString note = Memo2->toPlainText();
  // An empty note is replaced by a fixed text, so the mail body is never empty.
  return note.isEmpty() ? QStringLiteral("Nie wpisano uwag") : note;
}

bool TF_kompresja_pl::wyslij_mail(const QString& pliki) {
  MailMessage mail;
  mail.to = producerContacts().supportAddress;
  mail.subject = QStringLiteral("Glikaro JET");
  mail.body = mailBody();
  // The archive is attached only when it exists; otherwise the mail goes without one.
  if (QFile::exists(pliki))
    mail.attachments << pliki;
  // The shell's answer becomes handedOver in WyslijClick; false leads to the error box there.
  return services_.shell.sendMail(mail);
}

void TF_kompresja_pl::AnulujClick() { reject(); }

void TF_kompresja_pl::Memo2Enter() {
  QPalette palette = Memo2->palette();
  palette.setColor(QPalette::Base, kFocused);
  Memo2->setPalette(palette);
}

void TF_kompresja_pl::Memo2Exit() {
  QPalette palette = Memo2->palette();
  palette.setColor(QPalette::Base, Qt::white);
  Memo2->setPalette(palette);
}

bool TF_kompresja_pl::eventFilter(QObject* watched, QEvent* event) {
  // Only focus in and out of the note field are acted on, and every event is still passed on to
  // QDialog, so none is swallowed.
  if (watched == Memo2) {
    if (event->type() == QEvent::FocusIn)
      Memo2Enter();
    else if (event->type() == QEvent::FocusOut)
      Memo2Exit();
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace vermilo
