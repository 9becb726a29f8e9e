// Not read yet: the driver's place in the list, until its protocol is written.
#include "import/meters/meter_driver.h"

namespace vermilo {
namespace {

class Driver final : public MeterDriver {
public:
  QString name() const override {
    return QStringLiteral("FreeStyle Precision Neo / Optium Neo / Libre");
  }
  QString kind() const override { return QStringLiteral("freestyle-hid"); }
  QList<UsbId> usbIds() const override { return {}; }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Hid; }
  MeterDownload download(MeterLink&, const MeterSession&) const override {
    throw MeterError(MeterFailure::Protocol,
                     QStringLiteral("Ten glukometr nie jest jeszcze obsługiwany."));
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeFreeStyleHidDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
