// The Contour USB driver against a simulated meter behind 64-byte reports, and the framing and
// checksums both Contour drivers share.
#include "import/meters/astm_protocol.h"
#include "import/meters/meter_driver.h"
#include "tests/support/meter_lines.h"
#include "tests/support/simulators/contour_simulators.h"

#include <QTest>

using namespace vermilo;

// Q_DECLARE_METATYPE must stand at global scope, outside any namespace; it lets faults_data use
// ContourMeterScript as a QTest column type.
Q_DECLARE_METATYPE(vermilo::test::ContourMeterScript)
using test::ContourMeterScript;
using test::contourUsbHeader;
using test::contourUsbResult;

namespace {

// Twelve digits, year to minute; reportsOfAWholeSession expects this to come back as the meter
// clock 2019-09-22 13:04 UTC.
const QByteArray kClock = "201909221304";

// Every test downloads with these short waits, so the rows whose simulated meter stops answering
// reach their failure quickly.
MeterSession quickSession() {
  MeterSession session;
  session.waits.silenceMs = 1000;
  session.waits.resendMs = 200;
  session.waits.pauses = false;
  return session;
}

// Each test reaches the driver through this registry lookup; Q_ASSERT stops a debug build if the
// key is not registered.
const MeterDriver& driver() {
  const MeterDriver* found = meterDriver(QStringLiteral("contour-usb"));
  Q_ASSERT(found);
  return *found;
}

// Builds "date time value unit marker note". An empty note leaves a trailing space that trimmed()
// drops, giving for example "2019-06-21 12:55 113 mg/dL B".
QString describe(const GlucoseReading& reading) {
  // Indexed by the marker's integer value, so the four letters assume the enum's values 0 to 3 in
  // this order. The meal markers row shows None, B, A, F coming out as "-", "B", "A", "F".
  static const char* markers[] = {"-", "B", "A", "F"};
  return QStringLiteral("%1 %2 %3 %4 %5 %6")
      .arg(reading.date.toString(Qt::ISODate), reading.time.toString(QStringLiteral("hh:mm")),
           QString::number(reading.value), unitName(reading.unit),
           QLatin1String(markers[static_cast<int>(reading.marker)]), reading.note)
      .trimmed();
}

// Prefixes each reading with its record line, e.g. "1: ...", so comparing whole lists also checks
// which record every reading came from and in what order.
QStringList readingsOf(const GlucoseReadout& readout) {
  QStringList described;
  for (const GlucoseReading& reading : readout.readings) {
    described << QStringLiteral("%1: %2").arg(reading.line).arg(describe(reading));
  }
  return described;
}

// Line and reason per skipped record. Rows compare whole lists, so both the order and the count of
// skips matter.
QStringList skippedOf(const GlucoseReadout& readout) {
  QStringList described;
  for (const SkippedReading& skipped : readout.skipped) {
    described << QStringLiteral("%1: %2").arg(skipped.line).arg(skipped.reason);
  }
  return described;
}

// One entry per kind with its count, e.g. "insulina: 2" for two insulin records.
QStringList passedOverOf(const GlucoseReadout& readout) {
  QStringList described;
  for (const PassedOver& passed : readout.passedOver) {
    described << QStringLiteral("%1: %2").arg(passed.kind).arg(passed.count);
  }
  return described;
}

// A meter memory in record order: header (its result count equals results.size()), patient record,
// results, then the normal terminator. The serial is fixed; mmol only changes the header.
ContourMeterScript script(const QByteArrayList& results, bool mmol = false) {
  ContourMeterScript meter;
  meter.header = contourUsbHeader("7390-2336773", mmol, kClock, static_cast<int>(results.size()));
  meter.records << "P|1";
  meter.records += results;
  meter.records << "L|1||N";
  return meter;
}

// One 64-byte report: three fixed bytes, a length byte, the payload, then zero padding. Four
// leading bytes leave room for 60 payload bytes. Example: "X" becomes 5 bytes plus 59 zeros.
QByteArray report(const QByteArray& payload) {
  QByteArray bytes = "ABC" + QByteArray(1, static_cast<char>(payload.size())) + payload;
  return bytes.append(64 - bytes.size(), '\0');
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the tables are
// ignored.
QByteArray hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced)); }

} // namespace

// Each private slot is one QTest case. A slot ending in _data fills a table, and the slot of the
// same name runs once per row.
class ContourUsbTest : public QObject {
  Q_OBJECT

private slots:
  // Every frame whose sum was worked out by hand, from both families.
  void checksums_data() {
    // body begins with the frame number digit. last chooses ETX over ETB, and sum is the expected
    // two upper-case hex digits.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("last");
    QTest::addColumn<QByteArray>("sum");
    QTest::newRow("serial header")
        << QByteArray("1H|\\^&||27719|Bayer7150^1.05\\0.00^7150-0002193|||||||P|1|200302031412")
        << false << QByteArray("59");
    QTest::newRow("patient") << QByteArray("2P|1") << false << QByteArray("53");
    QTest::newRow("averages") << QByteArray("4R|1|^^^GlucoseA|0|mg/dL^P") << false
                              << QByteArray("89");
    QTest::newRow("control order") << QByteArray("5O|2||||||||||Q") << false << QByteArray("7F");
    QTest::newRow("serial terminator") << QByteArray("5L|1|N") << true << QByteArray("08");
    QTest::newRow("usb terminator") << QByteArray("5L|1||N") << true << QByteArray("84");
    QTest::newRow("usb result") << QByteArray("3R|1|^^^Glucose|113|mg/dL^P||B||201906211255")
                                << false << QByteArray("40");
  }
  void checksums() {
    QFETCH(QByteArray, body);
    QFETCH(bool, last);
    QFETCH(QByteArray, sum);
    // The checksum spans exactly the bytes between STX and the sum: frame number, text, CR and the
    // ETX or ETB byte.
    const QByteArray summed = body + '\r' + (last ? astm::Etx : astm::Etb);
    // Upper-case hex padded to two digits. A sum of 8, as in the serial terminator row, becomes
    // "08".
    QCOMPARE(QByteArray::number(astmChecksum(summed), 16).toUpper().rightJustified(2, '0'), sum);
    // The frame number is passed apart from the text. The built frame must equal STX, the summed
    // part, the sum and CR LF.
    const QByteArray frame = astmFrame(body[0], body.mid(1), last);
    QCOMPARE(frame, astm::Stx + summed + sum + "\r\n");
    // Parsing the built frame must give back the number, the text and the last flag unchanged.
    const auto parsed = parseAstmFrame(frame);
    QVERIFY(parsed);
    QCOMPARE(parsed->number, body[0]);
    QCOMPARE(parsed->text, body.mid(1));
    QCOMPARE(parsed->last, last);
    // One bit off anywhere in the summed part, or in the sum itself, and the frame is refused.
    QByteArray flipped = frame;
    // Index 2 is the first text byte after STX and the frame number; flipping its low bit changes
    // the sum.
    flipped[2] = static_cast<char>(flipped[2] ^ 0x01);
    QVERIFY(!parseAstmFrame(flipped));
    QByteArray badSum = frame;
    // frame.size() - 3 is the second checksum digit, just before CR LF. Swapping '0' and '1'
    // always yields a different digit.
    badSum[frame.size() - 3] = badSum[frame.size() - 3] == '0' ? '1' : '0';
    QVERIFY(!parseAstmFrame(badSum));
  }

  // The frames printed byte by byte.
  void framesAsBytes_data() {
    // Each row is the exact bytes of one frame. Parsing and reframing must reproduce them byte for
    // byte, so the number and the last flag are recovered from the bytes alone.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("patient") << hex("02 32 50 7C 31 0D 17 35 33 0D 0A") << QByteArray("P|1");
    QTest::newRow("terminator") << hex("02 35 4C 7C 31 7C 7C 4E 0D 03 38 34 0D 0A")
                                << QByteArray("L|1||N");
    QTest::newRow("result") << hex("02 33 52 7C 31 7C 5E 5E 5E 47 6C 75 63 6F 73 65 7C 31 31 33 "
                                   "7C 6D 67 2F 64 4C 5E 50 7C 7C 42 7C 7C 32 30 31 39 30 36 32 "
                                   "31 31 32 35 35 0D 17 34 30 0D 0A")
                            << QByteArray("R|1|^^^Glucose|113|mg/dL^P||B||201906211255");
  }
  void framesAsBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    const auto parsed = parseAstmFrame(bytes);
    QVERIFY(parsed);
    QCOMPARE(parsed->text, text);
    // Rebuilt only from what the parser recovered; any byte difference shows a lost field.
    QCOMPARE(astmFrame(parsed->number, text, parsed->last), bytes);
  }

  // A whole session played report by report: the header and its neighbours split 60, 60, 60,
  // 16; the patient frame exactly as printed; the host's acknowledgements exactly as printed.
  void reportsOfAWholeSession() {
    // The header claims 1714 results. Its frame is 194 bytes, and EOT before it and ENQ after it
    // make the 196 checked next.
    const QByteArray header = contourUsbHeader("7390-2336773", false, kClock, 1714);
    const QByteArray opening = astm::Eot + astmFrame('1', header, false) + QByteArray(1, astm::Enq);
    QCOMPARE(opening.size(), 196);

    test::ReportSocketPair pair;
    // Slices at 0, 60, 120 and 180. The last mid() takes the 16 bytes that remain, giving payloads
    // 60, 60, 60, 16.
    for (qsizetype at = 0; at < opening.size(); at += 60) {
      pair.send(report(opening.mid(at, 60)));
    }
    // This one report is sent unpadded, 15 bytes rather than 64, so the download must also cope
    // with a short report.
    pair.send(hex("41 42 43 0B 02 32 50 7C 31 0D 17 35 33 0D 0A"));
    // Frame numbers continue 3, 4, 5 after the header (1) and patient (2). The second result
    // carries "<", so only record 1 becomes a reading, as in the HI and LO row.
    pair.send(report(astmFrame('3', "R|1|^^^Glucose|113|mg/dL^P||B||201906211255", false)));
    pair.send(report(astmFrame('4', "R|2|^^^Glucose|5|mg/dL^P||<||201906211300", false)));
    pair.send(report(hex("02 35 4C 7C 31 7C 7C 4E 0D 03 38 34 0D 0A")));

    // The link is opened only after every report is queued, so the driver finds the whole session
    // waiting.
    const auto link = pair.link();
    const MeterDownload download = driver().download(*link, quickSession());
    QCOMPARE(download.serial, QStringLiteral("7390-2336773"));
    QCOMPARE(download.meterName, QStringLiteral("Contour USB"));
    QCOMPARE(download.meterClock, QDateTime(QDate(2019, 9, 22), QTime(13, 4), Qt::UTC));
    QCOMPARE(readingsOf(download.readout),
             QStringList{QStringLiteral("1: 2019-06-21 12:55 113 mg/dL B")});

    // The wake-up, then one acknowledgement per frame: 41 42 43 01 06 and padding.
    QCOMPARE(pair.receive(1000), report("X"));
    // Same layout as report(): four leading bytes with a length of one, one payload byte, and 59
    // zero bytes.
    const QByteArray ack = hex("41 42 43 01 06") + QByteArray(59, '\0');
    for (int frame = 1; frame <= 5; ++frame) {
      QCOMPARE(pair.receive(1000), ack);
    }
    // A zero-wait receive returning nothing shows the host sent nothing after the fifth
    // acknowledgement.
    QCOMPARE(pair.receive(0), QByteArray());
  }

  // The simulated meter sends the same opening in the same reports.
  void headerArrivesInFourReports() {
    // The header from script() is replaced by one claiming 1714 results. This gives the same
    // 194-byte frame as the session above, so its opening splits the same way.
    test::ReportSocketPair pair;
    ContourMeterScript meter = script({contourUsbResult(1, "98", "mg/dL", "", "201906211255")});
    meter.header = contourUsbHeader("7390-2336773", false, kClock, 1714);
    QCOMPARE(test::contourFrame('1', meter.header, false).size(), 194);
    test::ContourUsbSimulator simulator(pair, meter);
    const auto link = pair.link();
    const MeterDownload download = driver().download(*link, quickSession());
    QCOMPARE(simulator.firstMessagePayloads(), (QList<int>{60, 60, 60, 16}));
    // One reading arrives although the header's count says 1714.
    QCOMPARE(download.readout.readings.size(), std::size_t{1});
  }

  // A frame of exactly 60 bytes fills its report to the brim and nothing follows until the
  // host answers; the frame's content, not the report's length, ends it.
  void aSixtyByteFrameStandsAlone() {
    // The note codes after B make this result's frame exactly 60 bytes. They come back as the note
    // text after the B marker.
    const QByteArray result = contourUsbResult(1, "113", "mg/dL", "B/D/S/X/Z8", "201906211255");
    // 60 is the whole payload room of one 64-byte report after its four leading bytes.
    QCOMPARE(test::contourFrame('3', result, false).size(), 60);
    test::ReportSocketPair pair;
    test::ContourUsbSimulator simulator(pair, script({result}));
    const auto link = pair.link();
    const MeterDownload download = driver().download(*link, quickSession());
    QCOMPARE(readingsOf(download.readout),
             QStringList{QStringLiteral(
                 "1: 2019-06-21 12:55 113 mg/dL B złe samopoczucie, stres, wysiłek fizyczny, "
                 "2 h po posiłku")});
  }

  void readings_data() {
    QTest::addColumn<QByteArrayList>("results");
    QTest::addColumn<bool>("mmol");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QStringList>("passedOver");

    // An empty marker field gives "-"; B, A and F pass through as markers.
    QTest::newRow("meal markers")
        << QByteArrayList{contourUsbResult(1, "92", "mg/dL", "B", "202401150712"),
                          contourUsbResult(2, "145", "mg/dL", "A", "202401150930"),
                          contourUsbResult(3, "88", "mg/dL", "F", "202401160645"),
                          contourUsbResult(4, "101", "mg/dL", "", "202401161802")}
        << false
        << QStringList{"1: 2024-01-15 07:12 92 mg/dL B", "2: 2024-01-15 09:30 145 mg/dL A",
                       "3: 2024-01-16 06:45 88 mg/dL F", "4: 2024-01-16 18:02 101 mg/dL -"}
        << QStringList{} << QStringList{};
    // Values marked ">" and "<" are skipped with the HI and LO reasons whatever their numbers
    // (601, 9). Only the unmarked record 3 is read.
    QTest::newRow("HI and LO")
        << QByteArrayList{contourUsbResult(1, "601", "mg/dL", ">", "202401150712"),
                          contourUsbResult(2, "9", "mg/dL", "<", "202401150930"),
                          contourUsbResult(3, "120", "mg/dL", "", "202401151200")}
        << false << QStringList{"3: 2024-01-15 12:00 120 mg/dL -"}
        << QStringList{"1: HI (wynik powyżej zakresu glukometru)",
                       "2: LO (wynik poniżej zakresu glukometru)"}
        << QStringList{};
    // "C" marks control solution even combined with ">": record 2 gets the control reason, not HI.
    QTest::newRow("control solution")
        << QByteArrayList{contourUsbResult(1, "130", "mg/dL", "C", "202401150712"),
                          contourUsbResult(2, "600", "mg/dL", "C/>", "202401150713"),
                          contourUsbResult(3, "97", "mg/dL", "A", "202401151200")}
        << false << QStringList{"3: 2024-01-15 12:00 97 mg/dL A"}
        << QStringList{"1: roztwór kontrolny", "2: roztwór kontrolny"} << QStringList{};
    // mmol/L values are kept exactly as sent, decimals included. 33.39 with ">" is still skipped
    // as HI.
    QTest::newRow("mmol/L as sent")
        << QByteArrayList{contourUsbResult(1, "5.5", "mmol/L", "B", "202401150712"),
                          contourUsbResult(2, "10.25", "mmol/L", "", "202401150930"),
                          contourUsbResult(3, "33.39", "mmol/L", ">", "202401151200")}
        << true
        << QStringList{"1: 2024-01-15 07:12 5.5 mmol/L B", "2: 2024-01-15 09:30 10.25 mmol/L -"}
        << QStringList{"3: HI (wynik powyżej zakresu glukometru)"} << QStringList{};
    // A marker letter in the field sets the marker and the other codes become the note. "Z3" alone
    // gives marker "-" with a note.
    QTest::newRow("notes")
        << QByteArrayList{contourUsbResult(1, "180", "mg/dL", "A/I/Z6/M3/T1", "202401150712"),
                          contourUsbResult(2, "75", "mg/dL", "Z3", "202401150930")}
        << false
        << QStringList{"1: 2024-01-15 07:12 180 mg/dL A choroba, 1 h 30 min po posiłku",
                       "2: 2024-01-15 09:30 75 mg/dL - 45 min po posiłku"}
        << QStringList{} << QStringList{};
    // Carb and insulin records neither become readings nor count as skipped. They are tallied per
    // kind in first-seen order (carbs 1, insulin 2), and the glucose reading keeps its record
    // number 3.
    QTest::newRow("carbs and insulin")
        << QByteArrayList{"R|1|^^^Carb|45|2^||||202401150710",
                          "R|2|^^^Insulin|65|^||||202401150711",
                          contourUsbResult(3, "110", "mg/dL", "B", "202401150712"),
                          "R|4|^^^Insulin|40|^||||202401151800"}
        << false << QStringList{"3: 2024-01-15 07:12 110 mg/dL B"} << QStringList{}
        << QStringList{"węglowodany: 1", "insulina: 2"};
    // A fourteen-digit time is read and shown to the minute. Month 13 makes record 2 a skip that
    // quotes the raw time.
    QTest::newRow("seconds in the time, a bad time")
        << QByteArrayList{contourUsbResult(1, "99", "mg/dL", "", "20240115071259"),
                          contourUsbResult(2, "99", "mg/dL", "", "202413150712")}
        << false << QStringList{"1: 2024-01-15 07:12 99 mg/dL -"}
        << QStringList{"2: nieczytelny czas pomiaru „202413150712”"} << QStringList{};
    // Only the patient record and the terminator, with a header count of 0: all three lists come
    // back empty.
    QTest::newRow("empty memory") << QByteArrayList{} << false << QStringList{} << QStringList{}
                                  << QStringList{};
  }
  // Besides the three lists, the unit must follow the header's mmol flag, stay settled (unitOpen
  // false), and raise no notices.
  void readings() {
    QFETCH(QByteArrayList, results);
    QFETCH(bool, mmol);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, passedOver);
    test::ReportSocketPair pair;
    test::ContourUsbSimulator simulator(pair, script(results, mmol));
    const auto link = pair.link();
    const MeterDownload download = driver().download(*link, quickSession());
    QCOMPARE(readingsOf(download.readout), readings);
    QCOMPARE(skippedOf(download.readout), skipped);
    QCOMPARE(passedOverOf(download.readout), passedOver);
    QCOMPARE(download.readout.unit, mmol ? GlucoseUnit::MmolL : GlucoseUnit::MgDl);
    QVERIFY(!download.readout.unitOpen);
    QVERIFY(download.readout.notices.isEmpty());
  }

  // A twelve- or fourteen-digit clock gives a UTC time. An empty clock or all zeros must give no
  // clock at all.
  void meterClock_data() {
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("minutes") << QByteArray("202403311502")
                             << QDateTime(QDate(2024, 3, 31), QTime(15, 2), Qt::UTC);
    QTest::newRow("seconds") << QByteArray("20241027023015")
                             << QDateTime(QDate(2024, 10, 27), QTime(2, 30, 15), Qt::UTC);
    QTest::newRow("unset") << QByteArray("") << QDateTime();
    QTest::newRow("zeros") << QByteArray("000000000000") << QDateTime();
  }
  void meterClock() {
    QFETCH(QByteArray, clock);
    QFETCH(QDateTime, expected);
    test::ReportSocketPair pair;
    ContourMeterScript meter = script({});
    meter.header = contourUsbHeader("7410-1234567", false, clock, 0);
    // Swapping the model token in the header is what makes the expected name Contour Next USB; the
    // serial also comes from the header.
    meter.header.replace("Bayer7390", "Bayer7410");
    test::ContourUsbSimulator simulator(pair, meter);
    const auto link = pair.link();
    const MeterDownload download = driver().download(*link, quickSession());
    // value_or maps a missing clock to an invalid QDateTime, so the unset and zeros rows compare
    // equal to QDateTime().
    QCOMPARE(download.meterClock.value_or(QDateTime()), expected);
    QCOMPARE(download.serial, QStringLiteral("7410-1234567"));
    QCOMPARE(download.meterName, QStringLiteral("Contour Next USB"));
  }

  // naks is the number of NAK bytes the host must have sent, counted in both outcomes.
  void faults_data() {
    QTest::addColumn<ContourMeterScript>("meter");
    QTest::addColumn<int>("failure"); // -1: the download succeeds
    QTest::addColumn<int>("naks");

    const ContourMeterScript plain =
        script({contourUsbResult(1, "101", "mg/dL", "", "202401150712"),
                contourUsbResult(2, "102", "mg/dL", "", "202401150713"),
                contourUsbResult(3, "103", "mg/dL", "", "202401150714")});
    // Copies plain and applies one change, so each row differs from the three-result memory in a
    // single field.
    const auto with = [&](auto change) {
      ContourMeterScript meter = plain;
      change(meter);
      return meter;
    };
    // One corrupted send costs one NAK; the resend is accepted and all three readings arrive.
    QTest::newRow("bad checksum once")
        << with([](ContourMeterScript& m) { m.corruptFrame = 4; }) << -1 << 1;
    QTest::newRow("bad header checksum once")
        << with([](ContourMeterScript& m) { m.corruptFrame = 1; }) << -1 << 1;
    // Five rejected sends are tolerated when the sixth is good.
    QTest::newRow("five bad sends, the sixth good") << with([](ContourMeterScript& m) {
      m.corruptFrame = 3;
      m.corruptSends = 5;
    }) << -1 << 5;
    QTest::newRow("frame number out of sequence once")
        << with([](ContourMeterScript& m) { m.misnumberFrame = 3; }) << -1 << 1;
    QTest::newRow("frame cut short once")
        << with([](ContourMeterScript& m) { m.cutFrame = 4; }) << -1 << 1;
    // With corruption that never ends, the host gives up with Checksum after five NAKs. Together
    // with the row above, this pins five rejected sends as the most one frame may get.
    QTest::newRow("checksum keeps failing") << with([](ContourMeterScript& m) {
      m.corruptFrame = 4;
      m.corruptSends = 100;
    }) << static_cast<int>(MeterFailure::Checksum)
                                            << 5;
    // No answer to the wake-up ends in NoAnswer before any frame, hence no NAKs.
    QTest::newRow("silent meter") << with([](ContourMeterScript& m) { m.answersWakeUp = false; })
                                  << static_cast<int>(MeterFailure::NoAnswer) << 0;
    // Silence after some frames still counts as NoAnswer, while a hang-up at the same point is
    // BrokenOff.
    QTest::newRow("falls silent midway")
        << with([](ContourMeterScript& m) { m.silentAfterFrames = 3; })
        << static_cast<int>(MeterFailure::NoAnswer) << 0;
    QTest::newRow("unplugged midway")
        << with([](ContourMeterScript& m) { m.hangUpAfterFrames = 3; })
        << static_cast<int>(MeterFailure::BrokenOff) << 0;
    // Without the terminator, or with one ending "E" instead of "N", the transfer counts as broken
    // off even though every result arrived.
    QTest::newRow("no terminator") << with([](ContourMeterScript& m) { m.records.removeLast(); })
                                   << static_cast<int>(MeterFailure::BrokenOff) << 0;
    QTest::newRow("terminator of an aborted transfer")
        << with([](ContourMeterScript& m) { m.records.last() = "L|1||E"; })
        << static_cast<int>(MeterFailure::BrokenOff) << 0;
  }
  void faults() {
    QFETCH(ContourMeterScript, meter);
    QFETCH(int, failure);
    QFETCH(int, naks);
    test::ReportSocketPair pair;
    test::ContourUsbSimulator simulator(pair, meter);
    const auto link = pair.link();
    if (failure < 0) {
      const MeterDownload download = driver().download(*link, quickSession());
      QCOMPARE(download.readout.readings.size(), std::size_t{3});
      // The third reading's value of 103 shows the retried or resequenced frames kept their order.
      QCOMPARE(download.readout.readings[2].value, 103.0);
    } else {
      try {
        driver().download(*link, quickSession());
        QFAIL("the download succeeded");
      } catch (const MeterError& error) {
        QCOMPARE(static_cast<int>(error.failure()), failure);
        // Every failure must carry a user-facing message containing the word checked, in any case.
        QVERIFY(error.message().contains(QStringLiteral("glukometr"), Qt::CaseInsensitive));
      }
    }
    // Counts NAK bytes in everything the simulator received.
    QCOMPARE(simulator.received().count(astm::Nak), naks);
  }

  // The memory of a Contour Next USB full: 2,000 results, with progress as they come.
  void fullMemory() {
    // 2,000 results four hours apart, starting at 06:07. Values run 60 + i % 240, and every third
    // result is marked B.
    QByteArrayList results;
    const QDateTime first(QDate(2023, 9, 1), QTime(6, 0), Qt::UTC);
    for (int i = 0; i < 2000; ++i) {
      results << contourUsbResult(i + 1, QByteArray::number(60 + i % 240), "mg/dL",
                                  i % 3 == 0 ? "B" : "",
                                  first.addSecs(qint64{i} * 4 * 3600 + 7 * 60)
                                      .toString(QStringLiteral("yyyyMMddhhmm"))
                                      .toLatin1());
    }
    test::ReportSocketPair pair;
    test::ContourUsbSimulator simulator(pair, script(results));
    const auto link = pair.link();
    MeterSession session = quickSession();
    QList<std::pair<qsizetype, qsizetype>> progress;
    // Called once per result, so 2,000 calls running from (1, 2000) to (2000, 2000).
    session.progress = [&](qsizetype done, qsizetype total) { progress.append({done, total}); };
    const MeterDownload download = driver().download(*link, session);
    QCOMPARE(download.readout.readings.size(), std::size_t{2000});
    QCOMPARE(download.readout.readings[1999].line, 2000);
    // For i = 1999: 1999 % 240 = 79, so the value is 139. 7996 hours from 2023-09-01 06:00 is 333
    // days and 4 hours, plus 7 minutes, giving 2024-07-30 10:07. 1999 % 3 = 1, so there is no
    // marker.
    QCOMPARE(describe(download.readout.readings[1999]),
             QStringLiteral("2024-07-30 10:07 139 mg/dL -"));
    QCOMPARE(progress.size(), 2000);
    QCOMPARE(progress.first(), (std::pair<qsizetype, qsizetype>{1, 2000}));
    QCOMPARE(progress.last(), (std::pair<qsizetype, qsizetype>{2000, 2000}));
  }

  void stopBetweenRecords() {
    QByteArrayList results;
    for (int i = 0; i < 20; ++i) {
      results << contourUsbResult(i + 1, "100", "mg/dL", "", "202401150712");
    }
    test::ReportSocketPair pair;
    test::ContourUsbSimulator simulator(pair, script(results));
    const auto link = pair.link();
    MeterSession session = quickSession();
    int asked = 0;
    // Counts every poll and answers yes on the fifth. asked staying 5 shows the driver stops
    // polling once told to stop.
    session.stopRequested = [&] { return ++asked == 5; };
    try {
      driver().download(*link, session);
      QFAIL("the download was not stopped");
    } catch (const MeterError& error) {
      QCOMPARE(error.failure(), MeterFailure::Stopped);
    }
    // Exactly five asks: the stop is honoured at once, with no further polls.
    QCOMPARE(asked, 5);
  }

  // Every listed id must carry the one vendor, and all six product ids must appear. Extra ids are
  // allowed.
  void identity() {
    QCOMPARE(driver().linkKind(), MeterLinkKind::Hid);
    QList<quint16> products;
    for (const UsbId& id : driver().usbIds()) {
      QCOMPARE(id.vendor, quint16{0x1a79});
      products << id.product;
    }
    for (const quint16 product : {0x6002, 0x7410, 0x7350, 0x7800, 0x7900, 0x7950}) {
      // On failure the missing product is printed in hex.
      QVERIFY2(products.contains(product), qPrintable(QString::number(product, 16)));
    }
  }
};

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(ContourUsbTest)
#include "tst_contour_usb.moc"
