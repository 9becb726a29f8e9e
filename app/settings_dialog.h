// TF_Ustawienia: the dialog that changes the settings row and the main window's record.
#pragma once

#include "data/settings_record.h"
#include "data/database.h"

#include <QDialog>

#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vermilo {

class Diary;
class FocusHighlight;
class Prompts;
class ToggleSwitch;

// What the dialog needs of the main window: the effects of a save that show at once.
struct SettingsDialogLinks {
  Prompts& prompts;
  std::function<void(bool fullMode)> showEntryMode;
  std::function<void(bool closed)> setNavigationClosed;
  std::function<void(bool enabled)> setGroupingEnabled;
};

class TF_Ustawienia : public QDialog {
  Q_OBJECT
public:
  // Shows and changes the diary's settings record; its own command runs on the diary's
  // connection.
  TF_Ustawienia(Diary& diary, SettingsDialogLinks links, QWidget* parent = nullptr);
  ~TF_Ustawienia() override;

  void FormActivate();
  void ZapiszClick();
  void AnulujClick();
  void zmien_maloClick();
  void zmien_duzoClick();
  void zmien_normaClick();
  void ch_pokazuj_koloryClick();
  void ch_zwijanieClick();
  void ch_lista_zamknietaClick();
  void ch_grupujClick();
  void r_zap_fullClick();
  void r_zap_okrClick();

  // Colour of a sample as the settings row stores it (0x00BBGGRR).
  int sampleColor(const QFrame* box) const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void build();
  void setSampleColor(QFrame* box, int bgr);
  void chooseSampleColor(QFrame* box);
  void fillInformation(bool fullMode);

  Diary& diary_;
  SettingsDialogLinks links_;
  Command ADOI_ust;
  FocusHighlight* focusHighlight_ = nullptr;
  bool activated_ = false;

  QFrame* Panel1 = nullptr;
  ToggleSwitch* ch_pokazuj_kolory = nullptr;
  QFrame* box_malo = nullptr;
  QFrame* box_duzo = nullptr;
  QFrame* Box_norma = nullptr;
  QPushButton* zmien_malo = nullptr;
  QPushButton* zmien_duzo = nullptr;
  QPushButton* zmien_norma = nullptr;
  QLineEdit* edt_malo = nullptr;
  QLineEdit* edt_duzo = nullptr;
  QLineEdit* Liczba_norma1 = nullptr;
  QLineEdit* Liczba_norma2 = nullptr;
  ToggleSwitch* ch_zwijanie = nullptr;
  ToggleSwitch* ch_lista_zamknieta = nullptr;
  ToggleSwitch* ch_grupuj = nullptr;
  QRadioButton* r_zap_full = nullptr;
  QRadioButton* r_zap_okr = nullptr;
  QLabel* et[7] = {};
  QPushButton* Zapisz = nullptr;
  QPushButton* Anuluj = nullptr;
};

} // namespace vermilo
