/*
 * Builds results snapshots for tests. snapshotOf turns plain results into fasting rows spaced
 * daysApart and passes them to snapshotOfRows, which numbers the rows, totals those holding a
 * result and marks each row ungrouped.
 */
#include "tests/support/snapshots.h"

#include <algorithm>

namespace vermilo::test {

ResultsSnapshot snapshotOfRows(QList<ResultRow> rows, const QString& description) {
  ResultsSnapshot snapshot;
  snapshot.description = description;
  int id = 0;
  for (ResultRow& row : rows) {
    // Pre-increment makes the first id 1, not 0.
    row.id = ++id;
    if (row.result) {
      snapshot.sum += *row.result;
      ++snapshot.count;
      snapshot.lowest = std::min(snapshot.lowest, int(*row.result));
      snapshot.highest = std::max(snapshot.highest, int(*row.result));
    }
    // Each row gets -1, so rowGroup stays as long as rows.
    snapshot.rowGroup.push_back(-1);
  }
  snapshot.rows = std::move(rows);
  return snapshot;
}

ResultsSnapshot snapshotOf(const QList<int>& results, const QString& description,
                           const QDate& firstDay, int daysApart, const QString& hour) {
  QList<ResultRow> rows;
  rows.reserve(results.size());
  for (int i = 0; i < results.size(); ++i) {
    ResultRow row;
    // i is widened before the multiply, which is the type addDays takes.
    row.date = firstDay.addDays(qint64(i) * daysApart);
    row.hour = hour;
    row.timeOfDay = 0;
    row.result = results.at(i);
    rows.append(row);
  }
  return snapshotOfRows(std::move(rows), description);
}

} // namespace vermilo::test
