/*
 * Runs two write tests one after the other on the GUI thread and shows their outcome in a small
 * dialog. The file test writes in the program folder and gives 0 or 1; the database test writes a
 * row through the diary and gives 0 or 10. Each test line turns black and underlined while it
 * runs, then green or red. The sum of the two results is kept as lastResult_. When the sum is not
 * 0, the window grows to show an explanation: Test_Error.rtf from the program folder turned into
 * HTML, or else the built-in text that build() loads. The widgets exist only after build(), which
 * the constructor calls before any click can reach testujClick.
 */
#include "tools/write_test_window.h"

#include "data/diary.h"
#include "platform/office/office.h"
#include "platform/prompts/prompts.h"
#include "tools/write_test.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// Blue marks the waiting headline, green a passed test and red a failed one.
const QColor kBlue(0x00, 0x00, 0xff);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xff, 0x00, 0x00);

// Qt reads no rich-text files; LibreOffice writes the explanation as an HTML page for it.
QString officeRtfToHtml(Office& office, const QString& rtfFile) {
  // The temporary folder and the HTML file in it are removed when `work` goes out of scope, so the
  // text is read into the returned string before that.
  QTemporaryDir work;
  if (!work.isValid())
    return {};
  const QString html = QDir(work.path()).filePath(QStringLiteral("Test_Error.html"));
  if (!office.rtfToHtml(rtfFile, html).ok)
    return {};
  QFile file(html);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

// Lets the window show its latest state while the tests run on this thread.
void repaintNow(QWidget* window) {
  window->repaint();
  // Repaints and timers are handled, but keys and clicks are held back until the thread returns to
  // its event loop.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// An empty `rtfToHtml` is replaced by a converter bound to the office of the `services` passed in
// here.
TF_Testy::TF_Testy(Services& services, Diary& diary, QWidget* parent, RtfToHtml rtfToHtml)
    : QDialog(parent), services_(services), diary_(diary),
      rtfToHtml_(rtfToHtml ? std::move(rtfToHtml)
                           : RtfToHtml([&office = services.office](const QString& rtfFile) {
                               return officeRtfToHtml(office, rtfFile);
                             })) {
  setObjectName(QStringLiteral("F_Testy"));
  setWindowTitle(QStringLiteral("Testy zapisu..."));
  build();
}

void TF_Testy::open(Services& services, Diary& diary, QWidget* parent) {
  // The window is a local and is destroyed when open returns.
  TF_Testy window(services, diary, parent);
  services.prompts.runDialog(window);
}

void TF_Testy::build() {
  style::whiteBackground(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  Panel_plik = new QLabel(
      QStringLiteral(" Testowanie: Próba zapisu danych do pliku na lokalnym dysku"), this);
  Panel_plik->setObjectName(QStringLiteral("Panel_plik"));
  Panel_baza = new QLabel(
      QStringLiteral(" Testowanie: Próba zapisu tymczasowych danych do lokalnej bazy"), this);
  Panel_baza->setObjectName(QStringLiteral("Panel_baza"));
  for (QLabel* line : {Panel_plik, Panel_baza}) {
    line->setFrameShape(QFrame::StyledPanel);
    line->setMinimumHeight(22);
    column->addWidget(line);
  }
  Panel1 = new QLabel(QStringLiteral("Wykonaj test"), this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::StyledPanel);
  QFont large = Panel1->font();
  large.setBold(true);
  large.setPixelSize(18);
  Panel1->setFont(large);
  Panel1->setMinimumHeight(32);
  // Panel1 stays bold in this call because mark keeps any label named Panel1 bold.
  mark(Panel1, false, kBlue);
  column->addWidget(Panel1);

  memo = new QTextEdit(this);
  memo->setObjectName(QStringLiteral("memo"));
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // One paragraph a line; the pairs broken over two lines keep their trailing blank.
  for (const QString& line : writeTestExplanation())
    memo->append(line);
  memo->hide();
  column->addWidget(memo, 1);
  // Without the explanation the buttons keep to the bottom edge.
  column->addStretch(0);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  testuj = new QPushButton(QStringLiteral("Testuj"), this);
  testuj->setObjectName(QStringLiteral("testuj"));
  QFont bold = testuj->font();
  bold.setBold(true);
  testuj->setFont(bold);
  Button1 = new QPushButton(QStringLiteral("Anuluj"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  buttons->addWidget(testuj);
  buttons->addWidget(Button1);
  column->addLayout(buttons);

  connect(testuj, &QPushButton::clicked, this, &TF_Testy::testujClick);
  connect(Button1, &QPushButton::clicked, this, &TF_Testy::Button1Click);
  // The window opens 180 pixels high with the explanation hidden; a failed run grows it to 307.
  setFixedSize(520, 180);
}

void TF_Testy::mark(QLabel* line, bool running, const QColor& color) {
  QFont font = line->font();
  // The object name check keeps the large headline bold in every state, while the two test lines
  // are bold only while they run.
  font.setBold(running || line->objectName() == QLatin1String("Panel1"));
  font.setUnderline(running);
  line->setFont(font);
  QPalette palette = line->palette();
  palette.setColor(QPalette::WindowText, color);
  line->setPalette(palette);
}

void TF_Testy::testujClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each run starts from the short window and hides the explanation of a run before.
  setFixedSize(width(), 180);
  testuj->setEnabled(false);
  memo->hide();
  mark(Panel_plik, false, Qt::black);
  mark(Panel_baza, false, Qt::black);
  mark(Panel1, false, kBlue);
  Panel1->setText(QStringLiteral("Testowanie. Czekaj..."));
  repaintNow(this);
  // The short pauses let a person see which line is being tested.
  QThread::msleep(200);
  repaintNow(this);

  mark(Panel_plik, true, Qt::black);
  repaintNow(this);
  QThread::msleep(300);
  const quint8 file = Zapis_do_pliku(services_.programFolder);
  repaintNow(this);
  mark(Panel_plik, false, file != 0 ? kRed : kGreen);

  mark(Panel_baza, true, Qt::black);
  QThread::msleep(300);
  repaintNow(this);
  // Starting at 10 makes a DatabaseError thrown by ensureOpen, before any write, count as a
  // database failure.
  quint8 database = 10;
  try {
    diary_.ensureOpen();
    database = Zapis_do_baza(diary_.adoi());
  } catch (const DatabaseError&) {
    database = 10;
  }
  repaintNow(this);
  // For example, a failed file test and a passed database test give 1 + 0 = 1; a failed database
  // test gives 10 or 11.
  lastResult_ = file + database;
  // A sum of 0 or 1 means the database part gave 0, so this line turns green even when the file
  // test failed.
  mark(Panel_baza, false, lastResult_ <= 1 ? kGreen : kRed);

  if (lastResult_ != 0) {
    // showExplanation runs first because it writes its own waiting text into Panel1, which the
    // failure text below then replaces.
    showExplanation();
    mark(Panel1, false, kRed);
    Panel1->setText(QStringLiteral("Wystąpiły błędy przy zapisie daych!"));
    memo->show();
    setFixedSize(width(), 307);
  } else {
    mark(Panel1, false, kGreen);
    Panel1->setText(QStringLiteral("Wszystkie testy zapisu wypałdy pomyślnie"));
  }
  QApplication::restoreOverrideCursor();
  testuj->setEnabled(true);
}

void TF_Testy::showExplanation() {
  const QString rtf = QDir(services_.programFolder).filePath(QStringLiteral("Test_Error.rtf"));
  // Without the file, the built-in explanation loaded by build() is shown.
  if (!QFile::exists(rtf))
    return;
  // The conversion takes seconds after both tests have ended: say what the wait is for.
  Panel1->setText(QStringLiteral("Przygotowanie wyjaśnienia. Czekaj..."));
  repaintNow(this);
  const QString html = rtfToHtml_(rtf);
  // A file that cannot be read leaves the built-in explanation in place.
  if (!html.isEmpty()) {
    memo->clear();
    memo->setHtml(html);
  }
}

void TF_Testy::Button1Click() { reject(); }

} // namespace vermilo
