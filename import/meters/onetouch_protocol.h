// What the OneTouch meters share: the checksum of the text lines, the binary frames and their
// CRC, and the line to the meter with its waits, as the three OneTouch drivers use them.
#pragma once

#include "import/meters/meter_driver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QElapsedTimer>

#include <initializer_list>

namespace vermilo {

// The checksum closing a reply line of the text protocol: the low 16 bits of the sum of the
// line's bytes before the space that precedes the four hex digits.
quint16 oneTouchTextChecksum(QByteArrayView text);

// The 16-bit CRC that closes a binary frame (polynomial 1021, started at FFFF, bits taken
// high first, nothing added at the end), over the frame from its STX to its ETX.
quint16 oneTouchCrc16(QByteArrayView frame);

// The bytes of a request, written as numbers.
QByteArray oneTouchBytes(std::initializer_list<quint8> list);

// A binary frame: STX, the whole frame's length, the link byte, the data, ETX, the CRC low byte
// first.
QByteArray oneTouchFrame(quint8 link, QByteArrayView data);

struct OneTouchFrame {
  quint8 link = 0;
  QByteArray data;
};

enum class OneTouchScan : quint8 {
  Incomplete, // no whole frame yet: read on
  Good,       // `frame` holds the first frame, taken out of the buffer
  Bad,        // bytes that are no sound frame were taken out of the buffer
};

// Takes the first frame out of `buffer`, dropping whatever comes before its STX.
OneTouchScan takeOneTouchFrame(QByteArray& buffer, OneTouchFrame& frame);

// Little-endian numbers inside the binary frames.
quint32 oneTouchUint32(QByteArrayView bytes, qsizetype at);
quint16 oneTouchUint16(QByteArrayView bytes, qsizetype at);
void appendOneTouchUint16(QByteArray& bytes, quint16 value);

// The meters count their seconds on their own wall clock: decoded as UTC, they give the time the
// meter shows, which the diary keeps as it is.
QDateTime oneTouchWallClock(qint64 secondsSince1970);

// The link to a meter with the session's waits: turns the link's failures into the download's.
class OneTouchWire {
public:
  OneTouchWire(MeterLink& link, const MeterSession& session, int protocolResendMs);

  // The wait before a request is sent again.
  int resendMs() const { return resendMs_; }
  int silenceMs() const { return session_.waits.silenceMs; }
  bool pauses() const { return session_.waits.pauses; }

  void write(const QByteArray& bytes);
  // What arrived within `waitMs`; empty when nothing came. An unplugged meter throws BrokenOff.
  QByteArray read(int waitMs);
  void discardInput();
  // Milliseconds since a byte last came from the meter (or since the wire was made).
  qint64 sinceLastByte() const { return lastByte_.elapsed(); }
  // Reads and drops what the meter still sends, until it has kept quiet for `quietMs`.
  void drain(int quietMs);

  void progress(qsizetype done, qsizetype total) const;
  // Throws Stopped when the person asked to stop.
  void checkStop() const;

private:
  MeterLink& link_;
  const MeterSession& session_;
  int resendMs_;
  QElapsedTimer lastByte_;
};

// The download's failures, with their messages for the person.
MeterError oneTouchNoAnswer();
MeterError oneTouchBrokenOff();
MeterError oneTouchChecksumFails();
MeterError oneTouchUnexpected(const QString& what);

// The meters' own measuring range in mg/dL: anything outside it is a HI or LO substitute.
inline constexpr int kOneTouchLowestMgDl = 20;
inline constexpr int kOneTouchHighestMgDl = 600;

// The reasons a record gives no reading.
QString oneTouchHighReason();
QString oneTouchLowReason();
QString oneTouchControlReason();

// The USB serial bridges of the meters' jack cables.
QList<UsbId> oneTouchCableIds();

} // namespace vermilo
