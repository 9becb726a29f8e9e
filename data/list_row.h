// One row of the results list as the editor reads it and writes it back after a change.
#pragma once

#include <QString>
#include <QStringList>

namespace vermilo {

struct ListRow {
  int position = -1; // index of the row in the list
  QString id;        // the row's caption: the measurement's id
  // date, hour, time-of-day caption, result, insulin, description
  QStringList subItems;
};

} // namespace vermilo
