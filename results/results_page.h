// The results page of the main window: the list of the last search above, its chart below.
#pragma once

#include "ui/services.h"
#include "data/list_row.h"
#include "data/list_table.h"
#include "data/results_snapshot.h"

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

class Diary;
class PageHost;
class ResultsListModel;
class TF_Chart_opcje;

class ResultsPage : public QWidget {
  Q_OBJECT
public:
  ResultsPage(Services services, Diary& diary, PageHost& host, QWidget* parent = nullptr);

  // What the last search found, as the list, the chart, the column view and the windows opened
  // from them read it.
  const ResultsSnapshot& resultsSnapshot() const { return snapshot_; }
  // What the last search gave the chart.
  const ChartFeed& chartFeed() const { return snapshot_.chart; }
  // The list as other windows read it, in the list's column widths.
  ListTable resultsListTable() const;
  // The line below the list ("Średnia: ..."), which the column view repeats.
  QString averageCaption() const;
  // The header an export of these results carries: the description and the average line.
  QString exportHeader() const;

  // The list as the editor sees it: the selected row, and a row rewritten after a change.
  std::optional<ListRow> selectedListRow() const;
  void rewriteListRow(const ListRow& row);

  // The steps of a search, in order: a fresh snapshot replaces the last one (the list, the
  // chart and the column view are emptied, the captions say it is running); the search fills
  // searchSnapshot(), shows its rows, its average line, and ends.
  void beginSearch(ResultsSnapshot fresh);
  ResultsSnapshot& searchSnapshot() { return snapshot_; }
  // The list shows the snapshot; `between` runs before the day groups are unfolded, which on
  // a long list takes a while.
  void showRows(const std::function<void()>& between = {});
  void showAverage(const AverageLine& line);
  void clearAverage();
  // The list repaints again (a search holds it still).
  void resumeListUpdates();
  // The chart is fed from the snapshot; `between` runs between its series, so that a long feed
  // can let the window repaint.
  void endSearch(const std::function<void()>& between = {});

  // Empties the list, the chart, the captions and the column view: what they showed belongs to
  // a diary that is no longer there.
  void clearResults();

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
  void statystykiLekarzClick();

signals:
  // "Odświez listę": the search runs again with the wizard's choices.
  void refreshRequested();
  // The column view of these results is asked for.
  void columnViewRequested();
  // A search replaces the list; what was built from the last one no longer holds.
  void listReplaced();
  // "Drukuj / Eksportuj wyniki": the export dialog for the list shown.
  void exportRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildMenu();
  void buildResultsChart(QWidget* panel, QVBoxLayout* column);
  void applyUpperPanelHeight();
  void buildList(QWidget* panel);
  // Shows the snapshot's rows, every day group unfolded.
  void fillList(const std::function<void()>& between = {});
  // The snapshot row selected in the list; -1 when none is, or a header or footer is.
  int selectedSnapshotRow() const;
  void setAllGroupsFolded(bool folded);
  // Double click on the list: a row opens in the editor, a header or footer does nothing.
  void listDoubleClicked(const QModelIndex& index);
  void showChartFeed(const std::function<void()>& between = {});

  Services services_;
  Diary& diary_;
  PageHost& host_;
  ResultsSnapshot snapshot_;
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
