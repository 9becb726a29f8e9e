/*
 * Lets the person choose a meter, either from those the injected finder returns or by a driver
 * kind and a typed port, and downloads it on an ImportController thread. The work lambda writes
 * download_ or failure_ from that thread. downloadEnded reads them only after the controller's
 * finished signal, then accepts on a result, shows the failure otherwise, or closes if a close was
 * asked meanwhile. setWorking keeps the choices and buttons disabled while the thread runs.
 */
#include "import/meter_download_window.h"

#include "ui/window_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vermilo {

namespace {

QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
  auto* made = new QLabel(text, parent);
  made->setFont(style::tahoma(12, bold));
  return made;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setFont(style::tahoma(12, false));
  return made;
}

} // namespace

// Serial drivers are opened with their line settings; every other link kind is opened as HID.
std::unique_ptr<MeterLink> openMeterLink(const MeterDriver& driver, const QString& path) {
  return driver.linkKind() == MeterLinkKind::Serial ? openSerialLink(path, driver.lineSettings())
                                                    : openHidLink(path);
}

MeterDownloadWindow::MeterDownloadWindow(FindMeters findMeters, OpenLink openLink, MeterWaits waits,
                                         QWidget* parent)
    : QDialog(parent), findMeters_(std::move(findMeters)), openLink_(std::move(openLink)),
      waits_(waits) {
  setObjectName(QStringLiteral("MeterDownloadWindow"));
  setWindowTitle(QStringLiteral("Pobierz z glukometru"));
  style::whiteBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  column->addWidget(label(QStringLiteral("Znalezione glukometry:"), this, true));
  foundList = new QListWidget(this);
  foundList->setObjectName(QStringLiteral("foundList"));
  foundList->setFont(style::tahoma(12, false));
  column->addWidget(foundList, 1);

  column->addWidget(
      label(QStringLiteral("Albo wybierz sam (kabel, którego program nie zna):"), this, true));
  auto* manual = new QGridLayout;
  manual->addWidget(label(QStringLiteral("Rodzaj glukometru:"), this), 0, 0);
  kindChoice = new QComboBox(this);
  kindChoice->setObjectName(QStringLiteral("kindChoice"));
  kindChoice->setFont(style::tahoma(12, false));
  // Each item carries the driver's kind as its data, which startDownload hands to meterDriver.
  for (const auto& driver : meterDrivers())
    kindChoice->addItem(driver->name(), driver->kind());
  manual->addWidget(kindChoice, 0, 1);
  manual->addWidget(label(QStringLiteral("Port:"), this), 1, 0);
  portEdit = new QLineEdit(this);
  portEdit->setObjectName(QStringLiteral("portEdit"));
  portEdit->setFont(style::tahoma(12, false));
  portEdit->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  manual->addWidget(portEdit, 1, 1);
  manual->setColumnStretch(1, 1);
  column->addLayout(manual);

  statusLabel = label(QString(), this);
  statusLabel->setObjectName(QStringLiteral("statusLabel"));
  statusLabel->setWordWrap(true);
  statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(statusLabel);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setVisible(false);
  column->addWidget(progressBar);

  auto* buttons = new QHBoxLayout;
  refreshButton = button(QStringLiteral("Szukaj ponownie"), "refreshButton", this);
  downloadButton = button(QStringLiteral("Pobierz"), "downloadButton", this);
  stopButton = button(QStringLiteral("Zatrzymaj"), "stopButton", this);
  auto* closeButton = button(QStringLiteral("Anuluj"), "closeButton", this);
  buttons->addWidget(refreshButton);
  buttons->addStretch(1);
  buttons->addWidget(downloadButton);
  buttons->addWidget(stopButton);
  buttons->addWidget(closeButton);
  column->addLayout(buttons);

  connect(refreshButton, &QPushButton::clicked, this, &MeterDownloadWindow::refresh);
  connect(downloadButton, &QPushButton::clicked, this, &MeterDownloadWindow::startDownload);
  connect(stopButton, &QPushButton::clicked, &controller_, &ImportController::stop);
  connect(closeButton, &QPushButton::clicked, this, &MeterDownloadWindow::reject);
  connect(&controller_, &ImportController::progressed, this, &MeterDownloadWindow::showProgress);
  connect(&controller_, &ImportController::finished, this, &MeterDownloadWindow::downloadEnded);
  // A typed port wins over the list; picking from the list clears it.
  connect(foundList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0)
      portEdit->clear();
  });
  // Starts idle: only stop is disabled and the bar is hidden.
  setWorking(false);
  refresh();
  resize(560, 420);
}

void MeterDownloadWindow::refresh() {
  // With no finder given the list is simply empty and the status suggests choosing by hand.
  found_ = findMeters_ ? findMeters_() : QList<FoundMeter>();
  foundList->clear();
  for (const FoundMeter& meter : found_)
    foundList->addItem(QStringLiteral("%1 (%2)").arg(meter.driver->name(), meter.path));
  // Selecting the first row fires currentRowChanged, which clears any typed port, so each refresh
  // that finds a meter drops a typed one.
  if (!found_.isEmpty())
    foundList->setCurrentRow(0);
  statusLabel->setText(found_.isEmpty()
                           ? QStringLiteral("Nie znaleziono podłączonego glukometru. Podłącz go "
                                            "i kliknij „Szukaj ponownie”, albo wybierz rodzaj i "
                                            "port sam.")
                           : QString());
}

void MeterDownloadWindow::startDownload() {
  const MeterDriver* driver = nullptr;
  QString path = portEdit->text().trimmed();
  // A typed path takes precedence: the kind comes from the combo and the list selection is
  // ignored. Either branch can leave no driver or no path, and both end in the prompt below.
  if (!path.isEmpty()) {
    driver = meterDriver(kindChoice->currentData().toString());
  } else if (const int row = foundList->currentRow(); row >= 0 && row < found_.size()) {
    driver = found_[row].driver;
    path = found_[row].path;
  }
  if (!driver || path.isEmpty()) {
    statusLabel->setText(QStringLiteral("Wybierz glukometr z listy albo podaj rodzaj i port."));
    return;
  }
  // Clearing the last result first means downloadEnded sees only what this run wrote.
  download_.reset();
  failure_.clear();
  setWorking(true);
  statusLabel->setText(QStringLiteral("Łączenie z glukometrem..."));
  const MeterWaits waits = waits_;
  // An empty openLink_ falls back to openMeterLink.
  OpenLink open = openLink_ ? openLink_ : OpenLink(&openMeterLink);
  // Besides the captured copies, the work touches only download_ and failure_ of this window,
  // which downloadEnded reads after the thread has finished.
  controller_.start([this, driver, path, waits, open](const ImportTask& task) {
    try {
      // The link is destroyed when the try block ends, whether the download returned or threw;
      // MeterError and MeterLinkError both become the failure_ text.
      const std::unique_ptr<MeterLink> link = open(*driver, path);
      MeterSession session;
      session.waits = waits;
      // The controller's callbacks go straight to the driver, so the stop button reaches the
      // driver's reading loop.
      session.progress = task.progress;
      session.stopRequested = task.stopRequested;
      download_ = driver->download(*link, session);
    } catch (const MeterError& error) {
      failure_ = error.message();
    } catch (const MeterLinkError& error) {
      failure_ = error.message();
    }
  });
}

void MeterDownloadWindow::showProgress(qsizetype done, qsizetype total) {
  // With an unknown total (0) the text shows only the count and the range 0..0 makes the bar a
  // busy indicator. The maximum is capped at 2^30 to fit an int, and the value at the total: done
  // 120 of total 100 shows a full bar.
  statusLabel->setText(total > 0 ? QStringLiteral("odczyt %1 z %2").arg(done).arg(total)
                                 : QStringLiteral("odczyt %1").arg(done));
  progressBar->setRange(0, total > 0 ? int(std::min<qsizetype>(total, 1 << 30)) : 0);
  if (total > 0)
    progressBar->setValue(int(std::min(done, total)));
}

void MeterDownloadWindow::downloadEnded() {
  setWorking(false);
  // A close asked during the download wins over any result: what was read is dropped and the
  // dialog is rejected.
  if (closeRequested_) {
    download_.reset();
    QDialog::reject();
    return;
  }
  if (download_) {
    accept();
    return;
  }
  // Without a download, failure_ holds the caught error's message.
  statusLabel->setText(QStringLiteral("Nie pobrano wyników: ") + failure_ +
                       QStringLiteral(" Nie zapisano niczego."));
}

void MeterDownloadWindow::setWorking(bool working) {
  stopButton->setEnabled(working);
  downloadButton->setEnabled(!working);
  refreshButton->setEnabled(!working);
  foundList->setEnabled(!working);
  kindChoice->setEnabled(!working);
  portEdit->setEnabled(!working);
  progressBar->setVisible(working);
  // Range 0..0 shows a busy bar until the first progress report sets a real range.
  if (working)
    progressBar->setRange(0, 0);
}

void MeterDownloadWindow::reject() {
  // Closing while it reads is a stop; the window goes once the meter has let go.
  if (controller_.isRunning()) {
    closeRequested_ = true;
    controller_.stop();
    return;
  }
  QDialog::reject();
}

} // namespace vermilo
