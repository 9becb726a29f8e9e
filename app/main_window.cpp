#include "app/main_window.h"

namespace vermilo {

TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Glikaro 2.5 - MS JET"));
  resize(1042, 668);
  setMinimumSize(770, 530);
}

} // namespace vermilo
