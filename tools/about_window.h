// TF_About: the program's name, version, engine and platform, and the producer's links.
#pragma once

#include "ui/services.h"
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vermilo {

class TF_About : public QDialog {
  Q_OBJECT
public:
  explicit TF_About(Services& services, QWidget* parent = nullptr);

  static void open(Services& services, QWidget* parent);

  void OKClick();
  void Label11Click();
  void Label11MouseEnter();
  void Label11MouseLeave();
  void Image3Click();
  void et_wwwClick();
  void et_mailClick();
  void et_wwwMouseMove();
  void et_mailMouseMove();
  // The background, the producer group, its logo and the author line all reset both links.
  void FormMouseMove();

  // The mailto: address of the contact link, subject included.
  static QString contactMailto();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void build();

  Services services_;

  QLabel* Image1 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* et_wersja = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label11 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Image3 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* et_www = nullptr;
  QLabel* et_mail = nullptr;
  QLabel* Label10 = nullptr;
  QPushButton* OK = nullptr;
};

} // namespace vermilo
