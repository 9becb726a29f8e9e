// OneTouch Ultra Easy, Ultra Mini and Select: binary frames at 9600 baud with acknowledgements on
// the link. Each side numbers its data frames with one bit (S) and says which number it expects
// next (E); a data frame is acknowledged by a frame of its own, and sent again when it is not.
#include "import/meters/onetouch_protocol.h"

#include <QThread>

namespace vermilo {
namespace {

// The meter's rule: a frame not acknowledged within half a second is sent again, three sends in
// all; at least 100 ms between two frames.
constexpr int kProtocolResendMs = 500;
constexpr int kSends = 3;
constexpr int kPacketPauseMs = 100;

constexpr quint8 kLinkSend = 0x01;
constexpr quint8 kLinkExpect = 0x02;
constexpr quint8 kLinkAcknowledge = 0x04;
constexpr quint8 kLinkDisconnect = 0x08;

// The meter keeps at most 500 results; asking for this one gives their count instead.
constexpr quint16 kCountRecord = 501;
// Substitutes the meter stores for results beyond its range.
constexpr quint32 kLowValue = 0xFFFE;
constexpr quint32 kHighValue = 0xFFFF;

class Download {
public:
  Download(MeterLink& link, const MeterSession& session)
      : wire_(link, session, kProtocolResendMs) {}

  MeterDownload run() {
    MeterDownload result;
    result.meterName = QStringLiteral("OneTouch Ultra Easy / Ultra Mini / Select");
    disconnect();
    const QByteArray serial = exchange(
        oneTouchBytes({0x05, 0x0B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x84, 0x6A, 0xE8, 0x73, 0x00}));
    result.serial =
        QString::fromLatin1(successPayload(serial, 9, "numer seryjny")).remove(QChar(0)).trimmed();
    const QByteArray clock = successPayload(
        exchange(oneTouchBytes({0x05, 0x20, 0x02, 0x00, 0x00, 0x00, 0x00})), 4, "zegar");
    // A clock standing at the very start of the count was never set.
    if (const quint32 seconds = oneTouchUint32(clock, 0); seconds != 0) {
      result.meterClock = oneTouchWallClock(seconds);
    }
    const qsizetype total = count();
    GlucoseReadout& readout = result.readout;
    readout.unit = GlucoseUnit::MgDl; // whatever the display shows
    readout.unitOpen = false;
    readout.notices.append(QStringLiteral(
        "Ten glukometr nie oznacza pomiarów roztworem kontrolnym: jeśli mierzyłeś nim "
        "roztwór kontrolny, usuń te wyniki ręcznie."));
    wire_.progress(0, total);
    for (qsizetype index = 0; index < total; ++index) {
      wire_.checkStop();
      QByteArray request = oneTouchBytes({0x05, 0x1F});
      appendOneTouchUint16(request, static_cast<quint16>(index));
      takeRecord(successPayload(exchange(request), 8, "wynik"), static_cast<int>(index + 1),
                 readout);
      wire_.progress(index + 1, total);
    }
    // Lets the meter leave its "PC" screen; everything has been read by now.
    try {
      disconnect();
    } catch (const MeterError&) {
    }
    return result;
  }

private:
  qsizetype count() {
    QByteArray request = oneTouchBytes({0x05, 0x1F});
    appendOneTouchUint16(request, kCountRecord);
    const QByteArray reply = exchange(request);
    if (reply.size() < 4 || reply[0] != 0x05 || reply[1] != 0x0F) {
      throw oneTouchUnexpected(QStringLiteral("liczba wyników"));
    }
    return oneTouchUint16(reply, 2);
  }

  static QByteArray successPayload(const QByteArray& reply, qsizetype size, const char* what) {
    if (reply.size() < 2 + size || reply[0] != 0x05 || reply[1] != 0x06) {
      throw oneTouchUnexpected(QString::fromUtf8(what));
    }
    return reply.sliced(2, size);
  }

  static void takeRecord(const QByteArray& record, int line, GlucoseReadout& readout) {
    const quint32 value = oneTouchUint32(record, 4);
    if (value == kHighValue) {
      readout.skipped.append({line, oneTouchHighReason()});
      return;
    }
    if (value == kLowValue) {
      readout.skipped.append({line, oneTouchLowReason()});
      return;
    }
    const QDateTime when = oneTouchWallClock(oneTouchUint32(record, 0));
    GlucoseReading reading;
    reading.date = when.date();
    reading.time = QTime(when.time().hour(), when.time().minute());
    reading.value = value;
    reading.unit = GlucoseUnit::MgDl;
    reading.line = line;
    readout.readings.push_back(reading);
  }

  void pause() {
    if (wire_.pauses() && sentPacket_.isValid()) {
      const qint64 left = kPacketPauseMs - sentPacket_.elapsed();
      if (left > 0) {
        QThread::msleep(static_cast<unsigned long>(left));
      }
    }
  }

  // A new frame keeps its distance from our last one; an acknowledgement goes at once, as the
  // meter sends its frame again when it waits too long for one.
  void sendPacket(const QByteArray& frame, bool keepDistance = true) {
    if (keepDistance) {
      pause();
    }
    wire_.write(frame);
    sentPacket_.start();
  }

  void acknowledge() {
    sendPacket(
        oneTouchFrame(kLinkAcknowledge | (expect_ ? kLinkExpect : 0) | (send_ ? kLinkSend : 0), {}),
        false);
  }

  // Starts afresh: the meter answers a disconnect with its acknowledgement, and both sides count
  // their frames from zero again.
  void disconnect() {
    const QByteArray frame = oneTouchFrame(kLinkDisconnect, {});
    waitFor(frame, [](const OneTouchFrame& reply) {
      return (reply.link & kLinkDisconnect) != 0 && (reply.link & kLinkAcknowledge) != 0;
    });
    send_ = false;
    expect_ = false;
  }

  // Sends one data frame and returns the meter's data frame in reply.
  QByteArray exchange(const QByteArray& data) {
    const QByteArray frame =
        oneTouchFrame((expect_ ? kLinkExpect : 0) | (send_ ? kLinkSend : 0), data);
    bool acknowledged = false;
    QByteArray reply;
    waitFor(
        frame,
        [&](const OneTouchFrame& answer) {
          if ((answer.link & kLinkDisconnect) != 0) {
            return false;
          }
          if ((answer.link & kLinkAcknowledge) != 0) {
            // It acknowledges our frame when the meter now expects the next number.
            if (!acknowledged && ((answer.link & kLinkExpect) != 0) != send_) {
              acknowledged = true;
              send_ = !send_;
            }
            return false;
          }
          if (((answer.link & kLinkSend) != 0) != expect_) {
            // A frame already taken: our acknowledgement was lost, so give it again.
            acknowledge();
            return false;
          }
          // The reply stands for the acknowledgement when that was lost.
          if (!acknowledged) {
            acknowledged = true;
            send_ = !send_;
          }
          expect_ = !expect_;
          acknowledge();
          reply = answer.data;
          return true;
        },
        &acknowledged);
    return reply;
  }

  // Sends `frame` until `accept` takes a frame of the reply. Before the meter acknowledges,
  // the frame is sent again after the resend wait, three sends in all; once it has, the meter
  // sends its reply again itself, three sends in all.
  void waitFor(const QByteArray& frame, const std::function<bool(const OneTouchFrame&)>& accept,
               const bool* acknowledged = nullptr) {
    // What is still in the buffer stays: it may be the meter's reply sent again because our
    // acknowledgement was lost, which is acknowledged once more below.
    sendPacket(frame);
    QElapsedTimer sent;
    sent.start();
    int sends = 1;
    int badAfterAcknowledged = 0;
    bool bad = false;
    bool heard = false;
    const auto isAcknowledged = [&] { return acknowledged != nullptr && *acknowledged; };
    for (;;) {
      OneTouchFrame answer;
      const OneTouchScan scan = takeOneTouchFrame(buffer_, answer);
      if (scan == OneTouchScan::Good) {
        if (accept(answer)) {
          return;
        }
        continue;
      }
      if (scan == OneTouchScan::Bad) {
        bad = true;
        if (isAcknowledged() && ++badAfterAcknowledged >= kSends) {
          throw oneTouchChecksumFails();
        }
        continue;
      }
      const qint64 quiet = wire_.silenceMs() - wire_.sinceLastByte();
      if (isAcknowledged()) {
        if (quiet <= 0) {
          throw oneTouchBrokenOff();
        }
        buffer_ += wire_.read(static_cast<int>(quiet));
        continue;
      }
      const qint64 untilResend = wire_.resendMs() - sent.elapsed();
      if (untilResend <= 0 || quiet <= 0) {
        if (sends == kSends || quiet <= 0) {
          if (bad || !buffer_.isEmpty()) {
            throw oneTouchChecksumFails();
          }
          throw heard ? oneTouchBrokenOff() : oneTouchNoAnswer();
        }
        wire_.discardInput();
        buffer_.clear();
        sendPacket(frame);
        sent.restart();
        ++sends;
        continue;
      }
      const QByteArray got = wire_.read(static_cast<int>(std::min(untilResend, quiet)));
      heard = heard || !got.isEmpty();
      buffer_ += got;
    }
  }

  OneTouchWire wire_;
  QByteArray buffer_;
  QElapsedTimer sentPacket_;
  bool send_ = false;
  bool expect_ = false;
};

class Driver final : public MeterDriver {
public:
  QString name() const override {
    return QStringLiteral("OneTouch Ultra Easy / Ultra Mini / Select");
  }
  QString kind() const override { return QStringLiteral("onetouch-ultraeasy"); }
  QList<UsbId> usbIds() const override { return oneTouchCableIds(); }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  SerialLineSettings lineSettings() const override {
    SerialLineSettings settings;
    settings.baud = 9600;
    return settings;
  }
  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    return Download(link, session).run();
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeOneTouchUltraEasyDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
