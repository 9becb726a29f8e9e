// The CSV export of the FreeStyle Libre web service: one line of metadata (two for a clinic's
// patient report), a translated 19-column header, then one row per record, grouped by kind.
#include "tools/glucose_formats.h"
#include "tools/glucose_text.h"

#include <QStringDecoder>

#include <algorithm>

namespace vermilo {

namespace {

// Columns by position: the header is translated into the language of the account, so its
// names cannot be relied on.
constexpr int kColumns = 19;
constexpr int kTimestamp = 2;
constexpr int kRecordType = 3;
constexpr int kHistoric = 4;
constexpr int kScan = 5;
constexpr int kRapidInsulin = 7;
constexpr int kNotes = 13;
constexpr int kStrip = 14;
constexpr int kMealInsulin = 16;
constexpr int kCorrectionInsulin = 17;

// Record types that carry a glucose reading; the others (ketone, insulin, food, notes) do not.
constexpr int kHistoricType = 0;
constexpr int kScanType = 1;
constexpr int kStripType = 2;

// The file as text. Besides UTF-8 (with or without a byte order mark) an export saved by some
// tools is UTF-16 with a byte order mark.
QString decodeLibreText(const QByteArray& content) {
  if (content.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(content).sliced(2));
  if (content.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(content).sliced(2));
  return decodeImportText(content);
}

// The date and the clock time of a "Device Timestamp" ("05-14-2021 11:58 PM").
struct Timestamp {
  QStringView date;
  QStringView time;
};

Timestamp splitTimestamp(QStringView text) {
  text = text.trimmed();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u' ' || text[i] == u'T')
      return {text.first(i), text.sliced(i + 1).trimmed()};
  return {text, {}};
}

bool saysAmPm(QStringView time) {
  return time.endsWith(u"AM", Qt::CaseInsensitive) || time.endsWith(u"PM", Qt::CaseInsensitive);
}

// The record type of a row: a small whole number; nothing for anything else.
std::optional<int> recordType(QStringView text) {
  bool ok = false;
  const int type = text.trimmed().toInt(&ok);
  if (!ok || type < 0)
    return std::nullopt;
  return type;
}

// A header: at least 19 named columns, none of them a number or a date, the timestamp and
// record type columns naming no unit (a table whose third or fourth column holds glucose is
// another kind of file).
bool looksLikeHeader(const QStringList& fields) {
  if (fields.size() < kColumns)
    return false;
  for (const int column : {0, kTimestamp, kRecordType, kHistoric, kScan, kStrip})
    if (fields[column].trimmed().isEmpty())
      return false;
  for (const QString& field : fields)
    if (parseImportNumber(field) || splitDate(splitTimestamp(field).date))
      return false;
  return !unitNamedIn(fields[kTimestamp]) && !unitNamedIn(fields[kRecordType]);
}

// A data row: a record type, and a timestamp with a date and a clock time.
bool looksLikeDataRow(const QStringList& fields) {
  if (fields.size() <= kRecordType || !recordType(fields[kRecordType]))
    return false;
  const Timestamp stamp = splitTimestamp(fields[kTimestamp]);
  return splitDate(stamp.date) && parseClockTime(stamp.time).isValid();
}

// The unit the header names for the glucose columns, if any does.
std::optional<GlucoseUnit> headerUnit(const QStringList& header) {
  for (const int column : {kHistoric, kScan, kStrip})
    if (const auto unit = unitNamedIn(header[column]))
      return unit;
  return std::nullopt;
}

// The first physical lines of `text` that are not empty, with whether a line break ends them.
struct PhysicalLine {
  QStringView text;
  bool complete = false;
};

std::vector<PhysicalLine> leadingLines(QStringView text, int count) {
  std::vector<PhysicalLine> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size() && int(lines.size()) < count; ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    if (i > start)
      lines.push_back({text.sliced(start, i - start), true});
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (int(lines.size()) < count && start < text.size())
    lines.push_back({text.sliced(start), false});
  return lines;
}

QStringList fieldsOf(QStringView line, QChar separator) {
  const auto records = splitDelimited(line, separator);
  return records.empty() ? QStringList() : records.front().fields;
}

// Where the header is among the first lines (1 after the metadata, 2 in a patient report,
// whose patient line comes between) and its separator: a spreadsheet that saved the file again
// may have put semicolons between the fields.
struct HeaderPlace {
  int index = 0;
  QChar separator;
};

std::optional<HeaderPlace> findHeader(const std::vector<PhysicalLine>& lines) {
  if (lines.empty() || looksLikeHeader(fieldsOf(lines[0].text, guessSeparator(lines[0].text))))
    return std::nullopt;
  for (int index = 1; index <= 2 && index < int(lines.size()); ++index) {
    const QChar separator = guessSeparator(lines[index].text);
    if (looksLikeHeader(fieldsOf(lines[index].text, separator)))
      return HeaderPlace{index, separator};
  }
  return std::nullopt;
}

QString quoted(QStringView text) {
  return QStringLiteral("„") + text.trimmed().toString() + QStringLiteral("”");
}

class LibreViewFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("LibreView CSV (FreeStyle Libre)"); }
  bool hasSensorHistory() const override { return true; }

  bool recognises(const QByteArray& head) const override {
    const QString text = decodeLibreText(head);
    const auto lines = leadingLines(text, 4);
    const auto place = findHeader(lines);
    if (!place)
      return false;
    const QStringList header = fieldsOf(lines[size_t(place->index)].text, place->separator);
    // The first row proves the layout; when the head ends before it, the units the glucose
    // columns name have to do.
    const size_t next = size_t(place->index) + 1;
    if (next < lines.size() && lines[next].complete)
      return looksLikeDataRow(fieldsOf(lines[next].text, place->separator));
    return headerUnit(header).has_value();
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions& options) const override {
    GlucoseReadout readout;
    const QString text = decodeLibreText(content);
    if (text.trimmed().isEmpty()) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    const auto place = findHeader(leadingLines(text, 3));
    if (!place) {
      readout.error = QStringLiteral("To nie jest plik LibreView: w drugim lub trzecim wierszu nie "
                                     "ma nagłówka z 19 kolumnami.");
      return readout;
    }
    int unclosedQuoteLine = 0;
    const auto records = splitDelimited(text, place->separator, &unclosedQuoteLine);
    size_t headerIndex = 1;
    while (headerIndex < records.size() && headerIndex <= 2 &&
           !looksLikeHeader(records[headerIndex].fields))
      ++headerIndex;
    if (headerIndex >= records.size() || headerIndex > 2) {
      readout.error = QStringLiteral("To nie jest plik LibreView: w drugim lub trzecim wierszu nie "
                                     "ma nagłówka z 19 kolumnami.");
      return readout;
    }
    const QStringList& header = records[headerIndex].fields;
    const auto namedUnit = headerUnit(header);
    // A last row cut short: the file ended inside a quoted note, or before the row's last field.
    const bool endsInsideRow =
        unclosedQuoteLine > 0 || !(text.endsWith(u'\n') || text.endsWith(u'\r'));

    // First every row's date, to learn the order of day and month from all of them.
    struct Row {
      const DelimitedRecord* record;
      int column; // of the glucose value
      Timestamp stamp;
      std::optional<DateParts> date;
    };
    std::vector<Row> rows;
    std::vector<DateParts> dates;
    bool amPm = false;
    for (size_t i = headerIndex + 1; i < records.size(); ++i) {
      const DelimitedRecord& record = records[i];
      const QStringList& fields = record.fields;
      const bool last = i + 1 == records.size();
      if (last && endsInsideRow && fields.size() < header.size()) {
        readout.skipped.append({record.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      if (std::all_of(fields.begin(), fields.end(),
                      [](const QString& field) { return field.trimmed().isEmpty(); }))
        continue; // an empty row a spreadsheet left
      if (fields.size() <= kRecordType) {
        readout.skipped.append({record.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      const Timestamp stamp = splitTimestamp(fields[kTimestamp]);
      const auto date = splitDate(stamp.date);
      if (date)
        dates.push_back(*date);
      if (saysAmPm(stamp.time))
        amPm = true;
      const auto type = recordType(fields[kRecordType]);
      if (!type) {
        readout.skipped.append(
            {record.line, QStringLiteral("nieznany rodzaj zapisu ") + quoted(fields[kRecordType])});
        continue;
      }
      int column = -1;
      if (*type == kHistoricType)
        column = kHistoric;
      else if (*type == kScanType)
        column = kScan;
      else if (*type == kStripType)
        column = kStrip;
      else
        continue; // ketone, insulin, food, notes: no glucose reading
      if (fields.size() <= column) {
        readout.skipped.append({record.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      rows.push_back({&record, column, stamp, date});
    }

    const auto decided = dateOrderFromDates(dates);
    const bool anyDayMonthDate =
        std::any_of(dates.begin(), dates.end(), [](const DateParts& d) { return !d.yearFirst; });
    // Undecided, a 12-hour clock points to an American file, a 24-hour clock to a European one.
    const DateOrder guess = amPm ? DateOrder::MonthDay : DateOrder::DayMonth;
    const DateOrder order = decided ? *decided : options.dateOrder.value_or(guess);
    readout.dateOrder = order;
    readout.dateOrderOpen = !decided && anyDayMonthDate;

    std::vector<double> values;
    for (const Row& row : rows) {
      const QStringList& fields = row.record->fields;
      const int line = row.record->line;
      const QDate date = row.date ? dateOf(*row.date, order) : QDate();
      if (!date.isValid()) {
        readout.skipped.append(
            {line, QStringLiteral("nieczytelna data ") + quoted(row.stamp.date)});
        continue;
      }
      const QTime time = parseClockTime(row.stamp.time);
      if (!time.isValid()) {
        readout.skipped.append(
            {line, QStringLiteral("nieczytelna godzina ") + quoted(row.stamp.time)});
        continue;
      }
      const QString valueText = fields[row.column].trimmed();
      if (valueText.compare(u"HI", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line, QStringLiteral("wynik HI (poza zakresem glukometru)")});
        continue;
      }
      if (valueText.compare(u"LO", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line, QStringLiteral("wynik LO (poza zakresem glukometru)")});
        continue;
      }
      const auto value = parseImportNumber(valueText);
      if (!value) {
        readout.skipped.append(
            {line, valueText.isEmpty() ? QStringLiteral("brak wyniku")
                                       : QStringLiteral("nieczytelny wynik ") + quoted(valueText)});
        continue;
      }
      GlucoseReading reading;
      reading.date = date;
      reading.time = time;
      reading.value = *value;
      reading.sensorHistory = row.column == kHistoric;
      reading.line = line;
      if (fields.size() > kNotes) {
        reading.note = fields[kNotes].trimmed();
        reading.note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        reading.note.replace(u'\r', u'\n');
      }
      // The rapid-acting dose logged with the reading; else what the insulin calculator of the
      // reader proposed for the meal and the correction, added up.
      if (fields.size() > kRapidInsulin)
        reading.insulin = parseImportNumber(fields[kRapidInsulin]);
      if (!reading.insulin) {
        const auto meal =
            fields.size() > kMealInsulin ? parseImportNumber(fields[kMealInsulin]) : std::nullopt;
        const auto correction = fields.size() > kCorrectionInsulin
                                    ? parseImportNumber(fields[kCorrectionInsulin])
                                    : std::nullopt;
        if (meal || correction)
          reading.insulin = meal.value_or(0) + correction.value_or(0);
      }
      values.push_back(reading.value);
      readout.readings.push_back(std::move(reading));
    }

    if (namedUnit) {
      readout.unit = *namedUnit;
    } else {
      readout.unit =
          options.unit ? *options.unit : unitFromValues(values).value_or(GlucoseUnit::MgDl);
      readout.unitOpen = true;
    }
    for (GlucoseReading& reading : readout.readings)
      reading.unit = readout.unit;
    // Rows refused while dates were gathered and afterwards, in the order of the file.
    std::stable_sort(
        readout.skipped.begin(), readout.skipped.end(),
        [](const SkippedReading& a, const SkippedReading& b) { return a.line < b.line; });
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeLibreViewFormat() { return std::make_unique<LibreViewFormat>(); }

} // namespace vermilo
