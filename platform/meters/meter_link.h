// The line to a meter on the desk: a serial port (bytes) or a USB HID device (64-byte reports).
// Drivers speak their protocol through this and never touch a device themselves, so the same
// driver runs against a real meter and against a simulator in the tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace vermilo {

// How a meter is reached: a serial port (a cable or the meter's own USB serial chip) or a USB
// HID device.
enum class MeterPortKind : quint8 { Serial, Hid };

enum class MeterLinkFailure : quint8 {
  CannotOpen, // no such device, or it is no port
  NotAllowed, // the person may not open it (the device's permissions)
  Gone,       // unplugged or closed midway
  Silent,     // nothing arrived within the wait
};

class MeterLinkError : public std::runtime_error {
public:
  MeterLinkError(MeterLinkFailure failure, const QString& message)
      : std::runtime_error(message.toStdString()), failure_(failure), message_(message) {}
  MeterLinkFailure failure() const { return failure_; }
  // In Polish, for the person.
  const QString& message() const { return message_; }

private:
  MeterLinkFailure failure_;
  QString message_;
};

class MeterLink {
public:
  virtual ~MeterLink() = default;
  // Serial: the bytes as they are. HID: one report of at most 64 bytes, without the report
  // number; the link pads it and adds the number the device needs. Throws Gone.
  virtual void write(const QByteArray& bytes) = 0;
  // Serial: the bytes that have arrived, at least one, waiting at most `waitMs` for the first.
  // HID: one whole report (64 bytes, no report number). Throws Silent when nothing came in
  // time, Gone when the device went away.
  virtual QByteArray read(int waitMs) = 0;
  // Forgets what has arrived and was not read (before a resend).
  virtual void discardInput() {}
};

// Eight data bits, no parity, one stop bit and no flow control: what every meter here speaks.
struct SerialLineSettings {
  qint32 baud = 9600;
  // The cables of several meters draw their power from these lines. A pseudo-terminal (or a
  // cable without them) refuses to set them, and that is no error.
  bool raiseDtr = true;
  bool raiseRts = true;
};

// Opens `device` (a path such as /dev/ttyUSB0) with `settings`. Throws CannotOpen or NotAllowed
// with a message that says how to allow it.
std::unique_ptr<MeterLink> openSerialLink(const QString& device,
                                          const SerialLineSettings& settings);

// Opens the HID device at `path` (a hidraw node such as /dev/hidraw3). Throws CannotOpen, or
// NotAllowed with a message that says how to allow it.
std::unique_ptr<MeterLink> openHidLink(const QString& path);

// What goes to the device for one `report` (at most 64 bytes): the report number 00, then the
// report padded with zeros to 64 bytes. The number is always there: the kernel takes a leading
// 00 for it, so a report that itself began with 00 would otherwise lose its first byte.
QByteArray hidOutputReport(const QByteArray& report);

// In Polish: the person may not open `device`, and how to allow it without administrator's
// rights: the rule file, and for a serial port the dialout group too (it grants no HID device).
QString meterAccessAdvice(const QString& device, MeterPortKind kind);

} // namespace vermilo
