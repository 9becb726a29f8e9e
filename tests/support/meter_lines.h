// Stand-ins for the line to a meter, for the simulators of the meters' tests:
// - a real pseudo-terminal pair: the driver opens the terminal's name through the program's own
//   serial port code, the simulator reads and writes the other end;
// - a pair of connected SOCK_SEQPACKET sockets carrying 64-byte reports, as the kernel's hidraw
//   node carries them (no report number), one end wrapped as a MeterLink.
#pragma once

#include "platform/meters/meter_link.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vermilo::test {

class PseudoTerminal {
public:
  PseudoTerminal(); // QFAIL-free: throws std::runtime_error when no pair can be made
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The name the driver opens (/dev/pts/N).
  QString deviceName() const { return name_; }
  // The simulator's end, raw (no echo, no line editing), non-blocking.
  int simulatorFd() const { return master_; }
  // Writes all of `bytes` to the driver's side.
  void send(const QByteArray& bytes) const;
  // What the driver wrote, waiting at most `waitMs` for the first byte; empty when nothing came.
  QByteArray receive(int waitMs) const;
  // Closes the simulator's end: the driver sees the meter unplugged.
  void hangUp();

private:
  int master_ = -1;
  int keepOpen_ = -1; // a slave descriptor that keeps the terminal from hanging up between opens
  QString name_;
};

// A connected pair of report sockets; `link()` is the driver's end, the rest the simulator's.
class ReportSocketPair {
public:
  ReportSocketPair();
  ~ReportSocketPair();
  ReportSocketPair(const ReportSocketPair&) = delete;
  ReportSocketPair& operator=(const ReportSocketPair&) = delete;

  // The driver's end as a MeterLink (owned by the caller; valid while the pair lives).
  std::unique_ptr<MeterLink> link();
  // Sends one report (padded to 64 bytes) to the driver.
  void send(const QByteArray& report) const;
  // One report the driver wrote (64 bytes), or empty when none came within `waitMs`.
  QByteArray receive(int waitMs) const;
  int simulatorFd() const { return simulator_; }
  // Closes the simulator's end: the driver sees the meter unplugged.
  void hangUp();

private:
  int simulator_ = -1;
  int driver_ = -1;
};

} // namespace vermilo::test
