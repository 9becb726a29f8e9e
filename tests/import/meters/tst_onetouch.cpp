// The OneTouch drivers against simulated meters on a pseudo-terminal, through the real serial
// port code: what they read, the faults they meet, and the published checksums and exchanges.
#include "import/meters/meter_driver.h"
#include "import/meters/onetouch_protocol.h"
#include "tests/support/meter_lines.h"
#include "tests/support/simulators/onetouch_simulators.h"

#include <QTest>

#include <functional>

using namespace vermilo;
using test::OneTouchFaults;

// Exercises the drivers registered as "onetouch-ultra2", "onetouch-ultraeasy" and
// "onetouch-verioiq" by running each one against a simulator that answers on a pseudo-terminal.
// Each download test fills a config, starts the matching simulator on the terminal, and then calls
// download(). That helper looks the driver up, opens the terminal with the driver's own line
// settings and runs it with a MeterSession. The checks cover parsed and skipped records, meter
// name, serial and clock, progress and stop callbacks, faults injected through OneTouchFaults, and
// the exact bytes each simulator received and sent. The metatype declarations let QFETCH carry
// these types as data columns.
Q_DECLARE_METATYPE(OneTouchFaults)
Q_DECLARE_METATYPE(MeterFailure)
Q_DECLARE_METATYPE(MealMarker)
Q_DECLARE_METATYPE(std::optional<MeterFailure>)
Q_DECLARE_METATYPE(test::Ultra2Record)
Q_DECLARE_METATYPE(test::VerioIqRecord)

namespace {

// Short waits, so that no test sleeps through the protocols' real ones.
MeterSession quickSession() {
  // Starts from a default MeterSession, so every field not set here keeps its default. Tests that
  // need the protocols' full timing pass MeterSession() instead of this.
  MeterSession session;
  session.waits.silenceMs = 1500;
  session.waits.resendMs = 150;
  session.waits.pauses = false;
  return session;
}

// The seconds default to 0, so wall(2024, 5, 6, 7, 0) is 07:00:00 UTC. Simulator input and
// expected values are both built with this helper, so they share one time zone.
QDateTime wall(int year, int month, int day, int hour, int minute, int second = 0) {
  return {QDate(year, month, day), QTime(hour, minute, second), Qt::UTC};
}

// The default argument is evaluated at each call, so every download gets a fresh quick session
// unless the caller passes its own.
MeterDownload download(const QString& kind, test::PseudoTerminal& terminal,
                       const MeterSession& session = quickSession()) {
  // An unknown kind throws std::runtime_error rather than MeterError, so failureOf does not turn
  // it into a failure value and it escapes the test.
  const MeterDriver* driver = meterDriver(kind);
  if (driver == nullptr) {
    throw std::runtime_error("no driver");
  }
  // The link is opened with the settings the driver asks for. Its handle is local, so it goes out
  // of scope as soon as the driver's download returns or throws.
  const auto link = openSerialLink(terminal.deviceName(), driver->lineSettings());
  return driver->download(*link, session);
}

// The failure a download ends with, or nullopt when it succeeds.
std::optional<MeterFailure> failureOf(const std::function<void()>& run) {
  // Only MeterError is caught. Any other exception passes through to the test unchanged.
  try {
    run();
  } catch (const MeterError& error) {
    // Every failure is told in Polish.
    if (error.message().isEmpty()) {
      // A MeterError with an empty message is rethrown, so a failure without a message fails the
      // test instead of counting as an expected failure kind.
      throw;
    }
    return error.failure();
  }
  return std::nullopt;
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in strings like
// "020606 03 CD41" only group the bytes for reading.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// A record read either as a reading (value, marker, note) or skipped with a reason.
void compareRecord(const MeterDownload& got, double value, MealMarker marker, const QString& note,
                   const QString& skipped) {
  if (!skipped.isEmpty()) {
    QCOMPARE(got.readout.readings.size(), std::size_t(0));
    QCOMPARE(got.readout.skipped.size(), 1);
    QCOMPARE(got.readout.skipped[0].reason, skipped);
    QCOMPARE(got.readout.skipped[0].line, 1);
    return;
  }
  QCOMPARE(got.readout.skipped.size(), 0);
  QCOMPARE(got.readout.readings.size(), std::size_t(1));
  const GlucoseReading reading = got.readout.readings[0];
  QCOMPARE(reading.value, value);
  QCOMPARE(reading.unit, GlucoseUnit::MgDl);
  QCOMPARE(reading.marker, marker);
  QCOMPARE(reading.note, note);
  QCOMPARE(reading.line, 1);
}

// These reasons are compared verbatim against the driver's skip reasons, so any change to the
// wording must be made in both places.
const QString kHigh = QStringLiteral("HI (wynik powyżej zakresu glukometru)");
const QString kLow = QStringLiteral("LO (wynik poniżej zakresu glukometru)");
const QString kControl = QStringLiteral("roztwór kontrolny");

// The fields are set positionally. Rows pass -1 for the record-count faults they do not want, and
// corruptAlways chooses between spoiling a reply once or at every send.
OneTouchFaults faults(int corrupt, bool always, bool silent, int silentAfter, int hangUpAfter) {
  OneTouchFaults result;
  result.corrupt = corrupt;
  result.corruptAlways = always;
  result.silent = silent;
  result.silentAfterRecords = silentAfter;
  result.hangUpAfterRecords = hangUpAfter;
  return result;
}

// The fault rows every family meets; `firstRecordReply` is the index of the reply carrying the
// first record.
void faultRows(int firstRecordReply) {
  // The columns are declared only here, so each family's _data function calls this first and then
  // appends its own rows. Declaring the columns again there would fail. The spoilt reply is
  // firstRecordReply + 2, which puts the fault two replies into the records rather than in a
  // header or count reply. The expected outcomes are: spoilt once recovers, spoilt every time
  // gives Checksum, silence gives NoAnswer, and a hang-up after 3 records gives BrokenOff.
  QTest::addColumn<OneTouchFaults>("fault");
  QTest::addColumn<std::optional<MeterFailure>>("failure");
  QTest::newRow("one spoilt reply, then the resend is sound")
      << faults(firstRecordReply + 2, false, false, -1, -1) << std::optional<MeterFailure>();
  QTest::newRow("a reply spoilt at every send")
      << faults(firstRecordReply + 2, true, false, -1, -1)
      << std::optional<MeterFailure>(MeterFailure::Checksum);
  QTest::newRow("a silent meter") << faults(-1, false, true, -1, -1)
                                  << std::optional<MeterFailure>(MeterFailure::NoAnswer);
  QTest::newRow("unplugged midway")
      << faults(-1, false, false, -1, 3) << std::optional<MeterFailure>(MeterFailure::BrokenOff);
}

} // namespace

// QtTest runs the private slots in declaration order. Each slot named X_data supplies the rows for
// the slot X that follows it.
class OneTouchTest : public QObject {
  Q_OBJECT

private slots:
  // ---- What the three share: the published checksums.

  void textChecksums_data() {
    QTest::addColumn<QByteArray>("line");
    // Reply lines with the sums printed beside them.
    QTest::newRow("dump header") << QByteArray(R"(P 003,"GMF600DCY","MG/DL " 05A6)");
    QTest::newRow("record") << QByteArray(
        R"(P "SAT","03/21/15","16:45:24   ","  081 ","N","03", 00 09B6)");
    QTest::newRow("unit") << QByteArray(R"(SU0,"MG/DL " 02BB)");
    QTest::newRow("erased") << QByteArray("Z 005A");
    QTest::newRow("clock refused") << QByteArray("T 0054");
    QTest::newRow("time format") << QByteArray(R"(ST1,"24:00 " 0268)");
  }
  // Each row is split at its last space, so the inner spaces of a line such as the dump header
  // stay in the summed part. For "Z 005A" the sum of "Z" is compared with 0x005A, which toUShort
  // reads in base 16.
  void textChecksums() {
    QFETCH(QByteArray, line);
    const qsizetype space = line.lastIndexOf(' ');
    QCOMPARE(oneTouchTextChecksum(line.left(space)), line.sliced(space + 1).toUShort(nullptr, 16));
  }

  void frameCrcs_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("appendix") << hex("020606 03 CD41");
    QTest::newRow("disconnect") << hex("020608 03 C262");
    QTest::newRow("disconnect acknowledged") << hex("02060C 03 06AE");
    QTest::newRow("read record 0") << hex("020A03 051F0000 03 4B5F");
    QTest::newRow("meter acknowledges") << hex("020605 03 9E14");
    QTest::newRow("record 0") << hex("021001 0506AC8655684C000000 03 860B");
    QTest::newRow("host acknowledges") << hex("020604 03 AF27");
    QTest::newRow("ask the count") << hex("020A00 051FF501 03 38AA");
    QTest::newRow("the count") << hex("020A02 050F0300 03 1C58");
    QTest::newRow("verio version") << hex("020900 030D01 03 1003");
    QTest::newRow("verio serial") << hex("020A00 030B0102 03 2ADC");
    QTest::newRow("verio count") << hex("020900 032700 03 2671");
    QTest::newRow("verio record 0") << hex("020A00 03210000 03 9DD2");
    QTest::newRow("verio record") << hex("021200 030624909F24710000010000 03 FE1C");
  }
  // The last two bytes of every frame are its CRC, read with oneTouchUint16 at offset body. For
  // "020606 03 CD41", which is 6 bytes long, body is 4 and the rebuilt frame's data is sliced(3,
  // 0), which is empty. The data passed to oneTouchFrame leaves out the first three bytes and the
  // one byte before the CRC. The simulator's own CRC is also checked against the same published
  // frames, so an error in either implementation shows up here.
  void frameCrcs() {
    QFETCH(QByteArray, frame);
    const qsizetype body = frame.size() - 2;
    QCOMPARE(oneTouchCrc16(QByteArrayView(frame).first(body)), oneTouchUint16(frame, body));
    // The same frame built from its link byte and data.
    QCOMPARE(
        oneTouchFrame(static_cast<quint8>(frame[2]), QByteArrayView(frame).sliced(3, body - 4)),
        frame);
    QCOMPARE(test::UltraEasySimulator::crc(QByteArrayView(frame).first(body)),
             oneTouchUint16(frame, body));
  }

  void driversAreListed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<quint16>("vendor");
    QTest::addColumn<quint16>("product");
    QTest::newRow("ultra2") << "onetouch-ultra2" << 9600 << quint16(0x067b) << quint16(0x2303);
    QTest::newRow("ultra2 ch340") << "onetouch-ultra2" << 9600 << quint16(0x1a86)
                                  << quint16(0x7523);
    QTest::newRow("ultraeasy") << "onetouch-ultraeasy" << 9600 << quint16(0x0403)
                               << quint16(0x6001);
    QTest::newRow("verioiq") << "onetouch-verioiq" << 38400 << quint16(0x10c4) << quint16(0x85a7);
  }
  // Checks the kind, the serial link and the baud rate. It then requires that the row's
  // vendor/product pair appear among the driver's USB ids, so one driver can list several pairs;
  // ultra2 has two rows.
  void driversAreListed() {
    QFETCH(QString, kind);
    QFETCH(qint32, baud);
    QFETCH(quint16, vendor);
    QFETCH(quint16, product);
    const MeterDriver* driver = meterDriver(kind);
    QVERIFY(driver != nullptr);
    QCOMPARE(driver->linkKind(), MeterLinkKind::Serial);
    QCOMPARE(driver->lineSettings().baud, baud);
    bool found = false;
    for (const UsbId& id : driver->usbIds()) {
      found = found || (id.vendor == vendor && id.product == product);
    }
    QVERIFY(found);
  }

  // ---- OneTouch Ultra / Ultra 2.

  void ultra2FullMemory() {
    // 500 records one hour apart, counting back from 07:00, with values 60 + i % 300. That keeps
    // values between 60 and 359, and they repeat after 300 records. The config sets no serial or
    // clock, so the expected "GMF600DCY" and 07:08:09 come from the simulator's defaults.
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    for (int i = 0; i < 500; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-3600LL * i), 60 + i % 300});
    }
    test::Ultra2Simulator meter(terminal, config);
    MeterSession session = quickSession();
    QList<qsizetype> progress;
    // Every progress call must report a total of 500. The list records each done count, so both
    // the number of calls and their order can be checked afterwards.
    session.progress = [&](qsizetype done, qsizetype total) {
      QCOMPARE(total, qsizetype(500));
      progress.append(done);
    };
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal, session);
    QCOMPARE(got.meterName, QStringLiteral("OneTouch Ultra 2"));
    QCOMPARE(got.serial, QStringLiteral("GMF600DCY"));
    QCOMPARE(got.meterClock, std::optional<QDateTime>(wall(2024, 5, 6, 7, 8, 9)));
    QCOMPARE(got.readout.unit, GlucoseUnit::MgDl);
    QVERIFY(!got.readout.unitOpen);
    QCOMPARE(got.readout.readings.size(), std::size_t(500));
    QCOMPARE(got.readout.skipped.size(), 0);
    const GlucoseReading last = got.readout.readings[499];
    QCOMPARE(last.line, 500);
    QCOMPARE(last.value, 60.0 + 499 % 300);
    QCOMPARE(QDateTime(last.date, last.time, Qt::UTC),
             wall(2024, 5, 6, 7, 0).addSecs(-3600LL * 499));
    // 500 records give exactly 501 progress calls, and the last one reports all 500 done.
    QCOMPARE(progress.size(), 501);
    QCOMPARE(progress.back(), qsizetype(500));
    // Each command after its own wake, with nothing sent twice.
    QCOMPARE(meter.commands(), (QStringList{"DM@", "DMF", "DMP"}));
    // The dump command must reach the meter preceded by its own wake bytes, not just somewhere in
    // the stream.
    QVERIFY(meter.received().contains(QByteArray("\x11\r\nDMP", 6)));
  }

  void ultra2Records_data() {
    QTest::addColumn<test::Ultra2Record>("record");
    QTest::addColumn<double>("value");
    QTest::addColumn<MealMarker>("marker");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("skipped");
    // All rows share one timestamp with seconds, so the seconds being dropped can be checked in
    // ultra2Records.
    const QDateTime when = wall(2023, 10, 29, 2, 30, 24);
    const auto record = [&](int value, bool control, bool high, bool suspect, char meal,
                            int comment) {
      return test::Ultra2Record{when, value, control, high, suspect, meal, comment};
    };
    QTest::newRow("plain") << record(123, false, false, false, 'N', 0) << 123.0 << MealMarker::None
                           << QString() << QString();
    QTest::newRow("before a meal, stress")
        << record(95, false, false, false, 'B', 6) << 95.0 << MealMarker::BeforeMeal
        << QStringLiteral("stres") << QString();
    QTest::newRow("after a meal, too much food")
        << record(181, false, false, false, 'A', 2) << 181.0 << MealMarker::AfterMeal
        << QStringLiteral("za dużo jedzenia") << QString();
    QTest::newRow("feels low") << record(62, false, false, false, 'N', 8) << 62.0
                               << MealMarker::None << QStringLiteral("objawy niedocukrzenia")
                               << QString();
    QTest::newRow("other") << record(140, false, false, false, 'N', 11) << 140.0 << MealMarker::None
                           << QStringLiteral("inne") << QString();
    // 20 is still read as a value, while 15 in the "below the range" row is skipped as LO.
    QTest::newRow("edges of the range") << record(20, false, false, false, 'N', 0) << 20.0
                                        << MealMarker::None << QString() << QString();
    // A high flag with a stored value of 0 is skipped as HI. In the "control solution HIGH" row
    // the control flag wins and the reason is the control-solution one.
    QTest::newRow("HIGH") << record(0, false, true, false, 'N', 0) << 0.0 << MealMarker::None
                          << QString() << kHigh;
    QTest::newRow("below the range")
        << record(15, false, false, false, 'N', 0) << 0.0 << MealMarker::None << QString() << kLow;
    QTest::newRow("control solution") << record(110, true, false, false, 'N', 0) << 0.0
                                      << MealMarker::None << QString() << kControl;
    QTest::newRow("control solution HIGH")
        << record(0, true, true, false, 'N', 0) << 0.0 << MealMarker::None << QString() << kControl;
    // A record flagged as suspect is skipped even though it holds a plausible value of 99.
    QTest::newRow("stored with an error")
        << record(99, false, false, true, 'N', 0) << 0.0 << MealMarker::None << QString()
        << QStringLiteral("wynik zapisany w glukometrze z błędem (niepewny)");
  }
  void ultra2Records() {
    QFETCH(test::Ultra2Record, record);
    QFETCH(double, value);
    QFETCH(MealMarker, marker);
    QFETCH(QString, note);
    QFETCH(QString, skipped);
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    config.records = {record};
    test::Ultra2Simulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal);
    compareRecord(got, value, marker, note, skipped);
    if (skipped.isEmpty()) {
      // The meter's wall clock as it is, to the minute.
      const GlucoseReading reading = got.readout.readings[0];
      QCOMPARE(reading.date, QDate(2023, 10, 29));
      // 02:30:24 is read as 02:30.
      QCOMPARE(reading.time, QTime(2, 30));
    }
  }

  void ultra2TwelveHours_data() {
    QTest::addColumn<QTime>("time");
    QTest::newRow("afternoon") << QTime(16, 45, 24);
    QTest::newRow("after midnight") << QTime(0, 30);
    QTest::newRow("noon") << QTime(12, 5);
    QTest::newRow("morning") << QTime(9, 59, 59);
  }
  void ultra2TwelveHours() {
    QFETCH(QTime, time);
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    // The meter shows a 12-hour clock, and the rows include both sides of noon and midnight
    // (00:30, 12:05). The reading's time must still come out in 24-hour form, cut to the minute.
    // The meter clock is compared whole, including seconds.
    config.twelveHours = true;
    config.clock = QDateTime(QDate(2024, 2, 29), time, Qt::UTC);
    config.records = {{QDateTime(QDate(2024, 2, 29), time, Qt::UTC), 100}};
    test::Ultra2Simulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal);
    QCOMPARE(got.meterClock, std::optional<QDateTime>(config.clock));
    QCOMPARE(got.readout.readings[0].time, QTime(time.hour(), time.minute()));
  }

  void ultra2SetToMmol() {
    // The display's unit changes nothing on the line: the values still come in mg/dL.
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    config.mmolDisplay = true;
    config.records = {{wall(2024, 1, 2, 3, 4), 100}};
    test::Ultra2Simulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal);
    // The readout's overall unit and the reading's own unit both stay mg/dL, and the stored 100 is
    // not converted.
    QCOMPARE(got.readout.unit, GlucoseUnit::MgDl);
    QCOMPARE(got.readout.readings[0].value, 100.0);
    QCOMPARE(got.readout.readings[0].unit, GlucoseUnit::MgDl);
  }

  void ultra2Clock() {
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    // This config sets both a different serial and an unset clock. The driver then reports no
    // clock and the name without "2", and with no records it returns an empty readout rather than
    // failing.
    config.serial = "ABC12345X";
    config.clockUnset = true;
    test::Ultra2Simulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal);
    QVERIFY(!got.meterClock.has_value());
    QCOMPARE(got.meterName, QStringLiteral("OneTouch Ultra"));
    QCOMPARE(got.readout.readings.size(), std::size_t(0));
  }

  // The worked exchanges run with the protocols' own waits and pauses.
  void ultra2WorkedExchange() {
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    // The first record carries meal 'N' and comment 3, which must come back as the note "lekki
    // wysiłek"; the other two use the remaining defaults.
    config.records = {{wall(2015, 3, 21, 16, 45, 24), 81, false, false, false, 'N', 3},
                      {wall(2015, 3, 21, 8, 1), 90},
                      {wall(2015, 3, 20, 22, 2), 130}};
    test::Ultra2Simulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultra2"), terminal, MeterSession());
    const QByteArrayList sent = meter.sent();
    // The simulator's replies must match the published lines byte for byte, including their text
    // checksums and line endings.
    QVERIFY(sent.contains(QByteArray("P 003,\"GMF600DCY\",\"MG/DL \" 05A6\r\n")));
    QVERIFY(sent.contains(
        QByteArray("P \"SAT\",\"03/21/15\",\"16:45:24   \",\"  081 \",\"N\",\"03\", 00 09B6\r\n")));
    // The last bytes the host writes are the wake and dump command, so nothing is sent after the
    // dump.
    QVERIFY(meter.received().endsWith(hex("110D0A 444D50")));
    const GlucoseReading first = got.readout.readings[0];
    QCOMPARE(first.date, QDate(2015, 3, 21));
    QCOMPARE(first.time, QTime(16, 45));
    QCOMPARE(first.value, 81.0);
    QCOMPARE(first.note, QStringLiteral("lekki wysiłek"));
    QCOMPARE(got.readout.readings.size(), std::size_t(3));
  }

  void ultra2Faults_data() {
    // Here the first record is reply 1, after the header at reply 0, so the spoilt record reply is
    // reply 3. For this family, going silent after 2 records counts as BrokenOff; the other two
    // families expect NoAnswer for the same fault.
    faultRows(1);
    QTest::newRow("a spoilt header, then the resend is sound")
        << faults(0, false, false, -1, -1) << std::optional<MeterFailure>();
    QTest::newRow("falls silent midway")
        << faults(-1, false, false, 2, -1) << std::optional<MeterFailure>(MeterFailure::BrokenOff);
  }
  void ultra2Faults() {
    QFETCH(OneTouchFaults, fault);
    QFETCH(std::optional<MeterFailure>, failure);
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    // Eight records ten minutes apart with values 100 to 107. A full read therefore ends with 107
    // at index 7.
    for (int i = 0; i < 8; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), 100 + i});
    }
    config.faults = fault;
    test::Ultra2Simulator meter(terminal, config);
    MeterSession session = quickSession();
    // The silent meter never answers, so its rows shorten the waits further to reach NoAnswer
    // quickly.
    if (fault.silent) {
      session.waits.silenceMs = 300;
      session.waits.resendMs = 50;
    }
    std::optional<MeterDownload> got;
    QCOMPARE(
        failureOf([&] { got = download(QStringLiteral("onetouch-ultra2"), terminal, session); }),
        failure);
    // A spoilt line, even the header, makes the driver ask for the whole dump again. One spoil
    // means 2 dumps. Spoiling at every send means 3 dumps before Checksum is raised.
    const qsizetype dumps = meter.commands().count(QStringLiteral("DMP"));
    if (!failure) {
      // Read again after the spoilt line, and whole.
      QCOMPARE(dumps, 2);
      QCOMPARE(got->readout.readings.size(), std::size_t(8));
      QCOMPARE(got->readout.readings[7].value, 107.0);
    } else if (*failure == MeterFailure::Checksum) {
      QCOMPARE(dumps, 3);
    }
  }

  void ultra2Stops() {
    test::PseudoTerminal terminal;
    test::Ultra2Config config;
    for (int i = 0; i < 20; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), 100});
    }
    test::Ultra2Simulator meter(terminal, config);
    MeterSession session = quickSession();
    qsizetype seen = 0;
    // The callback ignores the total; only the latest done count matters here.
    session.progress = [&](qsizetype done, qsizetype) { seen = done; };
    // Stopping is requested once 5 records have been reported. Expecting seen to be exactly 5
    // means the driver asks stopRequested before reporting any further record.
    session.stopRequested = [&] { return seen >= 5; };
    QCOMPARE(failureOf([&] { download(QStringLiteral("onetouch-ultra2"), terminal, session); }),
             std::optional<MeterFailure>(MeterFailure::Stopped));
    QCOMPARE(seen, qsizetype(5));
  }

  // ---- OneTouch Ultra Easy / Ultra Mini / Select.

  void ultraEasyFullMemory() {
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    for (int i = 0; i < 500; ++i) {
      // The records are 4321 seconds apart, an uneven step, so their times land on varied minutes.
      // The values run from 50 to 549.
      config.records.push_back({wall(2025, 6, 20, 16, 5).addSecs(-4321LL * i), quint32(50 + i)});
    }
    test::UltraEasySimulator meter(terminal, config);
    MeterSession session = quickSession();
    qsizetype lastDone = -1;
    session.progress = [&](qsizetype done, qsizetype total) {
      QCOMPARE(total, qsizetype(500));
      lastDone = done;
    };
    const MeterDownload got = download(QStringLiteral("onetouch-ultraeasy"), terminal, session);
    QCOMPARE(lastDone, qsizetype(500));
    QCOMPARE(got.serial, QStringLiteral("C4ZKB07QY"));
    // The config sets no serial or clock, so these expectations are the simulator's defaults.
    QCOMPARE(got.meterClock, std::optional<QDateTime>(wall(2025, 6, 20, 16, 30)));
    QCOMPARE(got.readout.unit, GlucoseUnit::MgDl);
    QCOMPARE(got.readout.readings.size(), std::size_t(500));
    // Only a sample of indices is checked. Each reading must still sit at line i + 1, with its
    // time cut to the minute and no meal marker.
    for (const int i : {0, 1, 250, 499}) {
      const GlucoseReading reading = got.readout.readings[i];
      const QDateTime when = wall(2025, 6, 20, 16, 5).addSecs(-4321LL * i);
      QCOMPARE(reading.line, i + 1);
      QCOMPARE(reading.value, 50.0 + i);
      QCOMPARE(reading.date, when.date());
      QCOMPARE(reading.time, QTime(when.time().hour(), when.time().minute()));
      QCOMPARE(reading.marker, MealMarker::None);
    }
    // Its records carry no control-solution flag, and the person is told so.
    QCOMPARE(got.readout.notices.size(), 1);
    QVERIFY(got.readout.notices[0].contains(QStringLiteral("roztworem kontrolnym")));
  }

  void ultraEasyRecords_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("skipped");
    QTest::newRow("plain") << quint32(76) << 76.0 << QString();
    // The rows give the stored values for HI and LO, which the driver must skip with those reasons
    // instead of reading them as values.
    QTest::newRow("HI") << quint32(0xFFFF) << 0.0 << kHigh;
    QTest::newRow("LO") << quint32(0xFFFE) << 0.0 << kLow;
  }
  void ultraEasyRecords() {
    QFETCH(quint32, stored);
    QFETCH(double, value);
    QFETCH(QString, skipped);
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    config.records = {{wall(2025, 1, 1, 0, 0), stored}};
    test::UltraEasySimulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultraeasy"), terminal);
    compareRecord(got, value, MealMarker::None, QString(), skipped);
  }

  void ultraEasyUnsetClock() {
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    // An unset clock leaves meterClock empty, and the download still succeeds with no records.
    config.clockUnset = true;
    test::UltraEasySimulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultraeasy"), terminal);
    QVERIFY(!got.meterClock.has_value());
    QCOMPARE(got.readout.readings.size(), std::size_t(0));
  }

  void ultraEasyWorkedExchange() {
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    config.records = {{wall(2025, 6, 20, 16, 5), 76},
                      {wall(2025, 6, 20, 8, 0), 120},
                      {wall(2025, 6, 19, 21, 0), 140}};
    test::UltraEasySimulator meter(terminal, config);
    const MeterDownload got =
        download(QStringLiteral("onetouch-ultraeasy"), terminal, MeterSession());
    const QByteArray wrote = meter.received();
    const QByteArrayList sent = meter.sent();
    // The host's first frame is the one named "disconnect" in frameCrcs, and the meter must answer
    // it with the acknowledgement frame.
    QVERIFY(wrote.startsWith(hex("020608 03 C262")));
    QVERIFY(sent.contains(hex("02060C 03 06AE")));
    QVERIFY(wrote.contains(oneTouchFrame(0x00, hex("050B0200000000846AE87300"))));
    QVERIFY(wrote.contains(hex("020A00 051FF501 03 38AA")));
    QVERIFY(sent.contains(hex("020A02 050F0300 03 1C58")));
    // The record request must come after the start of the stream. The host acknowledgement is
    // searched for only from that request onward, so it has to follow the request.
    const qsizetype request = wrote.indexOf(hex("020A03 051F0000 03 4B5F"));
    QVERIFY(request > 0);
    QVERIFY(sent.contains(hex("020605 03 9E14")));
    QVERIFY(sent.contains(hex("021001 0506AC8655684C000000 03 860B")));
    QVERIFY(wrote.indexOf(hex("020604 03 AF27"), request) > request);
    // Index 0 is the newest record, at 16:05, so readings keep the meter's newest-first order.
    const GlucoseReading newest = got.readout.readings[0];
    QCOMPARE(newest.date, QDate(2025, 6, 20));
    QCOMPARE(newest.time, QTime(16, 5));
    QCOMPARE(newest.value, 76.0);
    QCOMPARE(got.readout.readings.size(), std::size_t(3));
  }

  void ultraEasyFaults_data() {
    // Replies: 0 the serial, 1 the clock, 2 the count, 3 the first record.
    faultRows(3);
    // A spoilt count reply is resent and then read, so the download still gets all eight records.
    QTest::newRow("a spoilt count, then the resend is sound")
        << faults(2, false, false, -1, -1) << std::optional<MeterFailure>();
    QTest::newRow("falls silent midway")
        << faults(-1, false, false, 2, -1) << std::optional<MeterFailure>(MeterFailure::NoAnswer);
  }
  void ultraEasyFaults() {
    QFETCH(OneTouchFaults, fault);
    QFETCH(std::optional<MeterFailure>, failure);
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    for (int i = 0; i < 8; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), quint32(100 + i)});
    }
    config.faults = fault;
    test::UltraEasySimulator meter(terminal, config);
    MeterSession session = quickSession();
    if (fault.silent) {
      session.waits.silenceMs = 300;
      session.waits.resendMs = 50;
    }
    std::optional<MeterDownload> got;
    QCOMPARE(
        failureOf([&] { got = download(QStringLiteral("onetouch-ultraeasy"), terminal, session); }),
        failure);
    // On failure, `got` stays empty and must not be read. Only a successful download is checked
    // for all eight records.
    if (!failure) {
      QCOMPARE(got->readout.readings.size(), std::size_t(8));
      QCOMPARE(got->readout.readings[7].value, 107.0);
    }
  }

  void ultraEasyLostAcknowledgement() {
    // The meter misses the driver's acknowledgement of a record and sends it again: taken once.
    test::PseudoTerminal terminal;
    test::UltraEasyConfig config;
    // Five records with values 100 to 104, so a duplicated record would show up as a sixth reading
    // or a repeated value.
    for (int i = 0; i < 5; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), quint32(100 + i)});
    }
    // The simulator ignores the host's acknowledgement of one record and sends that record again.
    // The driver must keep only one copy.
    config.loseAcknowledgementOf = 4;
    test::UltraEasySimulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-ultraeasy"), terminal);
    QCOMPARE(got.readout.readings.size(), std::size_t(5));
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(got.readout.readings[i].value, 100.0 + i);
    }
    // The record really came twice.
    const QByteArray record = QByteArray::fromHex("0506") + QByteArray::fromHex("987D3866") +
                              QByteArray::fromHex("65000000");
    qsizetype sends = 0;
    // A resent frame may carry a different link byte, so all four link byte values are counted.
    // The total must be exactly 2: the first send and the resend.
    for (quint8 link = 0; link < 4; ++link) {
      sends += meter.sent().count(test::UltraEasySimulator::frame(link, record));
    }
    QCOMPARE(sends, qsizetype(2));
  }

  // ---- OneTouch Verio IQ.

  void verioIqFullMemory() {
    test::PseudoTerminal terminal;
    test::VerioIqConfig config;
    // 750 records 3000 seconds apart, with values 40 + i % 500 and markers i % 3. The last one, i
    // = 749, has value 40 + 249 = 289 and marker 749 % 3 = 2, which the rows in
    // verioIqRecords_data map to AfterMeal.
    for (int i = 0; i < 750; ++i) {
      config.records.push_back({wall(2019, 6, 21, 12, 55).addSecs(-3000LL * i),
                                quint16(40 + i % 500), false, quint8(i % 3)});
    }
    test::VerioIqSimulator meter(terminal, config);
    MeterSession session = quickSession();
    qsizetype lastDone = -1;
    session.progress = [&](qsizetype done, qsizetype) { lastDone = done; };
    const MeterDownload got = download(QStringLiteral("onetouch-verioiq"), terminal, session);
    QCOMPARE(lastDone, qsizetype(750));
    QCOMPARE(got.meterName, QStringLiteral("OneTouch Verio IQ"));
    QCOMPARE(got.serial, QStringLiteral("NAX1234567"));
    QCOMPARE(got.meterClock, std::optional<QDateTime>(wall(2019, 6, 21, 13, 0)));
    QCOMPARE(got.readout.readings.size(), std::size_t(750));
    const GlucoseReading last = got.readout.readings[749];
    const QDateTime when = wall(2019, 6, 21, 12, 55).addSecs(-3000LL * 749);
    QCOMPARE(last.line, 750);
    QCOMPARE(last.value, 40.0 + 749 % 500);
    QCOMPARE(last.marker, MealMarker::AfterMeal);
    QCOMPARE(QDateTime(last.date, last.time, Qt::UTC),
             QDateTime(when.date(), QTime(when.time().hour(), when.time().minute()), Qt::UTC));
    // Unlike the ultraeasy family, this driver adds no notices.
    QVERIFY(got.readout.notices.isEmpty());
  }

  void verioIqRecords_data() {
    QTest::addColumn<test::VerioIqRecord>("record");
    QTest::addColumn<double>("value");
    QTest::addColumn<MealMarker>("marker");
    QTest::addColumn<QString>("skipped");
    const QDateTime when = wall(2024, 3, 31, 2, 30);
    QTest::newRow("no marker") << test::VerioIqRecord{when, 113, false, 0} << 113.0
                               << MealMarker::None << QString();
    QTest::newRow("before a meal")
        << test::VerioIqRecord{when, 90, false, 1} << 90.0 << MealMarker::BeforeMeal << QString();
    QTest::newRow("after a meal") << test::VerioIqRecord{when, 160, false, 2} << 160.0
                                  << MealMarker::AfterMeal << QString();
    // 600 is still read as a value and 601 is skipped as HI; at the bottom, 19 is skipped as LO.
    QTest::newRow("top of the range")
        << test::VerioIqRecord{when, 600, false, 0} << 600.0 << MealMarker::None << QString();
    // The control record carries marker 1, but a skipped record's marker is not checked by
    // compareRecord, so None here is never compared.
    QTest::newRow("control solution")
        << test::VerioIqRecord{when, 113, true, 1} << 0.0 << MealMarker::None << kControl;
    QTest::newRow("above the range")
        << test::VerioIqRecord{when, 601, false, 0} << 0.0 << MealMarker::None << kHigh;
    QTest::newRow("below the range")
        << test::VerioIqRecord{when, 19, false, 0} << 0.0 << MealMarker::None << kLow;
  }
  void verioIqRecords() {
    QFETCH(test::VerioIqRecord, record);
    QFETCH(double, value);
    QFETCH(MealMarker, marker);
    QFETCH(QString, skipped);
    test::PseudoTerminal terminal;
    test::VerioIqConfig config;
    config.records = {record};
    test::VerioIqSimulator meter(terminal, config);
    const MeterDownload got = download(QStringLiteral("onetouch-verioiq"), terminal);
    compareRecord(got, value, marker, QString(), skipped);
  }

  void verioIqUnsetClock() {
    test::PseudoTerminal terminal;
    test::VerioIqConfig config;
    config.clockUnset = true;
    test::VerioIqSimulator meter(terminal, config);
    QVERIFY(!download(QStringLiteral("onetouch-verioiq"), terminal).meterClock.has_value());
  }

  void verioIqWorkedExchange() {
    test::PseudoTerminal terminal;
    test::VerioIqConfig config;
    config.records = {{wall(2019, 6, 21, 12, 55), 113, false, 1}};
    test::VerioIqSimulator meter(terminal, config);
    const MeterDownload got =
        download(QStringLiteral("onetouch-verioiq"), terminal, MeterSession());
    const QByteArray wrote = meter.received();
    // The host's first frame is the serial request, and the count request appears somewhere in the
    // stream. With one record, the last frame written is the request for record 0.
    QVERIFY(wrote.startsWith(hex("020A00 030B0102 03 2ADC")));
    QVERIFY(wrote.contains(hex("020900 032700 03 2671")));
    QVERIFY(wrote.endsWith(hex("020A00 03210000 03 9DD2")));
    QVERIFY(meter.sent().contains(hex("021200 030624909F24710000010000 03 FE1C")));
    const GlucoseReading reading = got.readout.readings[0];
    QCOMPARE(reading.date, QDate(2019, 6, 21));
    QCOMPARE(reading.time, QTime(12, 55));
    QCOMPARE(reading.value, 113.0);
    // Marker 1 from the config comes back as BeforeMeal.
    QCOMPARE(reading.marker, MealMarker::BeforeMeal);
  }

  void verioIqFaults_data() {
    // Replies: 0 the serial, 1 the clock, 2 the count, 3 the first record.
    faultRows(3);
    // Here a silence after two records is reported as NoAnswer, the same as a meter that never
    // answers. This family has no spoilt-count row.
    QTest::newRow("falls silent midway")
        << faults(-1, false, false, 2, -1) << std::optional<MeterFailure>(MeterFailure::NoAnswer);
  }
  void verioIqFaults() {
    QFETCH(OneTouchFaults, fault);
    QFETCH(std::optional<MeterFailure>, failure);
    test::PseudoTerminal terminal;
    test::VerioIqConfig config;
    for (int i = 0; i < 8; ++i) {
      config.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), quint16(100 + i)});
    }
    config.faults = fault;
    test::VerioIqSimulator meter(terminal, config);
    MeterSession session = quickSession();
    if (fault.silent) {
      session.waits.silenceMs = 300;
      session.waits.resendMs = 50;
    }
    // Stays empty when the download throws, so only the success branch below reads it.
    std::optional<MeterDownload> got;
    QCOMPARE(
        failureOf([&] { got = download(QStringLiteral("onetouch-verioiq"), terminal, session); }),
        failure);
    if (!failure) {
      QCOMPARE(got->readout.readings.size(), std::size_t(8));
      QCOMPARE(got->readout.readings[7].value, 107.0);
    }
  }

  void stopsBetweenRecords_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("ultraeasy") << "onetouch-ultraeasy";
    QTest::newRow("verioiq") << "onetouch-verioiq";
  }
  void stopsBetweenRecords() {
    QFETCH(QString, kind);
    test::PseudoTerminal terminal;
    // Both configs are filled, but only the one that matches the row's kind is handed to a
    // simulator.
    test::UltraEasyConfig easy;
    test::VerioIqConfig verio;
    for (int i = 0; i < 20; ++i) {
      easy.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), 100});
      verio.records.push_back({wall(2024, 5, 6, 7, 0).addSecs(-600LL * i), 100});
    }
    // The base-class pointer keeps whichever simulator was chosen alive on the terminal for the
    // whole download.
    std::unique_ptr<test::OneTouchSimulator> meter;
    if (kind == QLatin1String("onetouch-ultraeasy")) {
      meter = std::make_unique<test::UltraEasySimulator>(terminal, easy);
    } else {
      meter = std::make_unique<test::VerioIqSimulator>(terminal, verio);
    }
    MeterSession session = quickSession();
    qsizetype seen = 0;
    session.progress = [&](qsizetype done, qsizetype) { seen = done; };
    // As in ultra2Stops, seen must end at exactly 5, so no record is reported after the stop is
    // requested.
    session.stopRequested = [&] { return seen >= 5; };
    QCOMPARE(failureOf([&] { download(kind, terminal, session); }),
             std::optional<MeterFailure>(MeterFailure::Stopped));
    QCOMPARE(seen, qsizetype(5));
  }
};

// Runs the tests without a GUI. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(OneTouchTest)
#include "tst_onetouch.moc"
