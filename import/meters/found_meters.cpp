/*
 * Pairs each found port with every driver whose USB ids include the port's vendor and product,
 * provided the driver's serial-or-not link kind agrees with the port's.
 */
#include "import/meters/found_meters.h"

namespace vermilo {

QList<FoundMeter> metersAmong(const QList<FoundPort>& ports) {
  QList<FoundMeter> found;
  for (const FoundPort& port : ports) {
    for (const auto& driver : meterDrivers()) {
      const bool sameLine =
          (driver->linkKind() == MeterLinkKind::Serial) == (port.kind == MeterPortKind::Serial);
      if (!sameLine)
        continue;
      for (const UsbId& id : driver->usbIds()) {
        if (id.vendor == port.vendor && id.product == port.product) {
          // The driver's label wins unless empty; `break` keeps one entry per driver even if
          // several ids match.
          found.append({port.path, driver.get(), id.label.isEmpty() ? port.description : id.label});
          break;
        }
      }
    }
  }
  return found;
}

QList<FoundMeter> findMeters() { return metersAmong(findMeterPorts()); }

} // namespace vermilo
