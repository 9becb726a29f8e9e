// GlucoseImportWindow: what a file of a meter, a sensor or another diary would add, shown before
// anything is stored, with the kind of file found and what the person may correct.
#pragma once

#include "import/glucose_import.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vermilo {

class ImportPreview;
class RegionalSettings;

class GlucoseImportWindow : public QDialog {
  Q_OBJECT
public:
  // Plans the import again with other options (the unit, the date order, the sensor history).
  using Replan = std::function<GlucoseImportPlan(const GlucoseImportOptions&)>;

  // `plan` is the first plan, made with the default options. `now` is this computer's clock,
  // which a meter's own is compared with.
  GlucoseImportWindow(GlucoseImportPlan plan, Replan replan, const QString& fileName,
                      const RegionalSettings& regional, const QDateTime& now,
                      QWidget* parent = nullptr);

  // The plan as last shown: what "Importuj" stores.
  const GlucoseImportPlan& plan() const { return plan_; }

private:
  void optionsChanged();
  void showPlan();

  GlucoseImportPlan plan_;
  Replan replan_;
  GlucoseImportOptions options_;
  bool unitChosen_ = false; // the person picked the unit
  QString fileName_;
  QLabel* formatLabel = nullptr;
  QComboBox* unitChoice = nullptr;
  QLabel* unitLabel = nullptr;
  QLabel* noticeLabel = nullptr;
  QComboBox* dateOrderChoice = nullptr;
  QLabel* dateOrderLabel = nullptr;
  QCheckBox* sensorHistoryCheck = nullptr;
  ImportPreview* preview = nullptr;
  QPushButton* importButton = nullptr;
};

} // namespace vermilo
