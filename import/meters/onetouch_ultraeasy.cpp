// Not read yet: the driver's place in the list, until its protocol is written.
#include "import/meters/meter_driver.h"

namespace vermilo {
namespace {

class Driver final : public MeterDriver {
public:
  QString name() const override {
    return QStringLiteral("OneTouch Ultra Easy / Ultra Mini / Select");
  }
  QString kind() const override { return QStringLiteral("onetouch-ultraeasy"); }
  QList<UsbId> usbIds() const override { return {}; }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  MeterDownload download(MeterLink&, const MeterSession&) const override {
    throw MeterError(MeterFailure::Protocol,
                     QStringLiteral("Ten glukometr nie jest jeszcze obsługiwany."));
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeOneTouchUltraEasyDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
