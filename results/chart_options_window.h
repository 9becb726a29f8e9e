// The chart modelling window: rotation and depth of a chart's 3D view; lives as long as the
// program and is only hidden when closed.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace chart {
class Chart;
}

namespace vermilo {

class TF_Chart_opcje : public QWidget {
  Q_OBJECT
public:
  explicit TF_Chart_opcje(QWidget* parent = nullptr);

  // The chart the scroll bars work on.
  chart::Chart* Chart = nullptr;

  void ScrollBar1Change();
  void ScrollBar2Change();
  void FormActivate();
  void ZamknijClick();

protected:
  bool event(QEvent* event) override;

private:
  QLabel* Rotacja = nullptr;
  QScrollBar* ScrollBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* et_3d = nullptr;
  QScrollBar* ScrollBar2 = nullptr;
  QPushButton* Zamknij = nullptr;
};

} // namespace vermilo
