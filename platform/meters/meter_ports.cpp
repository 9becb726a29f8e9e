/*
 * Gathers USB serial ports from Qt and HID devices from hidapi into one list and sorts it through
 * meterPortsAmong, which makes no system calls. Serial ports without a vendor id are skipped
 * before the merge, and descriptions fall back to the manufacturer's name.
 */
#include "platform/meters/meter_ports.h"

#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>

namespace vermilo {

QList<FoundPort> meterPortsAmong(const QList<FoundPort>& listed) {
  QList<FoundPort> ports;
  QSet<QString> seen;
  // Vendor id 0 is nobody's: the system's way of saying it has no USB ids.
  for (const auto& port : listed) {
    // The first entry seen for a path is the one kept, with its ids and description.
    if (port.vendor != 0 && !port.path.isEmpty() && !seen.contains(port.path)) {
      seen.insert(port.path);
      ports.append(port);
    }
  }
  // Example: [HID /dev/hidraw1, serial /dev/ttyUSB0, HID /dev/hidraw1 again, serial vendor 0]
  // becomes [serial /dev/ttyUSB0, HID /dev/hidraw1].
  std::stable_partition(ports.begin(), ports.end(),
                        [](const FoundPort& port) { return port.kind == MeterPortKind::Serial; });
  return ports;
}

QList<FoundPort> findMeterPorts() {
  QList<FoundPort> listed;
  for (const auto& info : QSerialPortInfo::availablePorts()) {
    if (!info.hasVendorIdentifier()) {
      continue;
    }
    const QString description =
        info.description().isEmpty() ? info.manufacturer() : info.description();
    listed.append({info.systemLocation(), MeterPortKind::Serial, info.vendorIdentifier(),
                   info.productIdentifier(), description});
  }
  listed += systemHidDevices();
  return meterPortsAmong(listed);
}

} // namespace vermilo
