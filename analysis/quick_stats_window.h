// The quick statistics window TF_szybka_stat: five text bars and a 3D pie of the level classes
// of the results snapshot.
#pragma once

#include "analysis/quick_stats.h"
#include "ui/services.h"

#include <QDialog>

class QLabel;
class QToolBar;
class QToolButton;
class QWidget;

namespace chart {
class Chart;
}

namespace vermilo {

class BusyFeedback;
struct ResultsSnapshot;

class TF_szybka_stat : public QDialog {
  Q_OBJECT

public:
  TF_szybka_stat(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                 BusyFeedback& busy, QWidget* parent = nullptr);

  // The opener (`Szybkastatystyka1Click`, `ToolButton10`): refuses an empty list with a message,
  // else builds the window and shows it modally.
  static void open(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                   BusyFeedback& busy, QWidget* parent);

  const QuickStats& stats() const { return stats_; }

  void zapiszClick();
  void drukujClick();
  void zamknijClick();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormCreate(const SettingsRecord& ust);
  QLabel* addBar(QWidget* panel, const char* name, const QString& text);

  Services services_;
  QuickStats stats_;

  QWidget* Panel_G = nullptr;
  QLabel* wsz_wyn = nullptr;
  QLabel* bez_wyniku = nullptr; // only when some rows have no result
  QLabel* Norma = nullptr;
  QLabel* za_nisko = nullptr;
  QLabel* za_duzo = nullptr;
  QLabel* Pozostale = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* zapisz = nullptr;
  QToolButton* drukuj = nullptr;
  QToolButton* zamknij = nullptr;
  chart::Chart* Wykres = nullptr;
};

} // namespace vermilo
