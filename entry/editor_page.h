// The measurement editor page of the main window: a new measurement, or a change of a listed one.
#pragma once

#include "data/list_row.h"
#include "entry/measurement_logic.h"
#include "ui/page_host.h"
#include "ui/services.h"

#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vermilo {

class DatePicker;
class Diary;
class FocusHighlight;
class HourEdit;

class EditorPage : public QWidget {
  Q_OBJECT
public:
  // What the editor is doing, and where leaving it goes.
  struct EditingState {
    enum class Mode { None, New, Change };
    Mode mode = Mode::None;
    std::optional<qint64> id; // the changed row's id
    int listPosition = -1;    // the changed row's place in the results list
    // The page shown after leaving; the start page when none was asked for.
    int returnPage = PageHost::PageStart;
  };

  // `titleBar` is the page's coloured title bar, with its caption label "Panel2_caption".
  EditorPage(Services services, Diary& diary, PageHost& host, QFrame* titleBar,
             QWidget* parent = nullptr);

  const EditingState& editingState() const { return state_; }
  void setEditingState(const EditingState& state);
  // The page leaving the editor goes to; afterwards it is the start page again.
  int takeReturnPage();

  // The save mode as stored (extended or not): the first time of day and the mode caption.
  void applyStoredSaveMode(bool extended);
  // The mode chosen in the settings dialog, until the stored row is read again.
  void showSaveModeChoice(bool fullMode);

  // Opening.
  void Nowe_badanieExecute();
  void zaladuj_nowy_pomiar();
  void edytuk_wynikClick();
  // Opens a row of the results list for a change.
  void openForChange(const ListRow& row);
  // Forgets a change under way (the diary was replaced): its fields are emptied and nothing of
  // it can be saved any more. A new measurement being typed stays.
  void abandonChange();

  // Fields.
  void Data_wynChange();
  void cmb_poraChange();
  void Button2Click();
  void godz_wynKeyPress();
  void edt_wynikChange();
  void licz_molClick();
  void edt_wynikLeftButtonClick();
  void edt_wynikRightButtonClick();
  void edt_wynikKeyPress();
  void InsulinaExit();
  void opisChange();
  void et_zapisClick();

  // Saving and leaving.
  void Zapisz1Click();
  void zapisz2Click();
  void Anuluj_nowyClick();
  // True when the save must be refused as a duplicate.
  bool Jest_wynik(bool czy_edycja);
  // Writes the row and refreshes the header; false when the row could not be written.
  bool Zapisz_wynik(bool czy_nowy);

private:
  QWidget* buildEditorFields();
  void buildButtonBar();
  void connectFields();
  // Opens the connection when it is closed; false (the failure shown) when that fails.
  bool ensureConnection();
  // The fields emptied and the state of a new measurement, the page shown.
  void startNewMeasurement();
  // What the editor holds, as the checks and the write read it.
  MeasurementInput editorInput() const;
  // Runs the checks of a save button; shows the refusal and returns false when one applies.
  bool editorChecksPass(SaveButton button);
  // The hidden fields follow the state, for whoever reads them there.
  void mirrorState();
  // The title bar's caption: a change, or a new measurement.
  void showTitle(EditingState::Mode mode);

  Services services_;
  Diary& diary_;
  PageHost& host_;
  EditingState state_;
  // The list row being changed, whose date and id the rewritten row keeps.
  std::optional<ListRow> changedRow_;

  QLabel* Panel2_caption = nullptr;
  QLabel* et_zapis = nullptr;
  QComboBox* cmb_pora = nullptr;
  QLabel* Label6 = nullptr;
  DatePicker* Data_wyn = nullptr;
  HourEdit* godz_wyn = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* edt_wynik = nullptr;
  QAction* edt_wynikLeftButton = nullptr;
  QAction* edt_wynikRightButton = nullptr;
  QLineEdit* Insulina = nullptr;
  QLineEdit* mol = nullptr;
  QPlainTextEdit* opis = nullptr;
  QPushButton* Zapisz1 = nullptr;
  QPushButton* zapisz2 = nullptr;
  QPushButton* Anuluj_nowy = nullptr;
  // Mirrors of the state: "0" new, "1" change, empty otherwise; the changed row's id and list
  // place; the return page when it is not the start page.
  QLineEdit* flaga = nullptr;
  QLineEdit* id = nullptr;
  QLineEdit* item = nullptr;
  QLineEdit* cofnij_do = nullptr;
  FocusHighlight* editorFocus_ = nullptr;
};

} // namespace vermilo
