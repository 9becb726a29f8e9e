// FreeStyle Precision Neo and Libre reader, read through their HID text protocol from a
// simulated meter behind a pair of report sockets.
#include "import/meters/freestyle_protocol.h"
#include "import/meters/meter_driver.h"
#include "tests/support/simulators/freestyle_simulators.h"

#include <QTest>

using namespace vermilo;
using test::FreeStyleHidMeter;
using test::FreeStyleHidSimulator;

namespace {

// A wait no healthy exchange comes near; only the failure cases sit through it.
MeterSession session(int silenceMs = 10000) {
  // The 10-second default sits far above any healthy exchange, and brokenTransfers passes 200 ms
  // so its failures end fast. The 50 ms resend wait keeps retried commands quick.
  MeterSession s;
  s.waits.silenceMs = silenceMs;
  s.waits.resendMs = 50;
  s.waits.pauses = false;
  return s;
}

// Looks the driver up by its registry key and dereferences the result directly.
const MeterDriver& driver() { return *meterDriver(QStringLiteral("freestyle-hid")); }

// Opens a fresh link from the simulator on every call.
MeterDownload download(FreeStyleHidSimulator& meter, const MeterSession& s = session()) {
  const auto link = meter.link();
  return driver().download(*link, s);
}

// Returns the failure kind of a thrown MeterError, or nullopt when the download succeeds. Other
// exception types propagate.
std::optional<MeterFailure> failureOf(FreeStyleHidSimulator& meter, const MeterSession& s) {
  try {
    download(meter, s);
  } catch (const MeterError& error) {
    return error.failure();
  }
  return std::nullopt;
}

// UTC date-times, used both to build records and for the expected clocks.
QDateTime at(int year, int month, int day, int hour, int minute) {
  return {QDate(year, month, day), QTime(hour, minute), Qt::UTC};
}

// Taken by value and padded with zeros to 64 bytes; the two-byte greeting becomes 2 bytes plus 62
// zeros.
QByteArray report(QByteArray bytes) {
  bytes.append(64 - bytes.size(), '\0');
  return bytes;
}

// The record line and its list, as published.
const QByteArray kPublishedRecord = "7,12,6,21,19,12,55,0,113,0,1,0,0,0,0,0,0,0,0\r\n";
// A count line follows the record: count 1 and the record line's sum, 0x83F, the value the
// checksums row asserts for kPublishedRecord.
const QByteArray kPublishedList = kPublishedRecord + "1,0000083F\r\n";

// The same HI and LO skip texts the Contour tests expect.
const QString kHi = QStringLiteral("HI (wynik powyżej zakresu glukometru)");
const QString kLo = QStringLiteral("LO (wynik poniżej zakresu glukometru)");

} // namespace

class FreeStyleHidTest : public QObject {
  Q_OBJECT

private slots:
  // The expected values equal plain sums of byte values. For example "2.1.2\r\n" sums to 0x108,
  // and the count line "1,0000083F\r\n" adds 0x215 to 0x83F, giving the list's 0xA54. Empty text
  // sums to 0.
  void checksums_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint32>("sum");
    QTest::newRow("software version") << QByteArray("2.1.2\r\n") << 0x108u;
    QTest::newRow("record count") << QByteArray("DB Record Number = 226988\r\n") << 0x765u;
    QTest::newRow("serial number") << QByteArray("ABCD123-45678\r\n") << 0x2F2u;
    QTest::newRow("record line, as its count line sums it") << kPublishedRecord << 0x83Fu;
    QTest::newRow("record list with its count line") << kPublishedList << 0xA54u;
    QTest::newRow("nothing") << QByteArray() << 0u;
  }
  void checksums() {
    QFETCH(QByteArray, text);
    QFETCH(quint32, sum);
    QCOMPARE(freeStyleTextChecksum(text), sum);
  }

  // A reply is the message, a CKSM line with eight hex digits, and a status line. Ok returns only
  // the message; Broken and Failed return an empty one.
  void publishedRepliesAreWhole_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    using Status = FreeStyleTextReply::Status;
    // CKSM 00000108 matches the 0x108 the checksums table gives for "2.1.2\r\n".
    QTest::newRow("version") << QByteArray("2.1.2\r\nCKSM:00000108\r\nCMD OK\r\n")
                             << int(Status::Ok) << QByteArray("2.1.2\r\n");
    QTest::newRow("record list") << kPublishedList + "CKSM:00000A54\r\nCMD OK\r\n"
                                 << int(Status::Ok) << kPublishedList;
    // The sum one off must make the reply Broken, not Ok.
    QTest::newRow("sum one off") << QByteArray("2.1.2\r\nCKSM:00000109\r\nCMD OK\r\n")
                                 << int(Status::Broken) << QByteArray();
    // Only seven digits: also Broken, although the digits read as the right number.
    QTest::newRow("sum cut short")
        << QByteArray("2.1.2\r\nCKSM:0000108\r\nCMD OK\r\n") << int(Status::Broken) << QByteArray();
    // "CMD Fail!" yields Failed, not Broken, even with its own CKSM line.
    QTest::newRow("refused") << QByteArray("CKSM:00000000\r\nCMD Fail!\r\n") << int(Status::Failed)
                             << QByteArray();
  }
  void publishedRepliesAreWhole() {
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    // Every row, broken or refused, must be recognised as ending exactly at its last byte.
    QCOMPARE(freeStyleTextReplyEnd(reply), reply.size());
    const FreeStyleTextReply parsed = parseFreeStyleTextReply(reply);
    QCOMPARE(int(parsed.status), status);
    QCOMPARE(parsed.message, message);
  }

  // The count line must match both the number of record lines and their byte sum. "Log Empty"
  // means zero lines, not a refusal.
  void recordListsAreChecked_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("lines"); // -1: refused as damaged
    QTest::newRow("published") << kPublishedList << 1;
    QTest::newRow("empty memory") << QByteArray("Log Empty\r\n") << 0;
    // A sum one below the record's real 0x83F.
    QTest::newRow("sum of the lines wrong") << kPublishedRecord + "1,0000083E\r\n" << -1;
    // Count 2 with a single record line.
    QTest::newRow("count wrong") << kPublishedRecord + "2,0000083F\r\n" << -1;
    QTest::newRow("no count line") << kPublishedRecord << -1;
  }
  // nullopt maps to -1, so refused lists match the table's -1.
  void recordListsAreChecked() {
    QFETCH(QByteArray, message);
    QFETCH(int, lines);
    const auto parsed = parseFreeStyleRecordList(message);
    QCOMPARE(parsed ? int(parsed->size()) : -1, lines);
  }

  // The published exchange of "$serlnum?", byte for byte, then the published record list split
  // over two reports.
  void workedExchanges() {
    FreeStyleHidMeter meter;
    // The published record line without its trailing CR LF.
    meter.results = {kPublishedRecord.chopped(2)};
    FreeStyleHidSimulator simulator(meter);
    const MeterDownload got = download(simulator);

    const QList<QByteArray> received = simulator.received();
    QVERIFY(received.size() >= 2);
    // The host's first report is the two-byte greeting, padded to 64.
    QCOMPARE(received[0], report(QByteArray("\x01\x00", 2)));
    QCOMPARE(received[1],
             report(QByteArray::fromHex("6009247365726c6e756d3f"))); // "$serlnum?"
    const QList<QByteArray> sent = simulator.sent();
    // The meter's answer to the greeting, then the serial-number reply, each compared byte for
    // byte.
    QCOMPARE(sent[0], report(QByteArray::fromHex("710101")));
    QCOMPARE(sent[1], report(QByteArray::fromHex("6026414243443132332d34353637380d0a434b534d3a"
                                                 "3030303030324632"
                                                 "0d0a434d44204f4b0d0a")));
    // The 81 bytes split into 62 and 19, the second byte of each report carrying that count.
    // contains() leaves the reports' position among the sent ones unchecked.
    const QByteArray listText = kPublishedList + "CKSM:00000A54\r\nCMD OK\r\n";
    QCOMPARE(listText.size(), 81);
    QVERIFY(sent.contains(report("\x60\x3E" + listText.left(62))));
    QVERIFY(sent.contains(report("\x60\x13" + listText.mid(62))));
    // The Neo exchange is exactly these five commands in this order.
    QCOMPARE(simulator.commands(),
             (QList<QByteArray>{"$serlnum?", "$swver?", "$date?", "$time?", "$result?"}));

    QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    QCOMPARE(got.meterName, QStringLiteral("FreeStyle Precision Neo / Optium Neo (oprogramowanie "
                                           "1.0.6)"));
    QCOMPARE(got.readout.readings.size(), std::size_t(1));
    const GlucoseReading reading = got.readout.readings.front();
    QCOMPARE(reading.date, QDate(2019, 6, 21));
    QCOMPARE(reading.time, QTime(12, 55));
    QCOMPARE(reading.value, 113.0);
    QCOMPARE(reading.line, 1);
  }

  // Record type 7 reads as glucose; types 9, 10 and 6 are passed over as ketone, insulin and clock
  // change.
  void neoRecords_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<double>("value"); // 0: no reading
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("passedOver");
    const QDateTime when = at(2024, 3, 9, 7, 5);
    QTest::newRow("glucose") << test::neoRecord(7, 1, when, "113") << 113.0 << QString()
                             << QString();
    QTest::newRow("HI") << test::neoRecord(7, 1, when, "HI") << 0.0 << kHi << QString();
    QTest::newRow("LO") << test::neoRecord(7, 1, when, "LO") << 0.0 << kLo << QString();
    // The control flag skips the record whatever its value, even HI.
    QTest::newRow("control solution") << test::neoRecord(7, 1, when, "120", true) << 0.0
                                      << QStringLiteral("roztwór kontrolny") << QString();
    QTest::newRow("control solution above the range")
        << test::neoRecord(7, 1, when, "HI", true) << 0.0 << QStringLiteral("roztwór kontrolny")
        << QString();
    QTest::newRow("ketone") << test::neoRecord(9, 1, when, "18") << 0.0 << QString()
                            << QStringLiteral("ketony");
    QTest::newRow("insulin") << test::neoRecord(10, 1, when, "40") << 0.0 << QString()
                             << QStringLiteral("insulina");
    QTest::newRow("clock change") << test::neoRecord(6, 1, when, "0") << 0.0 << QString()
                                  << QStringLiteral("zmiany czasu");
    // Per the fields-missing row the fields read month 3, day 9. Replacing them with month 2, day
    // 30 gives a day that does not exist.
    QTest::newRow("no such day") << test::neoRecord(7, 1, when, "113").replace(",3,9,", ",2,30,")
                                 << 0.0 << QStringLiteral("nieczytelny zapis glukometru")
                                 << QString();
    // Nine fields only, against the nineteen of kPublishedRecord.
    QTest::newRow("fields missing") << QByteArray("7,1,3,9,24,7,5,0,113") << 0.0
                                    << QStringLiteral("nieczytelny zapis glukometru") << QString();
  }
  void neoRecords() {
    QFETCH(QByteArray, record);
    QFETCH(double, value);
    QFETCH(QString, reason);
    QFETCH(QString, passedOver);
    FreeStyleHidMeter meter;
    meter.keepAliveEvery = 2;
    meter.results = {record};
    FreeStyleHidSimulator simulator(meter);
    const GlucoseReadout readout = download(simulator).readout;
    // The meter sends mg/dL whatever its display shows.
    QCOMPARE(readout.unit, GlucoseUnit::MgDl);
    QVERIFY(!readout.unitOpen);
    QVERIFY(readout.notices.isEmpty());
    // One reading when the row gives a value, none otherwise.
    QCOMPARE(readout.readings.size(), std::size_t(value > 0 ? 1 : 0));
    if (value > 0) {
      const GlucoseReading reading = readout.readings.front();
      QCOMPARE(reading.value, value);
      QCOMPARE(reading.date, QDate(2024, 3, 9));
      QCOMPARE(reading.time, QTime(7, 5));
      QCOMPARE(reading.unit, GlucoseUnit::MgDl);
      QCOMPARE(reading.marker, MealMarker::None);
      QVERIFY(!reading.sensorHistory);
    }
    QCOMPARE(readout.skipped.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
      // The skip keeps the record's own line number, 1.
      QCOMPARE(readout.skipped[0].line, 1);
      QCOMPARE(readout.skipped[0].reason, reason);
    }
    QCOMPARE(readout.passedOver.size(), passedOver.isEmpty() ? 0 : 1);
    if (!passedOver.isEmpty()) {
      QCOMPARE(readout.passedOver[0].kind, passedOver);
      QCOMPARE(readout.passedOver[0].count, 1);
    }
  }

  // History records become sensor-history readings, and an invalid flag turns one into a
  // read-error skip. For results, kind 0 is a strip, 2 a scan with a note, and 1 a passed-over
  // ketone; type 5 is a clock change.
  void libreRecords_data() {
    QTest::addColumn<bool>("history");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<double>("value"); // 0: no reading
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("passedOver");
    const QDateTime when = at(2017, 11, 30, 23, 45);
    QTest::newRow("sensor's history") << true << test::libreHistoryRecord(1, when, "105") << 105.0
                                      << QString() << QString() << QString();
    QTest::newRow("sensor's history, invalid")
        << true << test::libreHistoryRecord(1, when, "105", "8000") << 0.0 << QString()
        << QStringLiteral("błąd odczytu czujnika") << QString();
    QTest::newRow("strip") << false << test::libreResultRecord(1, 2, when, 0, "98") << 98.0
                           << QString() << QString() << QString();
    QTest::newRow("scan") << false << test::libreResultRecord(1, 2, when, 2, "142") << 142.0
                          << QStringLiteral("skan czujnika") << QString() << QString();
    QTest::newRow("ketone strip") << false << test::libreResultRecord(1, 2, when, 1, "9") << 0.0
                                  << QString() << QString() << QStringLiteral("ketony");
    // The LO flag with value "0" gives the LO skip. Adding "4" turns it into a measurement-error
    // skip instead.
    QTest::newRow("LO") << false << test::libreResultRecord(1, 2, when, 0, "0", true) << 0.0
                        << QString() << kLo << QString();
    QTest::newRow("failed measurement")
        << false << test::libreResultRecord(1, 2, when, 0, "0", true, "4") << 0.0 << QString()
        << QStringLiteral("błąd pomiaru") << QString();
    QTest::newRow("clock change") << false << test::libreResultRecord(1, 5, when, 0, "0") << 0.0
                                  << QString() << QString() << QStringLiteral("zmiany czasu");
  }
  void libreRecords() {
    QFETCH(bool, history);
    QFETCH(QByteArray, record);
    QFETCH(double, value);
    QFETCH(QString, note);
    QFETCH(QString, reason);
    QFETCH(QString, passedOver);
    FreeStyleHidMeter meter;
    meter.libre = true;
    meter.keepAliveEvery = 2;
    (history ? meter.history : meter.arresults) = {record};
    FreeStyleHidSimulator simulator(meter);
    const MeterDownload got = download(simulator);
    // The Neo's serial command is refused: that is how the reader is told apart.
    QCOMPARE(simulator.commands().mid(0, 2), (QList<QByteArray>{"$serlnum?", "$sn?"}));
    QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    QVERIFY(got.meterName.startsWith(QStringLiteral("FreeStyle Libre")));
    const GlucoseReadout& readout = got.readout;
    QCOMPARE(readout.unit, GlucoseUnit::MgDl);
    QCOMPARE(readout.notices.size(), 1); // no control-solution flag
    QCOMPARE(readout.readings.size(), std::size_t(value > 0 ? 1 : 0));
    if (value > 0) {
      const GlucoseReading reading = readout.readings.front();
      QCOMPARE(reading.value, value);
      QCOMPARE(reading.date, QDate(2017, 11, 30));
      QCOMPARE(reading.time, QTime(23, 45));
      // sensorHistory must match the list the record was placed in.
      QCOMPARE(reading.sensorHistory, history);
      QCOMPARE(reading.note, note);
      QCOMPARE(reading.line, 1);
    }
    QCOMPARE(readout.skipped.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
      QCOMPARE(readout.skipped[0].reason, reason);
    }
    QCOMPARE(readout.passedOver.size(), passedOver.isEmpty() ? 0 : 1);
    if (!passedOver.isEmpty()) {
      QCOMPARE(readout.passedOver[0].kind, passedOver);
    }
  }

  // A Neo's 1,000 results; a Libre's 90 days of history every 15 minutes and 500 results.
  void fullMemory_data() {
    QTest::addColumn<bool>("libre");
    QTest::addColumn<int>("history");
    QTest::addColumn<int>("results");
    QTest::newRow("Precision Neo") << false << 0 << 1000;
    // 90 days times 96 quarter-hours gives 8,640 history records, plus 500 results.
    QTest::newRow("Libre reader") << true << 90 * 96 << 500;
  }
  void fullMemory() {
    QFETCH(bool, libre);
    QFETCH(int, history);
    QFETCH(int, results);
    FreeStyleHidMeter meter;
    meter.libre = libre;
    meter.keepAliveEvery = 7;
    const QDateTime start = at(2023, 1, 1, 0, 0);
    for (int i = 0; i < history; ++i) {
      // History every 900 seconds, values 60 + i % 300.
      meter.history.append(test::libreHistoryRecord(i + 1, start.addSecs(i * 900),
                                                    QByteArray::number(60 + i % 300)));
    }
    for (int i = 0; i < results; ++i) {
      const QDateTime when = start.addSecs(i * 4 * 3600 + 600);
      const QByteArray value = QByteArray::number(40 + i % 400);
      meter.results.append(test::neoRecord(7, i + 1, when, value));
      // Both result lists get the same times and values, so the last-reading check holds for
      // either meter type.
      meter.arresults.append(test::libreResultRecord(i + 1, 2, when, i % 2 == 0 ? 0 : 2, value));
    }
    FreeStyleHidSimulator simulator(meter);
    MeterSession s = session();
    QList<std::pair<qsizetype, qsizetype>> progress;
    s.progress = [&progress](qsizetype done, qsizetype total) { progress.append({done, total}); };
    const GlucoseReadout readout = download(simulator, s).readout;
    // Neo: 1,000. Libre: 8,640 + 500 = 9,140.
    const auto total = std::size_t(history + results);
    QCOMPARE(readout.readings.size(), total);
    QVERIFY(readout.skipped.isEmpty());
    std::size_t index = 0;
    for (const GlucoseReading& reading : readout.readings) {
      QCOMPARE(reading.line, int(++index));
      // Lines run 1 to total, and the first `history` lines must be sensor history, so history
      // precedes results.
      QCOMPARE(reading.sensorHistory, index <= std::size_t(history));
    }
    const GlucoseReading last = readout.readings[total - 1];
    // Neo: 40 + 999 % 400 = 239. Libre: 40 + 499 % 400 = 139.
    QCOMPARE(last.value, double(40 + (results - 1) % 400));
    QCOMPARE(QDateTime(last.date, last.time, Qt::UTC),
             start.addSecs((results - 1) * 4 * 3600 + 600));
    // Told as the records come, and whole at the end.
    QVERIFY(progress.size() > 10);
    QCOMPARE(progress.last(), std::make_pair(qsizetype(total), qsizetype(total)));
    // Progress may repeat a count but never goes back.
    for (qsizetype i = 1; i < progress.size(); ++i) {
      QVERIFY(progress[i].first >= progress[i - 1].first);
    }
  }

  // A default meter with no records: no readings and no skips.
  void emptyMemory() {
    FreeStyleHidMeter meter;
    FreeStyleHidSimulator simulator(meter);
    const GlucoseReadout readout = download(simulator).readout;
    QVERIFY(readout.readings.empty());
    QVERIFY(readout.skipped.isEmpty());
  }

  // Dates are month, day and two-digit year, so 6,21,19 is 2019-06-21. All fields at 255 mean the
  // clock was never set.
  void clock_data() {
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QDateTime>("clock"); // invalid: none
    QTest::newRow("set") << QByteArray("6,21,19") << QByteArray("12,55") << at(2019, 6, 21, 12, 55);
    QTest::newRow("midnight, new year")
        << QByteArray("1,1,24") << QByteArray("0,0") << at(2024, 1, 1, 0, 0);
    QTest::newRow("never set") << QByteArray("255,255,255") << QByteArray("255,255") << QDateTime();
  }
  void clock() {
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);
    QFETCH(QDateTime, clock);
    FreeStyleHidMeter meter;
    meter.date = date;
    meter.time = time;
    FreeStyleHidSimulator simulator(meter);
    const MeterDownload got = download(simulator);
    // A clock is present exactly when the row expects a valid one, and it is then in UTC.
    QCOMPARE(got.meterClock.has_value(), clock.isValid());
    if (clock.isValid()) {
      QCOMPARE(*got.meterClock, clock);
      QCOMPARE(got.meterClock->timeSpec(), Qt::UTC);
    }
  }

  // sent is times + 1 when the download recovers. "Always" gives 4 sends then Checksum, so three
  // resends follow the first send, and "three times" is the most that still succeeds.
  void damagedReplies_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("times"); // -1: every time
    QTest::addColumn<bool>("countLine");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("sent"); // how often the command went out
    QTest::newRow("records' sum once") << QByteArray("$result?") << 1 << false << true << 2;
    QTest::newRow("count line's sum once") << QByteArray("$result?") << 1 << true << true << 2;
    QTest::newRow("serial number's sum once") << QByteArray("$serlnum?") << 1 << false << true << 2;
    QTest::newRow("records' sum three times") << QByteArray("$result?") << 3 << false << true << 4;
    QTest::newRow("records' sum always") << QByteArray("$result?") << -1 << false << false << 4;
    QTest::newRow("count line's sum always") << QByteArray("$result?") << -1 << true << false << 4;
    QTest::newRow("clock's sum always") << QByteArray("$time?") << -1 << false << false << 4;
  }
  void damagedReplies() {
    QFETCH(QByteArray, command);
    QFETCH(int, times);
    QFETCH(bool, countLine);
    QFETCH(bool, read);
    QFETCH(int, sent);
    FreeStyleHidMeter meter;
    meter.keepAliveEvery = 3;
    meter.results = {test::neoRecord(7, 1, at(2024, 3, 9, 7, 5), "113"),
                     test::neoRecord(7, 2, at(2024, 3, 9, 12, 0), "140")};
    // countLine chooses damaging the count line's sum rather than the whole reply's sum.
    meter.damagedCommand = command;
    meter.damagedTimes = times;
    meter.damageCountLine = countLine;
    FreeStyleHidSimulator simulator(meter);
    if (read) {
      const MeterDownload got = download(simulator);
      QCOMPARE(got.readout.readings.size(), std::size_t(2));
      QCOMPARE(got.serial, QStringLiteral("ABCD123-45678"));
    } else {
      QCOMPARE(failureOf(simulator, session()), std::optional(MeterFailure::Checksum));
    }
    // How many times the damaged command went out.
    QCOMPARE(simulator.commands().count(command), sent);
  }

  void brokenTransfers_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<MeterFailure>("failure");
    QTest::newRow("silent meter") << 0 << MeterFailure::NoAnswer;
    // Keep-alives alone count as silence: NoAnswer.
    QTest::newRow("keep-alives and nothing else") << 1 << MeterFailure::NoAnswer;
    // Silence after 30 reports is BrokenOff, unlike silence from the start.
    QTest::newRow("silent midway through the records") << 2 << MeterFailure::BrokenOff;
    QTest::newRow("unplugged midway through the records") << 3 << MeterFailure::BrokenOff;
    // A hang-up before the greeting is answered is already BrokenOff, not NoAnswer.
    QTest::newRow("unplugged before the greeting's answer") << 4 << MeterFailure::BrokenOff;
    // A refused record command ends in Protocol.
    QTest::newRow("record list refused") << 5 << MeterFailure::Protocol;
  }
  void brokenTransfers() {
    QFETCH(int, fault);
    QFETCH(MeterFailure, failure);
    FreeStyleHidMeter meter;
    meter.keepAliveEvery = 3;
    // 100 records on consecutive days.
    for (int i = 0; i < 100; ++i) {
      meter.results.append(test::neoRecord(7, i + 1, at(2024, 3, 9, 7, 5).addDays(i), "113"));
    }
    // The greeting, four short replies, then the records over some 75 reports.
    switch (fault) {
    case 0:
      meter.silentAfterReports = 0;
      break;
    case 1:
      meter.onlyKeepAlives = true;
      break;
    case 2:
      meter.silentAfterReports = 30;
      break;
    case 3:
      meter.hangUpAfterReports = 30;
      break;
    case 4:
      meter.hangUpAfterReports = 0;
      break;
    case 5:
      meter.refusedCommand = "$result?";
      break;
    }
    FreeStyleHidSimulator simulator(meter);
    // 200 ms silence waits keep the silent cases short.
    QCOMPARE(failureOf(simulator, session(200)), std::optional(failure));
  }

  void stopBetweenRecords() {
    FreeStyleHidMeter meter;
    for (int i = 0; i < 300; ++i) {
      meter.results.append(test::neoRecord(7, i + 1, at(2024, 3, 9, 7, 5).addDays(i), "113"));
    }
    FreeStyleHidSimulator simulator(meter);
    qsizetype seen = 0;
    MeterSession s = session();
    // Remembers the latest count done; the stop is requested once 50 records have been reported.
    s.progress = [&seen](qsizetype done, qsizetype) { seen = done; };
    s.stopRequested = [&seen] { return seen >= 50; };
    QCOMPARE(failureOf(simulator, s), std::optional(MeterFailure::Stopped));
    // Fewer than 300 reported shows the download ended before the last record.
    QVERIFY(seen < 300);
  }
};

// Runs without a GUI application. The .moc include is needed for the Q_OBJECT class declared in
// this .cpp file.
QTEST_GUILESS_MAIN(FreeStyleHidTest)
#include "tst_freestyle_hid.moc"
