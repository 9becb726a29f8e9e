// Every checksum the meters' published protocol notes print, in one table: the framed records'
// sum, the text protocol's line sum, the binary frames' CRC-16, and the HID text and serial
// text sums. A row is the bytes the sum covers and the value printed beside them.
#include "import/meters/astm_protocol.h"
#include "import/meters/freestyle_protocol.h"
#include "import/meters/onetouch_protocol.h"

#include <QTest>

using namespace vermilo;

namespace {

enum class Sum { Astm, OneTouchText, OneTouchCrc, FreeStyleText, FreeStyleLite };

quint32 sumOf(Sum kind, const QByteArray& bytes) {
  switch (kind) {
  case Sum::Astm:
    return astmChecksum(bytes);
  case Sum::OneTouchText:
    return oneTouchTextChecksum(bytes);
  case Sum::OneTouchCrc:
    return oneTouchCrc16(bytes);
  case Sum::FreeStyleText:
    return freeStyleTextChecksum(bytes);
  case Sum::FreeStyleLite:
    return freeStyleLiteChecksum(bytes);
  }
  return 0;
}

} // namespace

Q_DECLARE_METATYPE(Sum)

class MeterChecksumsTest : public QObject {
  Q_OBJECT

private slots:
  void publishedVectors_data() {
    QTest::addColumn<Sum>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("printed");
    const QByteArray etb("\r\x17"), etx("\r\x03");
    // Framed records: from the frame number through ETB or ETX.
    QTest::newRow("serial header") << Sum::Astm
                                   << QByteArray("1H|\\^&||27719|Bayer7150^1.05\\0.00^7150-"
                                                 "0002193|||||||P|1|200302031412") +
                                          etb
                                   << 0x59u;
    QTest::newRow("patient") << Sum::Astm << QByteArray("2P|1") + etb << 0x53u;
    QTest::newRow("averages") << Sum::Astm << QByteArray("4R|1|^^^GlucoseA|0|mg/dL^P") + etb
                              << 0x89u;
    QTest::newRow("control order") << Sum::Astm << QByteArray("5O|2||||||||||Q") + etb << 0x7Fu;
    QTest::newRow("serial end") << Sum::Astm << QByteArray("5L|1|N") + etx << 0x08u;
    QTest::newRow("USB end") << Sum::Astm << QByteArray("5L|1||N") + etx << 0x84u;
    QTest::newRow("USB result") << Sum::Astm
                                << QByteArray("3R|1|^^^Glucose|113|mg/dL^P||B||201906211255") + etb
                                << 0x40u;
    // The text protocol: the line's text before its last space.
    QTest::newRow("dump header") << Sum::OneTouchText
                                 << QByteArray("P 003,\"GMF600DCY\",\"MG/DL \"") << 0x05A6u;
    QTest::newRow("dump record")
        << Sum::OneTouchText
        << QByteArray("P \"SAT\",\"03/21/15\",\"16:45:24   \",\"  081 \",\"N\",\"03\", 00")
        << 0x09B6u;
    QTest::newRow("unit") << Sum::OneTouchText << QByteArray("SU0,\"MG/DL \"") << 0x02BBu;
    QTest::newRow("erase") << Sum::OneTouchText << QByteArray("Z") << 0x005Au;
    // Binary frames: STX through ETX; the frame carries the CRC low byte first.
    const auto crc = [](const char* hex) { return QByteArray::fromHex(hex); };
    QTest::newRow("appendix") << Sum::OneTouchCrc << crc("02060603") << 0x41CDu;
    QTest::newRow("disconnect") << Sum::OneTouchCrc << crc("02060803") << 0x62C2u;
    QTest::newRow("disconnect answer") << Sum::OneTouchCrc << crc("02060C03") << 0xAE06u;
    QTest::newRow("read record") << Sum::OneTouchCrc << crc("020A0305 1F000003") << 0x5F4Bu;
    QTest::newRow("meter ACK") << Sum::OneTouchCrc << crc("02060503") << 0x149Eu;
    QTest::newRow("record") << Sum::OneTouchCrc << crc("02100105 06AC8655 684C0000 0003")
                            << 0x0B86u;
    QTest::newRow("PC ACK") << Sum::OneTouchCrc << crc("02060403") << 0x27AFu;
    QTest::newRow("ask count") << Sum::OneTouchCrc << crc("020A0005 1FF50103") << 0xAA38u;
    QTest::newRow("count") << Sum::OneTouchCrc << crc("020A0205 0F030003") << 0x581Cu;
    // The HID text protocol: the message with its final CR LF.
    QTest::newRow("version") << Sum::FreeStyleText << QByteArray("2.1.2\r\n") << 0x108u;
    QTest::newRow("record number")
        << Sum::FreeStyleText << QByteArray("DB Record Number = 226988\r\n") << 0x765u;
    QTest::newRow("serial number")
        << Sum::FreeStyleText << QByteArray("ABCD123-45678\r\n") << 0x2F2u;
    const QByteArray record("7,12,6,21,19,12,55,0,113,0,1,0,0,0,0,0,0,0,0\r\n");
    QTest::newRow("record list") << Sum::FreeStyleText << record << 0x83Fu;
    QTest::newRow("with its count line")
        << Sum::FreeStyleText << record + QByteArray("1,0000083F\r\n") << 0xA54u;
    // The serial text protocol: the reply up to its "0x" line.
    QTest::newRow("memory reply")
        << Sum::FreeStyleLite
        << QByteArray("\r\nABCD123-45678\r\n1.43 -P\r\nJan  06 2021 12:34:56\r\n002\r\n\n"
                      "123  Jan  06 2021 08:15 00 0x00\r\nHI   June 05 2021 21:02 00 0x00\r\n")
        << 0x16E6u;
  }
  void publishedVectors() {
    QFETCH(Sum, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, printed);
    QCOMPARE(sumOf(kind, bytes), printed);
  }
};

QTEST_GUILESS_MAIN(MeterChecksumsTest)
#include "tst_meter_checksums.moc"
