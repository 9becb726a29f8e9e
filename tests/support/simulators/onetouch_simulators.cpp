/*
 * Simulates three kinds of OneTouch meter at the far end of a pseudo-terminal. A base class runs a
 * thread that polls the terminal, logs the bytes in both directions under a mutex and passes each
 * batch to the subclass's step, until step returns false or finish sets stop_. The Ultra 2 answers
 * text commands with checksummed lines. The Ultra Easy and Verio IQ share the framing helpers
 * (takeFrame, frame, crc); the Ultra Easy adds sequence bits, acknowledgements and timed resends,
 * while the Verio IQ sends one reply per request. Fault settings spoil a checksum, silence the
 * meter or hang up the terminal after a given number of records.
 */
#include "tests/support/simulators/onetouch_simulators.h"

#include <utility>

namespace vermilo::test {
namespace {

constexpr qint64 kSince2000 = 946684800;

// Writes the low `size` bytes of value, least significant first; e.g. 0x1234 with size 2 gives 34
// 12, and any bits above size*8 are dropped.
QByteArray littleEndian(quint32 value, int size) {
  QByteArray bytes;
  for (int i = 0; i < size; ++i) {
    bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// Builds the value from the last byte down, so bytes[at] lands lowest; the caller must keep
// at+size inside bytes.
quint32 readLittleEndian(const QByteArray& bytes, int at, int size) {
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  }
  return value;
}

// Takes the first sound frame out of `buffer` (its link byte and data); spoilt bytes are dropped.
bool takeFrame(QByteArray& buffer, quint8& link, QByteArray& data) {
  // Frame layout: 0x02, a length byte counting the whole frame, the link byte, data, 0x03, then a
  // two-byte little-endian CRC over everything before it, so 6 is the length of a frame with no
  // data.
  for (;;) {
    const qsizetype start = buffer.indexOf('\x02');
    if (start < 0) {
      buffer.clear();
      return false;
    }
    // Bytes before the start byte are dropped, so a partial frame stays at the front and waits for
    // more input.
    buffer.remove(0, start);
    if (buffer.size() < 2) {
      return false;
    }
    const int length = static_cast<quint8>(buffer[1]);
    // A length under 6 cannot hold the fixed bytes, so only this start byte is skipped and the
    // search goes on.
    if (length < 6) {
      buffer.remove(0, 1);
      continue;
    }
    // An incomplete frame is left in the buffer for the next call.
    if (buffer.size() < length) {
      return false;
    }
    const QByteArray whole = buffer.left(length);
    buffer.remove(0, length);
    // A frame with a bad end byte or CRC has already been removed, so it is lost and the loop
    // looks for the next start byte; e.g. length 7 puts one data byte at index 3, 0x03 at 4 and
    // the CRC at 5–6.
    if (whole[length - 3] == '\x03' && UltraEasySimulator::crc(QByteArrayView(whole).first(
                                           length - 2)) == readLittleEndian(whole, length - 2, 2)) {
      link = static_cast<quint8>(whole[2]);
      data = whole.mid(3, length - 6);
      return true;
    }
  }
}

// Flips bits in the final byte (the CRC's high byte), so length and end byte stay valid but the
// checksum fails.
QByteArray spoilt(QByteArray frame) {
  frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x5A);
  return frame;
}

} // namespace

// ---- The thread.

OneTouchSimulator::~OneTouchSimulator() = default;

// Called from each subclass constructor after its config_ is set, so the thread never steps a
// half-built meter.
void OneTouchSimulator::start() {
  thread_ = std::thread([this] { run(); });
}

// Each subclass destructor must call this, because the thread calls the virtual step, which uses
// state that the subclass destructor is about to destroy.
void OneTouchSimulator::finish() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

// step is called even when nothing arrived, so the Ultra Easy's timed resends can fire; returning
// ends the thread.
void OneTouchSimulator::run() {
  while (!stop_) {
    const QByteArray arrived = terminal_.receive(5);
    if (!arrived.isEmpty()) {
      const std::lock_guard lock(mutex_);
      received_ += arrived;
    }
    if (!step(arrived)) {
      return;
    }
  }
}

// The bytes are logged before they are written, so sent() already lists a reply by the time the
// driver can read it.
void OneTouchSimulator::send(const QByteArray& bytes) {
  {
    const std::lock_guard lock(mutex_);
    sent_.append(bytes);
  }
  terminal_.send(bytes);
}

QByteArray OneTouchSimulator::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

QByteArrayList OneTouchSimulator::sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

// ---- Ultra / Ultra 2.

Ultra2Simulator::Ultra2Simulator(PseudoTerminal& terminal, Ultra2Config config)
    : OneTouchSimulator(terminal), config_(std::move(config)) {
  start();
}

Ultra2Simulator::~Ultra2Simulator() { finish(); }

// The checksum is the byte sum of the text alone, masked to 16 bits, in four upper-case hex
// digits; e.g. "AB" sums to 131 and gives "AB 0083\r\n".
QByteArray Ultra2Simulator::line(const QByteArray& text) {
  uint sum = 0;
  for (const char byte : text) {
    sum += static_cast<quint8>(byte);
  }
  return text + ' ' + QByteArray::number(sum & 0xFFFF, 16).toUpper().rightJustified(4, '0') +
         "\r\n";
}

QStringList Ultra2Simulator::commands() const {
  const std::lock_guard lock(commandsMutex_);
  return commands_;
}

// input_ carries over between calls. A command is "DM" plus one byte, or five bytes when that byte
// is 'S'. It is served only if a 0x11 byte came before it.
bool Ultra2Simulator::step(const QByteArray& arrived) {
  input_ += arrived;
  for (;;) {
    const qsizetype at = input_.indexOf("DM");
    if (at < 0) {
      // Keep a wake and a lone "D" that may begin a command.
      woken_ = woken_ || input_.contains('\x11');
      // Keeping a trailing 'D' lets a command split as "D" and "M@" across two reads still match.
      input_ = input_.endsWith('D') ? QByteArray("D") : QByteArray();
      return true;
    }
    woken_ = woken_ || input_.left(at).contains('\x11');
    // An incomplete command waits in input_ for the rest.
    if (input_.size() < at + 3) {
      return true;
    }
    const char kind = input_[at + 2];
    const qsizetype length = kind == 'S' ? 5 : 3;
    if (input_.size() < at + length) {
      return true;
    }
    const QByteArray command = input_.mid(at, length);
    input_.remove(0, at + length);
    // One CR after a command is consumed with it.
    if (input_.startsWith('\r')) {
      input_.remove(0, 1);
    }
    // Only a woken meter listens.
    if (!std::exchange(woken_, false) || quiet_ || config_.faults.silent) {
      continue;
    }
    {
      const std::lock_guard lock(commandsMutex_);
      commands_.append(QString::fromLatin1(command));
    }
    // serve returns false only when dump has hung up.
    if (!serve(command)) {
      return false;
    }
  }
}

namespace {

QByteArray weekday(const QDate& date) {
  static const char* const names[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
  // dayOfWeek runs 1 (Monday) to 7, hence the -1; an invalid date gives three spaces.
  return date.isValid() ? names[date.dayOfWeek() - 1] : "   ";
}

// "dow","mm/dd/yy","hh:mm:ss   " (or "hh:mm:ss PM")
QByteArray stamp(const QDateTime& when, bool twelveHours) {
  const QDate date = when.date();
  const QTime time = when.time();
  if (twelveHours) {
    // Hours 0 and 12 show as 12; e.g. 13:05 gives 01:05 PM and 00:30 gives 12:30 AM.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return '"' + weekday(date) + "\",\"" +
           QString::asprintf("%02d/%02d/%02d\",\"%02d:%02d:%02d %s\"", date.month(), date.day(),
                             date.year() % 100, hour, time.minute(), time.second(),
                             time.hour() < 12 ? "AM" : "PM")
               .toLatin1();
  }
  return '"' + weekday(date) + "\",\"" +
         QString::asprintf("%02d/%02d/%02d", date.month(), date.day(), date.year() % 100)
             .toLatin1() +
         "\",\"" +
         QString::asprintf("%02d:%02d:%02d   ", time.hour(), time.minute(), time.second())
             .toLatin1() +
         '"';
}

} // namespace

bool Ultra2Simulator::serve(const QByteArray& command) {
  // Any other command, including the five-byte 'S' forms, gets no reply.
  if (command == "DM@") {
    send(line("@ \"" + config_.serial + '"'));
  } else if (command == "DMF") {
    send(line("F " + (config_.clockUnset ? QByteArray(R"("   ","00/00/00","00:00:00   ")")
                                         : stamp(config_.clock, config_.twelveHours))));
  } else if (command == "DMP") {
    return dump();
  } else if (command == "DM?") {
    send(line("?BOK02.16.04 11/05/07"));
  }
  return true;
}

bool Ultra2Simulator::dump() {
  const OneTouchFaults& faults = config_.faults;
  // The spoilt byte is the last checksum digit, three bytes from the end, before CR LF. corrupted_
  // outlives the dump, so without corruptAlways only the first dump is spoilt.
  const auto out = [&](int index, const QByteArray& text) {
    QByteArray bytes = line(text);
    if (index == faults.corrupt && (faults.corruptAlways || !corrupted_)) {
      corrupted_ = true;
      bytes[bytes.size() - 3] = bytes[bytes.size() - 3] == '0' ? '1' : '0';
    }
    send(bytes);
  };
  // The header gives the full record count even if the dump stops early.
  out(0, "P " + QByteArray::number(config_.records.size()).rightJustified(3, '0') + ",\"" +
             config_.serial + "\",\"" + (config_.mmolDisplay ? "MMOL/L" : "MG/DL ") + '"');
  int index = 0;
  for (const Ultra2Record& record : config_.records) {
    // Checked before each record: hangUpAfterRecords of 2 sends the header and two records, then
    // hangs up; 0 sends only the header.
    if (index == faults.hangUpAfterRecords) {
      hangUp();
      return false;
    }
    // quiet_ stays set, so every later command is ignored as well.
    if (index == faults.silentAfterRecords) {
      quiet_ = true;
      return true;
    }
    ++index;
    QByteArray result;
    result += record.control ? 'C' : ' ';
    result += record.high ? QByteArray("HIGH")
                          : ' ' + QByteArray::number(record.value).rightJustified(3, '0');
    result += record.suspect ? '?' : ' ';
    out(index, "P " + stamp(record.when, config_.twelveHours) + ",\"" + result + "\",\"" +
                   record.meal + "\",\"" +
                   QByteArray::number(record.comment).rightJustified(2, '0') + "\", 00");
  }
  // Catches a hang-up count equal to the number of records, after the last one is sent.
  if (index == faults.hangUpAfterRecords) {
    hangUp();
    return false;
  }
  return true;
}

// ---- Ultra Easy / Ultra Mini / Select.

UltraEasySimulator::UltraEasySimulator(PseudoTerminal& terminal, UltraEasyConfig config)
    : OneTouchSimulator(terminal), config_(std::move(config)) {
  start();
}

UltraEasySimulator::~UltraEasySimulator() { finish(); }

// CRC-16 with polynomial 0x1021, starting from 0xFFFF, with no final XOR.
quint16 UltraEasySimulator::crc(QByteArrayView bytes) {
  // Bit by bit, high bit first.
  quint16 value = 0xFFFF;
  for (const char byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool in = ((static_cast<quint8>(byte) >> bit) & 1) != 0;
      const bool top = (value & 0x8000) != 0;
      value = static_cast<quint16>(value << 1);
      if (in != top) {
        value ^= 0x1021;
      }
    }
  }
  return value;
}

QByteArray UltraEasySimulator::frame(quint8 link, const QByteArray& data) {
  QByteArray bytes;
  bytes += '\x02';
  bytes += static_cast<char>(data.size() + 6);
  bytes += static_cast<char>(link);
  bytes += data;
  bytes += '\x03';
  return bytes + littleEndian(crc(bytes), 2);
}

bool UltraEasySimulator::step(const QByteArray& arrived) {
  input_ += arrived;
  const OneTouchFaults& faults = config_.faults;
  quint8 link = 0;
  QByteArray data;
  while (takeFrame(input_, link, data)) {
    if (faults.silent || quiet_) {
      continue;
    }
    // Link bit 0x08 resets both sequence bits and drops any pending reply; the meter answers with
    // an empty 0x0C frame.
    if ((link & 0x08) != 0) {
      sendBit_ = false;
      expectBit_ = false;
      pending_.clear();
      send(frame(0x0C, {}));
      continue;
    }
    // A frame of the driver that expects our next number acknowledges our reply, whether it
    // is an acknowledgement or its next request (when the acknowledgement went astray).
    const bool acknowledges = ((link & 0x02) != 0) != sendBit_;
    // Frames with bit 0x04 are acknowledgements: they are never served or answered.
    if ((link & 0x04) != 0) {
      // lostAcknowledgement_ limits this to once, so the second acknowledgement of the same reply
      // clears it.
      if (!pending_.isEmpty() && pendingIndex_ == config_.loseAcknowledgementOf &&
          !lostAcknowledgement_) {
        // Sent again at once, before the driver's next request is looked at.
        lostAcknowledgement_ = true;
        sendReply();
        continue;
      }
      if (!pending_.isEmpty() && acknowledges) {
        pending_.clear();
        sendBit_ = !sendBit_;
      }
      continue;
    }
    // A data frame with the expected sequence bit also acknowledges the pending reply.
    if (!pending_.isEmpty() && acknowledges && ((link & 0x01) != 0) == expectBit_) {
      pending_.clear();
      sendBit_ = !sendBit_;
    }
    const auto acknowledgement = [&] {
      return frame(0x04 | (expectBit_ ? 0x02 : 0) | (sendBit_ ? 0x01 : 0), {});
    };
    // A repeated sequence bit means the driver missed our acknowledgement.
    if (((link & 0x01) != 0) != expectBit_) {
      send(acknowledgement()); // a repeat: acknowledged again, not served again
      continue;
    }
    expectBit_ = !expectBit_;
    send(acknowledgement());
    bool record = false;
    // The reply's 0x02 bit carries the number we now expect and its 0x01 bit our own send number.
    pending_ = frame((expectBit_ ? 0x02 : 0) | (sendBit_ ? 0x01 : 0), answer(data, record));
    // Replies are numbered from 0, the numbering used by faults.corrupt and loseAcknowledgementOf.
    pendingIndex_ = replies_++;
    pendingSends_ = 0;
    sendReply();
    if (record) {
      ++records_;
      if (records_ == faults.hangUpAfterRecords) {
        hangUp();
        return false;
      }
      if (records_ == faults.silentAfterRecords) {
        quiet_ = true;
      }
    }
  }
  // After resendMs without an acknowledgement the reply is sent again; pendingSends_ counts the
  // first send, so there are two resends at most before the meter drops it.
  if (!pending_.isEmpty() && !quiet_ &&
      std::chrono::steady_clock::now() - pendingSince_ >=
          std::chrono::milliseconds(config_.resendMs)) {
    if (pendingSends_ >= 3) {
      pending_.clear(); // the meter gives up
    } else {
      sendReply();
    }
  }
  return true;
}

void UltraEasySimulator::sendReply() {
  const OneTouchFaults& faults = config_.faults;
  // Without corruptAlways only the first send is spoilt, so the resend arrives sound.
  const bool spoil =
      pendingIndex_ == faults.corrupt && (faults.corruptAlways || pendingSends_ == 0);
  send(spoil ? spoilt(pending_) : pending_);
  ++pendingSends_;
  pendingSince_ = std::chrono::steady_clock::now();
}

QByteArray UltraEasySimulator::answer(const QByteArray& request, bool& record) {
  const QByteArray ok("\x05\x06", 2);
  // Fixed requests are matched byte for byte; anything unmatched gets the two-byte reply at the
  // end.
  if (request == QByteArray::fromHex("050B0200000000846AE87300")) {
    return ok + config_.serial;
  }
  if (request == QByteArray::fromHex("05200200000000")) {
    return ok + littleEndian(config_.clockUnset ? 0 : config_.clock.toSecsSinceEpoch(), 4);
  }
  if (request == QByteArray::fromHex("050D02")) {
    return ok + '\x11' + "P02.00.0025/05/07";
  }
  // A four-byte record request carries a little-endian index. Index 501 returns the record count
  // under a different two-byte prefix.
  if (request.size() == 4 && request.startsWith("\x05\x1F")) {
    const quint32 index = readLittleEndian(request, 2, 2);
    if (index == 501) {
      return QByteArray("\x05\x0F", 2) + littleEndian(config_.records.size(), 2);
    }
    // Only a stored index marks record; an index past the end falls through to the fallback reply.
    if (index < config_.records.size()) {
      record = true;
      const UltraEasyRecord& stored = config_.records[index];
      // Unlike the Verio IQ, the time is sent as seconds since the Unix epoch with no offset.
      return ok + littleEndian(stored.when.toSecsSinceEpoch(), 4) + littleEndian(stored.value, 4);
    }
  }
  return QByteArray("\x05\x15", 2);
}

// ---- Verio IQ.

VerioIqSimulator::VerioIqSimulator(PseudoTerminal& terminal, VerioIqConfig config)
    : OneTouchSimulator(terminal), config_(std::move(config)) {
  start();
}

VerioIqSimulator::~VerioIqSimulator() { finish(); }

bool VerioIqSimulator::step(const QByteArray& arrived) {
  input_ += arrived;
  const OneTouchFaults& faults = config_.faults;
  quint8 link = 0;
  QByteArray data;
  while (takeFrame(input_, link, data)) {
    if (faults.silent || quiet_) {
      continue;
    }
    bool record = false;
    // Every frame is answered with link 0: there are no sequence bits or resends.
    QByteArray reply = UltraEasySimulator::frame(0x00, answer(data, record));
    // Once: only that reply; always: that reply and every one after it.
    const int index = replies_++;
    // With corruptAlways, every later reply is spoilt too; e.g. corrupt 1 spoils replies 1, 2, 3
    // and so on, and corrupt -1 spoils none.
    if (faults.corrupt >= 0 &&
        (index == faults.corrupt || (faults.corruptAlways && index > faults.corrupt))) {
      reply = spoilt(reply);
    }
    send(reply);
    // Counted after sending, so the record that reaches the hang-up count still gets to the
    // driver.
    if (record) {
      ++records_;
      if (records_ == faults.hangUpAfterRecords) {
        hangUp();
        return false;
      }
      if (records_ == faults.silentAfterRecords) {
        quiet_ = true;
      }
    }
  }
  return true;
}

QByteArray VerioIqSimulator::answer(const QByteArray& request, bool& record) const {
  const QByteArray ok("\x03\x06", 2);
  if (request == QByteArray::fromHex("030B0102")) {
    return ok + config_.serial + '\0';
  }
  if (request == QByteArray::fromHex("032002")) {
    return ok +
           littleEndian(config_.clockUnset ? 0 : config_.clock.toSecsSinceEpoch() - kSince2000, 4);
  }
  if (request == QByteArray::fromHex("032700")) {
    return ok + littleEndian(config_.records.size(), 2);
  }
  if (request == QByteArray::fromHex("030D01")) {
    return ok + "P00.00.01";
  }
  if (request.size() == 4 && request.startsWith("\x03\x21")) {
    const quint32 index = readLittleEndian(request, 2, 2);
    if (index < config_.records.size()) {
      record = true;
      const VerioIqRecord& stored = config_.records[index];
      // Record layout: 4-byte time, 2-byte value, a control flag byte, the meal byte and two zero
      // bytes.
      return ok + littleEndian(stored.when.toSecsSinceEpoch() - kSince2000, 4) +
             littleEndian(stored.value, 2) + static_cast<char>(stored.control ? 1 : 0) +
             static_cast<char>(stored.meal) + QByteArray(2, '\0');
    }
  }
  return QByteArray("\x03\x15", 2);
}

} // namespace vermilo::test
