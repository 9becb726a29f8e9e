// FreeStyle Lite and Freedom Lite, read through the program's serial port code from a simulated
// meter on the far end of a pseudo-terminal.
#include "import/meters/freestyle_protocol.h"
#include "import/meters/meter_driver.h"
#include "tests/support/simulators/freestyle_simulators.h"

#include <QTest>

using namespace vermilo;
using test::FreeStyleLiteMeter;
using test::FreeStyleLiteSimulator;

namespace {

// A wait no healthy exchange comes near; only the failure cases sit through it.
MeterSession session(int silenceMs = 10000) {
  // Each session from here starts from defaults and sets only the waits, so every test shares the
  // same timing unless it passes its own silence.
  MeterSession s;
  s.waits.silenceMs = silenceMs;
  // A 50 ms resend wait keeps the rows that make the driver ask again quick.
  s.waits.resendMs = 50;
  s.waits.pauses = false;
  return s;
}

// The driver is looked up by its key and dereferenced with no check, so the tests rely on
// "freestyle-lite" being registered.
const MeterDriver& driver() { return *meterDriver(QStringLiteral("freestyle-lite")); }

MeterDownload download(FreeStyleLiteSimulator& meter, const MeterSession& s = session()) {
  // Each download opens a fresh serial link to the simulator's device with the driver's own line
  // settings, and the driver reads through that link.
  const auto link = openSerialLink(meter.deviceName(), driver().lineSettings());
  return driver().download(*link, s);
}

// Turns a thrown MeterError into the failure it carries, and gives nullopt when the download
// finished; any other exception still escapes the test.
std::optional<MeterFailure> failureOf(FreeStyleLiteSimulator& meter, const MeterSession& s) {
  try {
    download(meter, s);
  } catch (const MeterError& error) {
    return error.failure();
  }
  return std::nullopt;
}

QDateTime at(int year, int month, int day, int hour, int minute) {
  return {QDate(year, month, day), QTime(hour, minute), Qt::UTC};
}

// The published reply: two results, the second HI.
const QByteArray kPublishedBody = "\r\nABCD123-45678\r\n1.43 -P\r\nJan  06 2021 12:34:56\r\n"
                                  "002\r\n\n123  Jan  06 2021 08:15 00 0x00\r\n"
                                  "HI   June 05 2021 21:02 00 0x00\r\n";
// The checksum line follows the body and covers only the body, as the "published reply" checksum
// row shows: the body alone sums to 0x16E6.
const QByteArray kPublishedReply = kPublishedBody + "0x16E6  END\r\n";

// The same two records as kPublishedBody, so the simulator built from this meter should reproduce
// the published reply exactly.
FreeStyleLiteMeter publishedMeter() {
  FreeStyleLiteMeter meter;
  meter.records = {test::freeStyleLiteRecord("123", at(2021, 1, 6, 8, 15)),
                   test::freeStyleLiteRecord("HI", at(2021, 6, 5, 21, 2))};
  return meter;
}

// Record i holds the value 40 + i % 400, padded to three digits (0 gives "040"), taken five hours
// after the previous one from 2022-01-01 06:30; with 400 records the last is 439 at 2022-03-25
// 09:30.
FreeStyleLiteMeter fullMeter(int records) {
  FreeStyleLiteMeter meter;
  for (int i = 0; i < records; ++i) {
    meter.records.append(
        test::freeStyleLiteRecord(QByteArray::number(40 + i % 400).rightJustified(3, '0'),
                                  at(2022, 1, 1, 6, 30).addSecs(qint64(i) * 5 * 3600)));
  }
  return meter;
}

} // namespace

class FreeStyleLiteTest : public QObject {
  Q_OBJECT

private slots:
  void checksum_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<quint16>("sum");
    // The published body must give the printed sum, and an empty body must sum to zero.
    QTest::newRow("published reply") << kPublishedBody << quint16(0x16E6);
    QTest::newRow("nothing") << QByteArray() << quint16(0);
    // 258 bytes of FF sum to 0x100FE: only the low 16 bits count.
    QTest::newRow("past 16 bits") << QByteArray(258, '\xFF') << quint16(0x00FE);
  }
  void checksum() {
    QFETCH(QByteArray, reply);
    QFETCH(quint16, sum);
    QCOMPARE(freeStyleLiteChecksum(reply), sum);
  }

  // The published exchange: the simulated meter sends it byte for byte, and the driver reads it.
  void workedExchange() {
    // This first checks that the simulator's reply matches the published bytes, so the tests that
    // follow rest on a faithful reply.
    QCOMPARE(test::freeStyleLiteReply(publishedMeter()), kPublishedReply);
    FreeStyleLiteSimulator simulator(publishedMeter());
    const MeterDownload got = download(simulator);
    // The driver sent exactly one memory command and never asked again.
    QCOMPARE(simulator.received(), QByteArray("$mem\r\n"));
    QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    QCOMPARE(got.meterName,
             QStringLiteral("FreeStyle Lite / Freedom Lite (oprogramowanie 1.43 -P)"));
    QCOMPARE(got.meterClock,
             std::optional(QDateTime(QDate(2021, 1, 6), QTime(12, 34, 56), Qt::UTC)));
    const GlucoseReadout& readout = got.readout;
    // The meter sends mg/dL whatever its display shows.
    QCOMPARE(readout.unit, GlucoseUnit::MgDl);
    // The unit is fixed by the protocol, so it is not left open for the user to choose.
    QVERIFY(!readout.unitOpen);
    QCOMPARE(readout.readings.size(), std::size_t(1));
    const GlucoseReading reading = readout.readings.front();
    QCOMPARE(reading.date, QDate(2021, 1, 6));
    QCOMPARE(reading.time, QTime(8, 15));
    QCOMPARE(reading.value, 123.0);
    QCOMPARE(reading.line, 1);
    QCOMPARE(reading.marker, MealMarker::None);
    QCOMPARE(readout.skipped.size(), 1);
    QCOMPARE(readout.skipped[0].line, 2);
    QCOMPARE(readout.skipped[0].reason, QStringLiteral("HI (wynik powyżej zakresu glukometru)"));
  }

  void records_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDateTime>("when"); // of a reading
    QTest::addColumn<double>("value");   // 0: no reading
    QTest::addColumn<QString>("reason");
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    // Every month's name, as wide as the meter writes it ("June", "July" in full).
    for (int month = 1; month <= 12; ++month) {
      // The day is the month times two, which stays valid in every month (January gives 2020-01-02
      // 01:04, December gives 2020-12-24 12:48).
      const QDateTime when = at(2020, month, month * 2, month, month * 4);
      QTest::newRow(months[month - 1])
          << test::freeStyleLiteRecord("210", when) << when << 210.0 << QString();
    }
    const QDateTime when = at(2021, 2, 28, 23, 59);
    QTest::newRow("two digits") << test::freeStyleLiteRecord("045", when) << when << 45.0
                                << QString();
    QTest::newRow("LO") << test::freeStyleLiteRecord("LO", when) << when << 0.0
                        << QStringLiteral("LO (wynik poniżej zakresu glukometru)");
    // The 0x01 flag marks control solution, and the reading is skipped with a reason.
    QTest::newRow("control solution") << test::freeStyleLiteRecord("110", when, "0x01") << when
                                      << 0.0 << QStringLiteral("roztwór kontrolny");
    QTest::newRow("control solution, other flags too")
        << test::freeStyleLiteRecord("110", when, "0x11") << when << 0.0
        << QStringLiteral("roztwór kontrolny");
    // 0x10 lacks the 0x01 bit, so the reading is kept; with 0x11 it is still dropped because that
    // bit is set.
    QTest::newRow("other flags") << test::freeStyleLiteRecord("110", when, "0x10") << when << 110.0
                                 << QString();
    // These records are written by hand because a QDateTime cannot hold February 30 or an unknown
    // month; `when` goes unused here since no reading is expected.
    QTest::newRow("no such day") << QByteArray("110  Feb  30 2021 23:59 00 0x00") << when << 0.0
                                 << QStringLiteral("nieczytelny zapis glukometru");
    QTest::newRow("no such month") << QByteArray("110  Foo  03 2021 23:59 00 0x00") << when << 0.0
                                   << QStringLiteral("nieczytelny zapis glukometru");
  }
  void records() {
    QFETCH(QByteArray, record);
    QFETCH(QDateTime, when);
    QFETCH(double, value);
    QFETCH(QString, reason);
    FreeStyleLiteMeter meter;
    meter.records = {record};
    FreeStyleLiteSimulator simulator(meter);
    const GlucoseReadout readout = download(simulator).readout;
    // A value of 0 in the table means the record must yield no reading.
    QCOMPARE(readout.readings.size(), std::size_t(value > 0 ? 1 : 0));
    if (value > 0) {
      const GlucoseReading reading = readout.readings.front();
      QCOMPARE(reading.value, value);
      QCOMPARE(QDateTime(reading.date, reading.time, Qt::UTC), when);
      QCOMPARE(reading.line, 1);
    }
    QCOMPARE(readout.skipped.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
      QCOMPARE(readout.skipped[0].line, 1);
      QCOMPARE(readout.skipped[0].reason, reason);
    }
  }

  void emptyMemory() {
    FreeStyleLiteMeter meter;
    // With no records the reply still carries the serial number and the meter clock, and both must
    // come through.
    meter.clock = at(2023, 7, 14, 9, 3);
    FreeStyleLiteSimulator simulator(meter);
    const MeterDownload got = download(simulator);
    QVERIFY(got.readout.readings.empty());
    QVERIFY(got.readout.skipped.isEmpty());
    QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    QCOMPARE(got.meterClock, std::optional(at(2023, 7, 14, 9, 3)));
  }

  // Accounts of the reply differ on a blank line before the version.
  void blankLineBeforeTheVersion() {
    FreeStyleLiteMeter meter = publishedMeter();
    // The published meter is sent again with one extra blank line, and the serial, version and
    // both records must still be read.
    meter.blankLineBeforeVersion = true;
    FreeStyleLiteSimulator simulator(meter);
    const MeterDownload got = download(simulator);
    QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    QVERIFY(got.meterName.endsWith(QStringLiteral("(oprogramowanie 1.43 -P)")));
    QCOMPARE(got.readout.readings.size(), std::size_t(1));
    QCOMPARE(got.readout.skipped.size(), 1);
  }

  // Bytes waiting on the line before the command are no part of the reply.
  void noiseBeforeTheCommand() {
    FreeStyleLiteMeter meter = publishedMeter();
    // The noise is sent ahead of the reply; one reply in total shows that the driver did not treat
    // the noise as a damaged reply and ask again.
    meter.noise = QByteArray("\0\xFF\r\n", 4);
    FreeStyleLiteSimulator simulator(meter);
    QCOMPARE(download(simulator).readout.readings.size(), std::size_t(1));
    QCOMPARE(simulator.replies(), 1);
  }

  // The meter keeps 400 results.
  void fullMemory() {
    FreeStyleLiteSimulator simulator(fullMeter(400));
    MeterSession s = session();
    QList<std::pair<qsizetype, qsizetype>> progress;
    // The callback records every (done, total) pair the driver reports while it reads.
    s.progress = [&progress](qsizetype done, qsizetype total) { progress.append({done, total}); };
    const GlucoseReadout readout = download(simulator, s).readout;
    QCOMPARE(readout.readings.size(), std::size_t(400));
    QVERIFY(readout.skipped.isEmpty());
    int line = 0;
    for (const GlucoseReading& reading : readout.readings) {
      QCOMPARE(reading.line, ++line);
    }
    // The last record is the one at index 399: 40 + 399 gives 439.
    const GlucoseReading last = readout.readings[399];
    QCOMPARE(last.value, double(40 + 399));
    QCOMPARE(QDateTime(last.date, last.time, Qt::UTC),
             at(2022, 1, 1, 6, 30).addSecs(qint64(399) * 5 * 3600));
    QVERIFY(!progress.isEmpty());
    // The final report must be (400, 400); the loop below checks that done never falls and that
    // total stays 400 throughout.
    QCOMPARE(progress.last(), std::make_pair(qsizetype(400), qsizetype(400)));
    for (qsizetype i = 1; i < progress.size(); ++i) {
      QVERIFY(progress[i].first >= progress[i - 1].first);
      QCOMPARE(progress[i].second, qsizetype(400));
    }
  }

  void damagedReplies_data() {
    // The table gives how many replies arrive damaged, whether the download should still succeed,
    // and how many times the driver should ask; the "always" row shows it gives up after four
    // attempts.
    QTest::addColumn<int>("times"); // -1: every time
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("asked");
    QTest::newRow("once") << 1 << true << 2;
    QTest::newRow("three times") << 3 << true << 4;
    QTest::newRow("always") << -1 << false << 4;
  }
  void damagedReplies() {
    QFETCH(int, times);
    QFETCH(bool, read);
    QFETCH(int, asked);
    // Thirty records keep each resent reply short.
    FreeStyleLiteMeter meter = fullMeter(30);
    meter.damagedTimes = times;
    FreeStyleLiteSimulator simulator(meter);
    if (read) {
      QCOMPARE(download(simulator).readout.readings.size(), std::size_t(30));
    } else {
      QCOMPARE(failureOf(simulator, session()), std::optional(MeterFailure::Checksum));
    }
    QCOMPARE(simulator.replies(), asked);
    // Each attempt is the same command sent again, with nothing else on the line.
    QCOMPARE(simulator.received(), QByteArray("$mem\r\n").repeated(asked));
  }

  void brokenTransfers_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<MeterFailure>("failure");
    // Fault 0 is a meter that never answers; 1 goes quiet after 20 records; 2 hangs up after 20; 3
    // hangs up before the first record. Only the first is NoAnswer.
    QTest::newRow("silent meter") << 0 << MeterFailure::NoAnswer;
    QTest::newRow("silent midway") << 1 << MeterFailure::BrokenOff;
    QTest::newRow("unplugged midway") << 2 << MeterFailure::BrokenOff;
    QTest::newRow("unplugged before the first record") << 3 << MeterFailure::BrokenOff;
  }
  void brokenTransfers() {
    QFETCH(int, fault);
    QFETCH(MeterFailure, failure);
    FreeStyleLiteMeter meter = fullMeter(50);
    switch (fault) {
    case 0:
      meter.silent = true;
      break;
    case 1:
      meter.silentAfterRecords = 20;
      break;
    case 2:
      meter.hangUpAfterRecords = 20;
      break;
    case 3:
      meter.hangUpAfterRecords = 0;
      break;
    }
    FreeStyleLiteSimulator simulator(meter);
    // A 200 ms silence limit makes the silent cases fail quickly instead of waiting the default
    // ten seconds.
    QCOMPARE(failureOf(simulator, session(200)), std::optional(failure));
  }

  void stopWhileReading() {
    FreeStyleLiteSimulator simulator(fullMeter(400));
    MeterSession s = session();
    int asked = 0;
    // The stop check answers false on its first call and true from the second on, so the driver
    // stops at its second check and reports Stopped.
    s.stopRequested = [&asked] { return ++asked > 1; };
    QCOMPARE(failureOf(simulator, s), std::optional(MeterFailure::Stopped));
  }
};

// Runs the test class with no GUI application object.
QTEST_GUILESS_MAIN(FreeStyleLiteTest)
#include "tst_freestyle_lite.moc"
