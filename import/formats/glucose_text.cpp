/*
 * Helpers shared by the import readers: choosing between UTF-8 and windows-1250 by checking byte
 * sequences, splitting delimited records straight from bytes, and parsing numbers, units, dates
 * and clock times as files write them. forEachDelimited settles the encoding once, walks the bytes
 * with quote handling, decodes each field on its own and hands each record to a visitor that can
 * stop the walk; splitDelimited gathers the records. ReadingWatch objects nest per thread through
 * currentWatch. Every 2,048 records a walk asks the innermost watch whether to go on. Dates are
 * split into parts first, and dateOf then applies a day-month order the caller has settled, for
 * example through dateOrderFromDates.
 */
#include "import/formats/glucose_text.h"

#include <QStringDecoder>

#include <cmath>

namespace vermilo {

namespace {

// This is the innermost watch of the thread. Each watch remembers the outer one and restores it
// when destroyed, so watches must end in the reverse order of their creation.
thread_local ReadingWatch* currentWatch = nullptr;
// How many records or elements a walk takes between two questions to its watch.
constexpr qsizetype kWatchedRecords = 2048;

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
  // This is the UTF-8 byte order mark.
  return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are none (the first byte
// alone is then the bad part).
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at) {
  // Past the end a byte reads as 0, which is no continuation byte, so a sequence cut off by the
  // end of the data counts as bad.
  const auto byte = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
  const quint8 lead = byte(at);
  qsizetype length = 0;
  // Narrowing the second byte's range for leads E0, ED, F0 and F4 keeps out overlong forms,
  // surrogates and code points above U+10FFFF. Any other lead (C0, C1, F5 and up, or a stray
  // continuation byte) returns 0.
  quint8 low = 0x80, high = 0xBF; // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high)
    return 0;
  for (qsizetype i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
      return 0;
  return length;
}

} // namespace

ImportEncoding importEncoding(QByteArrayView content) {
  const QByteArrayView bytes = withoutByteOrderMark(content);
  ImportEncoding found;
  QList<int> lines;
  qsizetype lineCount = 0;
  qsizetype valid = 0;   // sequences of more than one byte
  qsizetype invalid = 0; // bytes that begin no sequence
  int line = 1;
  int lastBadLine = 0;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (quint8(c) < 0x80) {
      // CR LF counts as one line: a CR adds a line only when no LF follows.
      if (c == '\n' || (c == '\r' && !(i + 1 < n && bytes[i + 1] == '\n')))
        ++line;
      continue;
    }
    if (const qsizetype length = utf8SequenceAt(bytes, i); length > 0) {
      ++valid;
      i += length - 1;
      continue;
    }
    ++invalid;
    // lineCount counts lines holding at least one bad byte, not the bad bytes themselves. lines
    // keeps only the first kListedReplacedLines of them.
    if (line != lastBadLine) {
      lastBadLine = line;
      ++lineCount;
      if (lines.size() < kListedReplacedLines)
        lines.append(line);
    }
  }
  // UTF-8 wins unless bad bytes are many. For example, 12 sequences against 3 bad bytes gives 12 ≥
  // 12, so UTF-8, while 11 against 3 gives windows-1250. Plain ASCII, with no bad byte, is UTF-8.
  found.utf8 = invalid == 0 || valid >= 4 * invalid;
  if (found.utf8) {
    found.replacedLines = lines;
    found.replacedLineCount = lineCount;
  }
  return found;
}

QString decodeImportText(const QByteArray& content, bool* wasUtf8) {
  const QByteArrayView bytes = withoutByteOrderMark(content);
  const bool utf8 = importEncoding(bytes).utf8;
  if (wasUtf8)
    *wasUtf8 = utf8;
  if (utf8)
    return QString::fromUtf8(bytes);
  QStringDecoder windows("windows-1250");
  return windows.decode(bytes);
}

ReadingWatch::ReadingWatch(Progress progress)
    : progress_(std::move(progress)), outer_(currentWatch) {
  currentWatch = this;
}

ReadingWatch::~ReadingWatch() { currentWatch = outer_; }

// Only the innermost watch is asked. Once its progress returns false the walk stays stopped, and
// progress is not called again. With no watch the answer is always true.
bool ReadingWatch::goOn(qsizetype at, qsizetype size) {
  ReadingWatch* watch = currentWatch;
  if (watch == nullptr)
    return true;
  if (!watch->stopped_ && watch->progress_ && !watch->progress_(int(at), int(size)))
    watch->stopped_ = true;
  return !watch->stopped_;
}

std::vector<DelimitedRecord> splitDelimited(QStringView text, QChar separator,
                                            int* unclosedQuoteLine) {
  // Only a separator below 128 can equal one byte of the text. toUtf8 always yields valid UTF-8,
  // so forEachDelimited decodes it back as UTF-8.
  std::vector<DelimitedRecord> records;
  // Separators and quotes are the same bytes in UTF-8, so the text is split as its bytes are.
  forEachDelimited(
      text.toUtf8(), char(separator.unicode()),
      [&](const DelimitedRecord& record) {
        records.push_back(record);
        return true;
      },
      unclosedQuoteLine);
  return records;
}

bool forEachDelimited(const QByteArray& content, char separator,
                      const std::function<bool(const DelimitedRecord&)>& visit,
                      int* unclosedQuoteLine) {
  const QByteArrayView bytes = withoutByteOrderMark(content);
  const bool utf8 = importEncoding(bytes).utf8;
  // Made only when needed: opening the converter brings its tables into memory.
  std::optional<QStringDecoder> windows;
  if (!utf8)
    windows.emplace("windows-1250");
  // Each field is decoded on its own. This holds because separators, quotes and line ends are
  // ASCII bytes, which never occur inside a multibyte UTF-8 sequence.
  const auto decode = [&](QByteArrayView field) {
    return utf8 ? QString::fromUtf8(field) : QString(windows->decode(field));
  };
  DelimitedRecord record;
  record.line = 1;
  QByteArray field;
  bool quoted = false;
  bool anyField = false;
  int line = 1;
  int quoteLine = 0;
  const auto endField = [&] {
    record.fields.append(decode(field));
    field.clear();
  };
  // Returns false when the visitor says stop.
  const auto endRecord = [&](bool lineEnded) {
    endField();
    record.lineEnded = lineEnded;
    // Only the last record can have an open quote, because a line end inside quotes does not end a
    // record.
    record.unclosedQuote = quoted;
    bool go = true;
    // A line with no characters, separators or quotes is not visited. A line ";" is visited as two
    // empty fields.
    if (anyField || record.fields.size() > 1 || !record.fields.first().isEmpty())
      go = visit(record);
    record.fields.clear();
    anyField = false;
    return go;
  };
  qsizetype records = 0;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes stands for one literal quote.
        if (i + 1 < n && bytes[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          // Bytes after the closing quote join the same field, so "ab"c gives abc.
          quoted = false;
        }
      } else {
        // Line ends inside quotes stay in the field but still advance line, so later records get
        // their true line numbers.
        if (c == '\n' || (c == '\r' && !(i + 1 < n && bytes[i + 1] == '\n')))
          ++line;
        field += c;
      }
      continue;
    }
    // A quote opens quoting only at the start of a field, after optional blanks, which are
    // dropped. Elsewhere a quote is kept literally, so 5"x stays 5"x.
    if (c == '"' && field.trimmed().isEmpty()) {
      field.clear();
      quoted = true;
      anyField = true;
      quoteLine = line;
    } else if (c == separator) {
      endField();
      anyField = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
        ++i;
      // A stop by the visitor or by the watch returns true, just as a full walk without an open
      // quote does.
      if (!endRecord(true))
        return true;
      // Whoever waits hears of every few thousand lines, and may stop the walk there.
      if (++records % kWatchedRecords == 0 && !ReadingWatch::goOn(i, n))
        return true;
      ++line;
      // A record's line is the line where it starts.
      record.line = line;
    } else {
      field += c;
    }
  }
  // A last record with no line end is handed over with lineEnded false. After a final line end
  // nothing is pending, so no extra empty record appears.
  if (!field.isEmpty() || anyField || !record.fields.isEmpty())
    endRecord(false);
  if (quoted && unclosedQuoteLine)
    *unclosedQuoteLine = quoteLine;
  // The result is false only when the bytes end inside an open quote, and quoteLine is the line
  // where that quote opened.
  return !quoted;
}

QStringView firstLine(QStringView text) {
  // The byte order mark may survive decoding as U+FEFF.
  if (text.startsWith(QChar(0xFEFF)))
    text = text.sliced(1);
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'\n' || text[i] == u'\r')
      return text.first(i);
  return text;
}

QChar guessSeparator(QStringView headerLine) {
  int semicolons = 0, commas = 0, tabs = 0;
  bool quoted = false;
  for (const QChar c : headerLine) {
    if (c == u'"')
      quoted = !quoted;
    else if (!quoted && c == u';')
      ++semicolons;
    else if (!quoted && c == u',')
      ++commas;
    else if (!quoted && c == u'\t')
      ++tabs;
  }
  // Separators inside quotes are not counted. A tab wins only with strictly the most. Otherwise
  // the semicolon wins when it outnumbers commas, and a tie, or none at all, gives a comma. For
  // example, "Data;Godz,x;y" gives ';' (2 against 1).
  if (tabs > commas && tabs > semicolons)
    return u'\t';
  return semicolons > commas ? QChar(u';') : QChar(u',');
}

std::optional<double> parseImportNumber(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty() || text.size() > 32)
    return std::nullopt;
  QByteArray ascii;
  ascii.reserve(text.size());
  bool separatorSeen = false;
  bool digitSeen = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      ascii += char(c.unicode());
      digitSeen = true;
    } else if ((c == u'.' || c == u',') && !separatorSeen) {
      ascii += '.';
      separatorSeen = true;
    } else if ((c == u'-' || c == u'+') && i == 0) {
      ascii += char(c.unicode());
    } else {
      return std::nullopt;
    }
  }
  // Text such as "-" or "," has no digit.
  if (!digitSeen)
    return std::nullopt;
  bool ok = false;
  const double value = ascii.toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<GlucoseUnit> unitNamedIn(QStringView text) {
  QString squeezed;
  squeezed.reserve(text.size());
  for (const QChar c : text)
    if (!c.isSpace())
      squeezed += c.toLower();
  const bool mg = squeezed.contains(u"mg/dl");
  const bool mmol = squeezed.contains(u"mmol/l");
  // When both units or neither are named, the result is left undecided.
  if (mg == mmol)
    return std::nullopt;
  return mg ? GlucoseUnit::MgDl : GlucoseUnit::MmolL;
}

void UnitFromValues::add(double value) {
  any_ = true;
  // A value of 40 or more looks like mg/dL. A fraction below 40, or a whole value below 20, looks
  // like mmol/L. Whole values from 20 to 39 tell nothing.
  if (value >= 40)
    large_ = true;
  else if (value != std::floor(value))
    fraction_ = true;
  else if (value < 20)
    small_ = true;
}

std::optional<GlucoseUnit> UnitFromValues::unit() const {
  // One large value decides mg/dL even when fractions were seen, so {5.6, 120} gives mg/dL, while
  // {25, 30} gives nothing.
  if (large_)
    return GlucoseUnit::MgDl;
  if (fraction_ || small_)
    return GlucoseUnit::MmolL;
  return std::nullopt;
}

std::optional<GlucoseUnit> unitFromValues(const std::vector<double>& values) {
  UnitFromValues told;
  for (const double v : values)
    told.add(v);
  return told.unit();
}

std::optional<DateParts> splitDate(QStringView text) {
  text = text.trimmed();
  int numbers[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  QChar separator;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      if (++digits[part] > 4)
        return std::nullopt;
      numbers[part] = numbers[part] * 10 + (c.unicode() - u'0');
    } else if (c == u'-' || c == u'.' || c == u'/') {
      // The first separator fixes the kind for the whole date, so "16.12/2026" is rejected.
      if (separator.isNull())
        separator = c;
      if (c != separator || digits[part] == 0 || part == 2)
        return std::nullopt;
      ++part;
    } else {
      return std::nullopt;
    }
  }
  // "18.11.19." (a trailing dot) is not read; every part has its digits.
  if (part != 2 || digits[2] == 0)
    return std::nullopt;
  // A four-digit first part means the year comes first, as in 2026-12-16. Day and month ranges are
  // not checked here; dateOf's QDate is invalid for 31.02.
  DateParts parts{numbers[0], numbers[1], numbers[2], digits[0] == 4};
  if (!parts.yearFirst && digits[2] != 4 && digits[2] != 2)
    return std::nullopt;
  if (parts.yearFirst && (digits[1] > 2 || digits[2] > 2))
    return std::nullopt;
  if (!parts.yearFirst && (digits[0] > 2 || digits[1] > 2))
    return std::nullopt;
  // A two-digit year gets 2000 added, so "16.12.26" reads as 2026.
  if (!parts.yearFirst && digits[2] == 2)
    parts.third += 2000;
  return parts;
}

QDate dateOf(const DateParts& parts, DateOrder order) {
  if (parts.yearFirst)
    return QDate(parts.first, parts.second, parts.third);
  // With DayMonth, "05.04.2026" is 5 April; with MonthDay it is 4 May.
  return order == DateOrder::DayMonth ? QDate(parts.third, parts.second, parts.first)
                                      : QDate(parts.third, parts.first, parts.second);
}

std::optional<DateOrder> dateOrderFromDates(const std::vector<DateParts>& dates) {
  bool dayMonth = false;
  bool monthDay = false;
  for (const DateParts& d : dates) {
    if (d.yearFirst)
      continue;
    // For example, 13.05.2024 tells day-month. Dates with both parts at most 12 tell nothing, and
    // seeing both kinds gives no order.
    if (d.first > 12)
      dayMonth = true;
    if (d.second > 12)
      monthDay = true;
  }
  if (dayMonth == monthDay)
    return std::nullopt;
  return dayMonth ? DateOrder::DayMonth : DateOrder::MonthDay;
}

QTime parseClockTime(QStringView text) {
  text = text.trimmed();
  int pm = -1; // -1: 24-hour clock; 0: AM; 1: PM
  if (text.size() >= 2) {
    // A trailing AM or PM, in any case, is stripped together with the blanks before it.
    const QStringView tail = text.last(2);
    if (tail.compare(u"AM", Qt::CaseInsensitive) == 0)
      pm = 0;
    else if (tail.compare(u"PM", Qt::CaseInsensitive) == 0)
      pm = 1;
    if (pm >= 0)
      text = text.chopped(2).trimmed();
  }
  int numbers[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      if (++digits[part] > 2)
        return {};
      numbers[part] = numbers[part] * 10 + (c.unicode() - u'0');
    } else if (c == u':' && part < 2 && digits[part] > 0) {
      ++part;
    } else {
      return {};
    }
  }
  // Minutes need exactly two digits, and so do seconds when given. The hour may have one. "8:05"
  // and "08:05:00" pass, while "8:5" and "8" fail.
  if (part == 0 || digits[1] != 2 || (part == 2 && digits[2] != 2))
    return {};
  int hour = numbers[0];
  if (pm >= 0) {
    if (hour < 1 || hour > 12)
      return {};
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. An hour of 0 or 13 with a suffix is
    // rejected.
    hour = hour % 12 + (pm == 1 ? 12 : 0);
  }
  // Seconds above 59 are rejected even though they are dropped. An out-of-range hour or minute,
  // such as 25:00, gives an invalid QTime.
  if (numbers[2] > 59)
    return {};
  return QTime(hour, numbers[1]);
}

} // namespace vermilo
