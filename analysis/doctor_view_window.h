// "Statystyki dla lekarza": the figures of the current results that a doctor reads, beside the
// daily profile of the readings by hour.
#pragma once

#include "analysis/doctor_stats.h"
#include "analysis/doctor_stats_texts.h"
#include "ui/services.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace chart {
class Chart;
}

namespace vermilo {

class AgpView;
struct ResultsSnapshot;

class DoctorViewWindow : public QDialog {
  Q_OBJECT

public:
  DoctorViewWindow(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                   QWidget* parent = nullptr);

  // Refuses an empty list with the message of the other analysis windows, else shows the
  // window modally.
  static void open(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                   QWidget* parent);

  const PeriodStatistics& statistics() const { return stats_; }
  const std::vector<ProfileHour>& profile() const { return profile_; }
  chart::Chart* profileChart() const { return profileChart_; }
  // The sensor's page; null when the results hold no sensor reading.
  AgpView* agpView() const { return agpView_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QWidget* buildFigures(const SettingsRecord& ust);
  QWidget* buildTimesOfDay();
  void buildProfile(const SettingsRecord& ust);
  // One row: caption, value in mg/dl (or the figure's own unit), the value in mmol/l or, for a
  // missing figure, why it is missing, the published target, and a note on the line below.
  void addRow(QGridLayout* grid, const DoctorRow& figure);

  Services services_;
  PeriodStatistics stats_;
  std::vector<ProfileHour> profile_;
  QToolBar* toolBar_ = nullptr;
  QScrollArea* figuresArea_ = nullptr;
  chart::Chart* profileChart_ = nullptr;
  AgpView* agpView_ = nullptr;
};

// The daily profile drawn on `chart`: the norm band, the 5–95 % and 25–75 % bands and the
// median, over the hours of the day.
void fillDailyProfileChart(chart::Chart& chart, const std::vector<ProfileHour>& profile,
                           const SettingsRecord& ust);

} // namespace vermilo
