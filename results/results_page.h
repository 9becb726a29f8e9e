// The results page of the main window: the list of the last search above, its chart below.
#pragma once

#include "data/chart_feed.h"
#include "data/list_row.h"
#include "data/list_table.h"
#include "ui/services.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QModelIndex;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace chart {
class Chart;
}

namespace vermilo {

class CurrentResults;
class Diary;
class PageHost;
class ResultsListModel;
class TF_Chart_opcje;

class ResultsPage : public QWidget {
  Q_OBJECT
public:
  // The page shows `results` and follows its signals; it deletes rows from them.
  ResultsPage(Services services, Diary& diary, CurrentResults& results, PageHost& host,
              QWidget* parent = nullptr);

  // The chart's points as the last search fed them, made again from the results.
  ChartFeed chartFeed() const;
  // The chart of this page, for pictures of it.
  chart::Chart* resultsChart() const { return wykres; }
  // The list as other windows read it, in the list's column widths.
  ListTable resultsListTable() const;

  // The list as the editor sees it: the selected row, and a row rewritten after a change.
  std::optional<ListRow> selectedListRow() const;
  void rewriteListRow(const ListRow& row);

  // The settings' grouping, and whether the mode chosen has a column view.
  void setGroupingEnabled(bool enabled);
  void setColumnViewAvailable(bool available);
  // The list above the chart at this height, both shown, as the window's size asks.
  void setUpperPanelHeight(int height);
  void showBothPanels(int upperHeight);

  // Return and Delete on the list; true when the key was used.
  bool handleListKey(QObject* watched, int key);

  // List.
  void edytuk_wynikClick();
  void usun_wynikClick();
  void zwin_grClick();
  void rozwin_grClick();
  void find_groupClick();
  void gora_dolClick();
  void gora_dol2Click();
  void Codnij_listaClick();
  bool ListaKeyDown(int key);

  // Chart.
  void zoomClick();
  void un_zoomClick();
  void reset_zoomClick();
  void wiev_3dClick();
  void modeluj_wykresClick();
  void ch_etykietyClick();
  void Zapisz_chartClick();
  void Drukuj_wykresClick();
  void wykresClickSeries(int series, int point);
  // The windows over these results: the distribution of levels and the quick statistics.
  void progiClick();
  void Szybkastatystyka1Click();
  // The doctor's figures and the daily profile of the results.
  void showDoctorStatistics();

signals:
  // "Odświez listę": the search runs again with the wizard's choices.
  void refreshRequested();
  // The column view of these results is asked for.
  void columnViewRequested();
  // "Drukuj / Eksportuj wyniki": the export dialog for the list shown.
  void exportRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildMenu();
  void buildResultsChart(QWidget* panel, QVBoxLayout* column);
  void applyUpperPanelHeight();
  void buildList(QWidget* panel);
  // What the page does as the results change.
  void searchStarted(const QString& description);
  void resultsCleared();
  void resultsReplaced();
  void rowRemoved(int row, int group);
  // Shows the results' rows, every day group unfolded.
  void fillList();
  void showAverage(const AverageLine& line);
  // A long list lets the window repaint between the long steps of showing it.
  void letWindowTurn();
  // The snapshot row selected in the list; -1 when none is, or a header or footer is.
  int selectedSnapshotRow() const;
  void setAllGroupsFolded(bool folded);
  // Double click on the list: a row opens in the editor, a header or footer does nothing.
  void listDoubleClicked(const QModelIndex& index);
  void showChartFeed();

  Services services_;
  Diary& diary_;
  CurrentResults& results_;
  PageHost& host_;
  int upperPanelHeight_ = 0;
  // The two toggles of the splitter: the list hidden, the chart hidden.
  bool listHidden_ = false;
  bool chartHidden_ = false;

  QSplitter* Splitter1 = nullptr;
  QWidget* Panel_gora = nullptr;
  QToolButton* gora_dol = nullptr;
  QToolButton* gora_dol2 = nullptr;
  QLabel* et_wyniki_gora = nullptr;
  QMenu* listMenu_ = nullptr;
  QAction* Grupowanie1 = nullptr;
  QIcon listShownIcon_;
  QIcon chartShownIcon_;
  QTreeView* Lista = nullptr;
  ResultsListModel* listModel_ = nullptr;
  QLabel* panel_srednia = nullptr;
  QLabel* StatusBar1 = nullptr;
  QToolButton* edytuk_wynik = nullptr;
  QToolButton* wykres2 = nullptr;
  QAction* Widoklisty1 = nullptr;

  // Chart.
  chart::Chart* wykres = nullptr;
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
};

} // namespace vermilo
