// OneTouch Verio IQ: the binary frames of the smaller OneTouch meters at 38400 baud through the
// meter's own USB serial bridge, but without acknowledgements on the link: one request, one
// reply, and the request is sent again when the reply is late or fails its CRC.
#include "import/meters/onetouch_protocol.h"

namespace vermilo {
namespace {

// Each request is sent up to three times, waiting half a second for its reply after each send.
constexpr int kProtocolResendMs = 500;
constexpr int kSends = 3;
// The meter counts its seconds from 2000-01-01 00:00 of its own clock.
constexpr qint64 kSince2000 = 946684800;

// One download object per session, holding the wire for its requests.
class Download {
public:
  Download(MeterLink& link, const MeterSession& session)
      : wire_(link, session, kProtocolResendMs) {}

  // Serial, clock, result count and then each result are asked for in turn. Any failed request
  // throws, so no partial download is returned.
  MeterDownload run() {
    MeterDownload result;
    result.meterName = QStringLiteral("OneTouch Verio IQ");
    const QByteArray serial =
        payload(ask(oneTouchBytes({0x03, 0x0B, 0x01, 0x02})), 1, "numer seryjny");
    // The serial is cut at its first NUL. With none, indexOf gives -1, and left(-1) returns the
    // whole array.
    result.serial = QString::fromLatin1(serial.left(serial.indexOf('\0'))).trimmed();
    // A clock standing at the very start of its count was never set.
    if (const quint32 seconds =
            oneTouchUint32(payload(ask(oneTouchBytes({0x03, 0x20, 0x02})), 4, "zegar"), 0);
        seconds != 0) {
      // The meter's seconds are shifted to the 1970 count that oneTouchWallClock expects.
      result.meterClock = oneTouchWallClock(kSince2000 + seconds);
    }
    const qsizetype total =
        oneTouchUint16(payload(ask(oneTouchBytes({0x03, 0x27, 0x00})), 2, "liczba wyników"), 0);
    GlucoseReadout& readout = result.readout;
    readout.unit = GlucoseUnit::MgDl; // whatever the display shows
    readout.unitOpen = false;
    wire_.progress(0, total);
    // Results are asked for by zero-based index, while lines are numbered from 1. Index 300 goes
    // out as 2C 01.
    for (qsizetype index = 0; index < total; ++index) {
      wire_.checkStop();
      QByteArray request = oneTouchBytes({0x03, 0x21});
      appendOneTouchUint16(request, static_cast<quint16>(index));
      takeRecord(payload(ask(request), 10, "wynik"), static_cast<int>(index + 1), readout);
      wire_.progress(index + 1, total);
    }
    return result;
  }

private:
  // Accepts either first byte with 06 second. It returns every byte after that header, which the
  // size check makes at least `size` long.
  static QByteArray payload(const QByteArray& reply, qsizetype size, const char* what) {
    const bool success =
        reply.size() >= 2 + size && (reply[0] == 0x03 || reply[0] == 0x04) && reply[1] == 0x06;
    if (!success) {
      throw oneTouchUnexpected(QString::fromUtf8(what));
    }
    return reply.sliced(2);
  }

  // Record layout as used here: bytes 0–3 are seconds since 2000, 4–5 the value, 6 the control
  // flag and 7 the meal flag. A record counts as control whatever its value, so control is checked
  // first.
  static void takeRecord(const QByteArray& record, int line, GlucoseReadout& readout) {
    if (record[6] != 0) {
      readout.skipped.append({line, oneTouchControlReason()});
      return;
    }
    const int value = oneTouchUint16(record, 4);
    // A value of 700 is outside the range and is skipped as HI.
    if (value > kOneTouchHighestMgDl) {
      readout.skipped.append({line, oneTouchHighReason()});
      return;
    }
    if (value < kOneTouchLowestMgDl) {
      readout.skipped.append({line, oneTouchLowReason()});
      return;
    }
    const QDateTime when = oneTouchWallClock(kSince2000 + oneTouchUint32(record, 0));
    GlucoseReading reading;
    reading.date = when.date();
    reading.time = QTime(when.time().hour(), when.time().minute());
    reading.value = value;
    reading.unit = GlucoseUnit::MgDl;
    // The meal flag is 1 for before and 2 for after; anything else gives no marker.
    reading.marker = record[7] == 1   ? MealMarker::BeforeMeal
                     : record[7] == 2 ? MealMarker::AfterMeal
                                      : MealMarker::None;
    reading.line = line;
    readout.readings.push_back(reading);
  }

  // Sends `data` until a sound reply comes, three sends in all.
  QByteArray ask(const QByteArray& data) {
    // The link byte is zero: this meter sends no acknowledgements.
    const QByteArray frame = oneTouchFrame(0x00, data);
    bool bad = false;
    bool heard = false;
    for (int send = 1; send <= kSends; ++send) {
      // Input is discarded before each send so that a late reply to an earlier send is not taken
      // for this one's.
      wire_.discardInput();
      QByteArray buffer;
      wire_.write(frame);
      QElapsedTimer sent;
      sent.start();
      for (;;) {
        OneTouchFrame reply;
        const OneTouchScan scan = takeOneTouchFrame(buffer, reply);
        if (scan == OneTouchScan::Good) {
          return reply.data;
        }
        if (scan == OneTouchScan::Bad) {
          // A damaged frame ends this send at once and leads to the next one.
          bad = true;
          break;
        }
        const qint64 quiet = wire_.silenceMs() - wire_.sinceLastByte();
        // Silence beyond the session's limit ends every send. Setting `send` to kSends makes the
        // loop exit after its increment.
        if (quiet <= 0) {
          send = kSends;
          break;
        }
        const qint64 untilResend = wire_.resendMs() - sent.elapsed();
        if (untilResend <= 0) {
          // Unparsed bytes left when the resend wait expires count as damaged, so the final error
          // names the checksum.
          bad = bad || !buffer.isEmpty();
          break;
        }
        // Waits for whichever comes first, the resend deadline or the silence limit.
        const QByteArray got = wire_.read(static_cast<int>(std::min(untilResend, quiet)));
        heard = heard || !got.isEmpty();
        buffer += got;
      }
    }
    // A damaged reply outweighs silence. Otherwise, having heard any bytes means the transfer
    // broke off, rather than the meter giving no answer.
    if (bad) {
      throw oneTouchChecksumFails();
    }
    throw heard ? oneTouchBrokenOff() : oneTouchNoAnswer();
  }

  OneTouchWire wire_;
};

class Driver final : public MeterDriver {
public:
  QString name() const override { return QStringLiteral("OneTouch Verio IQ"); }
  QString kind() const override { return QStringLiteral("onetouch-verioiq"); }
  QList<UsbId> usbIds() const override {
    // Only the meter's own USB bridge is offered, not the jack-cable bridges.
    return {{0x10c4, 0x85a7, QStringLiteral("OneTouch Verio IQ")}};
  }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  SerialLineSettings lineSettings() const override {
    SerialLineSettings settings;
    settings.baud = 38400;
    return settings;
  }
  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    return Download(link, session).run();
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeOneTouchVerioIqDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
