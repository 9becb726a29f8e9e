// Contour meters read through a serial cable (Contour, Breeze, DEX, Elite XL): the framed
// record protocol straight on the line, 9600 baud.
#include "import/meters/astm_protocol.h"
#include "import/meters/meter_driver.h"

namespace vermilo {
namespace {

class LinePort final : public AstmPort {
public:
  explicit LinePort(MeterLink& link) : link_(link) {}
  void send(char byte) override { link_.write(QByteArray(1, byte)); }
  QByteArray receive(int waitMs) override { return link_.read(waitMs); }

private:
  MeterLink& link_;
};

class Driver final : public MeterDriver {
public:
  QString name() const override { return QStringLiteral("Contour (kabel szeregowy)"); }
  QString kind() const override { return QStringLiteral("contour-serial"); }
  QList<UsbId> usbIds() const override {
    return {{0x1a79, 0x6001, QStringLiteral("kabel Contour (FTDI)")}};
  }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  SerialLineSettings lineSettings() const override {
    // The meter listens only while the host holds DTR up.
    SerialLineSettings settings;
    settings.baud = 9600;
    settings.raiseDtr = true;
    return settings;
  }
  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    LinePort port(link);
    ContourRecords records(ContourLayout::Serial, QStringLiteral("Contour"), session);
    runAstmTransfer(port, session.waits,
                    [&](const QByteArray& text) { return records.take(text); });
    return records.finish();
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeContourSerialDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
