// The deletion wizard page of the main window: choosing, counting and deleting in bulk.
#pragma once

#include "ui/services.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vermilo {

class DatePicker;
class Diary;
class PageHost;

class DeletePage : public QWidget {
  Q_OBJECT
public:
  DeletePage(Services services, Diary& diary, PageHost& host, QWidget* parent = nullptr);

  // The navigation action: opens the page with no choice made and the search wizard's years.
  void Usun_wynikiExecute();

  void r_wszClick(QRadioButton* Sender);
  // Counts what the choice named `cap` covers; enables deleting when there is something.
  int Znajdz_wyniki_usun(const QString& cap);
  void Data_usun1Change();
  void Data_usun2Change();
  void cmb_rok2Change();
  void usuwanie_wynikowClick();
  void anuluj_usunClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The page with no choice made.
  void resetDeletePage();
  void uncheckDeleteChoices();
  QRadioButton* checkedDeleteChoice() const;
  // The pickers sit in the room the caption of r_daty leaves between "od:" and "do:".
  void placeDeletePickers();
  // Counts again after a picker or the year changed, showing the new count.
  void recount(const QString& cap);
  void showCount(int count);
  void forgetCount();

  Services services_;
  Diary& diary_;
  PageHost& host_;
  // The count the hint shows; deleting goes ahead only while it is shown and not zero.
  int shownCount_ = 0;

  QLabel* Image7 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* r_wsz = nullptr;
  QRadioButton* r_wsz_rok = nullptr;
  QRadioButton* r_daty = nullptr;
  DatePicker* Data_usun1 = nullptr;
  DatePicker* Data_usun2 = nullptr;
  QComboBox* cmb_rok2 = nullptr;
  QLabel* panel_hint = nullptr;
  QPushButton* usuwanie_wynikow = nullptr;
  QPushButton* anuluj_usun = nullptr;
};

} // namespace vermilo
