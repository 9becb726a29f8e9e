/*
 * Plays a Contour meter's side of a framed record exchange on its own thread, over report sockets
 * for the USB model or a pseudo-terminal for the serial one. The base class drives a byte-by-byte
 * state machine (Idle, Establishing, Sending, then Done or Gone) and builds every frame, while the
 * subclasses only move bytes and unplug the line. The script's header and records become numbered
 * frames, and its fields inject bad sums, misnumbering, cut frames, silence or unplugging.
 * received_ and framesSent_ sit behind a mutex because tests read them while the thread writes
 * them.
 */
#include "tests/support/simulators/contour_simulators.h"

#include <chrono>
#include <utility>

namespace vermilo::test {
namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr char kEnq = 0x05;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kEtb = 0x17;
constexpr int kMaxSends = 6;
constexpr qsizetype kPayload = 60;

// Frame numbers run from '1' to '7' and then wrap to '0': index 0 gives '1', and index 7 gives
// '0'.
char frameNumber(qsizetype index) { return static_cast<char>('0' + (index + 1) % 8); }

} // namespace

QByteArray contourUsbHeader(const QByteArray& serial, bool mmol, const QByteArray& clock,
                            int results) {
  return "H|\\^&||7w3LBL|Bayer7390^01.24\\01.04\\09.02.20^" + serial +
         "^7403-|A=1^C=63^G=1^I=0200^R=0^S=1^U=" + (mmol ? "1" : "0") +
         "^V=10600^X=070070070180130180070130^Y=360126099054120054252099^Z=1|" +
         QByteArray::number(results) + "||||||1|" + clock;
}

QByteArray contourUsbResult(int sequence, const QByteArray& value, const QByteArray& unit,
                            const QByteArray& markers, const QByteArray& stamp) {
  return "R|" + QByteArray::number(sequence) + "|^^^Glucose|" + value + "|" + unit + "^P||" +
         markers + "||" + stamp;
}

QByteArray contourSerialHeader(const QByteArray& serial, const QByteArray& clock) {
  return "H|\\^&||27719|Bayer7150^1.05\\0.00^" + serial + "|||||||P|1|" + clock;
}

QByteArray contourSerialResult(int sequence, const QByteArray& value, const QByteArray& unit,
                               const QByteArray& flags, const QByteArray& mark,
                               const QByteArray& status, const QByteArray& stamp) {
  return "R|" + QByteArray::number(sequence) + "|^^^Glucose|" + value + "|" + unit + "^P||" +
         flags + "|" + mark + "|" + status + "|||" + stamp;
}

QByteArray contourFrame(char number, const QByteArray& text, bool last, bool wrongChecksum) {
  QByteArray frame(1, kStx);
  frame += number;
  frame += text;
  frame += '\r';
  frame += last ? kEtx : kEtb;
  // The sum covers every byte after STX up to and including ETX or ETB, so the frame number and
  // the CR count too.
  int sum = 0;
  for (qsizetype i = 1; i < frame.size(); ++i) {
    sum += static_cast<unsigned char>(frame[i]);
  }
  // The sum is taken mod 256 and written as two uppercase hex digits, so a sum of 10 becomes "0A",
  // and with wrongChecksum a true sum ending in 0xFF becomes "00".
  sum = (sum + (wrongChecksum ? 1 : 0)) % 256;
  return frame + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

ContourSimulator::ContourSimulator(ContourMeterScript script, bool usb)
    : script_(std::move(script)), usb_(usb) {
  frames_.append(script_.header);
  frames_.append(script_.records);
}

ContourSimulator::~ContourSimulator() { stop(); }

void ContourSimulator::start() {
  // Each subclass calls this from its constructor, after its own members exist, so the thread's
  // virtual calls reach the subclass.
  thread_ = std::thread([this] { run(); });
}

void ContourSimulator::stop() {
  // Each subclass's destructor calls this as well, because the thread must end while sendMessage
  // and receiveBytes still go to the subclass and its line.
  stopping_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

QByteArray ContourSimulator::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

int ContourSimulator::framesSent() const {
  const std::lock_guard lock(mutex_);
  return framesSent_;
}

void ContourSimulator::run() {
  while (!stopping_) {
    if (state_ == State::Gone || state_ == State::Done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    const QByteArray bytes = receiveBytes(20);
    for (const char byte : bytes) {
      {
        const std::lock_guard lock(mutex_);
        received_ += byte;
      }
      take(byte);
    }
  }
}

void ContourSimulator::take(char byte) {
  switch (state_) {
  case State::Idle:
    // A meter that never wakes ignores everything. An awake one ignores a stray ACK or NAK and
    // takes any other byte as the wake-up.
    if (!script_.answersWakeUp || byte == kAck || byte == kNak) {
      return;
    }
    if (usb_) {
      // The USB models answer the wake-up with EOT, the header and ENQ in one go.
      current_ = 0;
      sends_ = 0;
      sendMessage(QByteArray(1, kEot) + nextFrame() + QByteArray(1, kEnq));
      state_ = State::Sending;
    } else {
      sendMessage(QByteArray(1, kEnq));
      state_ = State::Establishing;
    }
    return;
  case State::Establishing:
    if (byte == kAck) {
      // Only the first ACK is dropped: the meter starts over with EOT and ENQ and stays in this
      // state until the next ACK.
      if (script_.missesFirstAck && !missedAck_) {
        missedAck_ = true;
        sendMessage(QByteArray(1, kEot) + QByteArray(1, kEnq));
        return;
      }
      current_ = 0;
      sends_ = 0;
      state_ = State::Sending;
      sendFrame();
    } else if (byte == kNak) {
      sendMessage(QByteArray(1, kEot));
      state_ = State::Idle;
    }
    return;
  case State::Sending:
    if (byte == kAck) {
      ++acknowledged_;
      // The hang-up count is checked first, so when both counts match the meter unplugs rather
      // than falling silent. The default of -1 never matches, because the count is at least 1
      // here.
      if (acknowledged_ == script_.hangUpAfterFrames) {
        unplug();
        state_ = State::Gone;
        return;
      }
      if (acknowledged_ == script_.silentAfterFrames) {
        state_ = State::Gone;
        return;
      }
      ++current_;
      sends_ = 0;
      if (current_ == frames_.size()) {
        sendMessage(QByteArray(1, kEot));
        state_ = State::Done;
        return;
      }
      sendFrame();
      return;
    }
    // A NAK or any other byte: the same frame again, until the sends run out.
    if (sends_ >= kMaxSends) {
      sendMessage(QByteArray(1, kEot));
      state_ = State::Done;
      return;
    }
    sendFrame();
    return;
  case State::Done:
  case State::Gone:
    return;
  }
}

void ContourSimulator::sendFrame() { sendMessage(nextFrame()); }

QByteArray ContourSimulator::nextFrame() {
  ++sends_;
  {
    const std::lock_guard lock(mutex_);
    ++framesSent_;
  }
  const int number = static_cast<int>(current_) + 1;
  const QByteArray& text = frames_[current_];
  char fn = frameNumber(current_);
  if (number == script_.misnumberFrame && !misnumbered_) {
    misnumbered_ = true;
    // Only the first send of that frame carries the next frame's number; every resend uses the
    // right one.
    fn = frameNumber(current_ + 1);
  }
  // sends_ has already been raised, so with corruptSends 2 the first and second sends are bad and
  // the third is sound.
  const bool corrupt = number == script_.corruptFrame && sends_ <= script_.corruptSends;
  const QByteArray frame = contourFrame(fn, text, text.startsWith('L'), corrupt);
  if (number == script_.cutFrame && !cut_) {
    cut_ = true;
    // Only the first send is halved; a 40-byte frame, for example, goes out as its first 20 bytes.
    return frame.left(frame.size() / 2);
  }
  return frame;
}

ContourUsbSimulator::ContourUsbSimulator(ReportSocketPair& pair, ContourMeterScript script)
    : ContourSimulator(std::move(script), true), pair_(pair) {
  start();
}

ContourUsbSimulator::~ContourUsbSimulator() { stop(); }

QList<int> ContourUsbSimulator::firstMessagePayloads() const {
  const std::lock_guard lock(payloadMutex_);
  return firstPayloads_;
}

void ContourUsbSimulator::sendMessage(const QByteArray& bytes) {
  QList<int> sizes;
  // A message is split into payloads of 60 bytes, each sent in one report as "ABC", a length byte
  // and the payload; a 130-byte message goes out as 60, 60 and 10.
  for (qsizetype at = 0; at < bytes.size(); at += kPayload) {
    const QByteArray payload = bytes.mid(at, kPayload);
    sizes.append(static_cast<int>(payload.size()));
    pair_.send("ABC" + QByteArray(1, static_cast<char>(payload.size())) + payload);
  }
  const std::lock_guard lock(payloadMutex_);
  // Only the first message's sizes are kept, under their own mutex, because the test thread reads
  // them.
  if (firstPayloads_.isEmpty()) {
    firstPayloads_ = sizes;
  }
}

QByteArray ContourUsbSimulator::receiveBytes(int waitMs) {
  const QByteArray report = pair_.receive(waitMs);
  // A report that is too short or lacks the "ABC" prefix yields nothing. Otherwise the length byte
  // says how many payload bytes follow, clipped to what the report holds.
  if (report.size() < 4 || !report.startsWith("ABC")) {
    return {};
  }
  return report.mid(4, static_cast<unsigned char>(report[3]));
}

void ContourUsbSimulator::unplug() { pair_.hangUp(); }

ContourSerialSimulator::ContourSerialSimulator(PseudoTerminal& terminal, ContourMeterScript script)
    : ContourSimulator(std::move(script), false), terminal_(terminal) {
  start();
}

ContourSerialSimulator::~ContourSerialSimulator() { stop(); }

void ContourSerialSimulator::sendMessage(const QByteArray& bytes) { terminal_.send(bytes); }

QByteArray ContourSerialSimulator::receiveBytes(int waitMs) { return terminal_.receive(waitMs); }

void ContourSerialSimulator::unplug() { terminal_.hangUp(); }

} // namespace vermilo::test
