/*
 * Keeps the fixed list of meter drivers and looks one up by its kind string.
 */
#include "import/meters/meter_driver.h"

namespace vermilo {

const std::vector<std::unique_ptr<MeterDriver>>& meterDrivers() {
  // Built once, on the first call; C++ makes this static initialisation run only once even across
  // threads.
  static const std::vector<std::unique_ptr<MeterDriver>> drivers = [] {
    std::vector<std::unique_ptr<MeterDriver>> all;
    all.push_back(makeOneTouchUltra2Driver());
    all.push_back(makeOneTouchUltraEasyDriver());
    all.push_back(makeOneTouchVerioIqDriver());
    all.push_back(makeContourUsbDriver());
    all.push_back(makeContourSerialDriver());
    all.push_back(makeFreeStyleHidDriver());
    all.push_back(makeFreeStyleLiteDriver());
    return all;
  }();
  return drivers;
}

// This is a linear search by kind: the first match wins, and an unknown kind gives null.
const MeterDriver* meterDriver(const QString& kind) {
  for (const auto& driver : meterDrivers()) {
    if (driver->kind() == kind) {
      return driver.get();
    }
  }
  return nullptr;
}

} // namespace vermilo
