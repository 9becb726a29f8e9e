/*
 * Implements the HID side of the meter link over hidapi: opening a device node, exchanging 64-byte
 * reports and listing the HID devices present. Every hidapi start, enumeration and open takes
 * hidLibraryMutex. Whichever of openHidLink and systemHidDevices runs first starts the library. An
 * opened HidLink owns its hid_device and closes it when destroyed, and its reads and writes do not
 * take the mutex. Failures come out as MeterLinkError. The kind is chosen from hidapi's return
 * values or, when opening fails, from probing the node with access().
 */
#include "platform/meters/meter_link.h"
#include "platform/meters/meter_ports.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace vermilo {
namespace {

constexpr int kReportSize = 64;

// hidapi's start-up, enumeration and opening share state of the library's own that is not
// guarded: the list of meters may be read while a download opens its device.
std::mutex& hidLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Call with hidLibraryMutex held.
bool startHidLibrary() {
  // The function-local static runs hid_init once; its outcome, success or failure, is kept for the
  // rest of the run and never retried.
  static const bool started = hid_init() == 0;
  return started;
}

QString fromWide(const wchar_t* text) {
  // Trimming turns a name of only spaces into an empty string, so systemHidDevices falls back to
  // the manufacturer for it.
  return text ? QString::fromWCharArray(text).trimmed() : QString();
}

class HidLink final : public MeterLink {
public:
  HidLink(hid_device* device, const QString& path) : device_(device), path_(path) {}
  ~HidLink() override { hid_close(device_); }
  HidLink(const HidLink&) = delete;
  HidLink& operator=(const HidLink&) = delete;

  void write(const QByteArray& bytes) override {
    const QByteArray report = hidOutputReport(bytes);
    const int written =
        hid_write(device_, reinterpret_cast<const unsigned char*>(report.constData()),
                  static_cast<size_t>(report.size()));
    // The report is always 65 bytes (number plus 64), so anything but a full 65-byte write counts
    // as the device gone.
    if (written != report.size()) {
      throw gone();
    }
  }

  QByteArray read(int waitMs) override {
    QByteArray report(kReportSize, '\0');
    // hid_read_timeout gives -1 on error, 0 when the wait ran out, otherwise the count of bytes
    // placed at the start of the buffer.
    const int got = hid_read_timeout(device_, reinterpret_cast<unsigned char*>(report.data()),
                                     static_cast<size_t>(report.size()), waitMs);
    if (got < 0) {
      throw gone();
    }
    if (got == 0) {
      throw MeterLinkError(MeterLinkFailure::Silent,
                           QStringLiteral("Glukometr nie odpowiada (urządzenie %1).").arg(path_));
    }
    // A shorter report is the start of the 64 bytes, the rest zeros (already there).
    return report;
  }

  void discardInput() override {
    unsigned char report[kReportSize];
    // A zero wait returns at once; the loop ends on the first empty read or on an error.
    while (hid_read_timeout(device_, report, sizeof report, 0) > 0) {
    }
  }

private:
  MeterLinkError gone() const {
    return MeterLinkError(
        MeterLinkFailure::Gone,
        QStringLiteral("Połączenie z glukometrem zostało przerwane (urządzenie %1).").arg(path_));
  }

  hid_device* device_;
  QString path_;
};

} // namespace

QByteArray hidOutputReport(const QByteArray& report) {
  if (report.size() > kReportSize) {
    // A driver's mistake: cutting the report would send the meter something else.
    throw std::invalid_argument("a HID report is longer than 64 bytes");
  }
  // Example: a 10-byte report gives 65 bytes, the number 00, the 10 bytes, then 54 zeros.
  QByteArray out(1 + kReportSize, '\0');
  std::copy(report.cbegin(), report.cend(), out.begin() + 1);
  return out;
}

std::unique_ptr<MeterLink> openHidLink(const QString& path) {
  const QByteArray nativePath = path.toLocal8Bit();
  hid_device* device = nullptr;
  {
    const std::lock_guard lock(hidLibraryMutex());
    if (startHidLibrary()) {
      device = hid_open_path(nativePath.constData());
    }
  }
  if (device) {
    return std::make_unique<HidLink>(device, path);
  }
  // hidapi does not say why it failed; the node itself does.
  if (::access(nativePath.constData(), F_OK) != 0 && errno != EACCES) {
    throw MeterLinkError(
        MeterLinkFailure::CannotOpen,
        QStringLiteral("Nie ma urządzenia %1. Czy glukometr jest podłączony?").arg(path));
  }
  // The node exists but the person may not both read and write it.
  if (::access(nativePath.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
    throw MeterLinkError(MeterLinkFailure::NotAllowed, meterAccessAdvice(path, MeterPortKind::Hid));
  }
  // Present and, as far as access() tells, permitted, yet hidapi still could not open it.
  throw MeterLinkError(
      MeterLinkFailure::CannotOpen,
      QStringLiteral(
          "Nie można otworzyć urządzenia %1: to nie jest urządzenie HID albo jest zajęte.")
          .arg(path));
}

QList<FoundPort> systemHidDevices() {
  QList<FoundPort> devices;
  const std::lock_guard lock(hidLibraryMutex());
  if (!startHidLibrary()) {
    return devices;
  }
  // Vendor and product 0 list every HID device; the list is copied out and freed before the lock
  // is released.
  hid_device_info* const list = hid_enumerate(0, 0);
  for (const hid_device_info* info = list; info; info = info->next) {
    QString description = fromWide(info->product_string);
    if (description.isEmpty()) {
      description = fromWide(info->manufacturer_string);
    }
    devices.append({QString::fromLocal8Bit(info->path), MeterPortKind::Hid, info->vendor_id,
                    info->product_id, description});
  }
  hid_free_enumeration(list);
  return devices;
}

} // namespace vermilo
