// The column view page of the main window: days by time of day.
#include "results/column_view_page.h"

#include "data/clock.h"
#include "data/column_view.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "platform/prompts/prompts.h"
#include "results/column_view_model.h"
#include "results/list_colors.h"
#include "ui/guarded_action.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// Lista2CustomDrawSubItem: each cell's colour and style, read when it is painted.
class ColumnCellDelegate : public ListCellDelegate {
public:
  ColumnCellDelegate(const SettingsRecord& ust, const RegionalSettings& regional, QObject* parent)
      : ListCellDelegate(parent, 2), ust_(ust), regional_(regional) {}

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ListCellDelegate::initStyleOption(option, index);
    option->displayAlignment =
        (index.column() == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    if (index.column() == 0)
      return;
    const std::optional<CellLook> look = columnCellLook(index.data().toString(), ust_, regional_);
    if (!look)
      return;
    option->palette.setColor(QPalette::Text, style::colorFromBgr(look->color));
    option->font.setItalic(look->italic);
    option->font.setBold(look->bold);
  }

private:
  const SettingsRecord& ust_;
  const RegionalSettings& regional_;
};

QToolButton* captionButton(QToolBar* bar, const char* name, const QString& caption,
                           const QString& hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // 93 x 36 at the least; a caption wider than that in this font widens its button.
  button->setMinimumSize(93, 36);
  bar->addWidget(button);
  return button;
}

} // namespace

ColumnViewPage::ColumnViewPage(Services services, Diary& diary, CurrentResults& results,
                               PageHost& host, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), diary_(diary), results_(results),
      host_(host) {
  QWidget* page = this;
  setObjectName(QStringLiteral("A_Wykres"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* toolBar3 = new QToolBar(page);
  toolBar3->setObjectName(QStringLiteral("ToolBar3"));
  toolBar3->setFont(style::tahoma(12, false));
  cofnij_lista2 =
      captionButton(toolBar3, "cofnij_lista2", QStringLiteral("Cofnij"), QStringLiteral("Cofnij"));
  toolBar3->addSeparator();
  QToolButton* kreator_export =
      captionButton(toolBar3, "kreator_export", QStringLiteral("Kreator eksportu"),
                    QStringLiteral("Kreator eksportu wyników"));
  connect(kreator_export, &QToolButton::clicked, this, &ColumnViewPage::reportWizardRequested);
  QToolButton* ToolButton8 =
      captionButton(toolBar3, "ToolButton8", QStringLiteral("Eksportuj / Drukuj"),
                    QStringLiteral("Drukuj / Eksportuj wyniki"));
  connect(ToolButton8, &QToolButton::clicked, this, &ColumnViewPage::exportRequested);
  auto* spacer = new QWidget(toolBar3);
  spacer->setFixedWidth(16);
  toolBar3->addWidget(spacer);
  edt_srednia = new QLineEdit(toolBar3);
  edt_srednia->setObjectName(QStringLiteral("edt_srednia"));
  edt_srednia->setReadOnly(true);
  edt_srednia->setFrame(false);
  edt_srednia->setFont(style::tahoma(13, true));
  edt_srednia->setFocusPolicy(Qt::NoFocus);
  QPalette plain = edt_srednia->palette();
  plain.setColor(QPalette::Base, Qt::transparent);
  plain.setColor(QPalette::Text, QColor(0, 0, 128));
  edt_srednia->setPalette(plain);
  toolBar3->addWidget(edt_srednia);
  column->addWidget(toolBar3);

  Lista2 = new QTreeView(page);
  Lista2->setObjectName(QStringLiteral("Lista2"));
  Lista2->setRootIsDecorated(false);
  Lista2->setUniformRowHeights(true);
  Lista2->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista2->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista2->setAllColumnsShowFocus(true);
  Lista2->setFont(style::tahoma(11, true));
  useListSelectionColors(Lista2);
  Lista2->setItemDelegate(new ColumnCellDelegate(diary_.Ust, services_.regional, Lista2));
  columnsModel_ = new ColumnViewModel(Lista2);
  Lista2->setModel(columnsModel_);
  Lista2->header()->setStretchLastSection(false);
  Lista2->header()->setMinimumSectionSize(1);
  Lista2->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(Lista2, 1);

  columnsMenu_ = new QMenu(this);
  columnsMenu_->setObjectName(QStringLiteral("PopupMenu2"));
  QAction* wizard = columnsMenu_->addAction(QStringLiteral("Kreator eksportu"));
  wizard->setObjectName(QStringLiteral("Kreatoreksportu1"));
  connect(wizard, &QAction::triggered, this, &ColumnViewPage::reportWizardRequested);
  QAction* exportList = columnsMenu_->addAction(QStringLiteral("Drukuj - eksportuj listę"));
  exportList->setObjectName(QStringLiteral("eksport_l2"));
  connect(exportList, &QAction::triggered, this, &ColumnViewPage::eksport_l2Requested);

  connect(cofnij_lista2, &QToolButton::clicked, this, &ColumnViewPage::cofnij_lista2Click);
  // A search, or a restore of the diary, takes away the rows the view was built from.
  connect(&results_, &CurrentResults::cleared, this, &ColumnViewPage::clearView);
  connect(&results_, &CurrentResults::searchStarted, this, &ColumnViewPage::clearView);
  connect(&results_, &CurrentResults::replaced, this, &ColumnViewPage::clearView);
  connect(Lista2, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { columnsMenu_->popup(Lista2->viewport()->mapToGlobal(at)); });
}

void ColumnViewPage::clearView() {
  columnsModel_->setTable(nullptr);
  ++listGeneration_;
}

void ColumnViewPage::wykres2Click() {
  // Pending events run between rows; a second click meanwhile must not start a second build.
  if (columnsBuilding_)
    return;
  columnsBuilding_ = true;
  const QPointer<ColumnViewPage> self(this);
  runGuarded(services_.prompts, [this] { buildView(); });
  if (!self.isNull())
    columnsBuilding_ = false;
}

void ColumnViewPage::buildView() {
  const QPointer<ColumnViewPage> self(this);
  const quint64 generation = listGeneration_;
  const BusyScope busy(host_);
  const BusyLabelScope label(host_);
  int progressEnd = 100;
  host_.setBusyBarProgress(0, progressEnd);
  // The bar rests empty however the build ends.
  const auto resetBar = qScopeGuard([&] {
    if (!self.isNull())
      host_.setBusyBarMoving(false);
  });

  const int zapis = diary_.Ust.Zapis;
  const QList<ListColumn> columns = columnViewColumns(zapis);
  // The view lets go of the last table before it is replaced; the columns of this build show
  // at once, the rows when they are read.
  columnsModel_->setTable(nullptr);
  columnsWhileBuilding_ = ListTable();
  columnsWhileBuilding_.columns = columns;
  columnsModel_->setTable(&columnsWhileBuilding_);
  // The widths of the table, or what its texts need in this font where that is more: a date or
  // "<Brak wyniku>" cut to "..." would be no use.
  const QFontMetrics bold(Lista2->font());
  QFont italicFont = Lista2->font();
  italicFont.setItalic(true);
  italicFont.setBold(false);
  const QFontMetrics italic(italicFont);
  const int dateWidth = bold.horizontalAdvance(services_.regional.formatDate(QDate(2000, 12, 28)));
  for (int i = 0; i < columns.size(); ++i) {
    const int header = Lista2->header()->fontMetrics().horizontalAdvance(columns.at(i).caption);
    const int content = i == 0 ? dateWidth : italic.horizontalAdvance(kNoResult);
    Lista2->setColumnWidth(i, std::max(columns.at(i).width, std::max(header, content) + 8));
  }

  const QList<ResultRow>& rows = results_.snapshot().rows;
  QStringList dates;
  dates.reserve(rows.size());
  for (const ResultRow& row : rows)
    dates << listText(row, 1, services_.regional);
  const QStringList days = columnViewDays(dates);
  // Where each day's last row stands in the results list, for the progress bar.
  std::vector<int> dayEnd;
  dayEnd.reserve(std::size_t(days.size()));
  for (int i = 0; i < dates.size(); ++i) {
    if (i + 1 == dates.size() || dates.at(i + 1) != dates.at(i))
      dayEnd.push_back(i + 1);
  }
  progressEnd = std::max<int>(int(rows.size()), 1);
  host_.setBusyBarProgress(0, progressEnd);

  // The window repaints a few dozen times a second while the table builds; handing control over
  // for every row of a long list would cost more than the table itself.
  QElapsedTimer sinceRepaint;
  sinceRepaint.start();
  bool abandoned = false;
  const auto step = [&](int listPosition, bool force) {
    if (!force && sinceRepaint.elapsed() < 30)
      return;
    host_.setBusyBarProgress(listPosition, progressEnd);
    host_.letWindowRepaint();
    sinceRepaint.restart();
    // A search in between empties this view and changes the list; the build gives up.
    abandoned = self.isNull() || listGeneration_ != generation;
  };
  step(0, true);
  if (abandoned)
    return;

  std::vector<std::vector<std::optional<int>>> cells;
  if (!days.isEmpty()) {
    diary_.ensureOpen();
    try {
      const auto progress = [&](int done, int) {
        if (!abandoned && done > 0)
          step(dayEnd.at(std::size_t(done - 1)), false);
        // Gone or overtaken by a search: not one more query on a data set that may be gone.
        return !abandoned;
      };
      cells = readColumnViewCells(diary_.ado(), days, columnViewCodes(zapis), services_.regional,
                                  services_.regional.formatDate(services_.clock.today()), progress);
    } catch (const DatabaseError&) {
      if (self.isNull())
        return;
      diary_.ado().close();
      throw;
    }
    if (abandoned)
      return;
  }

  ColumnViewSnapshot built;
  built.zapis = zapis;
  // A long table lets the window repaint while its texts are made; the days and cells it reads
  // are this build's own, whatever happens meanwhile.
  built.table = columnViewTable(zapis, days, cells, services_.regional, [&](int done) {
    if (!abandoned)
      step(dayEnd.at(std::size_t(done - 1)), false);
  });
  if (abandoned)
    return;
  built.days = days;
  built.cells = std::move(cells);
  columnsModel_->setTable(nullptr);
  results_.setColumnView(std::move(built));
  columnsModel_->setTable(&results_.columnView().table);
  step(progressEnd, false);
  if (abandoned)
    return;

  host_.setBusyBarProgress(0, progressEnd);
  host_.showPage(PageHost::PageColumns);
  host_.setBusyLabelShown(false);
  edt_srednia->setText(results_.snapshot().average.caption);
  Lista2->setFocus();
}

void ColumnViewPage::cofnij_lista2Click() {
  host_.showPage(PageHost::PageResults);
  host_.setBusyCursor(false);
}

ListTable ColumnViewPage::columnViewListTable() const {
  QList<ListColumn> laidOut;
  // The table's own widths: exports lay their columns out by these, not by this screen's font.
  const QList<ListColumn> columns = columnViewColumns(diary_.Ust.Zapis);
  for (int i = 0; i < columnsModel_->columnCount(); ++i) {
    const QString caption = columnsModel_->headerData(i, Qt::Horizontal).toString();
    const int width = i < columns.size() && columns.at(i).caption == caption
                          ? columns.at(i).width
                          : Lista2->columnWidth(i);
    laidOut.append(ListColumn{caption, width, i == 0 ? Qt::AlignLeft : Qt::AlignHCenter});
  }
  return results_.columnView().listTable(laidOut);
}

} // namespace vermilo
