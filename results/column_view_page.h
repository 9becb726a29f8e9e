// The column view page of the main window: the days of the last search by time of day.
#pragma once

#include "data/list_table.h"
#include "ui/services.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

namespace vermilo {

class ColumnViewModel;
class CurrentResults;
class Diary;
class PageHost;

class ColumnViewPage : public QWidget {
  Q_OBJECT
public:
  // The view is built from the rows of `results`, and kept there.
  ColumnViewPage(Services services, Diary& diary, CurrentResults& results, PageHost& host,
                 QWidget* parent = nullptr);

  // The view's table as the export reads it.
  ListTable columnViewListTable() const;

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
  // The results were emptied or replaced: the view empties, and a build under way gives up.
  void clearView();

  Services services_;
  Diary& diary_;
  CurrentResults& results_;
  PageHost& host_;
  // A build hands control to pending events between rows: it must not start again meanwhile,
  // and a search in between (which empties the view) makes it give up.
  bool columnsBuilding_ = false;
  // The columns alone, shown while a build reads the rows.
  ListTable columnsWhileBuilding_;
  quint64 listGeneration_ = 0;

  QToolButton* cofnij_lista2 = nullptr;
  QLineEdit* edt_srednia = nullptr;
  QTreeView* Lista2 = nullptr;
  ColumnViewModel* columnsModel_ = nullptr;
  QMenu* columnsMenu_ = nullptr;
};

} // namespace vermilo
