// Drivers of blood glucose meters: one object per family of meters, in one list like the kinds
// of files. A driver knows its protocol only; the line comes from platform/meters, and what it
// reads is planned into the diary exactly as a file's readings are.
#pragma once

#include "platform/meters/meter_link.h"
#include "import/formats/glucose_formats.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vermilo {

enum class MeterLinkKind : quint8 { Serial, Hid };

// A USB device that carries a meter: the meter itself or its cable's serial bridge.
struct UsbId {
  quint16 vendor = 0;
  quint16 product = 0;
  QString label; // "kabel PL2303", "Contour Next USB"
};

// How long a driver waits. The protocols' own times by default; tests shorten them.
struct MeterWaits {
  // The longest wait for a byte (or report) before the meter counts as silent.
  int silenceMs = 30000;
  // The wait for an answer before a frame is sent again; -1: the protocol's own.
  int resendMs = -1;
  // The pauses a protocol asks between frames; off in tests.
  bool pauses = true;
};

// What a download reports while it runs, and how it is stopped.
struct MeterSession {
  MeterWaits waits;
  // Records read so far and how many there are (0 while not known).
  std::function<void(qsizetype done, qsizetype total)> progress;
  // Asked between records; true ends the download with MeterFailure::Stopped.
  std::function<bool()> stopRequested;
};

enum class MeterFailure : quint8 {
  NoAnswer,  // nothing came from the meter within the wait
  BrokenOff, // the transfer stopped midway (unplugged, aborted by the meter, cut short)
  Checksum,  // a frame kept failing its checksum after the protocol's retries
  Protocol,  // an answer the protocol does not allow
  Stopped,   // the person stopped it
};

class MeterError : public std::runtime_error {
public:
  MeterError(MeterFailure failure, const QString& message)
      : std::runtime_error(message.toStdString()), failure_(failure), message_(message) {}
  MeterFailure failure() const { return failure_; }
  // In Polish, for the person.
  const QString& message() const { return message_; }

private:
  MeterFailure failure_;
  QString message_;
};

// A finished transfer: only a transfer that passed every checksum and ended as its protocol
// ends is ever returned. Anything less throws MeterError (or MeterLinkError).
struct MeterDownload {
  QString meterName; // as the meter calls itself, or the family's name
  QString serial;
  // The meter's own clock when it was read: its wall-clock time with no zone, held as UTC so
  // nothing shifts it. None when the meter's clock was never set.
  std::optional<QDateTime> meterClock;
  // Readings as the meter stores them (its unit, its wall-clock time, the meal marker, the
  // record number as `line`); HI, LO and control solution results among `skipped` with their
  // reasons.
  GlucoseReadout readout;
};

class MeterDriver {
public:
  virtual ~MeterDriver() = default;
  // The family's name shown to the person ("OneTouch Ultra / Ultra 2").
  virtual QString name() const = 0;
  // The kind on the command line ("onetouch-ultra2").
  virtual QString kind() const = 0;
  virtual QList<UsbId> usbIds() const = 0;
  virtual MeterLinkKind linkKind() const = 0;
  // For a serial link.
  virtual SerialLineSettings lineSettings() const { return {}; }
  // Reads the meter's whole memory. Throws MeterError or MeterLinkError; never returns a part.
  virtual MeterDownload download(MeterLink& link, const MeterSession& session) const = 0;
};

// Every family read, in the order shown.
const std::vector<std::unique_ptr<MeterDriver>>& meterDrivers();
// The driver of `kind`, or null.
const MeterDriver* meterDriver(const QString& kind);

// One per family, each in its own file.
std::unique_ptr<MeterDriver> makeOneTouchUltra2Driver();
std::unique_ptr<MeterDriver> makeOneTouchUltraEasyDriver();
std::unique_ptr<MeterDriver> makeOneTouchVerioIqDriver();
std::unique_ptr<MeterDriver> makeContourUsbDriver();
std::unique_ptr<MeterDriver> makeContourSerialDriver();
std::unique_ptr<MeterDriver> makeFreeStyleHidDriver();
std::unique_ptr<MeterDriver> makeFreeStyleLiteDriver();

} // namespace vermilo
