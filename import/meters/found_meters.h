// The meters plugged into this computer, as far as their USB ids tell.
#pragma once

#include "import/meters/meter_driver.h"
#include "platform/meters/meter_ports.h"

#include <QList>
#include <QString>

namespace vermilo {

struct FoundMeter {
  QString path; // what the driver's line opens
  const MeterDriver* driver = nullptr;
  QString label; // the meter or cable the ids name
};

// The ports among `ports` whose USB ids a driver knows, once for each such driver: the common
// cable chips serve several families, and only the person knows which meter is on the cable.
QList<FoundMeter> metersAmong(const QList<FoundPort>& ports);
// The same for what is plugged in now.
QList<FoundMeter> findMeters();

} // namespace vermilo
