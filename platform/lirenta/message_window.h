// The dialog behind Okno_Komunikatu.
#pragma once

#include <QDialog>

class QPushButton;

namespace lirenta {

// A modal notice or yes/no question; exec() returns Accepted for OK or Tak and Rejected for Nie.
class MessageWindow : public QDialog {
  Q_OBJECT
public:
  MessageWindow(const QString& title, const QString& text, int kind, QWidget* parent = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool question_;
};

} // namespace lirenta
