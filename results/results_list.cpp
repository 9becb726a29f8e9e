// The results list of the results page: a view over the search's snapshot, its day groups, keys,
// single deletion, folding and the find-group dialog.
#include "results/results_page.h"

#include "data/current_results.h"
#include "data/diary.h"
#include "platform/prompts/prompts.h"
#include "results/find_group_dialog.h"
#include "results/list_colors.h"
#include "results/results_list_model.h"
#include "ui/guarded_action.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// Cell alignments of the columns, applied when a cell is painted rather than stored per cell.
class ResultsListDelegate : public ResultLevelDelegate {
public:
  using ResultLevelDelegate::ResultLevelDelegate;

protected:
  // The base delegate prepares the option first. Column 0 keeps the base alignment, and the other
  // columns take theirs from the column list, which is built once on the first call.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ResultLevelDelegate::initStyleOption(option, index);
    static const QList<ListColumn> columns = resultsListColumns();
    // The upper bound guards against the view asking for a column that the list does not describe.
    if (index.column() > 0 && index.column() < columns.size())
      option->displayAlignment = columns.at(index.column()).alignment | Qt::AlignVCenter;
  }
};

// A day's header and its average line read across the whole row, after their fold mark. Drawn
// here rather than marked as spanning rows: the view looks such marks up for every row it lays
// out, which on twenty years of days costs more than the rest of the list.
class ResultsListView : public QTreeView {
public:
  using QTreeView::QTreeView;

protected:
  // Ordinary rows are painted normally; day headers and average lines are painted as one wide cell
  // after the fold mark.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
    // A different model, or a plain row, falls back to the standard painting.
    const auto* list = qobject_cast<const ResultsListModel*>(model());
    if (list == nullptr || list->kindOf(index) == ResultsListModel::Kind::Row) {
      QTreeView::drawRow(painter, option, index);
      return;
    }
    const QHeaderView* columns = header();
    // Logical indexes of the first and last visual sections, so the row spans the outer edges even
    // after the user moves columns.
    const int first = columns->logicalIndex(0);
    const int last = columns->logicalIndex(columns->count() - 1);
    const int left = columns->sectionViewportPosition(first);
    // The right edge is where the last visible section starts plus its width.
    const int right = columns->sectionViewportPosition(last) + columns->sectionSize(last);
    // One level for the root's fold marks, plus one for each ancestor. A day header gets 1 and its
    // average line gets 2, so the line is indented by two indentation steps.
    int depth = rootIsDecorated() ? 1 : 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
      ++depth;
    // Clamped so the fold-mark area never grows wider than the row or becomes negative.
    const int indent = std::min(indentation() * depth, std::max(0, right - left));
    const QRect branch(left, option.rect.top(), indent, option.rect.height());
    // Only the fold-mark strip is filled here; the delegate paints the background of the wide cell
    // itself.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
      painter->fillRect(branch, background.value<QBrush>());
    drawBranches(painter, branch, index);
    QStyleOptionViewItem cell = option;
    cell.rect = QRect(left + indent, option.rect.top(), std::max(0, right - left - indent),
                      option.rect.height());
    // OnlyOne makes the style treat the wide cell as a whole row rather than as the first or
    // middle of several cells.
    cell.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    // The delegate paints the header or average text across the whole width that is left.
    itemDelegateForIndex(index)->paint(painter, cell, index);
  }
};

} // namespace

void ResultsPage::buildList(QWidget* panel) {
  Lista = new ResultsListView(panel);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setRootIsDecorated(true);
  // Every row as high as the first: the view then lays out a long list without measuring it.
  Lista->setUniformRowHeights(true);
  Lista->setAlternatingRowColors(false);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setAllColumnsShowFocus(true);
  Lista->setFont(style::tahoma(12, true));
  useListSelectionColors(Lista);
  // The delegate is owned by the list and reads the diary's Ust for its colouring.
  Lista->setItemDelegate(new ResultsListDelegate(diary_.Ust, Lista));
  // The model is parented to the list and is destroyed with it.
  listModel_ = new ResultsListModel(services_.regional, Lista);
  Lista->setModel(listModel_);
  const QList<ListColumn> columns = resultsListColumns();
  // A minimum of 1 lets the preset widths from resultsListColumns apply even when they are very
  // narrow.
  Lista->header()->setMinimumSectionSize(1);
  Lista->header()->setStretchLastSection(false);
  for (int i = 0; i < columns.size(); ++i)
    Lista->setColumnWidth(i, columns.at(i).width);
  // The menu position is reported in viewport coordinates, so the lambda maps it to the screen
  // from the viewport. listMenu_ is read at click time, which allows buildMenu to run after this
  // method.
  Lista->setContextMenuPolicy(Qt::CustomContextMenu);
  Lista->setMinimumHeight(0);
  // A clicked chart point places its row at an exact pixel offset.
  Lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

  connect(Lista, &QTreeView::doubleClicked, this, &ResultsPage::listDoubleClicked);
  connect(Lista, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { listMenu_->popup(Lista->viewport()->mapToGlobal(at)); });
}

// Double-clicking a day header or an average line gives -1 and opens nothing; those rows still
// fold.
void ResultsPage::listDoubleClicked(const QModelIndex& index) {
  if (listModel_->snapshotRowOf(index) >= 0)
    edytuk_wynikClick();
}

// Root fold marks are shown only for a grouped list. The model is reset onto the current snapshot,
// and every day is then unfolded, with the window getting a turn first on long lists.
void ResultsPage::fillList() {
  const ResultsSnapshot& snapshot = results_.snapshot();
  Lista->setRootIsDecorated(snapshot.grouped);
  listModel_->setSnapshot(&snapshot);
  if (snapshot.grouped) {
    letWindowTurn();
    Lista->expandAll();
  }
}

// With single selection, the first selected row is the only one; no selection gives -1.
int ResultsPage::selectedSnapshotRow() const {
  const QModelIndexList selected = Lista->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : listModel_->snapshotRowOf(selected.first());
}

// Returns true only for the keys it handles, so the caller knows the key was used.
bool ResultsPage::ListaKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    edytuk_wynikClick();
    return true;
  }
  if (key == Qt::Key_Delete) {
    usun_wynikClick();
    return true;
  }
  return false;
}

// Keys from any widget other than the list are left alone.
bool ResultsPage::handleListKey(QObject* watched, int key) {
  return watched == Lista && ListaKeyDown(key);
}

void ResultsPage::usun_wynikClick() {
  const int row = selectedSnapshotRow();
  if (row < 0)
    return;
  // Any answer other than 1 leaves the row in place.
  if (services_.prompts.messageWindow(
          QStringLiteral("Usunięcie wyniku..."),
          QStringLiteral("Usunięcie wyniku może spowodować luki w porach dniach z wynikami. Czy "
                         "na pewno chcesz usunąć zaznaczony wynik?"),
          4) != 1)
    return;
  // Starts as Same, so if the guarded work fails before removeRow returns, neither the warning nor
  // the refresh below follows.
  StoredRowState state = StoredRowState::Same;
  runGuarded(services_.prompts, [&] {
    BusyScope busy(host_);
    state = results_.removeRow(row);
    // Any state other than Same means the stored row no longer matched, so nothing was removed and
    // the header is not recounted.
    if (state != StoredRowState::Same)
      return;
    // The row is gone from the diary and the list: the header follows, if it can be read.
    host_.Statystyka();
  });
  // The warning tells a row gone from the database apart from one changed since the search; both
  // cases then read the list again.
  if (state != StoredRowState::Same) {
    services_.prompts.warning(
        QStringLiteral("Usunięcie wyniku..."),
        state == StoredRowState::Gone
            ? QStringLiteral("Nie usunięto: tego wyniku nie ma już w bazie danych.")
            : QStringLiteral("Nie usunięto: ten wynik zmienił się w bazie danych od chwili "
                             "wyszukania. Lista zostanie odczytana ponownie."));
    // The list shows what the diary no longer holds: it is read again.
    emit refreshRequested();
  }
}

// Repainting is switched off while the groups fold, so the view is drawn once at the end instead
// of once per day.
void ResultsPage::setAllGroupsFolded(bool folded) {
  const BusyScope busy(host_);
  Lista->setUpdatesEnabled(false);
  if (folded)
    Lista->collapseAll();
  else
    Lista->expandAll();
  Lista->setUpdatesEnabled(true);
}

void ResultsPage::zwin_grClick() { setAllGroupsFolded(true); }

void ResultsPage::rozwin_grClick() { setAllGroupsFolded(false); }

// The dialog sits in an optional so it can be built inside the busy scope, which ends before the
// modal exec begins.
void ResultsPage::find_groupClick() {
  std::optional<TF_Znajdz_grupe> dialog;
  {
    const BusyScope busy(host_);
    QStringList headers;
    // An ungrouped list passes an empty list of headers.
    if (listModel_->isGrouped())
      for (int group = 0; group < listModel_->rowCount(); ++group)
        headers << listModel_->index(group, 0).data().toString();
    dialog.emplace(headers, window());
  }
  if (dialog->exec() != QDialog::Accepted)
    return;
  const QString chosen = dialog->chosenGroup();
  const BusyScope busy(host_);
  Lista->setUpdatesEnabled(false);
  // Each day header is unfolded only when its text equals the chosen group, and all others are
  // folded. Days sharing that text all open. The kind check skips plain top-level rows.
  for (int group = 0; group < listModel_->rowCount(); ++group) {
    const QModelIndex header = listModel_->index(group, 0);
    if (listModel_->kindOf(header) == ResultsListModel::Kind::GroupHeader)
      Lista->setExpanded(header, header.data().toString() == chosen);
  }
  Lista->setUpdatesEnabled(true);
}

// The table takes the widths the user currently sees in the list, not the preset ones.
ListTable ResultsPage::resultsListTable() const {
  QList<ListColumn> columns = resultsListColumns();
  for (int i = 0; i < columns.size(); ++i)
    columns[i].width = Lista->columnWidth(i);
  return results_.listTable(columns);
}

// Gives no row when nothing is selected. The first text becomes the id and the rest become the
// row's sub-items.
std::optional<ListRow> ResultsPage::selectedListRow() const {
  const int position = selectedSnapshotRow();
  if (position < 0)
    return std::nullopt;
  const ResultRow& stored = results_.snapshot().rows.at(position);
  const QStringList texts = listTexts(stored, services_.regional);
  ListRow row;
  row.stored = stored;
  row.position = position;
  row.id = texts.value(0);
  row.subItems = texts.mid(1);
  return row;
}

// The id is read after trimming, so " 42 " gives 42; text that is not a number writes nothing.
void ResultsPage::rewriteListRow(const ListRow& row) {
  bool isNumber = false;
  const int id = row.id.trimmed().toInt(&isNumber);
  if (isNumber)
    results_.rewriteRow(row.position, id, row.subItems);
}

} // namespace vermilo
