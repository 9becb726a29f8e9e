// The main window: header, navigation panel and the pages of the diary.
#pragma once

#include "app/services.h"

#include <QMainWindow>

namespace vermilo {

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(Services services, QWidget* parent = nullptr);

private:
  Services services_;
};

} // namespace vermilo
