// Simulated FreeStyle meters for the drivers' tests: a Precision Neo or a Libre reader behind a
// pair of report sockets (64-byte reports, as hidraw hands them over), and a FreeStyle Lite on
// the far end of a pseudo-terminal. Each runs on its own thread until it is destroyed.
#pragma once

#include "tests/support/meter_lines.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

namespace vermilo::test {

// ---- HID ----

struct FreeStyleHidMeter {
  bool libre = false; // a Libre reader ("$sn?", "$history?", "$arresult?"), else a Neo
  QByteArray serial = "ABCD123-45678";
  QByteArray version = "1.0.6";
  QByteArray date = "6,21,19"; // as "$date?" answers: m,d,yy
  QByteArray time = "12,55";   // as "$time?" answers: h,m
  QList<QByteArray> results;   // the Neo's "$result?" record lines, without CR LF
  QList<QByteArray> history;   // the Libre's "$history?"
  QList<QByteArray> arresults; // the Libre's "$arresult?"
  int keepAliveEvery = 0;      // a keep-alive report before every n-th report (0: none)

  // Faults.
  QByteArray damagedCommand;    // the command whose reply arrives with a wrong sum...
  int damagedTimes = 0;         // ...this many times (-1: every time)
  bool damageCountLine = false; // the record list's count line is wrong rather than CKSM
  QByteArray refusedCommand;    // answered "CMD Fail!"
  int silentAfterReports = -1;  // sends nothing more after this many reports
  int hangUpAfterReports = -1;  // unplugged after this many reports
  bool onlyKeepAlives = false;  // answers nothing, but keeps sending keep-alives
};

// Record lines, field by field as the meters write them.
QByteArray neoRecord(int type, int id, const QDateTime& when, const QByteArray& value,
                     bool control = false);
QByteArray libreHistoryRecord(int id, const QDateTime& when, const QByteArray& value,
                              const QByteArray& errorBits = "0");
QByteArray libreResultRecord(int id, int recordType, const QDateTime& when, int readingType,
                             const QByteArray& value, bool errorOrLo = false,
                             const QByteArray& errorBits = "0");

// The whole text replying `message` ("...CKSM:XXXXXXXX\r\nCMD OK\r\n"), and the text reports
// (type 60, 64 bytes each) that carry a reply's text.
QByteArray freeStyleReplyText(QByteArrayView message);
QList<QByteArray> freeStyleTextReports(QByteArrayView text);
// The message of a record list: "Log Empty", or the lines and their count line.
QByteArray freeStyleRecordList(const QList<QByteArray>& lines);

class FreeStyleHidSimulator {
public:
  explicit FreeStyleHidSimulator(FreeStyleHidMeter meter);
  ~FreeStyleHidSimulator();
  FreeStyleHidSimulator(const FreeStyleHidSimulator&) = delete;
  FreeStyleHidSimulator& operator=(const FreeStyleHidSimulator&) = delete;

  // The driver's end.
  std::unique_ptr<MeterLink> link() { return pair_.link(); }
  // Every report the driver wrote, and every report sent back (keep-alives included).
  QList<QByteArray> received() const;
  QList<QByteArray> sent() const;
  // The text commands the driver sent, in order.
  QList<QByteArray> commands() const;

private:
  void run();
  void answer(const QByteArray& report);
  QByteArray replyTo(const QByteArray& command);
  bool send(const QByteArray& report, bool keepAlive = false);

  FreeStyleHidMeter meter_;
  ReportSocketPair pair_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  QList<QByteArray> received_;
  QList<QByteArray> sent_;
  QList<QByteArray> commands_;
  int reportsSent_ = 0;
  int damaged_ = 0;
  bool gone_ = false;
  std::thread thread_;
};

// ---- FreeStyle Lite ----

struct FreeStyleLiteMeter {
  QByteArray serial = "ABCD123-45678";
  QByteArray version = "1.43 -P";
  QDateTime clock{QDate(2021, 1, 6), QTime(12, 34, 56), Qt::UTC};
  QList<QByteArray> records;           // record lines without CR LF (freeStyleLiteRecord)
  bool blankLineBeforeVersion = false; // one account of the reply shows one there
  QByteArray noise; // on the line before any command, as a cable may give at power-up

  // Faults.
  int damagedTimes = 0;        // replies sent with a wrong sum (-1: every one)
  bool silent = false;         // never answers
  int silentAfterRecords = -1; // stops after this many record lines
  int hangUpAfterRecords = -1; // unplugged after this many record lines
};

// "vvv  Mmm  dd yyyy hh:mm 00 0xNN": `value` is three digits, "HI" or "LO".
QByteArray freeStyleLiteRecord(const QByteArray& value, const QDateTime& when,
                               const QByteArray& flags = "0x00");
// The meter's whole reply to "$mem", its sum right.
QByteArray freeStyleLiteReply(const FreeStyleLiteMeter& meter);

class FreeStyleLiteSimulator {
public:
  explicit FreeStyleLiteSimulator(FreeStyleLiteMeter meter);
  ~FreeStyleLiteSimulator();
  FreeStyleLiteSimulator(const FreeStyleLiteSimulator&) = delete;
  FreeStyleLiteSimulator& operator=(const FreeStyleLiteSimulator&) = delete;

  // The port the driver opens.
  QString deviceName() const { return terminal_.deviceName(); }
  // Every byte the driver wrote, and how many replies were sent.
  QByteArray received() const;
  int replies() const;

private:
  void run();
  void reply();
  bool send(QByteArrayView bytes);

  FreeStyleLiteMeter meter_;
  PseudoTerminal terminal_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  QByteArray received_;
  int replies_ = 0;
  bool gone_ = false;
  std::thread thread_;
};

} // namespace vermilo::test
