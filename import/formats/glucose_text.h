// The small pieces every reader of another program's file needs: its text, its lines and
// fields, its numbers and units.
#pragma once

#include "data/progress.h"
#include "import/formats/glucose_formats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace vermilo {

// Someone on this thread waiting for a file to be read: while a watch lives, the readers'
// walks through delimited records and JSON elements say now and then how far into the bytes they
// are (as `progress`'s done of total), and end early, as if the bytes ended there, once it says
// stop. A reader stopped so hands back a part of the file, which its caller throws away.
class ReadingWatch {
public:
  explicit ReadingWatch(Progress progress);
  ~ReadingWatch();
  ReadingWatch(const ReadingWatch&) = delete;
  ReadingWatch& operator=(const ReadingWatch&) = delete;

  // Whether the watch said stop.
  bool stopped() const { return stopped_; }
  // For the walks: whether to go on at byte `at` of `size` (always, with no watch).
  static bool goOn(qsizetype at, qsizetype size);

private:
  Progress progress_;
  ReadingWatch* outer_;
  bool stopped_ = false;
};

// How a file's bytes are read as text. UTF-8, unless more than a fifth of the sequences that
// are not ASCII are no UTF-8 (or the only ones are): then windows-1250, as a Polish spreadsheet
// saves a file, whose letters are nearly all no UTF-8. A UTF-8 file spoilt by a few bytes stays
// UTF-8, and those bytes are read as U+FFFD "�". A byte order mark is passed over.
struct ImportEncoding {
  bool utf8 = true;
  // Of a file read as UTF-8, the first lines (from 1) holding bytes that are no UTF-8, at most
  // kListedReplacedLines of them, and how many lines hold any.
  QList<int> replacedLines;
  qsizetype replacedLineCount = 0;
};
inline constexpr int kListedReplacedLines = 10;
ImportEncoding importEncoding(QByteArrayView content);

// The file as text, read as importEncoding() says (a byte order mark dropped). `wasUtf8` tells
// which.
QString decodeImportText(const QByteArray& content, bool* wasUtf8 = nullptr);

// One record of a delimited file: its fields, unquoted, and the line it starts on (from 1).
struct DelimitedRecord {
  QStringList fields;
  int line = 0;
  // The text ends inside this record: without a line end after it, or inside quotes.
  bool lineEnded = true;
  bool unclosedQuote = false;
};

// Splits `text` into records at line ends (CRLF, LF or CR) and into fields at `separator` (an
// ASCII character).
// A field in double quotes may hold separators, line breaks and doubled quotes. An empty line
// gives no record. When the text ends inside quotes, `unclosedQuoteLine` (if given) gets the
// line where that field began, and the last record holds the rest of the text.
std::vector<DelimitedRecord> splitDelimited(QStringView text, QChar separator,
                                            int* unclosedQuoteLine = nullptr);

// The same, record by record, straight from the file's bytes (read as importEncoding() says),
// so that a large file is never held as text
// nor as a list of records. `visit` returns false to stop. Returns false when the bytes end
// inside quotes; `unclosedQuoteLine` then gets the line where that field began.
bool forEachDelimited(const QByteArray& content, char separator,
                      const std::function<bool(const DelimitedRecord&)>& visit,
                      int* unclosedQuoteLine = nullptr);

// The first line of `text` (up to its line end), for recognising a file by its header.
QStringView firstLine(QStringView text);

// The separator of a header line: the one of ';', ',' and tab that occurs most outside quotes.
QChar guessSeparator(QStringView headerLine);

// A number written with a decimal point or a decimal comma ("5,6", "5.6", " 104 "); nothing
// for an empty text or anything else (no thousands separators, no exponents, no NaN).
std::optional<double> parseImportNumber(QStringView text);

// "mg/dL" or "mmol/L" named in a text (any case; "mmol/l", "mg/dl", "mg / dL"); nothing when
// neither or both are named.
std::optional<GlucoseUnit> unitNamedIn(QStringView text);

// The unit values tell, by their range first and their decimals next. No reading in mmol/L
// reaches 40 and no meter reads below 20 mg/dL, so:
//   any value of 40 or more                       -> mg/dL
//   else any value with decimals                  -> mmol/L
//   else (whole numbers only) any value below 20  -> mmol/L
//   else (whole numbers 20–39 only)               -> nothing: either unit fits, the person says
// Nothing as well when there are no values.
std::optional<GlucoseUnit> unitFromValues(const std::vector<double>& values);
// The same, told one value at a time, for files too long to keep their values.
class UnitFromValues {
public:
  void add(double value);
  std::optional<GlucoseUnit> unit() const;
  // No value was told: nothing is open then, there is just nothing to tell.
  bool empty() const { return !any_; }

private:
  bool any_ = false;
  bool large_ = false;    // a value of 40 or more
  bool fraction_ = false; // a value with decimals
  bool small_ = false;    // a value below 20
};

// Three numbers of a date written with '-', '.' or '/' between them ("07-08-2021",
// "2021-08-07", "7.8.21"); nothing for anything else.
struct DateParts {
  int first = 0;
  int second = 0;
  int third = 0;
  bool yearFirst = false; // the first number had four digits
};
std::optional<DateParts> splitDate(QStringView text);

// The date of `parts` in `order` (ignored when the year comes first); two-digit years are
// 2000–2099. Invalid (null) for a day that does not exist.
QDate dateOf(const DateParts& parts, DateOrder order);

// Which order the days of a file are written in, from every date's two leading numbers: a
// first number above 12 means day-month, a second above 12 month-day. Nothing when no date
// decides, or when dates decide both ways.
std::optional<DateOrder> dateOrderFromDates(const std::vector<DateParts>& dates);

// A clock time "H:MM", "HH:MM", "HH:MM:SS", optionally followed by "AM"/"PM" (any case, with or
// without a blank); seconds dropped. Invalid for anything else.
QTime parseClockTime(QStringView text);

} // namespace vermilo
