// The distribution window TF_progi: the fourteen bands and the summary as a list and a bar
// chart, counted from the results snapshot.
#pragma once

#include "analysis/level_distribution.h"
#include "data/list_table.h"
#include "ui/services.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace chart {
class Chart;
}

namespace vermilo {

class BusyFeedback;
struct ResultsSnapshot;
struct SettingsRecord;

class TF_progi : public QDialog {
  Q_OBJECT

public:
  // Counts the snapshot under the settings' thresholds and builds the window, showing `busy`
  // meanwhile.
  TF_progi(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
           BusyFeedback& busy, QWidget* parent = nullptr);

  // The opener (`progiClick`): refuses an empty list with a message, else builds the window and
  // shows it modally. `prepare` runs before showing, e.g. to connect exportRequested.
  static void open(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                   BusyFeedback& busy, QWidget* parent,
                   const std::function<void(TF_progi&)>& prepare = {});

  const LevelDistribution& distribution() const { return distribution_; }
  // The twenty rows as the list shows them.
  const ListTable& table() const { return table_; }

  void eksportClick();
  void ZapiszClick();
  void drukujClick();
  void zoomClick();
  void unzoomClick();
  void resetClick();
  void zamkClick();
  void ch_3dClick();
  void ch_etykietyClick();
  void WykresClickSeries(int series, int point);

signals:
  // The export dialog lives elsewhere; it takes the list and its heading from here.
  void exportRequested(const ListTable& table, const QString& header);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void buildLeftPanel(QWidget* panel);
  void buildRightPanel(QWidget* panel);
  void fillList();
  void fillChart();

  Services services_;
  BusyFeedback& busy_;
  LevelDistribution distribution_;
  ListTable table_;

  QWidget* Panel_L = nullptr;
  QWidget* Panel_P = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* eksport = nullptr;
  QTreeWidget* Lista = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QToolButton* Zapisz = nullptr;
  QToolButton* drukuj = nullptr;
  QToolButton* zoom = nullptr;
  QToolButton* unzoom = nullptr;
  QToolButton* reset = nullptr;
  QToolButton* zamk = nullptr;
  QCheckBox* ch_3d = nullptr;
  QCheckBox* ch_etykiety = nullptr;
  chart::Chart* Wykres = nullptr;
};

// The message of an empty results list, shared by the analysis windows' openers.
void tellListIsEmpty(Services& services);

} // namespace vermilo
