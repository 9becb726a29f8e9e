// TF_Kopie: the copies of the diary, putting one back, and the diary to and from a CSV file.
#pragma once

#include "tools/backup_restore.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vermilo {

class Diary;
struct Services;

class TF_Kopie : public QDialog {
  Q_OBJECT
public:
  TF_Kopie(const Services& services, Diary& diary, QWidget* parent = nullptr);

  // Shows the window modally; the main window reads the diary again once it closes.
  static void open(const Services& services, Diary& diary, QWidget* parent);

  // Reads the folder of copies again.
  void wczytaj_kopie();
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

  const Services& services_;
  Diary& diary_;
  QList<BackupCopy> copies_;

  QLabel* et_opis = nullptr;
  QTreeWidget* Lista_kopii = nullptr;
  QPushButton* przywroc = nullptr;
  QPushButton* zapisz_jako = nullptr;
  QPushButton* eksport_csv = nullptr;
  QPushButton* import_csv = nullptr;
  QPushButton* zamknij = nullptr;
};

} // namespace vermilo
