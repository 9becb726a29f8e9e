// Results snapshots for the tests of what reads them, built as a search leaves them.
#pragma once

#include "data/results_snapshot.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vermilo::test {

// The rows as listed, without day groups: ids 1, 2, ... in order, and the sum, count and
// extremes of those that hold a result.
ResultsSnapshot snapshotOfRows(QList<ResultRow> rows, const QString& description = {});

// One fasting row per result at `hour`: all on `firstDay`, or `daysApart` days apart from it.
ResultsSnapshot snapshotOf(const QList<int>& results, const QString& description = {},
                           const QDate& firstDay = QDate(2026, 12, 14), int daysApart = 0,
                           const QString& hour = QStringLiteral("08:00"));

} // namespace vermilo::test
