// The main window: header, navigation panel and the pages of the diary.
#pragma once

#include "ui/page_host.h"
#include "ui/services.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QWindow;

namespace vermilo {

class CategoryButtons;
class ColumnViewPage;
class CurrentResults;
class DeletePage;
class Diary;
class EditorPage;
class EventHook;
class PictureView;
class ResultsPage;
class SearchPage;
class WindowKeys;
struct HeaderSummary;
struct ResultsSnapshot;

class TForm1 : public QMainWindow, public PageHost {
  Q_OBJECT
public:
  // `results` holds what the searches find, for every page and window that shows them.
  TForm1(Services services, Diary& diary, CurrentResults& results, QWidget* parent = nullptr);
  ~TForm1() override;

  void Odczyt_danych();
  void Statystyka() override;

  // The pages other windows are opened from.
  SearchPage* searchPage() const { return searchPage_; }
  ResultsPage* resultsPage() const { return resultsPage_; }
  ColumnViewPage* columnViewPage() const { return columnViewPage_; }
  // What the last search found.
  const ResultsSnapshot& resultsSnapshot() const;

  bool isNavigationOpen() const override;
  void openNavigation() override;
  void closeNavigation() override;

  // Handlers of the shell.
  void FormActivate();
  void Timer1Timer();
  void FormResize();
  void Image1Click();
  void Img_cofnijClick();
  void Anuluj_nowyClick() override;
  void Nowe_badanieExecute() override;
  void Wyniki_poczExecute();
  void Usun_wynikiExecute();
  void ustawieniaExecute() override;
  // The export dialog for the list of the page shown: the results list or the column view.
  void export_wynikiClick();
  void eksport_l2Click();

  // What the pages ask of the window.
  void showPage(int index) override;
  int currentPage() const override;
  void setStatus(const QString& text) override;
  void setBusyCursor(bool busy) override;
  bool isBusyCursor() const override { return busyCursor_; }
  void setBusyBarMoving(bool moving) override;
  void letWindowRepaint() override;
  void ZamknijExecute();

  // The deletion wizard asks for the search wizard's years and for the way back.
  QStringList yearList() const override;
  int yearListIndex() const override;
  void backFromDeletePage() override;

  // The measurement editor lives on its own page; the results page opens a row in it.
  void edytuk_wynikClick() override;
  std::optional<ListRow> listRowToChange() const override;
  void rewriteChangedListRow(const ListRow& row) override;
  void refreshResults() override;

  // The search and results pages ask for the navigation panel's busy label and bar, and the
  // ways back.
  void setBusyLabelShown(bool shown) override;
  void backFromSearchPage() override;
  void setBusyBarProgress(int value, int maximum) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Today's copy of the diary into kopie/; a failure only leaves a line in the status.
  void takeDailyBackup();
  // The diary's file was replaced: nothing read from the old one may stay on screen.
  void diaryReplaced();
  // The diary cannot be used: the panel goes, the reason and the way to a copy show.
  void stopWithoutDiary(const QString& reason);
  void FormCreate();
  void FormDestroy();
  // F2, F3, F4 and Esc; true when the key was used.
  bool FormKeyDown(int key);
  void FormKeyPress();
  std::unique_ptr<WindowKeys> keys_;
  // The credit line following the mouse, and the header's picture.
  void watchPointer();
  std::unique_ptr<EventHook> pointerHook_;

  void buildHeader();
  void buildNavigation();
  void buildPages();
  QWidget* buildStartPage();

  void applyHeaderSummary(const HeaderSummary& summary);
  void resetCreditLine();
  // Activation from another window of the program starts the deferred load; a prompt (message
  // box, message window, file or colour dialog) coming and going does not.
  void focusWindowChanged(QWindow* window);
  QMetaObject::Connection focusConnection_;

  Services services_;
  Diary& diary_;
  CurrentResults& results_;
  bool busyCursor_ = false;
  bool activationPending_ = true;
  bool shownOnce_ = false;

  // Header.
  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* Panel_naglowek = nullptr;
  QLabel* et_data = nullptr;
  QLabel* et_wynik = nullptr;
  QLabel* et_srednia = nullptr;
  // Mirrors the results' global average; the results are its source.
  QLineEdit* global_srednia = nullptr;

  // Navigation panel.
  QFrame* Listwa = nullptr;
  CategoryButtons* Pnel_przyciskow = nullptr;
  QLabel* et_odswiez = nullptr;
  QProgressBar* pasek = nullptr;

  // Actions of the navigation buttons.
  QAction* Nowe_badanie = nullptr;
  QAction* Wyniki_pocz = nullptr;
  QAction* Usun_wyniki = nullptr;
  QAction* ustawienia = nullptr;
  QAction* Obliczanie_WW = nullptr;
  QAction* Dawkowanie = nullptr;
  QAction* Wyslij_baze = nullptr;
  QAction* Save_Test = nullptr;
  QAction* backupsAction = nullptr;
  QAction* O_programie = nullptr;
  QAction* Zamknij = nullptr;

  QStackedWidget* PC1 = nullptr;
  QTimer* Timer1 = nullptr;

  // Start page.
  PictureView* Image2 = nullptr;
  QLabel* Image4 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* et_laczenie = nullptr;
  // Shown while the diary cannot be used: why, and the backups window to put a copy back.
  QLabel* connectionProblem = nullptr;
  QPushButton* restoreFromBackup = nullptr;

  // Editor page, and its back image (a click on it goes back like Esc).
  EditorPage* editorPage_ = nullptr;
  QLabel* Image8 = nullptr;

  // The search wizard, the results (list and chart) and the column view.
  SearchPage* searchPage_ = nullptr;
  ResultsPage* resultsPage_ = nullptr;
  ColumnViewPage* columnViewPage_ = nullptr;

  // Deletion wizard page.
  DeletePage* deletePage_ = nullptr;
};

} // namespace vermilo
