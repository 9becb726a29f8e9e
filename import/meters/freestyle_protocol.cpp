/*
 * Checks the framing and sums of FreeStyle text replies. freeStyleTextReplyEnd finds where a reply
 * ends in the incoming bytes. parseFreeStyleTextReply then splits that reply into its message, the
 * "CKSM:" line and the closing status, and checks the sum against the message.
 * parseFreeStyleRecordList checks a message's trailing "count,sum" line against the record lines
 * before it. hexNumber and freeStyleNumber are strict digit readers: any other character gives
 * none.
 */
#include "import/meters/freestyle_protocol.h"

namespace vermilo {
namespace {

constexpr QByteArrayView kOk = "CMD OK\r\n";
constexpr QByteArrayView kFail = "CMD Fail!\r\n";
constexpr QByteArrayView kChecksumTag = "CKSM:";

// Only exactly 8 digits, in either case, are accepted, so the value always fits in 32 bits without
// overflow.
std::optional<quint32> hexNumber(QByteArrayView digits) {
  if (digits.size() != 8) {
    return std::nullopt;
  }
  quint32 value = 0;
  for (const char c : digits) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + quint32(digit);
  }
  return value;
}

} // namespace

quint32 freeStyleTextChecksum(QByteArrayView text) {
  quint32 sum = 0;
  for (const char c : text) {
    sum += quint8(c);
  }
  return sum;
}

quint16 freeStyleLiteChecksum(QByteArrayView reply) {
  return quint16(freeStyleTextChecksum(reply) & 0xFFFF);
}

// Whichever marker appears first wins: with "CMD Fail!" at 10 and "CMD OK" at 40, the result is 10
// + 11 = 21.
qsizetype freeStyleTextReplyEnd(QByteArrayView text, qsizetype from) {
  from = qMax<qsizetype>(0, from);
  const qsizetype ok = text.indexOf(kOk, from);
  const qsizetype fail = text.indexOf(kFail, from);
  if (ok >= 0 && (fail < 0 || ok < fail)) {
    return ok + kOk.size();
  }
  return fail >= 0 ? fail + kFail.size() : -1;
}

FreeStyleTextReply parseFreeStyleTextReply(QByteArrayView reply) {
  FreeStyleTextReply parsed;
  const bool ok = reply.endsWith(kOk);
  if (!ok && !reply.endsWith(kFail)) {
    return parsed;
  }
  const QByteArrayView head = reply.chopped(ok ? kOk.size() : kFail.size());
  // "CKSM:" + 8 hex digits + CR LF close the message.
  const qsizetype tail = kChecksumTag.size() + 8 + 2;
  if (head.size() < tail || !head.endsWith("\r\n") ||
      !head.sliced(head.size() - tail).startsWith(kChecksumTag)) {
    return parsed;
  }
  const auto sum = hexNumber(head.sliced(head.size() - tail + kChecksumTag.size(), 8));
  if (!sum) {
    return parsed;
  }
  // The message keeps its own final CR LF, so that CR LF is counted in the sum checked below.
  const QByteArrayView message = head.first(head.size() - tail);
  if (!ok) {
    // A refusal carries a zero sum whatever it says, so the sum proves nothing here.
    parsed.status = FreeStyleTextReply::Status::Failed;
    parsed.message = message.toByteArray();
    return parsed;
  }
  if (*sum != freeStyleTextChecksum(message)) {
    return parsed;
  }
  parsed.status = FreeStyleTextReply::Status::Ok;
  parsed.message = message.toByteArray();
  return parsed;
}

std::optional<QList<QByteArray>> parseFreeStyleRecordList(QByteArrayView message) {
  // An empty log carries no count line, so it is accepted before any count or sum is looked for.
  if (message == "Log Empty\r\n") {
    return QList<QByteArray>();
  }
  if (!message.endsWith("\r\n")) {
    return std::nullopt;
  }
  // The count line is the last one; the record lines and their CR LFs come before it.
  const QByteArrayView withoutLast = message.chopped(2);
  // With only one line, lastIndexOf gives -1, so the count line starts at 0 and the record part is
  // empty.
  const qsizetype countStart = withoutLast.lastIndexOf('\n') + 1;
  const QByteArrayView countLine = withoutLast.sliced(countStart);
  const qsizetype comma = countLine.indexOf(',');
  if (comma < 0) {
    return std::nullopt;
  }
  const auto count = freeStyleNumber(countLine.first(comma));
  const auto sum = hexNumber(countLine.sliced(comma + 1));
  const QByteArrayView records = message.first(countStart);
  // The sum covers only the bytes before the count line, record CR LFs included.
  if (!count || !sum || *sum != freeStyleTextChecksum(records)) {
    return std::nullopt;
  }
  QList<QByteArray> lines;
  // The count is the meter's word; the lines themselves bound what is worth reserving.
  lines.reserve(qMin<qsizetype>(*count, records.size() / 2));
  qsizetype start = 0;
  while (start < records.size()) {
    const qsizetype end = records.indexOf("\r\n", start);
    // A trailing fragment without CR LF rejects the whole list rather than dropping a partial
    // record.
    if (end < 0) {
      return std::nullopt;
    }
    lines.append(records.sliced(start, end - start).toByteArray());
    start = end + 2;
  }
  if (lines.size() != *count) {
    return std::nullopt;
  }
  return lines;
}

std::optional<int> freeStyleNumber(QByteArrayView field) {
  // Nine digits at most keep the value below 10^9, inside int's range.
  if (field.isEmpty() || field.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

} // namespace vermilo
