// MeterDownloadWindow: which meter to read (those found plugged in, or a kind and a port chosen
// by hand for a cable the program does not know), and its download, with how far it has come
// and a stop. The window answers throughout: the download runs on the controller's thread.
#pragma once

#include "import/import_controller.h"
#include "import/meters/found_meters.h"
#include "import/meters/meter_driver.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vermilo {

class MeterDownloadWindow : public QDialog {
  Q_OBJECT
public:
  using FindMeters = std::function<QList<FoundMeter>()>;
  // Opens the line to a meter of `driver` on `path`; runs on the download's thread.
  using OpenLink =
      std::function<std::unique_ptr<MeterLink>(const MeterDriver& driver, const QString& path)>;

  MeterDownloadWindow(FindMeters findMeters, OpenLink openLink, MeterWaits waits,
                      QWidget* parent = nullptr);

  // The finished download once the window was accepted.
  std::optional<MeterDownload>& download() { return download_; }

  void reject() override;

  QListWidget* foundList = nullptr;
  QComboBox* kindChoice = nullptr;
  QLineEdit* portEdit = nullptr;
  QPushButton* refreshButton = nullptr;
  QPushButton* downloadButton = nullptr;
  QPushButton* stopButton = nullptr;
  QLabel* statusLabel = nullptr;
  QProgressBar* progressBar = nullptr;

private:
  void refresh();
  void startDownload();
  void showProgress(qsizetype done, qsizetype total);
  void downloadEnded();
  void setWorking(bool working);

  FindMeters findMeters_;
  OpenLink openLink_;
  MeterWaits waits_;
  QList<FoundMeter> found_;
  ImportController controller_;
  // Filled by the download's thread, read once it has ended.
  std::optional<MeterDownload> download_;
  QString failure_;
  bool closeRequested_ = false;
};

// The line every meter of `driver` speaks, opened on `path`.
std::unique_ptr<MeterLink> openMeterLink(const MeterDriver& driver, const QString& path);

} // namespace vermilo
