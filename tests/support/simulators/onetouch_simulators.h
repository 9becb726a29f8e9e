// Simulated OneTouch meters for the drivers' tests: each runs on its own thread at the far end of
// a pseudo-terminal, speaking its protocol as the meter would, with faults to order.
#pragma once

#include "tests/support/meter_lines.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vermilo::test {

// What goes wrong, the same for the three meters.
struct OneTouchFaults {
  // The reply (0 = the first the meter sends) whose checksum is spoilt; for the Ultra 2 the
  // line of the dump (0 = its header, n = the n-th record).
  int corrupt = -1;
  // Spoilt at every send, not only the first.
  bool corruptAlways = false;
  // Never answers at all.
  bool silent = false;
  // Falls silent after sending this many records.
  int silentAfterRecords = -1;
  // Is unplugged after sending this many records.
  int hangUpAfterRecords = -1;
};

// The thread and the record of what crossed the line, shared by the three.
class OneTouchSimulator {
public:
  OneTouchSimulator(const OneTouchSimulator&) = delete;
  OneTouchSimulator& operator=(const OneTouchSimulator&) = delete;
  virtual ~OneTouchSimulator();

  // Every byte the driver wrote, in order.
  QByteArray received() const;
  // What the meter sent: each reply line or frame, in order.
  QByteArrayList sent() const;

protected:
  explicit OneTouchSimulator(PseudoTerminal& terminal) : terminal_(terminal) {}
  // Starts the thread; called by the constructor of the meter.
  void start();
  // Stops and joins the thread; called by the destructor of the meter, before its state goes.
  void finish();
  // One turn of the meter: gets what arrived (maybe nothing); false ends the meter.
  virtual bool step(const QByteArray& arrived) = 0;
  void send(const QByteArray& bytes);
  void hangUp() { terminal_.hangUp(); }

private:
  void run();

  PseudoTerminal& terminal_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  QByteArray received_;
  QByteArrayList sent_;
};

// ---- OneTouch Ultra / Ultra 2: text lines.

struct Ultra2Record {
  QDateTime when; // the meter's wall clock, held as UTC
  int value = 100;
  bool control = false;
  bool high = false;    // sent as HIGH
  bool suspect = false; // stored with a parity error: sent with "?"
  char meal = 'N';      // N, B or A
  int comment = 0;      // 0 to 11
};

struct Ultra2Config {
  QByteArray serial = "GMF600DCY";
  QDateTime clock = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
  bool clockUnset = false; // the clock line carries zeros
  bool mmolDisplay = false;
  bool twelveHours = false; // times written "hh:mm:ss PM"
  std::vector<Ultra2Record> records;
  OneTouchFaults faults;
};

class Ultra2Simulator final : public OneTouchSimulator {
public:
  Ultra2Simulator(PseudoTerminal& terminal, Ultra2Config config);
  ~Ultra2Simulator() override;
  // A reply line as the meter sends it: text, space, checksum, CR LF.
  static QByteArray line(const QByteArray& text);
  // The commands served, in order ("DM@", "DMF", "DMP").
  QStringList commands() const;

private:
  bool step(const QByteArray& arrived) override;
  bool serve(const QByteArray& command);
  bool dump();

  Ultra2Config config_;
  QByteArray input_;
  bool woken_ = false;
  bool corrupted_ = false;
  bool quiet_ = false;
  mutable std::mutex commandsMutex_;
  QStringList commands_;
};

// ---- OneTouch Ultra Easy / Ultra Mini / Select: frames with acknowledgements on the link.

struct UltraEasyRecord {
  QDateTime when;      // the meter's wall clock, held as UTC
  quint32 value = 100; // mg/dL; 0xFFFE LO, 0xFFFF HI
};

struct UltraEasyConfig {
  QByteArray serial = "C4ZKB07QY";
  QDateTime clock = QDateTime(QDate(2025, 6, 20), QTime(16, 30), Qt::UTC);
  bool clockUnset = false;              // the clock reads 0
  std::vector<UltraEasyRecord> records; // index 0 is the newest
  OneTouchFaults faults;
  // The meter's wait before sending an unacknowledged reply again.
  int resendMs = 40;
  // The driver's acknowledgement of this reply goes astray once: the meter sends it again.
  int loseAcknowledgementOf = -1;
};

class UltraEasySimulator final : public OneTouchSimulator {
public:
  UltraEasySimulator(PseudoTerminal& terminal, UltraEasyConfig config);
  ~UltraEasySimulator() override;
  static quint16 crc(QByteArrayView bytes);
  static QByteArray frame(quint8 link, const QByteArray& data);

private:
  bool step(const QByteArray& arrived) override;
  QByteArray answer(const QByteArray& request, bool& record);
  void sendReply();

  UltraEasyConfig config_;
  QByteArray input_;
  bool sendBit_ = false;
  bool expectBit_ = false;
  QByteArray pending_; // the reply not yet acknowledged
  int pendingIndex_ = -1;
  int pendingSends_ = 0;
  std::chrono::steady_clock::time_point pendingSince_;
  int replies_ = 0;
  int records_ = 0;
  bool lostAcknowledgement_ = false;
  bool quiet_ = false;
};

// ---- OneTouch Verio IQ: one request, one reply.

struct VerioIqRecord {
  QDateTime when; // the meter's wall clock, held as UTC
  quint16 value = 100;
  bool control = false;
  quint8 meal = 0; // 0 none, 1 before, 2 after
};

struct VerioIqConfig {
  QByteArray serial = "NAX1234567";
  QDateTime clock = QDateTime(QDate(2019, 6, 21), QTime(13, 0), Qt::UTC);
  bool clockUnset = false; // the clock reads 0
  std::vector<VerioIqRecord> records;
  OneTouchFaults faults;
};

class VerioIqSimulator final : public OneTouchSimulator {
public:
  VerioIqSimulator(PseudoTerminal& terminal, VerioIqConfig config);
  ~VerioIqSimulator() override;

private:
  bool step(const QByteArray& arrived) override;
  QByteArray answer(const QByteArray& request, bool& record) const;

  VerioIqConfig config_;
  QByteArray input_;
  int replies_ = 0;
  int records_ = 0;
  bool quiet_ = false;
};

} // namespace vermilo::test
