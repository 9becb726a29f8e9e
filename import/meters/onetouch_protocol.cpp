/*
 * Shared framing and wire handling for the OneTouch drivers. It computes the text-line sum and the
 * binary CRC, builds outgoing frames and cuts incoming ones out of a receive buffer, reads and
 * writes little-endian fields, and wraps a MeterLink in OneTouchWire so that link failures become
 * MeterErrors with messages for the person. A driver builds a request with oneTouchBytes and
 * oneTouchFrame and writes it through the wire. It then appends what the wire reads to its own
 * buffer and calls takeOneTouchFrame until that reports Good or Bad. The wire keeps one timer
 * since its last read, which the drivers compare with the session's silence wait to tell a dead
 * meter from a slow one.
 */
#include "import/meters/onetouch_protocol.h"

#include <algorithm>

namespace vermilo {
namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
// STX, length, link, ETX and the two CRC bytes.
constexpr int kFrameOverhead = 6;

} // namespace

// Bytes are summed as unsigned, so high bytes add their full value: "AB" gives 0x41 + 0x42 =
// 0x0083.
quint16 oneTouchTextChecksum(QByteArrayView text) {
  quint32 sum = 0;
  for (const char byte : text) {
    sum += static_cast<quint8>(byte);
  }
  return static_cast<quint16>(sum & 0xFFFF);
}

quint16 oneTouchCrc16(QByteArrayView frame) {
  quint16 crc = 0xFFFF;
  for (const char byte : frame) {
    // Each byte enters the top of the register and is shifted out bit by bit, high bit first.
    crc ^= static_cast<quint16>(static_cast<quint8>(byte) << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                : static_cast<quint16>(crc << 1);
    }
  }
  return crc;
}

QByteArray oneTouchFrame(quint8 link, QByteArrayView data) {
  QByteArray frame;
  // The length byte counts the whole frame: 4 data bytes give a length of 10, and no data gives 6.
  frame.reserve(data.size() + kFrameOverhead);
  frame.append(kStx);
  frame.append(static_cast<char>(data.size() + kFrameOverhead));
  frame.append(static_cast<char>(link));
  frame.append(data);
  frame.append(kEtx);
  // The CRC covers everything appended so far, STX through ETX, and goes last, low byte first.
  appendOneTouchUint16(frame, oneTouchCrc16(frame));
  return frame;
}

OneTouchScan takeOneTouchFrame(QByteArray& buffer, OneTouchFrame& frame) {
  // Each call makes one step and leaves the rest of the buffer for the next call. Bytes before an
  // STX are dropped and reported as Bad, so that the next call starts at the STX.
  const qsizetype start = buffer.indexOf(kStx);
  if (start < 0) {
    const bool noise = !buffer.isEmpty();
    buffer.clear();
    return noise ? OneTouchScan::Bad : OneTouchScan::Incomplete;
  }
  if (start > 0) {
    buffer.remove(0, start);
    return OneTouchScan::Bad;
  }
  // The length byte must be present before anything can be checked.
  if (buffer.size() < 2) {
    return OneTouchScan::Incomplete;
  }
  const int length = static_cast<quint8>(buffer[1]);
  // A length below the overhead cannot hold STX, ETX and CRC. Only the STX is dropped, so a later
  // STX inside the bytes is still found.
  if (length < kFrameOverhead) {
    buffer.remove(0, 1);
    return OneTouchScan::Bad;
  }
  if (buffer.size() < length) {
    return OneTouchScan::Incomplete;
  }
  const QByteArrayView whole(buffer.constData(), length);
  // ETX sits just before the two CRC bytes: with length 6, at index 3.
  if (whole[length - 3] != kEtx) {
    // The length was no length: look for the next STX.
    buffer.remove(0, 1);
    return OneTouchScan::Bad;
  }
  // The CRC is taken over all but the last two bytes and compared with those two read
  // little-endian. A frame that fails is still removed whole.
  const bool sound = oneTouchCrc16(whole.first(length - 2)) == oneTouchUint16(whole, length - 2);
  if (sound) {
    frame.link = static_cast<quint8>(whole[2]);
    frame.data = whole.sliced(3, length - kFrameOverhead).toByteArray();
  }
  buffer.remove(0, length);
  return sound ? OneTouchScan::Good : OneTouchScan::Bad;
}

quint32 oneTouchUint32(QByteArrayView bytes, qsizetype at) {
  quint32 value = 0;
  // Bytes are read from the highest address down: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  }
  return value;
}

quint16 oneTouchUint16(QByteArrayView bytes, qsizetype at) {
  // Low byte first: 34 12 gives 0x1234.
  return static_cast<quint16>(static_cast<quint8>(bytes[at]) |
                              (static_cast<quint8>(bytes[at + 1]) << 8));
}

void appendOneTouchUint16(QByteArray& bytes, quint16 value) {
  bytes.append(static_cast<char>(value & 0xFF));
  bytes.append(static_cast<char>(value >> 8));
}

QDateTime oneTouchWallClock(qint64 secondsSince1970) {
  // UTC keeps the fields equal to the meter's display, with no local time-zone shift.
  return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
}

OneTouchWire::OneTouchWire(MeterLink& link, const MeterSession& session, int protocolResendMs)
    : link_(link), session_(session),
      resendMs_(session.waits.resendMs >= 0 ? session.waits.resendMs : protocolResendMs) {
  // Started here so that sinceLastByte counts from construction before any byte comes.
  lastByte_.start();
}

void OneTouchWire::write(const QByteArray& bytes) {
  try {
    link_.write(bytes);
  } catch (const MeterLinkError& error) {
    // A silent link while writing means the meter never took part; any other failure means it was
    // lost during the exchange.
    if (error.failure() == MeterLinkFailure::Silent) {
      throw oneTouchNoAnswer();
    }
    throw oneTouchBrokenOff();
  }
}

QByteArray OneTouchWire::read(int waitMs) {
  try {
    // Negative waits are clamped to zero. The timer restarts whenever the read returns without
    // throwing.
    QByteArray bytes = link_.read(std::max(waitMs, 0));
    lastByte_.restart();
    return bytes;
  } catch (const MeterLinkError& error) {
    if (error.failure() == MeterLinkFailure::Silent) {
      // A timeout is not an error here: callers see an empty result and decide themselves.
      return {};
    }
    throw oneTouchBrokenOff();
  }
}

void OneTouchWire::discardInput() { link_.discardInput(); }

void OneTouchWire::drain(int quietMs) {
  // Buffered input is dropped first, then reads repeat until one whole `quietMs` passes with
  // nothing.
  discardInput();
  while (!read(quietMs).isEmpty()) {
  }
}

void OneTouchWire::progress(qsizetype done, qsizetype total) const {
  // The progress callback is optional and is only called when set.
  if (session_.progress) {
    session_.progress(done, total);
  }
}

void OneTouchWire::checkStop() const {
  // Both the presence and the result of the callback are checked.
  if (session_.stopRequested && session_.stopRequested()) {
    throw MeterError(MeterFailure::Stopped,
                     QStringLiteral("Pobieranie z glukometru zatrzymano. Nic nie zapisano."));
  }
}

MeterError oneTouchNoAnswer() {
  return MeterError(MeterFailure::NoAnswer,
                    QStringLiteral("Glukometr nie odpowiada. Sprawdź, czy kabel jest dobrze "
                                   "włożony, a glukometr wyłączony i gotowy do przesyłania, "
                                   "i spróbuj ponownie."));
}

MeterError oneTouchBrokenOff() {
  return MeterError(MeterFailure::BrokenOff,
                    QStringLiteral("Przesyłanie z glukometru zostało przerwane w połowie. "
                                   "Nic nie zapisano."));
}

MeterError oneTouchChecksumFails() {
  return MeterError(MeterFailure::Checksum,
                    QStringLiteral("Dane z glukometru wciąż przychodzą uszkodzone (zła suma "
                                   "kontrolna), także po ponownym zapytaniu. Nic nie zapisano."));
}

MeterError oneTouchUnexpected(const QString& what) {
  return MeterError(MeterFailure::Protocol,
                    QStringLiteral("Glukometr odpowiedział niezgodnie ze swoim protokołem (%1). "
                                   "Nic nie zapisano.")
                        .arg(what));
}

QString oneTouchHighReason() { return QStringLiteral("HI (wynik powyżej zakresu glukometru)"); }

QString oneTouchLowReason() { return QStringLiteral("LO (wynik poniżej zakresu glukometru)"); }

QString oneTouchControlReason() { return QStringLiteral("roztwór kontrolny"); }

QList<UsbId> oneTouchCableIds() {
  return {{0x067b, 0x2303, QStringLiteral("kabel z układem PL2303")},
          {0x0403, 0x6001, QStringLiteral("kabel z układem FTDI")},
          {0x1a86, 0x7523, QStringLiteral("kabel z układem CH340")}};
}

// Each value becomes one char, so bytes above 0x7F pass through unchanged.
QByteArray oneTouchBytes(std::initializer_list<quint8> list) {
  QByteArray result;
  for (const quint8 byte : list) {
    result.append(static_cast<char>(byte));
  }
  return result;
}

} // namespace vermilo
