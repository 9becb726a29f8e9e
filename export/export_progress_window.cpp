/*
 * Shows an application-modal progress window while a list format writes, and turns its stop button
 * into the answer of the writer's progress callback. exportWithProgress runs begin, the write with
 * progress(), and end on a window that lives only for that call. The zatrzymaj flag is cleared in
 * begin and set by the button, and the callback returns its negation.
 */
#include "export/export_progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace vermilo {

ExportProgressWindow::ExportProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      et(new QLabel(QStringLiteral("Eksport danych. Proszę Czekać..."), this)),
      pasek(new QProgressBar(this)), przycisk(new QPushButton(QStringLiteral("&Anuluj"), this)) {
  setWindowTitle(QStringLiteral("Eksport danych..."));
  // Other windows wait for the export, so nothing can change or close under it.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(380, 120);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  et->setObjectName(QStringLiteral("et"));
  et->setGeometry(0, 0, width(), 20);
  et->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont labelFont = et->font();
  labelFont.setPointSize(10);
  et->setFont(labelFont);

  pasek->setObjectName(QStringLiteral("pasek"));
  pasek->setGeometry(8, 24, 353, 16);
  pasek->setTextVisible(false);
  pasek->setValue(0);

  przycisk->setObjectName(QStringLiteral("Anuluj"));
  przycisk->setGeometry(152, 48, 75, 25);
  przycisk->setEnabled(false);
  connect(przycisk, &QPushButton::clicked, this, &ExportProgressWindow::Przycisk_Klik);

  // Centres the window on the primary screen's free area; with no primary screen it keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void ExportProgressWindow::begin(bool canStop) {
  zatrzymaj = false;
  pasek->setValue(0);
  przycisk->setEnabled(canStop);
  show();
  // Pending events run here so the window is painted before the write starts.
  QCoreApplication::processEvents();
}

Progress ExportProgressWindow::progress() {
  return throttled([this](int done, int total) {
    // A total of zero would leave the bar without a range, so the maximum is kept at 1 or more.
    pasek->setMaximum(std::max(total, 1));
    pasek->setValue(done);
    // Processing events here is what lets a click on the stop button set zatrzymaj during the
    // write.
    QCoreApplication::processEvents();
    return !zatrzymaj;
  });
}

void ExportProgressWindow::end() {
  pasek->setValue(0);
  przycisk->setEnabled(false);
  hide();
}

void ExportProgressWindow::Przycisk_Klik() { zatrzymaj = true; }

ExportOutcome exportWithProgress(const ListFormat& format, const ExportJob& job,
                                 const QString& workFolder, QWidget* parent) {
  ExportProgressWindow window(parent);
  window.begin(format.canStop());
  const ExportOutcome outcome = format.write(job, workFolder, window.progress());
  window.end();
  return outcome;
}

} // namespace vermilo
