// GlucoseImportWindow: what a file of a meter, a sensor or another diary would add, shown before
// anything is stored, with the kind of file found and what the person may correct.
#pragma once

#include "import/glucose_import.h"
#include "import/import_controller.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vermilo {

class ImportPreview;
class RegionalSettings;

class GlucoseImportWindow : public QDialog {
  Q_OBJECT
public:
  // Plans the import again with other options (the unit, the date order, the sensor history),
  // from what was read the first time: the file is not opened again, nor the meter read again.
  // Runs on a thread of its own, so it reads the diary through a connection of that thread;
  // `progress` hears how far it has come, and when it says stop the plan is `rows.stopped`.
  using Replan =
      std::function<GlucoseImportPlan(const GlucoseImportOptions&, const Progress& progress)>;

  // `plan` is the first plan, made with the default options. `now` is this computer's clock,
  // which a meter's own is compared with.
  GlucoseImportWindow(GlucoseImportPlan plan, Replan replan, const QString& fileName,
                      const RegionalSettings& regional, const QDateTime& now,
                      QWidget* parent = nullptr);

  // The plan as last shown: what "Importuj" stores.
  const GlucoseImportPlan& plan() const { return plan_; }
  // Whether another choice is being planned; the choices and "Importuj" wait meanwhile.
  bool isPlanning() const { return controller_.isRunning(); }

  void reject() override;

signals:
  // A plan made with other choices is shown, or the old one stays (stopped, or unreadable).
  void planShown();

private:
  // Plans the choices as they now stand; `unitPicked` when the person has just picked the unit.
  void optionsChanged(bool unitPicked = false);
  void replanEnded();
  void setPlanning(bool planning);
  // The choices as `options_` and `unitChosen_` say, without planning again.
  void showChoices();
  void showPlan();

  GlucoseImportPlan plan_;
  Replan replan_;
  // The choices the shown plan was made with, and those being planned.
  GlucoseImportOptions options_;
  bool unitChosen_ = false; // the person picked the unit
  GlucoseImportOptions planning_;
  bool planningUnitChosen_ = false;
  std::optional<GlucoseImportPlan> replanned_; // written by the planning thread
  ImportController controller_;
  bool closeRequested_ = false;
  QString replanError_; // why the last choice could not be planned
  QString fileName_;
  QLabel* formatLabel = nullptr;
  QComboBox* unitChoice = nullptr;
  QLabel* unitLabel = nullptr;
  QLabel* noticeLabel = nullptr;
  QComboBox* dateOrderChoice = nullptr;
  QLabel* dateOrderLabel = nullptr;
  QCheckBox* sensorHistoryCheck = nullptr;
  QWidget* planningRow = nullptr;
  QLabel* planningLabel = nullptr;
  QProgressBar* planningBar = nullptr;
  QPushButton* planningStop = nullptr;
  ImportPreview* preview = nullptr;
  QPushButton* importButton = nullptr;
};

} // namespace vermilo
