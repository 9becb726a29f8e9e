// The serial ports and HID devices on this computer that could be a meter, with their USB ids.
// Which ids belong to which meter is the drivers' business, not this file's.
#pragma once

#include "platform/meters/meter_link.h"

#include <QList>
#include <QString>

namespace vermilo {

struct FoundPort {
  QString path; // what openSerialLink or openHidLink opens: /dev/ttyUSB0, /dev/hidraw3
  MeterPortKind kind = MeterPortKind::Serial;
  quint16 vendor = 0;
  quint16 product = 0;
  QString description; // the device's own name for itself, when it gives one

  bool operator==(const FoundPort&) const = default;
};

// Every USB serial port, then every HID device, as the system lists them.
QList<FoundPort> findMeterPorts();

// The sorting out behind findMeterPorts, apart from the system so that it can be tried: drops
// what has no USB ids (built-in serial ports, pseudo-terminals: no meter among them), keeps each
// device once (hidraw lists a device once per report collection, all on one node), and puts
// the serial ports before the HID devices, each in the system's order.
QList<FoundPort> meterPortsAmong(const QList<FoundPort>& listed);

// What hidapi lists, unsorted (in hid_link.cpp, beside the other hidapi calls).
QList<FoundPort> systemHidDevices();

} // namespace vermilo
