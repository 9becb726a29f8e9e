// Contour meters with a USB plug: the framed record protocol carried in 64-byte HID reports,
// each "ABC", the payload's length (at most 60) and the payload.
#include "import/meters/astm_protocol.h"
#include "import/meters/meter_driver.h"

namespace vermilo {
namespace {

// Most payload bytes a report may carry after its four-byte head ("ABC" and the length byte); a
// report stating more is treated as foreign and yields nothing.
constexpr qsizetype kLongestPayload = 60;

class ReportPort final : public AstmPort {
public:
  explicit ReportPort(MeterLink& link) : link_(link) {}

  void send(char byte) override {
    // Each host byte travels alone in a report: "ABC", a payload length of 1, then the byte
    // itself.
    QByteArray report("ABC\x01", 4);
    link_.write(report.append(byte));
  }

  QByteArray receive(int waitMs) override {
    const QByteArray report = link_.read(waitMs);
    // Read unsigned so a length byte above 127 does not turn negative; a report under four bytes
    // gets length 0 and is then rejected by the size test, since 4 exceeds its size.
    const auto length = report.size() >= 4 ? static_cast<unsigned char>(report[3]) : 0;
    // A report "ABC" with length 12 and at least 16 bytes passes; length 61, or a 10-byte report
    // stating 12, is dropped.
    if (!report.startsWith("ABC") || length > kLongestPayload || 4 + length > report.size()) {
      // Not one of the protocol's reports: nothing of the transfer in it.
      return {};
    }
    // Only the stated length is kept, so any padding after the payload never reaches the splitter.
    return report.mid(4, length);
  }

private:
  MeterLink& link_;
};

class Driver final : public MeterDriver {
public:
  QString name() const override { return QStringLiteral("Contour USB / Next USB / Next One"); }
  QString kind() const override { return QStringLiteral("contour-usb"); }
  QList<UsbId> usbIds() const override {
    constexpr quint16 ascensia = 0x1a79;
    return {
        {ascensia, 0x6002, QStringLiteral("Contour USB")},
        {ascensia, 0x7410, QStringLiteral("Contour Next USB")},
        {ascensia, 0x7350, QStringLiteral("Contour Next")},
        {ascensia, 0x7800, QStringLiteral("Contour Next One / Plus One")},
        {ascensia, 0x7900, QStringLiteral("Contour Next")},
        {ascensia, 0x7950, QStringLiteral("Contour Plus Blue")},
        {ascensia, 0x6200, QStringLiteral("Contour Next Link")},
        {ascensia, 0x6300, QStringLiteral("Contour Next Link")},
        {ascensia, 0x6210, QStringLiteral("Contour Next Link")},
    };
  }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Hid; }
  // The result is built only from records `take` accepted, and `finish` is reached only when the
  // transfer returned after the terminator.
  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    ReportPort port(link);
    ContourRecords records(ContourLayout::Usb, QStringLiteral("Contour USB"), session);
    runAstmTransfer(port, session.waits,
                    [&](const QByteArray& text) { return records.take(text); });
    return records.finish();
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeContourUsbDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
