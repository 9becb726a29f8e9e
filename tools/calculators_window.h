// TF_WW: the calculators of HbA1c, body mass index and ideal body mass.
#pragma once

#include "tools/calculators_logic.h"
#include "ui/services.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vermilo {

class TF_WW : public QDialog {
  Q_OBJECT
public:
  // `average` pre-fills the HbA1c field (see prefilledAverage); `links` are the two articles.
  TF_WW(const Services& services, const QString& average, QWidget* parent = nullptr,
        CalculatorLinks links = defaultCalculatorLinks());
  ~TF_WW() override;

  // Creates the window with the average of the last search (`globalAverage`, the hidden field
  // of the main window) or else the header's weekly average, shows it modally and frees it.
  static void open(const Services& services, const QString& globalAverage,
                   const QString& weeklyAverage, QWidget* parent);

  void FormCreate();
  void FormActivate();
  void Button1Click();
  void Oblicz_HbA1cClick();
  void obliczClick();
  void Oblicz_lorenzClick();
  void Oblicz_brocaClick();
  void r_kClick();
  void r_mClick();
  void edt_HbA1cChange();
  void edt_wzrostChange();
  void edt_masaChange();
  void wzrost_cmChange();
  void wzrost_brocaChange();
  void link_hba1cClick();
  void Label10Click();

protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  QWidget* buildHbA1cPage();
  QWidget* buildBmiPage();
  QWidget* buildLorentzPage();
  QWidget* buildBrocaPage();
  QLineEdit* input(const char* name, bool digitsOnly, QWidget* parent);
  QLineEdit* resultField(const char* name, QWidget* parent);
  QLabel* link(const char* name, const QString& hint, QWidget* parent);
  QPushButton* button(const char* name, QWidget* parent);
  void setVerdict(QLabel* line, const Verdict& verdict);
  void heightMessage(QLineEdit* field);

  Services services_;
  CalculatorLinks links_;

  QLabel* Panel1 = nullptr;
  QTabWidget* PC1 = nullptr;
  QPushButton* Button1 = nullptr;
  // HbA1c
  QLineEdit* edt_HbA1c = nullptr;
  QLineEdit* wynik_HbA1c = nullptr;
  QPushButton* Oblicz_HbA1c = nullptr;
  QLabel* link_hba1c = nullptr;
  QLabel* et_opis_Hb1Ac = nullptr;
  // BMI
  QLineEdit* edt_wzrost = nullptr;
  QLineEdit* edt_masa = nullptr;
  QLineEdit* wynik = nullptr;
  QPushButton* oblicz = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* et_opis = nullptr;
  // Lorentz
  QRadioButton* r_k = nullptr;
  QRadioButton* r_m = nullptr;
  QLineEdit* wzrost_cm = nullptr;
  QLineEdit* wynik_lorenz = nullptr;
  QPushButton* Oblicz_lorenz = nullptr;
  // Broca
  QLineEdit* wzrost_broca = nullptr;
  QLineEdit* wynik_broca = nullptr;
  QPushButton* Oblicz_broca = nullptr;
};

} // namespace vermilo
