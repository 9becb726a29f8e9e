// The framed record protocol of the Contour meters (serial cable and USB alike): frames
// STX FN text CR ETB|ETX C1 C2 CR LF acknowledged one by one, records H, P, O, R and L whose
// fields are split by the delimiters the header names. Only the transport differs between the
// two drivers: bytes on a serial line, or payloads of 64-byte HID reports.
#pragma once

#include "import/meters/meter_driver.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <deque>
#include <functional>
#include <optional>

namespace vermilo {

namespace astm {
inline constexpr char Stx = 0x02;
inline constexpr char Etx = 0x03;
inline constexpr char Eot = 0x04;
inline constexpr char Enq = 0x05;
inline constexpr char Ack = 0x06;
inline constexpr char Nak = 0x15;
inline constexpr char Etb = 0x17;
// A meter sends a frame at most this many times before it gives up.
inline constexpr int MaxSends = 6;
} // namespace astm

// The sum, modulo 256, of a frame's bytes from its frame number through its ETB or ETX.
quint8 astmChecksum(QByteArrayView fnThroughEtx);

// A whole frame: STX, `number`, `text`, CR, ETB (more follow) or ETX (`last`), the checksum as
// two upper-case hex digits, CR LF.
QByteArray astmFrame(char number, QByteArrayView text, bool last);

// A frame whose layout and checksum hold.
struct AstmFrame {
  char number = '0';
  QByteArray text; // the record, without the frame number and the CR after it
  bool last = false;
};
// Null when the bytes (STX through LF) are no sound frame.
std::optional<AstmFrame> parseAstmFrame(QByteArrayView frame);

// What arrives from a meter, told apart by content alone (never by how the bytes were cut into
// reads or reports): a lone control byte, a whole frame, or a frame that broke off.
struct AstmMessage {
  enum class Kind : quint8 { Control, Frame, Broken };
  Kind kind = Kind::Control;
  char control = 0;
  QByteArray frame; // STX through LF
};

class AstmSplitter {
public:
  void feed(QByteArrayView bytes);
  std::optional<AstmMessage> take();
  bool midFrame() const { return inFrame_; }
  // The frame being gathered will not be finished (the meter fell silent in it).
  AstmMessage breakOff();

private:
  void endFrame(AstmMessage::Kind kind);

  std::deque<AstmMessage> ready_;
  QByteArray partial_;
  bool inFrame_ = false;
  qsizetype trailerAt_ = -1; // where ETB or ETX was seen in the frame
};

// The delimiters a header declares in its second field (`H|\^&`).
struct AstmDelimiters {
  char field = '|';
  char repeat = '\\';
  char component = '^';
  char escape = '&';
};

// One record's fields, numbered from 1 as the protocol numbers them (field 1 is the type).
class AstmRecord {
public:
  AstmRecord(QByteArrayView text, const AstmDelimiters& delimiters);
  char type() const { return type_; }
  // Empty when the record is shorter.
  QByteArray field(int number) const;
  QByteArrayList components(int number) const;
  QByteArrayList repeats(int number) const;
  qsizetype fieldCount() const { return fields_.size(); }

private:
  QByteArrayList fields_;
  AstmDelimiters delimiters_;
  char type_ = 0;
};

// The host's end of one line to a meter, whatever carries the bytes.
class AstmPort {
public:
  virtual ~AstmPort() = default;
  // One byte to the meter: the wake-up, ACK or NAK.
  virtual void send(char byte) = 0;
  // The meter's bytes as they come (possibly none, for a read that carried nothing of the
  // protocol). Throws MeterLinkError.
  virtual QByteArray receive(int waitMs) = 0;
};

// Runs the host's side of a transfer: wakes the meter, acknowledges good frames in order,
// refuses bad ones until the meter's retries run out, and hands each new record's text to
// `record`, which returns true once the terminator record came. Throws MeterError.
void runAstmTransfer(AstmPort& port, const MeterWaits& waits,
                     const std::function<bool(const QByteArray& text)>& record);

// Where the two families of Contour meters put things in a result record.
enum class ContourLayout : quint8 {
  Serial, // flags in field 7, user mark in 8, status in 9, time in 12
  Usb,    // every marker in field 7 separated by '/', time in 9
};

// Builds the download from the records as they arrive.
class ContourRecords {
public:
  ContourRecords(ContourLayout layout, QString familyName, const MeterSession& session);
  // One record's text; true when it was the terminator. Throws MeterError.
  bool take(const QByteArray& text);
  // The whole download; only once the terminator came.
  MeterDownload finish();

private:
  void takeHeader(const AstmRecord& header);
  void takeResult(const AstmRecord& result);
  void takeGlucose(const AstmRecord& result, int line);

  ContourLayout layout_;
  QString familyName_;
  const MeterSession& session_;
  MeterDownload download_;
  AstmDelimiters delimiters_;
  bool headerSeen_ = false;
  bool ended_ = false;
  bool controlsFollow_ = false;
  std::optional<GlucoseUnit> unit_;
  int results_ = 0;
  qsizetype expected_ = 0;
};

} // namespace vermilo
