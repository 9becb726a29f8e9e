// TF_Import_CSV: what a CSV file would add to the diary, shown before anything is stored.
#pragma once

#include "tools/diary_csv.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vermilo {

class RegionalSettings;

class TF_Import_CSV : public QDialog {
  Q_OBJECT
public:
  // The preview shows at most this many of the rows to add; the count covers all of them.
  static constexpr int kPreviewRows = 500;

  // Numbers are shown with the decimal separator of `regional`, as everywhere in the program.
  TF_Import_CSV(const CsvImportPlan& plan, const QString& fileName,
                const RegionalSettings& regional, QWidget* parent = nullptr);

private:
  QLabel* et_podsumowanie = nullptr;
  QTreeWidget* Lista_nowych = nullptr;
  QTreeWidget* Lista_pominietych = nullptr;
  QPushButton* importuj = nullptr;
  QPushButton* anuluj = nullptr;
};

} // namespace vermilo
