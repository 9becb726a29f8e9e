// The sensor's page of the doctor's view: its figures counted as time, each beside its target,
// the time in the five bands, the profile by time of day and the days one by one, for a period
// and a group of targets the doctor chooses.
#pragma once

#include "analysis/agp_figures.h"

#include <QTimeZone>
#include <QWidget>

#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;

namespace vermilo {

class AgpView : public QWidget {
  Q_OBJECT
public:
  // The periods offered, in days; the first is the default.
  static constexpr int kPeriods[] = {14, 30, 90};

  AgpView(std::vector<SensorReading> readings, const QTimeZone& zone, QChar decimalSeparator,
          QWidget* parent = nullptr);

  const AgpFigures& figures() const { return figures_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Below this width the pictures stop shrinking and the page scrolls.
  static constexpr int kNarrowestPicture = 560;
  void paintPictures();
  void recompute();
  void showFigures();

  std::vector<SensorReading> readings_;
  QTimeZone zone_;
  QChar decimal_;
  AgpFigures figures_;
  QComboBox* periodChoice_ = nullptr;
  QComboBox* groupChoice_ = nullptr;
  QLabel* periodLabel_ = nullptr;
  QLabel* dataNote_ = nullptr;
  QGridLayout* figuresGrid_ = nullptr;
  QWidget* figuresPanel_ = nullptr;
  QLabel* rangeBar_ = nullptr;
  QLabel* profile_ = nullptr;
  QLabel* days_ = nullptr;
};

} // namespace vermilo
