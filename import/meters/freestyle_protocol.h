// The text that FreeStyle meters speak, over their HID link and their serial cable alike: the
// checksums, and the shape of a HID text reply and of its record lists.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace vermilo {

// The plain sum of every byte of `text`: a HID reply's CKSM (over its message, the final CR LF
// included), and the sum a record list's count line gives for its record lines.
quint32 freeStyleTextChecksum(QByteArrayView text);

// The 16-bit sum of every byte of `reply`: a FreeStyle Lite's reply from its first byte up to,
// not including, its checksum line "0xHHHH  END".
quint16 freeStyleLiteChecksum(QByteArrayView reply);

// A whole HID text reply: "<message>CKSM:XXXXXXXX\r\nCMD OK\r\n", or "CMD Fail!" in its place.
struct FreeStyleTextReply {
  enum class Status : quint8 {
    Ok,     // the message is whole and its sum right
    Failed, // the meter refused the command (CMD Fail!)
    Broken, // the layout or the sum is wrong: the reply was damaged on the way
  };
  Status status = Status::Broken;
  QByteArray message; // with its final CR LF
};
// Where the reply that `text` starts ends (just past "CMD OK\r\n" or "CMD Fail!\r\n"), looking
// no earlier than `from`; -1 while it has not ended.
qsizetype freeStyleTextReplyEnd(QByteArrayView text, qsizetype from = 0);
FreeStyleTextReply parseFreeStyleTextReply(QByteArrayView reply);

// The record lines of a record list's message ("Log Empty", or lines and "count,XXXXXXXX"),
// without their CR LF; none when the count or its sum disagrees with the lines.
std::optional<QList<QByteArray>> parseFreeStyleRecordList(QByteArrayView message);

// A field of decimal digits (nothing else, at most 9 of them), or none.
std::optional<int> freeStyleNumber(QByteArrayView field);

} // namespace vermilo
