// TF_Kopie: the copies of the diary, putting one back, and the diary to and from a CSV file.
#pragma once

#include "tools/backup_restore.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;

namespace vermilo {

class Diary;
struct Services;

class TF_Kopie : public QDialog {
  Q_OBJECT
public:
  TF_Kopie(const Services& services, Diary& diary, QWidget* parent = nullptr);
  ~TF_Kopie() override;

  // Shows the window modally; the main window reads the diary again once it closes.
  static void open(const Services& services, Diary& diary, QWidget* parent);

  // Lists the folder of copies again at once, and checks them one by one, newest first, while
  // the window answers; each row shows its figures once its copy is checked.
  void wczytaj_kopie();
  // Whether some listed copy is still being checked.
  bool checking() const;
  void Lista_kopiiSelectionChanged();
  void przywrocClick();
  void zapisz_jakoClick();
  void eksport_csvClick();
  void import_csvClick();

  const QList<BackupCopy>& copies() const { return copies_; }

private:
  void build();
  const BackupCopy* selectedCopy() const;
  QString copyCaption(const BackupCopy& copy) const;
  void showCopy(int row);
  void startChecks();
  void stopChecks();
  void copyChecked(std::uint64_t listing, int row, const BackupCopy& copy);

  const Services& services_;
  Diary& diary_;
  QList<BackupCopy> copies_;
  // The thread checking the copies of the latest listing; a checked copy of an earlier listing
  // is ignored when it arrives.
  std::unique_ptr<QThread> checker_;
  std::shared_ptr<std::atomic<bool>> stopChecker_;
  std::uint64_t listing_ = 0;

  QLabel* et_opis = nullptr;
  QTreeWidget* Lista_kopii = nullptr;
  QPushButton* przywroc = nullptr;
  QPushButton* zapisz_jako = nullptr;
  QPushButton* eksport_csv = nullptr;
  QPushButton* import_csv = nullptr;
  QPushButton* zamknij = nullptr;
};

} // namespace vermilo
