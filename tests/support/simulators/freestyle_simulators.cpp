/*
 * Simulates FreeStyle meters for the driver tests, each on a thread started in its constructor and
 * joined in its destructor. The HID simulator reads 64-byte reports from a socket, answers text
 * commands from its meter description, and can damage sums, refuse commands, slip in keep-alives,
 * fall silent or hang up after a count of reports. The Lite simulator waits on its serial line for
 * a memory request, then writes the whole dump with a 16-bit sum line, which may be damaged or cut
 * after a record. The free functions build record lines and replies in the same formats.
 */
#include "tests/support/simulators/freestyle_simulators.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vermilo::test {
namespace {

constexpr int kReportSize = 64;
constexpr int kPayloadSize = 62;
constexpr int kPollMs = 20;

QByteArray number(int value) { return QByteArray::number(value); }

// Fields are month, day, two-digit year, hour, minute and second, none padded, so 14:07:09 gives
// "14,7,9" for the time.
QByteArray timeFields(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  return number(d.month()) + ',' + number(d.day()) + ',' + number(d.year() % 100) + ',' +
         number(t.hour()) + ',' + number(t.minute()) + ',' + number(t.second());
}

bool waitFor(int fd, short events) {
  pollfd poller{fd, events, 0};
  return ::poll(&poller, 1, kPollMs) > 0;
}

// The meter's own sum, kept apart from the driver's so that each checks the other.
quint32 byteSum(QByteArrayView bytes) {
  quint32 sum = 0;
  for (const char c : bytes) {
    sum += quint8(c);
  }
  return sum;
}

QByteArray failedReply() { return "CKSM:00000000\r\nCMD Fail!\r\n"; }

} // namespace

// ---- HID ----

QByteArray neoRecord(int type, int id, const QDateTime& when, const QByteArray& value,
                     bool control) {
  const QDate d = when.date();
  const QTime t = when.time();
  return number(type) + ',' + number(id) + ',' + number(d.month()) + ',' + number(d.day()) + ',' +
         number(d.year() % 100) + ',' + number(t.hour()) + ',' + number(t.minute()) + ",0," +
         value + ",0," + (control ? "0" : "1") + ",0,0,0,0,0,0,0,0";
}

QByteArray libreHistoryRecord(int id, const QDateTime& when, const QByteArray& value,
                              const QByteArray& errorBits) {
  return number(id) + ",3," + timeFields(when) + ",0,0,0,0,0," + value + ",1440," + errorBits;
}

QByteArray libreResultRecord(int id, int recordType, const QDateTime& when, int readingType,
                             const QByteArray& value, bool errorOrLo, const QByteArray& errorBits) {
  return number(id) + ',' + number(recordType) + ',' + timeFields(when) + ",0," +
         number(readingType) + ",0," + (errorOrLo ? "1" : "0") + ',' + value +
         ",0,3,0,0,0,0,0,0,0,0,0,0,0,0,0," + errorBits;
}

QByteArray freeStyleReplyText(QByteArrayView message) {
  // The sum covers the message only and is written as eight uppercase hex digits: "AB\r\n" sums to
  // 154 and gives "CKSM:0000009A".
  return message.toByteArray() +
         "CKSM:" + QByteArray::number(byteSum(message), 16).toUpper().rightJustified(8, '0') +
         "\r\nCMD OK\r\n";
}

QList<QByteArray> freeStyleTextReports(QByteArrayView text) {
  QList<QByteArray> reports;
  // Text is cut into 62-byte payloads, each put in a 64-byte report of type 0x60 with a length
  // byte and zero padding; 130 bytes make reports of 62, 62 and 6, and empty text makes none.
  for (qsizetype at = 0; at < text.size(); at += kPayloadSize) {
    const QByteArrayView payload = text.sliced(at, qMin<qsizetype>(kPayloadSize, text.size() - at));
    QByteArray report(1, char(0x60));
    report.append(char(payload.size()));
    report.append(payload);
    report.append(kReportSize - report.size(), '\0');
    reports.append(report);
  }
  return reports;
}

QByteArray freeStyleRecordList(const QList<QByteArray>& lines) {
  // An empty list is the single line "Log Empty", with no count line.
  if (lines.isEmpty()) {
    return "Log Empty\r\n";
  }
  QByteArray records;
  for (const QByteArray& line : lines) {
    records += line + "\r\n";
  }
  // The count line holds the number of records, then the sum of all record lines with their CRLFs,
  // as eight hex digits.
  return records + number(int(lines.size())) + ',' +
         QByteArray::number(byteSum(records), 16).toUpper().rightJustified(8, '0') + "\r\n";
}

FreeStyleHidSimulator::FreeStyleHidSimulator(FreeStyleHidMeter meter)
    : meter_(std::move(meter)), thread_([this] { run(); }) {}

FreeStyleHidSimulator::~FreeStyleHidSimulator() {
  stop_ = true;
  thread_.join();
}

QList<QByteArray> FreeStyleHidSimulator::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

QList<QByteArray> FreeStyleHidSimulator::sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

QList<QByteArray> FreeStyleHidSimulator::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

void FreeStyleHidSimulator::run() {
  while (!stop_ && !gone_) {
    if (meter_.onlyKeepAlives) {
      // In keep-alive-only mode a keep-alive goes out on each pass, about every 20 ms while
      // nothing arrives, and nothing is ever answered.
      send(QByteArray("\x22\x01\x05", 3), true);
    }
    const QByteArray report = pair_.receive(kPollMs);
    if (report.isEmpty()) {
      continue;
    }
    {
      const std::lock_guard lock(mutex_);
      received_.append(report);
    }
    if (!meter_.onlyKeepAlives) {
      answer(report);
    }
  }
}

void FreeStyleHidSimulator::answer(const QByteArray& report) {
  const auto type = quint8(report.at(0));
  if (type == 0x01) {
    send(QByteArray("\x71\x01\x01", 3));
  } else if (type == 0x60 || type == 0x21) {
    // Byte 1 is the payload length, clamped to 62 so that a bad length can't reach past the
    // report's payload.
    const QByteArray command = report.mid(2, qMin(int(quint8(report.at(1))), kPayloadSize));
    {
      const std::lock_guard lock(mutex_);
      commands_.append(command);
    }
    for (const QByteArray& part : freeStyleTextReports(replyTo(command))) {
      // The first refused send ends the reply, so silence or a hang-up can cut a reply partway
      // through.
      if (!send(part)) {
        return;
      }
    }
  } else {
    send(QByteArray("\x30\x01\x85", 3));
  }
}

QByteArray FreeStyleHidSimulator::replyTo(const QByteArray& command) {
  // A negative damagedTimes damages every matching reply; otherwise only the first damagedTimes of
  // them are damaged. The count rises even when the command is also refused.
  const bool damage = command == meter_.damagedCommand &&
                      (meter_.damagedTimes < 0 || damaged_ < meter_.damagedTimes);
  if (damage) {
    ++damaged_;
  }
  QByteArray message;
  bool list = false;
  const auto listOf = [&](const QList<QByteArray>& lines) {
    list = true;
    return freeStyleRecordList(lines);
  };
  if (command == meter_.refusedCommand) {
    return failedReply();
  } else if (command == (meter_.libre ? "$sn?" : "$serlnum?")) {
    message = meter_.serial + "\r\n";
  } else if (command == "$swver?") {
    message = meter_.version + "\r\n";
  } else if (command == "$date?") {
    message = meter_.date + "\r\n";
  } else if (command == "$time?") {
    message = meter_.time + "\r\n";
  } else if (!meter_.libre && command == "$result?") {
    message = listOf(meter_.results);
  } else if (meter_.libre && command == "$history?") {
    message = listOf(meter_.history);
  } else if (meter_.libre && command == "$arresult?") {
    message = listOf(meter_.arresults);
  } else {
    return failedReply();
  }
  if (damage && list && meter_.damageCountLine && message.endsWith("\r\n") &&
      !message.startsWith("Log Empty")) {
    // One digit of the count line's sum off: the outer sum is right for what is sent.
    const qsizetype digit = message.size() - 3;
    message[digit] = message[digit] == '0' ? '1' : '0';
    return freeStyleReplyText(message);
  }
  QByteArray text = freeStyleReplyText(message);
  if (damage) {
    // Five past "CKSM:" is the first of the eight hex digits, so +12 is the last one.
    const qsizetype digit = text.indexOf("CKSM:") + 12;
    text[digit] = text[digit] == '0' ? '1' : '0';
  }
  return text;
}

bool FreeStyleHidSimulator::send(const QByteArray& report, bool keepAlive) {
  if (gone_) {
    return false;
  }
  if (!keepAlive) {
    // Keep-alives skip these limits and are not counted. Once reportsSent_ reaches
    // silentAfterReports, every later reply report is dropped; reaching hangUpAfterReports closes
    // the line for good.
    if (meter_.silentAfterReports >= 0 && reportsSent_ >= meter_.silentAfterReports) {
      return false;
    }
    if (meter_.hangUpAfterReports >= 0 && reportsSent_ >= meter_.hangUpAfterReports) {
      pair_.hangUp();
      gone_ = true;
      return false;
    }
    // The keep-alive goes before reports 0, N, 2N and so on; with keepAliveEvery 3 it comes before
    // the first, fourth and seventh.
    if (meter_.keepAliveEvery > 0 && reportsSent_ % meter_.keepAliveEvery == 0) {
      send(QByteArray("\x22\x01\x05", 3), true);
    }
    ++reportsSent_;
  }
  QByteArray padded = report.left(kReportSize);
  padded.append(kReportSize - padded.size(), '\0');
  // Logged before it leaves: the driver may have it, and be done, before this thread runs on.
  {
    const std::lock_guard lock(mutex_);
    sent_.append(padded);
  }
  // Never blocks for good: a driver that gave up leaves the socket full.
  while (!stop_) {
    const auto n =
        ::send(pair_.simulatorFd(), padded.constData(), padded.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n == padded.size()) {
      return true;
    }
    // A full socket or an interrupt waits for room and tries again; any other error gives up.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      break;
    }
    waitFor(pair_.simulatorFd(), POLLOUT);
  }
  const std::lock_guard lock(mutex_);
  // A report that never left is taken off the log, so sent() lists only what went out.
  sent_.removeLast();
  return false;
}

// ---- FreeStyle Lite ----

namespace {

QByteArray monthName(int month) {
  static const char* const names[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "June",
                                      "July", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  return names[month - 1];
}

QByteArray liteDate(const QDate& date) {
  // The day has two digits and the year no padding: March 5th gives "Mar  05 " before the year,
  // because the pad in "Mar " doubles the space.
  return monthName(date.month()) + ' ' + QByteArray::number(date.day()).rightJustified(2, '0') +
         ' ' + QByteArray::number(date.year());
}

// The reply before its sum line, and the record lines' offsets in it.
QByteArray liteBody(const FreeStyleLiteMeter& meter, QList<qsizetype>* recordEnds = nullptr) {
  QByteArray body = "\r\n" + meter.serial + "\r\n" + (meter.blankLineBeforeVersion ? "\r\n" : "") +
                    meter.version + "\r\n" + liteDate(meter.clock.date()) + ' ' +
                    meter.clock.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\r\n";
  if (meter.records.isEmpty()) {
    return body + "Log Empty\r\n";
  }
  // The record count has three digits, so 7 gives "007", followed by CR, LF, LF.
  body += QByteArray::number(meter.records.size()).rightJustified(3, '0') + "\r\n\n";
  for (const QByteArray& record : meter.records) {
    body += record + "\r\n";
    if (recordEnds) {
      // Each offset lies just past a record's CRLF; reply() uses these offsets to cut the dump
      // after a record.
      recordEnds->append(body.size());
    }
  }
  return body;
}

QByteArray liteSumLine(quint16 sum) {
  // The sum is written as four uppercase hex digits after "0x", and it is cut to 16 bits by the
  // caller: 0x1234A gives "0x234A  END".
  return "0x" + QByteArray::number(sum, 16).toUpper().rightJustified(4, '0') + "  END\r\n";
}

} // namespace

QByteArray freeStyleLiteRecord(const QByteArray& value, const QDateTime& when,
                               const QByteArray& flags) {
  return value.leftJustified(3, ' ') + "  " + liteDate(when.date()) + ' ' +
         when.time().toString(QStringLiteral("HH:mm")).toLatin1() + " 00 " + flags;
}

QByteArray freeStyleLiteReply(const FreeStyleLiteMeter& meter) {
  const QByteArray body = liteBody(meter);
  if (meter.records.isEmpty()) {
    return body + "END\r\n";
  }
  return body + liteSumLine(quint16(byteSum(body)));
}

FreeStyleLiteSimulator::FreeStyleLiteSimulator(FreeStyleLiteMeter meter)
    : meter_(std::move(meter)), thread_([this] { run(); }) {
  // Sent before the driver opens the port, so it waits on the line for the driver.
  send(meter_.noise);
}

FreeStyleLiteSimulator::~FreeStyleLiteSimulator() {
  stop_ = true;
  thread_.join();
}

QByteArray FreeStyleLiteSimulator::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

int FreeStyleLiteSimulator::replies() const {
  const std::lock_guard lock(mutex_);
  return replies_;
}

void FreeStyleLiteSimulator::run() {
  QByteArray pending;
  while (!stop_ && !gone_) {
    const QByteArray bytes = terminal_.receive(kPollMs);
    if (bytes.isEmpty()) {
      continue;
    }
    {
      const std::lock_guard lock(mutex_);
      received_ += bytes;
    }
    pending += bytes;
    // "mem" alone or "$mem" with its line end: either asks for the memory.
    const qsizetype at = pending.indexOf("mem");
    if (at >= 0 && !meter_.silent) {
      pending.clear();
      reply();
    }
  }
}

void FreeStyleLiteSimulator::reply() {
  QList<qsizetype> recordEnds;
  const QByteArray body = liteBody(meter_, &recordEnds);
  bool damage = false;
  {
    const std::lock_guard lock(mutex_);
    // replies_ is counted under the mutex because replies() reads it from the test thread. A
    // negative damagedTimes damages every reply.
    damage = meter_.damagedTimes < 0 || replies_ < meter_.damagedTimes;
    ++replies_;
  }
  const quint16 sum = quint16(byteSum(body));
  const QByteArray whole =
      meter_.records.isEmpty() ? body + "END\r\n" : body + liteSumLine(damage ? sum ^ 1 : sum);
  const int cut =
      meter_.silentAfterRecords >= 0 ? meter_.silentAfterRecords : meter_.hangUpAfterRecords;
  if (cut >= 0 && cut < recordEnds.size()) {
    // This sends the first cut records whole and the next one without its CRLF, so cut 1 of 3
    // sends record one and the text of record two. A cut at or past the record count sends
    // everything.
    send(QByteArrayView(whole).first(recordEnds[cut] - 2));
    if (meter_.hangUpAfterRecords >= 0) {
      terminal_.hangUp();
    }
    gone_ = true;
    return;
  }
  send(whole);
}

bool FreeStyleLiteSimulator::send(QByteArrayView bytes) {
  const int fd = terminal_.simulatorFd();
  qsizetype sent = 0;
  while (sent < bytes.size() && !stop_) {
    // Partial writes move sent forward, a full terminal waits for room, and any other error
    // returns false, as does a stop before everything is written.
    const auto n = ::write(fd, bytes.constData() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    } else {
      waitFor(fd, POLLOUT);
    }
  }
  return sent == bytes.size();
}

} // namespace vermilo::test
