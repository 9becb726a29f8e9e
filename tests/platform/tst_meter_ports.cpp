// Which of the system's serial ports and HID devices are offered as a meter's line.
#include "platform/meters/meter_ports.h"

#include <QTest>

using namespace vermilo;

namespace {

// Builds a serial FoundPort with an empty description, so rows compare only path, kind and USB
// ids.
FoundPort serial(const char* path, quint16 vendor, quint16 product) {
  return {QString::fromLatin1(path), MeterPortKind::Serial, vendor, product, QString()};
}

// Same as serial, but for a HID entry.
FoundPort hid(const char* path, quint16 vendor, quint16 product) {
  return {QString::fromLatin1(path), MeterPortKind::Hid, vendor, product, QString()};
}

} // namespace

class MeterPortsTest : public QObject {
  Q_OBJECT

private slots:
  // Each row pairs a raw system listing with what meterPortsAmong must keep, in that exact order.
  void sortingOut_data() {
    QTest::addColumn<QList<FoundPort>>("listed");
    QTest::addColumn<QList<FoundPort>>("offered");
    QTest::newRow("nothing") << QList<FoundPort>() << QList<FoundPort>();
    // ttyS0 has vendor and product 0 and is dropped, so only ports carrying USB ids are kept.
    QTest::newRow("ports without USB ids are no meter's")
        << QList<FoundPort>{serial("/dev/ttyS0", 0, 0), serial("/dev/ttyUSB0", 0x067b, 0x2303)}
        << QList<FoundPort>{serial("/dev/ttyUSB0", 0x067b, 0x2303)};
    // hidraw lists one entry per report collection, all on the same node.
    QTest::newRow("a HID device once per node")
        << QList<FoundPort>{hid("/dev/hidraw2", 0x1a79, 0x7410),
                            hid("/dev/hidraw2", 0x1a79, 0x7410),
                            hid("/dev/hidraw3", 0x046d, 0xc52b)}
        << QList<FoundPort>{hid("/dev/hidraw2", 0x1a79, 0x7410),
                            hid("/dev/hidraw3", 0x046d, 0xc52b)};
    // Serial ports come before HID devices. Within each kind the input order is kept, not sorted
    // by name: ttyUSB1 stays before ttyACM0, and hidraw5 before hidraw1.
    QTest::newRow("serial ports first, each kind in the system's order")
        << QList<FoundPort>{hid("/dev/hidraw5", 0x1a61, 0x3850),
                            serial("/dev/ttyUSB1", 0x0403, 0x6001),
                            hid("/dev/hidraw1", 0x1a79, 0x6002),
                            serial("/dev/ttyACM0", 0x10c4, 0x85a7)}
        << QList<FoundPort>{
               serial("/dev/ttyUSB1", 0x0403, 0x6001), serial("/dev/ttyACM0", 0x10c4, 0x85a7),
               hid("/dev/hidraw5", 0x1a61, 0x3850), hid("/dev/hidraw1", 0x1a79, 0x6002)};
    // An empty path is dropped even though vendor and product ids are present.
    QTest::newRow("a device with no node is left out")
        << QList<FoundPort>{hid("", 0x1a79, 0x6002)} << QList<FoundPort>();
  }

  void sortingOut() {
    QFETCH(QList<FoundPort>, listed);
    QFETCH(QList<FoundPort>, offered);
    QCOMPARE(meterPortsAmong(listed), offered);
  }

  // The description, empty in the helpers above, must pass through unchanged along with the ids.
  void theDescriptionAndIdsTravelWithThePort() {
    const QList<FoundPort> listed{{QStringLiteral("/dev/ttyUSB0"), MeterPortKind::Serial, 0x1a61,
                                   0x3410, QStringLiteral("FreeStyle cable")}};
    QCOMPARE(meterPortsAmong(listed), listed);
  }

  // No meter is plugged in here; the listing must still run and hold only what the sorting keeps.
  void theSystemListingRuns() {
    // Whatever this machine lists, findMeterPorts must already have applied the sorting, so
    // applying it again changes nothing. An empty listing passes as well.
    const QList<FoundPort> found = findMeterPorts();
    QCOMPARE(meterPortsAmong(found), found);
  }
};

QTEST_GUILESS_MAIN(MeterPortsTest)
#include "tst_meter_ports.moc"
