#include "data/current_results.h"

#include "data/chart_feed.h"
#include "data/database.h"
#include "data/diary.h"
#include "data/regional_settings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vermilo {

namespace {

// A read this long leaves enough freed memory behind to be worth handing back.
constexpr qsizetype kLongRead = 20000;

// Hands back to the system what a long list and its reading freed: a few hundred thousand small
// texts in the middle of the heap, which the C library keeps resident unless told. What is made
// next (the chart's points, the next search's reading) would otherwise be laid out in fresh
// memory beside them.
void releaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

} // namespace

CurrentResults::CurrentResults(Diary& diary, const RegionalSettings& regional, QObject* parent)
    : QObject(parent), diary_(diary), regional_(regional) {
  connect(&diary_, &Diary::replaced, this, &CurrentResults::clear);
}

QString CurrentResults::globalAverageText() const {
  const std::optional<qint64> average = globalAverage();
  return average ? QString::number(*average) : QString();
}

QString CurrentResults::exportHeader() const {
  return snapshot_.description + u' ' + snapshot_.average.caption;
}

ListTable CurrentResults::listTable(const QList<ListColumn>& columns) const {
  return resultsListTable(snapshot_, columns, regional_);
}

bool CurrentResults::search(const SearchChoices& choices, const QString& orderBy,
                            const std::function<void(int, int)>& progress) {
  // The last results go first: a long list is never held twice.
  empty();
  ResultsSnapshot fresh;
  fresh.mode = choices.mode;
  fresh.description = searchCaption(choices, regional_);
  fresh.grouped = !isExtremeMode(choices.mode) && diary_.Ust.Grupuj_dane != 0;
  fresh.chartLegend = chartLegend(diary_.Ust);
  emit searchStarted(fresh.description);
  // The window may repaint before the statement starts.
  if (progress)
    progress(0, -1);
  bool found = true;
  try {
    if (isExtremeMode(choices.mode)) {
      found = fetchExtremeResult(diary_.ado2(), choices.mode == ModeHighest, choices.year, fresh);
      if (found)
        fresh.chartTitle = chartTitle(choices, regional_, QString());
    } else {
      fetchListResults(diary_.ado(), diary_.ado2(), searchStatement(choices, regional_, orderBy),
                       fresh.grouped, fetchesWholeDays(choices.mode), fresh, progress);
      fresh.average = averageLine(fresh.sum, fresh.count, fresh.lowest, fresh.highest);
      fresh.chartTitle = chartTitle(choices, regional_, fresh.average.caption);
    }
  } catch (const DatabaseError&) {
    // What was read before the failure stays in the list and the chart.
    diary_.ado().close();
    snapshot_ = std::move(fresh);
    emit replaced();
    throw;
  }
  diary_.ado().close();
  // Only a long read leaves enough behind to be worth the walk through the heap.
  if (fresh.rows.size() >= kLongRead)
    releaseFreedMemory();
  snapshot_ = std::move(fresh);
  emit replaced();
  return found;
}

StoredRowState CurrentResults::removeRow(int row) {
  if (row < 0 || row >= snapshot_.rows.size())
    return StoredRowState::Gone;
  if (const StoredRowState state =
          deleteShownRow(diary_.ado2(), diary_.adoi(), snapshot_.rows.at(row));
      state != StoredRowState::Same)
    return state;
  const int group = snapshot_.rowGroup.at(std::size_t(row));
  emit aboutToRemove(row, group);
  snapshot_.removeRow(row);
  emit removed(row, group);
  return StoredRowState::Same;
}

void CurrentResults::rewriteRow(int position, int id, const QStringList& subItems) {
  if (position < 0 || position >= snapshot_.rows.size() || snapshot_.rows.at(position).id != id)
    position = snapshot_.rowOfId(id);
  if (position < 0)
    return;
  rewriteResultRow(snapshot_.rows[position], subItems, regional_);
  emit changed(position);
}

void CurrentResults::setColumnView(ColumnViewSnapshot view) {
  columnView_ = std::move(view);
  emit columnViewChanged();
}

void CurrentResults::empty() {
  snapshot_ = ResultsSnapshot();
  columnView_ = ColumnViewSnapshot();
}

void CurrentResults::clear() {
  empty();
  emit cleared();
}

} // namespace vermilo
