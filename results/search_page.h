// The results search wizard page of the main window: the choice of what to show, and the search
// that fills the results page.
#pragma once

#include "ui/services.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vermilo {

class CurrentResults;
class DatePicker;
class Diary;
class PageHost;
class ResultsPage;
struct SearchChoices;

class SearchPage : public QWidget {
  Q_OBJECT
public:
  // The search replaces `results`; `resultsPage` shows what it found.
  SearchPage(Services services, Diary& diary, CurrentResults& results, PageHost& host,
             ResultsPage& resultsPage, QWidget* parent = nullptr);

  // The years with measurements, read again at every load; the chosen year stays while it has
  // measurements.
  void readYears();
  // The years as the last load left them, and the one chosen (shared with the deletion page).
  QStringList yearList() const;
  int yearListIndex() const;
  // The wizard's choices as they stand.
  SearchChoices searchChoices() const;

  void cmb_wynikiChange();
  void pokaz_wynikiClick();
  bool Znajdz_wynik(const QString& typ);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fillModes();
  // False (the person told, the empty picker focused) when a shown date picker has no date.
  bool datesChosen();

  Services services_;
  Diary& diary_;
  CurrentResults& results_;
  PageHost& host_;
  ResultsPage& resultsPage_;
  const QString order_by = QStringLiteral(" ORDER BY Data,Godz,Pora ;");

  QLabel* Image9 = nullptr;
  QComboBox* cmb_wyniki = nullptr;
  DatePicker* Data1 = nullptr;
  DatePicker* Data2 = nullptr;
  QComboBox* cmb_rok = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* ET_szukanie = nullptr;
  QLabel* et_do = nullptr;
  QComboBox* cmb_miesiac = nullptr;
  QLabel* et_pora = nullptr;
  QComboBox* cmb_pora2 = nullptr;
  QProgressBar* pasek2 = nullptr;
  QPushButton* pokaz_wyniki = nullptr;
  QToolButton* Img_szukaj = nullptr;
};

} // namespace vermilo
