// The main window: header, navigation panel and the pages of the diary.
#pragma once

#include "app/header_summary.h"
#include "app/page_host.h"
#include "app/services.h"
#include "data/settings_record.h"
#include "data/diary.h"
#include "export/list_table.h"
#include "data/list_row.h"
#include "results/column_view.h"
#include "results/results_search.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWindow;

namespace vermilo {

class CategoryButtons;
class DatePicker;
class DeletePage;
class EditorPage;
class EventHook;
class FocusHighlight;
class HourEdit;
class PictureView;
class TF_Chart_opcje;
class WindowKeys;

class TForm1 : public QMainWindow, public PageHost {
  Q_OBJECT
public:
  TForm1(Services services, Diary& diary, QWidget* parent = nullptr);
  ~TForm1() override;

  void Odczyt_danych();
  void Statystyka() override;

  // The results list as the editor sees it: the selected row, and a row rewritten after a change.
  std::optional<ListRow> selectedListRow() const;
  void rewriteListRow(const ListRow& row);

  bool isNavigationOpen() const override;
  void openNavigation() override;
  void closeNavigation() override;

  // Handlers of the shell.
  void FormActivate();
  void Timer1Timer();
  void FormResize();
  void Image1Click();
  void Img_cofnijClick();
  void Anuluj_nowyClick();
  void Nowe_badanieExecute();
  void Wyniki_poczExecute();
  void Usun_wynikiExecute();
  void ustawieniaExecute() override;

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
  void edytuk_wynikClick();
  std::optional<ListRow> listRowToChange() const override;
  void rewriteChangedListRow(const ListRow& row) override;

  // Search wizard.
  void cmb_wynikiChange();
  void pokaz_wynikiClick();
  bool Znajdz_wynik(const QString& typ);
  // The wizard's choices as they stand.
  SearchChoices searchChoices() const;

  // Results page (a row is opened for a change by edytuk_wynikClick, with the editor).
  void usun_wynikClick();
  void zwin_grClick();
  void rozwin_grClick();
  void find_groupClick();
  void gora_dolClick();
  void gora_dol2Click();
  void Codnij_listaClick();
  // The list as other windows read it.
  ListTable resultsListTable() const;
  // What the last search gave the chart.
  const ChartFeed& chartFeed() const { return snapshot_.chart; }
  // What the last search found, as the list, the chart and the column view read it.
  const ResultsSnapshot& resultsSnapshot() const { return snapshot_; }

  // Results chart.
  void zoomClick();
  void un_zoomClick();
  void reset_zoomClick();
  void wiev_3dClick();
  void modeluj_wykresClick();
  void ch_etykietyClick();
  void Zapisz_chartClick();
  void Drukuj_wykresClick();
  void wykresClickSeries(int series, int point);

  // Column view.
  void wykres2Click();
  void cofnij_lista2Click();
  // The column view's table as the export reads it.
  ListTable columnViewListTable() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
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
  QWidget* buildSearchPage();
  QWidget* buildResultsPage();
  QWidget* buildColumnsPage();
  // A page's coloured title bar with its caption and, when given, its back image.
  QFrame* titleBar(const QString& objectName, const QString& caption, QLabel** backImage);

  void applyHeaderSummary(const HeaderSummary& summary);
  void setResultsUpperPanelHeight(int height);
  void applyUpperPanelHeight();
  void resetCreditLine();
  // Opens the connection when it is closed; reports the engine's message and returns false
  // when that fails.
  bool ensureConnection();
  // Activation from another window of the program starts the deferred load; a prompt (message
  // box, message window, file or colour dialog) coming and going does not.
  void focusWindowChanged(QWindow* window);
  QMetaObject::Connection focusConnection_;

  Services services_;
  Diary& diary_;
  QString order_by;
  bool busyCursor_ = false;
  bool activationPending_ = true;
  bool shownOnce_ = false;
  int upperPanelHeight_ = 0;

  // Header.
  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* Panel_naglowek = nullptr;
  QLabel* et_data = nullptr;
  QLabel* et_wynik = nullptr;
  QLabel* et_srednia = nullptr;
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
  QAction* O_programie = nullptr;
  QAction* Zamknij = nullptr;

  QStackedWidget* PC1 = nullptr;
  QTimer* Timer1 = nullptr;

  // Start page.
  PictureView* Image2 = nullptr;
  QLabel* Image4 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* et_laczenie = nullptr;

  // Editor page, and its back image (a click on it goes back like Esc).
  EditorPage* editorPage_ = nullptr;
  QLabel* Image8 = nullptr;

  // Search wizard page.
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

  // Results page.
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel_gora = nullptr;
  QToolButton* gora_dol = nullptr;
  QToolButton* gora_dol2 = nullptr;
  QLabel* et_wyniki_gora = nullptr;
  QMenu* listMenu_ = nullptr;
  QAction* Grupowanie1 = nullptr;
  QIcon listShownIcon_;
  QIcon chartShownIcon_;
  QTreeWidget* Lista = nullptr;
  QLabel* panel_srednia = nullptr;
  QLabel* StatusBar1 = nullptr;
  QToolButton* edytuk_wynik = nullptr;
  QToolButton* wykres2 = nullptr;
  QAction* Widoklisty1 = nullptr;
  QWidget* resultsChart_ = nullptr; // the chart of the lower panel
  ResultsSnapshot snapshot_;
  // Rows of the list in order, headers and footers left out.
  QList<QTreeWidgetItem*> listRows() const;
  QTreeWidgetItem* selectedListItem() const;
  bool ListaKeyDown(int key);
  // Shows the snapshot's rows; every row item knows its snapshot row.
  void fillList();
  // The snapshot row of an item of the list, or -1 for a header or footer.
  int snapshotRowOf(const QTreeWidgetItem* item) const;
  // Row items know their snapshot row again after one has gone.
  void renumberListRows();
  void setAllGroupsFolded(bool folded);
  void showChartFeed();

  // Results chart.
  QToolButton* Zapisz_chart = nullptr;
  QToolButton* Drukuj_wykres = nullptr;
  QToolButton* zoom = nullptr;
  QToolButton* un_zoom = nullptr;
  QToolButton* reset_zoom = nullptr;
  QToolButton* progi = nullptr;
  QCheckBox* wiev_3d = nullptr;
  QPushButton* modeluj_wykres = nullptr;
  QCheckBox* ch_etykiety = nullptr;
  TF_Chart_opcje* F_Chart_opcje = nullptr;
  void buildResultsChart(QWidget* panel, QVBoxLayout* column);

  // Column view page.
  QToolButton* cofnij_lista2 = nullptr;
  QLineEdit* edt_srednia = nullptr;
  QTreeWidget* Lista2 = nullptr;
  QMenu* columnsMenu_ = nullptr;
  // A build hands control to pending events between rows: it must not start again meanwhile,
  // and a search in between (which empties the view) makes it give up.
  bool columnsBuilding_ = false;
  // What the view shows; empty while the view is.
  ColumnViewSnapshot columnsSnapshot_;
  quint64 listGeneration_ = 0;

  // Deletion wizard page.
  DeletePage* deletePage_ = nullptr;
};

} // namespace vermilo
