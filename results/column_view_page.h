// The column view page of the main window: the days of the last search by time of day.
#pragma once

#include "ui/services.h"
#include "data/list_table.h"
#include "results/column_view.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

namespace vermilo {

class ColumnViewModel;
class Diary;
class PageHost;
class ResultsPage;

class ColumnViewPage : public QWidget {
  Q_OBJECT
public:
  // The view is built from what `results` shows.
  ColumnViewPage(Services services, Diary& diary, PageHost& host, const ResultsPage& results,
                 QWidget* parent = nullptr);

  // What the view shows; empty while the view is.
  const ColumnViewSnapshot& columnViewSnapshot() const { return columnsSnapshot_; }
  // The view's table as the export reads it.
  ListTable columnViewListTable() const;
  // The results list was replaced: the view empties, and a build under way gives up.
  void clearView();

  void wykres2Click();
  void cofnij_lista2Click();

signals:
  // "Eksportuj / Drukuj" and "Drukuj - eksportuj listę": the export dialog for this view.
  void exportRequested();
  void eksport_l2Requested();
  // "Kreator eksportu": the report wizard for these results.
  void reportWizardRequested();

private:
  // Builds the table from the results list; a database failure is thrown once the busy
  // feedback has ended.
  void buildView();

  Services services_;
  Diary& diary_;
  PageHost& host_;
  const ResultsPage& results_;
  // A build hands control to pending events between rows: it must not start again meanwhile,
  // and a search in between (which empties the view) makes it give up.
  bool columnsBuilding_ = false;
  ColumnViewSnapshot columnsSnapshot_;
  quint64 listGeneration_ = 0;

  QToolButton* cofnij_lista2 = nullptr;
  QLineEdit* edt_srednia = nullptr;
  QTreeView* Lista2 = nullptr;
  ColumnViewModel* columnsModel_ = nullptr;
  QMenu* columnsMenu_ = nullptr;
};

} // namespace vermilo
