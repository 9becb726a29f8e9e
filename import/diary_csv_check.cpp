// The import's reading of a diary CSV file: block by block, each line checked as it ends.
#include "import/diary_csv.h"

#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "import/diary_csv_fields.h"

#include <QIODevice>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vermilo {

using namespace csv;

namespace {

constexpr int kLongestDescription = 255;
// No field that can be stored is longer; a longer one is refused whole, and only this much of
// it is kept while it is read.
constexpr int kLongestField = 1024;
// Rounding the editor's one decimal place leaves at most this much between Wynik_mol and Wynik.
constexpr double kMmolRounding = 0.05 + 1e-4;
// A file a spreadsheet saved again (semicolons, decimal commas, windows-1250) is read by the
// import of other programs' files.
const QString kSpreadsheetHint = QStringLiteral(
    "Plik zapisano ponownie w arkuszu kalkulacyjnym (średniki zamiast przecinków lub kodowanie "
    "windows-1250). Użyj przycisku „Importuj z glukometru lub innej aplikacji...”, który "
    "odczytuje także taki plik.");

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A field's text for a reason, cut short, with control characters made visible.
QString quotedText(QStringView text) {
  QString shown;
  for (const QChar c : text.left(40)) {
    if (isControl(c.unicode()))
      shown += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
    else
      shown += c;
  }
  if (text.size() > 40)
    shown += QStringLiteral("…");
  return QStringLiteral("„") + shown + QStringLiteral("”");
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The value of `count` ASCII digits from `from`, already known to be digits.
int digitsValue(QStringView text, qsizetype from, qsizetype count) {
  int value = 0;
  for (qsizetype i = from; i < from + count; ++i)
    value = value * 10 + (text[i].unicode() - u'0');
  return value;
}

// A whole number: an optional sign and ASCII digits. Too many digits read as the largest value
// of their sign, so that they are refused as out of range and never wrap round to a small one.
std::optional<qint64> readWhole(QStringView text) {
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
  if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
    i = 1;
  if (i == text.size())
    return std::nullopt;
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i]))
      return std::nullopt;
    if (value < std::numeric_limits<qint64>::max() / 10 - 10)
      value = value * 10 + (text[i].unicode() - u'0');
    else
      value = std::numeric_limits<qint64>::max();
  }
  return negative ? -value : value;
}

// A real with a decimal point and an optional exponent, as the export writes it; finite.
std::optional<double> readReal(QStringView text) {
  qsizetype i = 0;
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < text.size() && isDigit(text[i]))
      ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
    ++i;
  qsizetype mantissa = digits();
  if (i < text.size() && text[i] == QLatin1Char('.')) {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0)
    return std::nullopt;
  if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
      ++i;
    if (digits() == 0)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;
  double value = 0;
  std::array<char, 64> ascii{};
  const QStringView number = text.startsWith(QLatin1Char('+')) ? text.sliced(1) : text;
  std::from_chars_result read{nullptr, std::errc::invalid_argument};
  if (number.size() < qsizetype(ascii.size())) {
    for (qsizetype k = 0; k < number.size(); ++k)
      ascii[std::size_t(k)] = char(number[k].unicode());
    read = std::from_chars(ascii.data(), ascii.data() + number.size(), value);
  }
  if (read.ec != std::errc() || read.ptr != ascii.data() + number.size()) {
    bool ok = false;
    value = text.toDouble(&ok);
    if (!ok)
      return std::nullopt;
  }
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<QDate> readIsoDate(QStringView text) {
  if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
    return std::nullopt;
  for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(text[i]))
      return std::nullopt;
  const QDate date(digitsValue(text, 0, 4), digitsValue(text, 5, 2), digitsValue(text, 8, 2));
  if (!date.isValid())
    return std::nullopt;
  return date;
}

// Minutes after midnight of an hour HH:mm, as the editor's hour field takes it.
std::optional<int> readHour(QStringView text) {
  if (text.size() != 5 || text[2] != QLatin1Char(':') || !isDigit(text[0]) || !isDigit(text[1]) ||
      !isDigit(text[3]) || !isDigit(text[4]))
    return std::nullopt;
  const int hour = digitsValue(text, 0, 2);
  const int minute = digitsValue(text, 3, 2);
  if (hour > 23 || minute > 59)
    return std::nullopt;
  return hour * 60 + minute;
}

QString mmolText(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A day has one result for each time of day. Results without a time of day may be many; one of
// them is the same only with the same hour and value, so a file read twice adds nothing again.
// Packed: Julian day, code (3 bits), minutes (11 bits), result (13 bits).
constexpr quint64 kNoMinutes = 0x7FF;
constexpr quint64 kNoResult = 0x1FFF;
quint64 dayKey(qint64 day, int code, quint64 minutes, quint64 result) {
  quint64 key = (quint64(day) << 27) | (quint64(code) << 24);
  if (code == kNoTimeOfDayCode)
    key |= (minutes << 13) | result;
  return key;
}

// Reads the file's records as a stream and checks each line as it ends; the rows it takes are
// packed, and the repeats are found once all lines are read.
class CsvChecker {
public:
  explicit CsvChecker(const QDate& today) : latest_(today.addDays(1)) {}

  // Decoded text of the file, in any pieces.
  void feed(QStringView text) {
    for (const QChar c : text) {
      step(c.unicode());
      if (failed())
        return;
    }
  }
  // The end of the file: the last record needs no line break after it.
  void finish();
  // The file as a whole is refused.
  void refuse(const QString& why) {
    if (plan_.fileError.isEmpty())
      plan_.fileError = why;
  }
  bool failed() const { return !plan_.fileError.isEmpty(); }
  // Sorts out the repeats against `diary` and within the file.
  void findRepeats(const QSqlDatabase& diary);
  CsvImportPlan take() {
    if (failed() || plan_.stopped) {
      CsvImportPlan empty;
      empty.fileError = plan_.fileError;
      empty.stopped = plan_.stopped;
      return empty;
    }
    return std::move(plan_);
  }
  void stop() { plan_.stopped = true; }
  bool stopped() const { return plan_.stopped; }

private:
  struct Span {
    qsizetype start;
    qsizetype size;
  };

  void step(char16_t c);
  void append(char16_t c);
  void endField();
  void endRecord();
  void takeHeader();
  void takeLine();
  QStringView field(int index) const {
    return QStringView(text_).mid(spans_[std::size_t(index)].start,
                                  spans_[std::size_t(index)].size);
  }
  void badLine(int line, const QString& reason) {
    ++plan_.badLineCount;
    if (plan_.badLines.size() < kListedCsvNotes)
      plan_.badLines.append({line, reason});
  }

  const QDate latest_;
  CsvImportPlan plan_;

  // The record being read.
  QString text_; // the kept fields one after another
  std::vector<Span> spans_;
  qsizetype fieldStart_ = 0;
  qsizetype fieldSize_ = 0; // counts what is not kept too
  int fieldCount_ = 0;
  int longField_ = -1;
  QString error_;
  int recordLine_ = 1;
  int line_ = 1;
  int quoteLine_ = 0;
  bool quoted_ = false;       // inside a quoted field
  bool quotePending_ = false; // a quote inside a quoted field, closing it or doubled
  bool fieldQuoted_ = false;  // the current field was quoted and is closed
  bool atFieldStart_ = true;
  bool skipLineFeed_ = false; // a CR ended the record; an LF right after it belongs to it
  bool carriageInQuote_ = false;
  bool breakLast_ = false; // the last character read was a line break

  // The header.
  bool headerRead_ = false;
  int columns_ = FieldCount + 1; // fields kept of each record
  int column_[FieldCount];
  QStringList header_;
};

void CsvChecker::step(char16_t c) {
  breakLast_ = c == u'\n' || c == u'\r';
  if (quotePending_) {
    quotePending_ = false;
    if (c == u'"') {
      append(c);
      return;
    }
    quoted_ = false;
    fieldQuoted_ = true;
  }
  if (quoted_) {
    if (c == u'"') {
      quotePending_ = true;
      carriageInQuote_ = false;
      return;
    }
    // Line breaks may be CRLF, LF or CR; inside quotes they belong to the field, and the line
    // numbers count them, so a record with a quoted line break moves the next one's number on.
    if (c == u'\r' || (c == u'\n' && !carriageInQuote_))
      ++line_;
    carriageInQuote_ = c == u'\r';
    append(c);
    return;
  }
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (c == u'\n')
      return;
  }
  if (c == u',') {
    endField();
  } else if (c == u'\r' || c == u'\n') {
    ++line_;
    endRecord();
    skipLineFeed_ = c == u'\r';
  } else if (c == u'"' && atFieldStart_) {
    quoted_ = true;
    atFieldStart_ = false;
    carriageInQuote_ = false;
    quoteLine_ = line_;
  } else {
    if (fieldQuoted_ && error_.isEmpty())
      error_ = QStringLiteral("znaki po cudzysłowie zamykającym pole");
    append(c);
    atFieldStart_ = false;
  }
}

void CsvChecker::append(char16_t c) {
  if (fieldCount_ < columns_ && fieldSize_ < kLongestField)
    text_ += QChar(c);
  ++fieldSize_;
}

void CsvChecker::endField() {
  if (fieldCount_ < columns_) {
    spans_.push_back({fieldStart_, text_.size() - fieldStart_});
    if (fieldSize_ > kLongestField && longField_ < 0)
      longField_ = fieldCount_;
  }
  ++fieldCount_;
  fieldStart_ = text_.size();
  fieldSize_ = 0;
  fieldQuoted_ = false;
  atFieldStart_ = true;
}

void CsvChecker::endRecord() {
  endField();
  if (!headerRead_)
    takeHeader();
  else
    takeLine();
  text_.resize(0);
  spans_.clear();
  fieldStart_ = 0;
  fieldCount_ = 0;
  longField_ = -1;
  error_.clear();
  recordLine_ = line_;
}

void CsvChecker::finish() {
  if (failed())
    return;
  if (quotePending_) {
    quotePending_ = false;
    quoted_ = false;
    fieldQuoted_ = true;
  }
  if (quoted_) {
    // Everything after the quote is one field; say how much of the file it took.
    const int swallowed = line_ - quoteLine_ - (breakLast_ ? 1 : 0);
    error_ = QStringLiteral("niezamknięty cudzysłów");
    if (swallowed > 0)
      error_ += QStringLiteral(": pole ciągnie się do końca pliku, pochłonięte wiersze: %1 (%2–%3)")
                    .arg(swallowed)
                    .arg(quoteLine_ + 1)
                    .arg(quoteLine_ + swallowed);
  }
  if (quoted_ || fieldSize_ > 0 || fieldCount_ > 0 || fieldQuoted_)
    endRecord();
  if (!headerRead_)
    refuse(QStringLiteral("Plik jest pusty."));
}

void CsvChecker::takeHeader() {
  const bool blank = error_.isEmpty() && fieldCount_ == 1 && field(0).trimmed().isEmpty();
  if (blank) // blank lines above the header carry nothing
    return;
  // The header names the columns; their order is free, `id` may be left out.
  std::fill(std::begin(column_), std::end(column_), -1);
  for (int i = 0; i < int(spans_.size()); ++i) {
    const QString name = field(i).trimmed().toString();
    int found = -1;
    for (int f = 0; f < FieldCount; ++f)
      if (name.compare(fieldName(f), Qt::CaseInsensitive) == 0)
        found = f;
    // A spreadsheet that saved the file again may have put semicolons between the fields.
    if (found < 0 && spans_.size() == 1 && name.count(u';') >= 3 &&
        name.contains(fieldName(Wynik), Qt::CaseInsensitive)) {
      refuse(kSpreadsheetHint);
      return;
    }
    if (found < 0 || column_[found] >= 0) {
      refuse((found < 0 ? QStringLiteral("Nieznana kolumna w nagłówku pliku: ")
                        : QStringLiteral("Powtórzona kolumna w nagłówku pliku: ")) +
             quotedText(name) + QStringLiteral(". Oczekiwany nagłówek: ") + diaryCsvHeader());
      return;
    }
    column_[found] = i;
    header_ << name;
  }
  for (int f = Data; f < FieldCount; ++f)
    if (column_[f] < 0 && f != Zrodlo) {
      refuse(QStringLiteral("Brak kolumny %1 w nagłówku pliku. Oczekiwany nagłówek: ")
                 .arg(fieldName(f)) +
             diaryCsvHeader());
      return;
    }
  headerRead_ = true;
  columns_ = fieldCount_;
}

void CsvChecker::takeLine() {
  const int line = recordLine_;
  // Blank lines carry nothing.
  if (error_.isEmpty() && fieldCount_ == 1 && field(0).trimmed().isEmpty())
    return;
  // A record cut wrongly by a quote may take many lines; the reason says which.
  const auto structural = [&](QString reason) {
    const int last = breakLast_ ? line_ - 1 : line_;
    if (last > line)
      reason += QStringLiteral(" (wiersze %1–%2)").arg(line).arg(last);
    badLine(line, reason);
  };
  if (!error_.isEmpty()) {
    // An unclosed quote says itself how far it reaches.
    if (error_.startsWith(QStringLiteral("niezamknięty")))
      badLine(line, error_);
    else
      structural(error_);
    return;
  }
  if (fieldCount_ < columns_) {
    QStringList missing;
    for (int i = fieldCount_; i < columns_; ++i)
      missing << header_[i];
    structural(QStringLiteral("brak pola ") + missing.join(QStringLiteral(", ")));
    return;
  }
  if (fieldCount_ > columns_) {
    structural(QStringLiteral("za dużo pól (%1 zamiast %2)").arg(fieldCount_).arg(columns_));
    return;
  }
  if (longField_ >= 0) {
    if (longField_ == column_[Opis])
      badLine(line, QStringLiteral("opis dłuższy niż %1 znaków").arg(kLongestDescription));
    else
      structural(QStringLiteral("pole %1 dłuższe niż %2 znaków")
                     .arg(header_[longField_])
                     .arg(kLongestField));
    return;
  }

  QStringList reasons;
  const auto text = [&](Field f) { return field(column_[f]).trimmed(); };

  QDate date;
  const QStringView dateText = text(Data);
  if (dateText.isEmpty()) {
    reasons << QStringLiteral("brak pola Data");
  } else if (const std::optional<QDate> read = readIsoDate(dateText); !read) {
    reasons << quotedText(dateText) + QStringLiteral(" nie jest datą (RRRR-MM-DD)");
  } else if (*read < QDate(kFirstDiaryYear, 1, 1) || *read > latest_) {
    // The editor's calendar: nothing before 1900, nothing after tomorrow.
    reasons << QStringLiteral("data %1 poza zakresem od %2 do jutra (%3)")
                   .arg(quotedText(dateText), QDate(kFirstDiaryYear, 1, 1).toString(Qt::ISODate),
                        latest_.toString(Qt::ISODate));
  } else {
    date = *read;
  }

  int minutes = 0;
  const QStringView hour = text(Godz);
  if (hour.isEmpty()) {
    reasons << QStringLiteral("brak pola Godz");
  } else if (const std::optional<int> read = readHour(hour); !read) {
    reasons << quotedText(hour) + QStringLiteral(" nie jest godziną (GG:MM)");
  } else {
    minutes = *read;
  }

  std::optional<int> result;
  const QStringView resultText = text(Wynik);
  if (resultText.isEmpty()) {
    reasons << QStringLiteral("brak pola Wynik");
  } else if (const std::optional<qint64> value = readWhole(resultText); !value) {
    reasons << QStringLiteral("wynik ") + quotedText(resultText) +
                   QStringLiteral(" nie jest liczbą całkowitą");
  } else if (*value < 0 || *value > kHighestResult) {
    reasons << QStringLiteral("wynik %1 poza zakresem 0–%2")
                   .arg(resultText.size() < 19 ? QString::number(*value) : resultText.toString())
                   .arg(kHighestResult);
  } else {
    result = int(*value);
  }

  int code = 0;
  const QStringView codeText = text(Pora);
  const std::optional<qint64> codeValue = readWhole(codeText);
  if (codeText.isEmpty())
    reasons << QStringLiteral("brak pola Pora");
  else if (!codeValue || *codeValue < 0 || *codeValue >= kTimeOfDayCodes)
    reasons << QStringLiteral("nieznana pora dnia ") + quotedText(codeText);
  else
    code = int(*codeValue);

  // Wynik_mol is what the editor computes from Wynik; a value of the file is kept when it
  // differs from that by no more than the editor's rounding.
  double mmol = 0;
  const QStringView mmolField = text(WynikMol);
  if (mmolField.isEmpty()) {
    if (result)
      mmol = editorMmolOf(*result);
  } else if (const std::optional<double> value = readReal(mmolField); !value) {
    reasons << QStringLiteral("pole Wynik_mol: %1 nie jest liczbą (z kropką dziesiętną)")
                   .arg(quotedText(mmolField));
  } else if (result) {
    if (std::abs(*value - double(*result) / 18.1) > kMmolRounding)
      reasons << QStringLiteral("pole Wynik_mol: %1 nie zgadza się z wynikiem %2 (powinno być %3)")
                     .arg(quotedText(mmolField))
                     .arg(*result)
                     .arg(mmolText(editorMmolOf(*result)));
    else
      mmol = *value;
  }

  double insulin = std::numeric_limits<double>::quiet_NaN();
  const QStringView insulinText = text(Insulina);
  if (!insulinText.isEmpty()) {
    if (const std::optional<double> value = readReal(insulinText); !value)
      reasons << QStringLiteral("pole Insulina: %1 nie jest liczbą (z kropką dziesiętną)")
                     .arg(quotedText(insulinText));
    else if (*value < 0 || *value > kMostInsulinUnits)
      reasons << QStringLiteral("pole Insulina: %1 poza zakresem 0–%2")
                     .arg(quotedText(insulinText))
                     .arg(kMostInsulinUnits);
    else
      insulin = *value;
  }

  // The description keeps its own blanks and line breaks (and tabs, which a paste brings);
  // other control characters would travel on unseen into every list and printout.
  const QStringView description = field(column_[Opis]);
  if (description.size() > kLongestDescription)
    reasons << QStringLiteral("opis dłuższy niż %1 znaków").arg(kLongestDescription);
  for (const QChar c : description)
    if (isControl(c.unicode()) && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
        c != QLatin1Char('\t')) {
      reasons << QStringLiteral("opis zawiera niedozwolony znak sterujący (kod %1)")
                     .arg(int(c.unicode()));
      break;
    }

  // A file without the column, or a row without the field, holds typed readings.
  ReadingSource source = ReadingSource::Typed;
  if (column_[Zrodlo] >= 0) {
    const QStringView sourceText = text(Zrodlo);
    const std::optional<qint64> sourceValue = readWhole(sourceText);
    const std::optional<ReadingSource> read =
        sourceValue ? readingSourceOf(*sourceValue) : std::nullopt;
    if (!sourceText.isEmpty() && !read)
      reasons << QStringLiteral("nieznane źródło wyniku ") + quotedText(sourceText) +
                     QStringLiteral(" (0–3)");
    else if (read)
      source = *read;
  }

  if (!reasons.isEmpty()) {
    badLine(line, reasons.join(QStringLiteral("; ")));
    return;
  }
  plan_.rows.append(date, minutes, *result, mmol, code, description, insulin, source);
  plan_.rowLines.append(line);
}

void CsvChecker::findRepeats(const QSqlDatabase& diary) {
  if (failed() || plan_.stopped)
    return;
  std::vector<quint64> inDiary;
  {
    QSqlQuery query(diary);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Data, Pora, Godz, Wynik FROM Dane"))) {
      refuse(query.lastError().text());
      return;
    }
    while (query.next()) {
      // Rows without a time of day code repeat nothing, as in the editor's check.
      if (query.value(1).isNull())
        continue;
      const std::optional<QDate> day = readIsoDate(query.value(0).toString());
      if (!day)
        continue;
      const int code = query.value(1).toInt();
      const std::optional<int> minutes = readHour(query.value(2).toString());
      const QVariant result = query.value(3);
      inDiary.push_back(dayKey(day->toJulianDay(), code, minutes ? quint64(*minutes) : kNoMinutes,
                               result.isNull() ? kNoResult : quint64(result.toInt()) & kNoResult));
    }
    if (query.lastError().isValid()) {
      refuse(query.lastError().text());
      return;
    }
  }
  std::sort(inDiary.begin(), inDiary.end());

  // The rows of the file by key, each key's first line first.
  const qsizetype count = plan_.rows.size();
  std::vector<std::pair<quint64, qint32>> byKey;
  byKey.reserve(std::size_t(count));
  for (qsizetype i = 0; i < count; ++i) {
    byKey.push_back({dayKey(plan_.rows.day(i).toJulianDay(), plan_.rows.code(i),
                            quint64(plan_.rows.minutes(i)), quint64(plan_.rows.result(i))),
                     qint32(i)});
  }
  std::sort(byKey.begin(), byKey.end());

  struct Repeat {
    qint32 row;
    qint32 firstLine; // 0: the diary has it
  };
  std::vector<Repeat> repeats;
  std::vector<bool> keep(std::size_t(count), true);
  for (std::size_t i = 0; i < byKey.size();) {
    std::size_t end = i;
    while (end < byKey.size() && byKey[end].first == byKey[i].first)
      ++end;
    const bool known = std::binary_search(inDiary.begin(), inDiary.end(), byKey[i].first);
    const qint32 firstLine = plan_.rowLines[byKey[i].second];
    for (std::size_t k = known ? i : i + 1; k < end; ++k) {
      keep[std::size_t(byKey[k].second)] = false;
      repeats.push_back({byKey[k].second, known ? 0 : firstLine});
    }
    i = end;
  }
  byKey = {};
  inDiary = {};

  std::sort(repeats.begin(), repeats.end(),
            [](const Repeat& a, const Repeat& b) { return a.row < b.row; });
  plan_.duplicateCount = qsizetype(repeats.size());
  for (std::size_t i = 0; i < repeats.size() && i < std::size_t(kListedCsvNotes); ++i) {
    const Repeat& repeat = repeats[i];
    const CsvMeasurement row = plan_.rows[repeat.row];
    const QString when =
        row.date + QStringLiteral(", ") + timeOfDayCaption(row.code, CaptionStyle::Sentence);
    plan_.duplicates.append(
        {plan_.rowLines[repeat.row],
         repeat.firstLine == 0
             ? QStringLiteral("w dzienniku jest już wynik z tego dnia i pory (") + when +
                   QLatin1Char(')')
             : QStringLiteral("ten sam dzień i pora co w wierszu %1 (").arg(repeat.firstLine) +
                   when + QLatin1Char(')')});
  }
  if (!repeats.empty()) {
    plan_.rows.keepOnly(keep);
    QList<int> lines;
    lines.reserve(plan_.rows.size());
    for (qsizetype i = 0; i < count; ++i)
      if (keep[std::size_t(i)])
        lines.append(plan_.rowLines[i]);
    plan_.rowLines = std::move(lines);
  }
}

// Reads `source` block by block into `checker`: the bytes must be UTF-8 text without NULs.
bool readInto(CsvChecker& checker, QIODevice& source, qint64 size, const Progress& progress,
              qint64 blockSize) {
  // A multi-byte character cut by the end of a block waits for the rest of it; a decoder that
  // keeps no state then tells a broken file from a cut block.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
  QByteArray block;
  QByteArray carried;
  qint64 read = 0;
  bool atStart = true;
  const QString notText = QStringLiteral("To nie jest plik tekstowy CSV.");
  const QString notUtf8 = QStringLiteral("Plik nie jest zapisany w kodowaniu UTF-8 (np. zapisano "
                                         "go w windows-1250). Zapisz go jako UTF-8 i spróbuj "
                                         "ponownie albo użyj przycisku „Importuj z glukometru "
                                         "lub innej aplikacji...”, który odczytuje także taki "
                                         "plik.");
  const auto tooLarge = [&] {
    checker.refuse(QStringLiteral("Plik jest większy niż %1 MB; import przyjmuje pliki do tej "
                                  "wielkości. Podziel go na mniejsze części.")
                       .arg(kLargestDiaryCsv / (1024 * 1024)));
  };
  for (;;) {
    if (progress &&
        !progress(size > 0 ? int(std::min<qint64>(read * 1000 / size, 1000)) : 0, 1000)) {
      checker.stop();
      return false;
    }
    block.resize(blockSize);
    const qint64 got = source.read(block.data(), blockSize);
    if (got < 0) {
      checker.refuse(QStringLiteral("Nie można odczytać pliku: ") + source.errorString());
      return false;
    }
    if (got == 0)
      break;
    block.resize(got);
    read += got;
    if (read > kLargestDiaryCsv) {
      tooLarge();
      return false;
    }
    if (block.contains('\0')) {
      checker.refuse(notText);
      return false;
    }
    QByteArrayView bytes(block);
    QByteArray joined;
    if (!carried.isEmpty()) {
      joined = carried + bytes.toByteArray();
      bytes = joined;
      carried.clear();
    }
    // The bytes of a character that the next block completes.
    qsizetype keep = 0;
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
      const auto byte = quint8(bytes[bytes.size() - back]);
      if ((byte & 0xC0) == 0x80)
        continue;
      const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back)
        keep = back;
      break;
    }
    carried = bytes.last(keep).toByteArray();
    bytes.chop(keep);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
      checker.refuse(notUtf8);
      return false;
    }
    QStringView view(text);
    // A byte order mark opens the file, perhaps split over the first blocks; it is no text.
    if (atStart && !view.isEmpty()) {
      atStart = false;
      if (view.front() == QChar(0xFEFF))
        view = view.sliced(1);
    }
    checker.feed(view);
    if (checker.failed())
      return false;
  }
  if (!carried.isEmpty()) {
    checker.refuse(notUtf8);
    return false;
  }
  checker.finish();
  return !checker.failed();
}

} // namespace

// ---- Check ----------------------------------------------------------------------------------

CsvImportPlan checkDiaryCsv(QIODevice& source, qint64 size, const QSqlDatabase& diary,
                            const QDate& today, const Progress& progress, qint64 blockSize) {
  CsvChecker checker(today);
  if (readInto(checker, source, size, progress, std::max<qint64>(blockSize, 1)))
    checker.findRepeats(diary);
  if (progress && !checker.failed() && !checker.stopped() && !progress(1000, 1000))
    checker.stop();
  return checker.take();
}

} // namespace vermilo
