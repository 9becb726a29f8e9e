// The serial line to a meter, over a real pseudo-terminal pair.
#include "platform/meters/meter_link.h"
#include "tests/support/meter_lines.h"

#include <QTest>

#include <unistd.h>

using namespace vermilo;

// Exercises openSerialLink against test::PseudoTerminal: raw bytes in both directions, then the
// failure kinds for silence, hang-up and a missing port.
class SerialLinkTest : public QObject {
  Q_OBJECT

private slots:
  void bytesTravelBothWays() {
    test::PseudoTerminal terminal;
    const auto link = openSerialLink(terminal.deviceName(), {});
    // The explicit length sends exactly these 7 bytes whatever they contain.
    link->write(QByteArray("\x11\r\nDMP\r", 7));
    QCOMPARE(terminal.receive(2000), QByteArray("\x11\r\nDMP\r", 7));
    terminal.send("P 003\r\n");
    QByteArray got;
    // A read may return only part of the reply, so bytes are gathered until all 7 have arrived.
    while (got.size() < 7) {
      got += link->read(2000);
    }
    QCOMPARE(got, QByteArray("P 003\r\n"));
  }

  void silenceAndUnpluggingAreTold() {
    test::PseudoTerminal terminal;
    const auto link = openSerialLink(terminal.deviceName(), {});
    try {
      // With nothing sent, a 50 ms read must end in Silent, a timeout, while the line is still up.
      link->read(50);
      QFAIL("a silent line gave bytes");
    } catch (const MeterLinkError& error) {
      QCOMPARE(error.failure(), MeterLinkFailure::Silent);
    }
    // After hangUp, the same kind of read must report Gone instead of Silent.
    terminal.hangUp();
    try {
      link->read(2000);
      QFAIL("an unplugged line gave bytes");
    } catch (const MeterLinkError& error) {
      QCOMPARE(error.failure(), MeterLinkFailure::Gone);
    }
  }

  void aMissingPortCannotBeOpened() {
    try {
      openSerialLink(QStringLiteral("/dev/ttyUSB-no-such-port"), {});
      QFAIL("a missing port was opened");
    } catch (const MeterLinkError& error) {
      QCOMPARE(error.failure(), MeterLinkFailure::CannotOpen);
      QVERIFY(error.message().contains(QStringLiteral("/dev/ttyUSB-no-such-port")));
    }
  }
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "tst_serial_link.moc"
