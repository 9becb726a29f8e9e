// The chart modelling window: hidden, lives as long as the program.
#pragma once

#include <QWidget>

namespace vermilo {

class TF_Chart_opcje : public QWidget {
  Q_OBJECT
public:
  explicit TF_Chart_opcje(QWidget* parent = nullptr);
};

} // namespace vermilo
