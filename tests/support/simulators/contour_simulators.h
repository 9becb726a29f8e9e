// Contour meters for the drivers' tests: the USB model behind a pair of report sockets (64-byte
// reports, "ABC", length, payload), the serial-cable model on a pseudo-terminal. Each runs on
// its own thread and plays the meter's side of the framed record protocol.
#pragma once

#include "tests/support/meter_lines.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace vermilo::test {

// What the meter holds and how it misbehaves. Frames count from 1 (the header).
struct ContourMeterScript {
  QByteArray header;           // the header record, without its frame number
  QByteArrayList records;      // the records after it, the terminator included when it is sent
  int corruptFrame = 0;        // this frame goes out with a wrong checksum…
  int corruptSends = 1;        // …on its first this many sends
  int misnumberFrame = 0;      // this frame goes out once with a number out of sequence
  int cutFrame = 0;            // this frame's first half goes out once, and nothing after it
  int silentAfterFrames = -1;  // once this many frames are acknowledged, the meter says nothing
  int hangUpAfterFrames = -1;  // once this many frames are acknowledged, it is unplugged
  bool answersWakeUp = true;   // false: a meter that never wakes
  bool missesFirstAck = false; // serial: the first ACK after ENQ is lost (EOT, ENQ again)
};

// Records of the USB models.
QByteArray contourUsbHeader(const QByteArray& serial, bool mmol, const QByteArray& clock,
                            int results);
QByteArray contourUsbResult(int sequence, const QByteArray& value, const QByteArray& unit,
                            const QByteArray& markers, const QByteArray& stamp);
// Records of the serial models.
QByteArray contourSerialHeader(const QByteArray& serial, const QByteArray& clock);
QByteArray contourSerialResult(int sequence, const QByteArray& value, const QByteArray& unit,
                               const QByteArray& flags, const QByteArray& mark,
                               const QByteArray& status, const QByteArray& stamp);
// The frame as the meter sends it (its own sum, independent of the driver's).
QByteArray contourFrame(char number, const QByteArray& text, bool last, bool wrongChecksum = false);

class ContourSimulator {
public:
  virtual ~ContourSimulator();
  ContourSimulator(const ContourSimulator&) = delete;
  ContourSimulator& operator=(const ContourSimulator&) = delete;

  // Every byte the driver sent, in order (for the USB model: the reports' payloads).
  QByteArray received() const;
  // How many times a frame was sent, all sends counted.
  int framesSent() const;

protected:
  ContourSimulator(ContourMeterScript script, bool usb);
  void start();
  void stop();
  virtual void sendMessage(const QByteArray& bytes) = 0;
  virtual QByteArray receiveBytes(int waitMs) = 0;
  virtual void unplug() = 0;

private:
  enum class State { Idle, Establishing, Sending, Done, Gone };
  void run();
  void take(char byte);
  void sendFrame();
  QByteArray nextFrame();

  ContourMeterScript script_;
  bool usb_;
  QList<QByteArray> frames_;
  State state_ = State::Idle;
  qsizetype current_ = 0;
  int sends_ = 0;
  int acknowledged_ = 0;
  bool missedAck_ = false;
  bool misnumbered_ = false;
  bool cut_ = false;
  mutable std::mutex mutex_;
  QByteArray received_;
  int framesSent_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

class ContourUsbSimulator final : public ContourSimulator {
public:
  ContourUsbSimulator(ReportSocketPair& pair, ContourMeterScript script);
  ~ContourUsbSimulator() override;
  // The payload lengths of the reports carrying the first message (EOT, header, ENQ).
  QList<int> firstMessagePayloads() const;

private:
  void sendMessage(const QByteArray& bytes) override;
  QByteArray receiveBytes(int waitMs) override;
  void unplug() override;

  ReportSocketPair& pair_;
  mutable std::mutex payloadMutex_;
  QList<int> firstPayloads_;
};

class ContourSerialSimulator final : public ContourSimulator {
public:
  ContourSerialSimulator(PseudoTerminal& terminal, ContourMeterScript script);
  ~ContourSerialSimulator() override;

private:
  void sendMessage(const QByteArray& bytes) override;
  QByteArray receiveBytes(int waitMs) override;
  void unplug() override;

  PseudoTerminal& terminal_;
};

} // namespace vermilo::test
