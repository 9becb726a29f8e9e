// The Contour serial-cable driver against a simulated meter on a pseudo-terminal, through the
// program's own serial port code.
#include "import/meters/astm_protocol.h"
#include "import/meters/meter_driver.h"
#include "tests/support/meter_lines.h"
#include "tests/support/simulators/contour_simulators.h"

#include <QTest>

using namespace vermilo;
using test::ContourMeterScript;
using test::contourSerialHeader;
using test::contourSerialResult;

// Lets the faults table carry whole meter scripts as a column and fetch them back with QFETCH.
Q_DECLARE_METATYPE(vermilo::test::ContourMeterScript)

namespace {

// Shortens the driver's waits so each pseudo-terminal session, including the silent ones that end
// on a timeout, finishes within about a second, and turns off its pauses.
MeterSession quickSession() {
  MeterSession session;
  session.waits.silenceMs = 1000;
  session.waits.resendMs = 200;
  session.waits.pauses = false;
  return session;
}

// Looks the driver up by its registered name on each call; every test below goes through this one
// driver.
const MeterDriver& driver() {
  const MeterDriver* found = meterDriver(QStringLiteral("contour-serial"));
  Q_ASSERT(found);
  return *found;
}

// The marker letter is taken by the marker's integer value, so the table's order must follow the
// order of MealMarker's values. With an empty note the trailing space is trimmed away, giving "4:
// 2003-02-03 12:00 99 mg/dL -".
QString describe(const GlucoseReading& reading) {
  static const char* markers[] = {"-", "B", "A", "F"};
  return QStringLiteral("%1: %2 %3 %4 %5 %6 %7")
      .arg(reading.line)
      .arg(reading.date.toString(Qt::ISODate), reading.time.toString(QStringLiteral("hh:mm")),
           QString::number(reading.value), unitName(reading.unit),
           QLatin1String(markers[static_cast<int>(reading.marker)]), reading.note)
      .trimmed();
}

// One described line per reading, in the order the driver kept them.
QStringList readingsOf(const GlucoseReadout& readout) {
  QStringList described;
  for (const GlucoseReading& reading : readout.readings) {
    described << describe(reading);
  }
  return described;
}

// Skipped results as "line: reason", so a test sees which record was dropped and why.
QStringList skippedOf(const GlucoseReadout& readout) {
  QStringList described;
  for (const SkippedReading& skipped : readout.skipped) {
    described << QStringLiteral("%1: %2").arg(skipped.line).arg(skipped.reason);
  }
  return described;
}

// Puts the records between a patient record and a terminator under a header whose clock,
// 200302031412, the driver reads as 2003-02-03 14:12.
ContourMeterScript script(const QByteArrayList& records) {
  ContourMeterScript meter;
  meter.header = contourSerialHeader("7150-0002193", "200302031412");
  meter.records << "P|1";
  meter.records += records;
  meter.records << "L|1|N";
  return meter;
}

// Every result carries the time 200302031200, which is why each expected reading shows 2003-02-03
// 12:00; the unit defaults to mg/dL and the arguments are reordered for contourSerialResult.
QByteArray result(int sequence, const QByteArray& value, const QByteArray& flags = {},
                  const QByteArray& mark = {}, const QByteArray& status = {},
                  const QByteArray& unit = "mg/dL") {
  return contourSerialResult(sequence, value, unit, flags, mark, status, "200302031200");
}

// Opens the pseudo-terminal's device with the driver's own line settings, then runs a whole
// download over that link.
MeterDownload download(test::PseudoTerminal& terminal, const MeterSession& session) {
  const auto link = openSerialLink(terminal.deviceName(), driver().lineSettings());
  return driver().download(*link, session);
}

} // namespace

class ContourSerialTest : public QObject {
  Q_OBJECT

private slots:
  // The manufacturer's frames, in one session: the header and the patient record as printed,
  // averages passed by, control results after an order marked Q, the terminator as printed.
  void aSessionOfPrintedFrames() {
    ContourMeterScript meter;
    meter.header = contourSerialHeader("7150-0002193", "200302031412");
    meter.records = {"P|1", "O|1", "R|1|^^^GlucoseA|0|mg/dL^P", "L|1|N"};
    // The trailing two hex digits are the low byte of the sum from the frame number through ETB or
    // ETX: for "2P|1" it is 0x32+0x50+0x7C+0x31+0x0D+0x17 = 0x153, so 53. Only the last frame ends
    // in ETX.
    QCOMPARE(test::contourFrame('1', meter.header, false),
             astm::Stx +
                 QByteArray("1H|\\^&||27719|Bayer7150^1.05\\0.00^7150-0002193|||||||P|1|"
                            "200302031412\r") +
                 astm::Etb + "59\r\n");
    QCOMPARE(test::contourFrame('2', "P|1", false),
             QByteArray::fromHex("02 32 50 7C 31 0D 17 35 33 0D 0A"));
    QCOMPARE(test::contourFrame('4', "R|1|^^^GlucoseA|0|mg/dL^P", false).right(4),
             QByteArray("89\r\n"));
    QCOMPARE(test::contourFrame('5', "L|1|N", true),
             astm::Stx + QByteArray("5L|1|N\r") + astm::Etx + "08\r\n");

    // Four records under a header make five frames; the average is neither kept nor skipped, so
    // the readout stays empty.
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, meter);
    const MeterDownload got = download(terminal, quickSession());
    QCOMPARE(got.serial, QStringLiteral("7150-0002193"));
    QCOMPARE(got.meterName, QStringLiteral("Contour"));
    QCOMPARE(got.meterClock, QDateTime(QDate(2003, 2, 3), QTime(14, 12), Qt::UTC));
    QVERIFY(got.readout.readings.empty());
    QVERIFY(got.readout.skipped.isEmpty());
    // The wake-up, the answer to the meter's ENQ, then one ACK per frame.
    QCOMPARE(simulator.received(), QByteArray("X") + QByteArray(6, astm::Ack));
  }

  void readings_data() {
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<GlucoseUnit>("unit");

    // A T flag with mark D yields no meal letter but a note in the readout.
    QTest::newRow("meal marks and notes")
        << QByteArrayList{result(1, "92", {}, "B"), result(2, "145", {}, "A"),
                          result(3, "101", "T", "D"), result(4, "99")}
        << QStringList{"1: 2003-02-03 12:00 92 mg/dL B", "2: 2003-02-03 12:00 145 mg/dL A",
                       "3: 2003-02-03 12:00 101 mg/dL - temperatura poza zakresem, oznaczony "
                       "do dziennika",
                       "4: 2003-02-03 12:00 99 mg/dL -"}
        << QStringList{} << GlucoseUnit::MgDl;
    // ">" makes a result HI and "<" makes it LO even alongside T; both are skipped, and only the
    // in-range 140 is kept.
    QTest::newRow("HI and LO") << QByteArrayList{result(1, "601", ">"), result(2, "9", "<\\T"),
                                                 result(3, "19", "<"), result(4, "140")}
                               << QStringList{"4: 2003-02-03 12:00 140 mg/dL -"}
                               << QStringList{"1: HI (wynik powyżej zakresu glukometru)",
                                              "2: LO (wynik poniżej zakresu glukometru)",
                                              "3: LO (wynik poniżej zakresu glukometru)"}
                               << GlucoseUnit::MgDl;
    // Results after the order marked Q count as control solution until the next order, so result 4
    // after "O|3" is kept again.
    QTest::newRow("control after an order marked Q")
        << QByteArrayList{"O|1",
                          result(1, "120"),
                          "O|2||||||||||Q",
                          result(2, "131"),
                          result(3, "128", {}, {}, "E"),
                          "O|3",
                          result(4, "88")}
        << QStringList{"1: 2003-02-03 12:00 120 mg/dL -", "4: 2003-02-03 12:00 88 mg/dL -"}
        << QStringList{"2: roztwór kontrolny", "3: roztwór kontrolny"} << GlucoseUnit::MgDl;
    QTest::newRow("control marked by the meter or the person")
        << QByteArrayList{result(1, "130", {}, {}, "E"), result(2, "129", {}, {}, "E\\D"),
                          result(3, "110", {}, "B")}
        << QStringList{"3: 2003-02-03 12:00 110 mg/dL B"}
        << QStringList{"1: roztwór kontrolny", "2: roztwór kontrolny"} << GlucoseUnit::MgDl;
    // mmol/L values keep their decimals as sent, and the readout takes that unit.
    QTest::newRow("mmol/L as sent")
        << QByteArrayList{result(1, "5.5", {}, "B", {}, "mmol/L"),
                          result(2, "0.50", "<", {}, {}, "mmol/L"),
                          result(3, "33.39", ">", {}, {}, "mmol/L"),
                          result(4, "12.1", {}, {}, {}, "mmol/L")}
        << QStringList{"1: 2003-02-03 12:00 5.5 mmol/L B", "4: 2003-02-03 12:00 12.1 mmol/L -"}
        << QStringList{"2: LO (wynik poniżej zakresu glukometru)",
                       "3: HI (wynik powyżej zakresu glukometru)"}
        << GlucoseUnit::MmolL;
    // The leading number is the result's sequence, so the kept reading is numbered 2 although it
    // is the first one kept.
    QTest::newRow("averages passed by")
        << QByteArrayList{"R|1|^^^GlucoseA|0|mg/dL^P", result(2, "77")}
        << QStringList{"2: 2003-02-03 12:00 77 mg/dL -"} << QStringList{} << GlucoseUnit::MgDl;
  }
  void readings() {
    QFETCH(QByteArrayList, records);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, skipped);
    QFETCH(GlucoseUnit, unit);
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, script(records));
    const MeterDownload got = download(terminal, quickSession());
    QCOMPARE(readingsOf(got.readout), readings);
    QCOMPARE(skippedOf(got.readout), skipped);
    QCOMPARE(got.readout.unit, unit);
    // The unit must come out decided, not left open.
    QVERIFY(!got.readout.unitOpen);
  }

  void faults_data() {
    QTest::addColumn<ContourMeterScript>("meter");
    QTest::addColumn<int>("failure"); // -1: the download succeeds
    QTest::addColumn<int>("naks");

    // Each row starts from a copy of the same three results and changes one thing, so success rows
    // all expect readings 101, 102 and 103.
    const ContourMeterScript plain = script({result(1, "101"), result(2, "102"), result(3, "103")});
    const auto with = [&](auto change) {
      ContourMeterScript meter = plain;
      change(meter);
      return meter;
    };
    // One bad frame draws one NAK, is sent again and the download still succeeds.
    QTest::newRow("bad checksum once")
        << with([](ContourMeterScript& m) { m.corruptFrame = 4; }) << -1 << 1;
    QTest::newRow("frame number out of sequence once")
        << with([](ContourMeterScript& m) { m.misnumberFrame = 2; }) << -1 << 1;
    QTest::newRow("the first ACK lost")
        << with([](ContourMeterScript& m) { m.missesFirstAck = true; }) << -1 << 0;
    QTest::newRow("frame cut short once")
        << with([](ContourMeterScript& m) { m.cutFrame = 3; }) << -1 << 1;
    // With every resend corrupted, the driver sends five NAKs and then gives up with a checksum
    // failure.
    QTest::newRow("checksum keeps failing") << with([](ContourMeterScript& m) {
      m.corruptFrame = 3;
      m.corruptSends = 100;
    }) << static_cast<int>(MeterFailure::Checksum)
                                            << 5;
    QTest::newRow("silent meter") << with([](ContourMeterScript& m) { m.answersWakeUp = false; })
                                  << static_cast<int>(MeterFailure::NoAnswer) << 0;
    QTest::newRow("falls silent midway")
        << with([](ContourMeterScript& m) { m.silentAfterFrames = 3; })
        << static_cast<int>(MeterFailure::NoAnswer) << 0;
    // A meter gone midway and a session without its terminator both end as broken off rather than
    // as no answer.
    QTest::newRow("unplugged midway")
        << with([](ContourMeterScript& m) { m.hangUpAfterFrames = 3; })
        << static_cast<int>(MeterFailure::BrokenOff) << 0;
    QTest::newRow("no terminator") << with([](ContourMeterScript& m) { m.records.removeLast(); })
                                   << static_cast<int>(MeterFailure::BrokenOff) << 0;
  }
  void faults() {
    QFETCH(ContourMeterScript, meter);
    QFETCH(int, failure);
    QFETCH(int, naks);
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, meter);
    // A negative failure means success; otherwise the download must throw MeterError of that kind,
    // and reaching QFAIL means it did not throw.
    if (failure < 0) {
      const MeterDownload got = download(terminal, quickSession());
      QCOMPARE(readingsOf(got.readout).join(QStringLiteral("; ")),
               QStringLiteral("1: 2003-02-03 12:00 101 mg/dL -; 2: 2003-02-03 12:00 102 mg/dL "
                              "-; 3: 2003-02-03 12:00 103 mg/dL -"));
    } else {
      try {
        download(terminal, quickSession());
        QFAIL("the download succeeded");
      } catch (const MeterError& error) {
        QCOMPARE(static_cast<int>(error.failure()), failure);
      }
    }
    // The NAK count is checked in both branches, so a row also fails if the driver asks for too
    // many resends.
    QCOMPARE(simulator.received().count(astm::Nak), naks);
  }

  // A Contour's memory full: 480 results, the serial models' largest.
  void fullMemory() {
    QByteArrayList records;
    const QDateTime first(QDate(2005, 1, 1), QTime(7, 30), Qt::UTC);
    // One result every six hours with alternating marks; the last, i = 479, is 479 × 6 h = 119
    // days 18 h after 2005-01-01 07:30, which is 2005-05-01 01:30, with value 70 + 479 % 200 = 149
    // and mark A since 479 is odd.
    for (int i = 0; i < 480; ++i) {
      records << contourSerialResult(
          i + 1, QByteArray::number(70 + i % 200), "mg/dL", {}, i % 2 ? "A" : "B", {},
          first.addSecs(qint64{i} * 6 * 3600).toString(QStringLiteral("yyyyMMddhhmm")).toLatin1());
    }
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, script(records));
    MeterSession session = quickSession();
    qsizetype calls = 0;
    qsizetype lastDone = 0;
    // Progress is reported once per result, 480 calls, with no total known.
    session.progress = [&](qsizetype done, qsizetype total) {
      ++calls;
      lastDone = done;
      QCOMPARE(total, qsizetype{0}); // the serial header tells no count
    };
    const MeterDownload got = download(terminal, session);
    QCOMPARE(got.readout.readings.size(), std::size_t{480});
    QCOMPARE(describe(got.readout.readings[479]),
             QStringLiteral("480: 2005-05-01 01:30 149 mg/dL A"));
    QCOMPARE(calls, qsizetype{480});
    QCOMPARE(lastDone, qsizetype{480});
  }

  // The serial link runs at 9600 baud with DTR raised, and the driver announces exactly one USB
  // id.
  void lineSettings() {
    const SerialLineSettings settings = driver().lineSettings();
    QCOMPARE(settings.baud, 9600);
    QVERIFY(settings.raiseDtr);
    QCOMPARE(driver().linkKind(), MeterLinkKind::Serial);
    const QList<UsbId> ids = driver().usbIds();
    QCOMPARE(ids.size(), 1);
    QCOMPARE(ids.first().vendor, quint16{0x1a79});
    QCOMPARE(ids.first().product, quint16{0x6001});
  }
};

// No GUI application is needed; the simulator and driver only use the pseudo-terminal.
QTEST_GUILESS_MAIN(ContourSerialTest)
#include "tst_contour_serial.moc"
