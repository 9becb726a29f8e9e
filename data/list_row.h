// One row of the results list as the editor reads it and writes it back after a change.
#pragma once

#include "data/results_snapshot.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vermilo {

struct ListRow {
  int position = -1; // index of the row in the list
  QString id;        // the row's caption: the measurement's id
  // date, hour, time-of-day caption, result, insulin, description
  QStringList subItems;
  // The row as it was read from the diary, so that a change is written only while the diary
  // still holds it so.
  std::optional<ResultRow> stored;
};

} // namespace vermilo
