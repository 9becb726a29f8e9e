// The HID line to a meter, as far as it goes without a device: what it writes, and why it
// cannot open a node.
#include "platform/meters/meter_link.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace vermilo;

namespace {

// Builds a byte array from integer values, each cast to char, so a test row can spell out raw
// report bytes, zeros included, without a string literal cutting them short.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (const int value : values) {
    out.append(static_cast<char>(value));
  }
  return out;
}

// Returns the MeterLinkError that openHidLink throws for path. If the open succeeds instead, it
// hands back a Gone error with the message "opened", which fails every CannotOpen or NotAllowed
// comparison its callers make.
MeterLinkError openingError(const QString& path) {
  try {
    openHidLink(path);
  } catch (const MeterLinkError& error) {
    return error;
  }
  return MeterLinkError(MeterLinkFailure::Gone, QStringLiteral("opened"));
}

} // namespace

class HidLinkTest : public QObject {
  Q_OBJECT

private slots:
  // Each row pairs a report with the exact bytes expected on the wire: a report number 0x00, then
  // the report, then zeros up to 65 bytes. For example, a 5-byte report gets 1 prefix byte and 59
  // zeros, and 1 + 5 + 59 = 65.
  void outputReportCarriesNumberZeroAndPadding_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("written");
    // The host's acknowledgement of a Contour USB, as its 65 bytes on the wire.
    QTest::newRow("acknowledgement")
        << bytes({0x41, 0x42, 0x43, 0x01, 0x06})
        << bytes({0x00, 0x41, 0x42, 0x43, 0x01, 0x06}) + QByteArray(59, '\0');
    // The kernel would take this report's own leading 00 for the number without the prefix.
    QTest::newRow("report starting with 00")
        << bytes({0x00, 0x04, 0x05}) << bytes({0x00, 0x00, 0x04, 0x05}) + QByteArray(61, '\0');
    // An empty report still gives a full 65-byte buffer: the zero report number followed by 64
    // zero bytes.
    QTest::newRow("empty") << QByteArray() << QByteArray(65, '\0');
    // 64 bytes is the longest report that fits, since 1 + 64 = 65 leaves no room for padding.
    QTest::newRow("full 64 bytes")
        << QByteArray(64, 'x') << QByteArray(1, '\0') + QByteArray(64, 'x');
  }

  void outputReportCarriesNumberZeroAndPadding() {
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, written);
    QCOMPARE(hidOutputReport(report), written);
  }

  // One byte over the 64-byte limit must throw std::invalid_argument rather than come back
  // shortened.
  void aReportTooLongIsRefusedNotCut() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, hidOutputReport(QByteArray(65, 'x')));
  }

  void nodesThatAreNoMeterCannotBeOpened_data() {
    QTest::addColumn<QString>("name"); // inside a fresh folder
    QTest::addColumn<bool>("makeFile");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << QStringLiteral("hidraw-none") << false
                             << QStringLiteral("Nie ma urządzenia");
    QTest::newRow("plain file") << QStringLiteral("hidraw-file") << true
                                << QStringLiteral("to nie jest urządzenie HID");
    // The empty name makes the test use the fresh temporary folder itself as the path, so a
    // directory stands in the node's place.
    QTest::newRow("folder") << QString() << false << QStringLiteral("to nie jest urządzenie HID");
  }

  void nodesThatAreNoMeterCannotBeOpened() {
    QFETCH(QString, name);
    QFETCH(bool, makeFile);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = name.isEmpty() ? folder.path() : folder.filePath(name);
    if (makeFile) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(64, 'A'));
    }
    // All three rows share the CannotOpen failure. Only the fragment in told separates a missing
    // node from one that is no HID device, and the message must also name the path.
    const MeterLinkError error = openingError(path);
    QCOMPARE(error.failure(), MeterLinkFailure::CannotOpen);
    QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    QVERIFY2(error.message().contains(told), qPrintable(error.message()));
  }

  void aNodeWithoutRightsSaysHowToAllowIt() {
    // Root passes file permission checks, so the open would not fail and NotAllowed could not be
    // observed.
    if (::geteuid() == 0) {
      QSKIP("root may open any node");
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hidraw7"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Read access alone is left to the owner; expecting NotAllowed here means the open asks for
    // more than reading.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    const MeterLinkError error = openingError(path);
    QCOMPARE(error.failure(), MeterLinkFailure::NotAllowed);
    QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    QVERIFY2(error.message().contains(QStringLiteral("70-vermilo-meters.rules")),
             qPrintable(error.message()));
    // The dialout group grants serial ports only; a HID node would stay closed.
    QVERIFY2(!error.message().contains(QStringLiteral("dialout")), qPrintable(error.message()));
  }

  // The serial form of the advice names the same rules file and keeps the dialout group, unlike
  // the HID advice checked above.
  void theSerialAdviceKeepsTheDialoutGroup() {
    const QString advice = meterAccessAdvice(QStringLiteral("/dev/ttyUSB0"), MeterPortKind::Serial);
    QVERIFY(advice.contains(QStringLiteral("/dev/ttyUSB0")));
    QVERIFY(advice.contains(QStringLiteral("70-vermilo-meters.rules")));
    QVERIFY(advice.contains(QStringLiteral("dialout")));
  }
};

// Runs under a QCoreApplication, since none of these tests needs widgets.
QTEST_GUILESS_MAIN(HidLinkTest)
#include "tst_hid_link.moc"
