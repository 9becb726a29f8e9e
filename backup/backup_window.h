// BackupWindow: the copies of the diary, putting one back, and the diary to and from a CSV file.
#pragma once

#include "backup/backup_restore.h"
#include "import/glucose_import_window.h"
#include "import/meter_download_window.h"
#include "ui/services.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vermilo {

class Diary;

class BackupWindow : public QDialog {
  Q_OBJECT
public:
  BackupWindow(const Services& services, Diary& diary, QWidget* parent = nullptr);
  ~BackupWindow() override;

  // Shows the window modally; the main window reads the diary again once it closes.
  static void open(const Services& services, Diary& diary, QWidget* parent);

  // Lists the folder of copies again at once, and checks them one by one, newest first, while
  // the window answers; each row shows its figures once its copy is checked.
  void listCopies();
  // Whether some listed copy is still being checked.
  bool checking() const;
  void backupListSelectionChanged();
  void restoreClicked();
  void saveAsClicked();
  void exportCsvClicked();
  void importCsvClicked();
  void importOtherClicked();
  void importMeterClicked();
  // How meters are found and reached; tests put simulators behind them.
  void setMeterAccess(MeterDownloadWindow::FindMeters findMeters,
                      MeterDownloadWindow::OpenLink openLink, MeterWaits waits);

  const QList<BackupCopy>& copies() const { return copies_; }

private:
  void build();
  const BackupCopy* selectedCopy() const;
  QString copyCaption(const BackupCopy& copy) const;
  void showCopy(int row);
  void startChecks();
  void stopChecks();
  void copyChecked(std::uint64_t listing, int row, const BackupCopy& copy);
  // Whether the diary is open; when it is not, the person is told under `title`.
  bool diaryOpenFor(const QString& title);
  // Plans the readings with the default options, shows what they would add and, once the person
  // says so, stores them in one transaction; `replan` plans them again with other options.
  void planPreviewAndStore(const GlucoseImportWindow::Replan& replan, const QString& sourceName,
                           const QString& title);

  Services services_;
  Diary& diary_;
  QList<BackupCopy> copies_;
  // What the thread checking the copies of the latest listing hands its results through. The
  // window lets go of it when the listing ends; a thread still reading a copy then finishes on
  // its own and deletes itself, and the window never waits for it.
  struct CheckChannel;
  std::shared_ptr<CheckChannel> channel_;
  std::uint64_t listing_ = 0;
  MeterDownloadWindow::FindMeters findMeters_ = &findMeters;
  MeterDownloadWindow::OpenLink openLink_ = &openMeterLink;
  MeterWaits meterWaits_;

  QLabel* explanationLabel = nullptr;
  QTreeWidget* backupList = nullptr;
  QPushButton* restoreButton = nullptr;
  QPushButton* saveAsButton = nullptr;
  QPushButton* exportCsvButton = nullptr;
  QPushButton* importCsvButton = nullptr;
  QPushButton* importOtherButton = nullptr;
  QPushButton* importMeterButton = nullptr;
  QPushButton* closeButton = nullptr;
};

} // namespace vermilo
