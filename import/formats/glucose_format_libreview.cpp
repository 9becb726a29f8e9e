// The CSV export of the FreeStyle Libre web service: one line of metadata (two for a clinic's
// patient report), a translated 19-column header, then one row per record, grouped by kind.
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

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

// How much of the file's beginning holds its header.
constexpr qsizetype kHeadBytes = 64 * 1024;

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
    // The rows are read straight from the bytes, twice, and never all held at once: a year of
    // a sensor's history is 35,000 rows. A UTF-16 file is made UTF-8 first.
    QByteArray utf8Copy;
    const bool utf16 = content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF");
    if (utf16) {
      // A block at a time: the whole file is never held as text besides.
      QStringDecoder decoder(content.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
      constexpr qsizetype kBlock = 1 << 20;
      for (qsizetype at = 2; at < content.size(); at += kBlock)
        utf8Copy += QString(decoder.decode(QByteArrayView(content).sliced(
                                at, std::min(kBlock, content.size() - at))))
                        .toUtf8();
    }
    const QByteArray& bytes = utf16 ? utf8Copy : content;
    const QString head = decodeLibreText(bytes.left(kHeadBytes));
    if (head.trimmed().isEmpty()) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    const QString noHeader = QStringLiteral("To nie jest plik LibreView: w drugim lub trzecim "
                                            "wierszu nie ma nagłówka z 19 kolumnami.");
    const auto place = findHeader(leadingLines(head, 3));
    if (!place || place->separator.unicode() > 0x7F) {
      readout.error = noHeader;
      return readout;
    }
    const char separator = char(place->separator.unicode());

    // First the header, the number of records and every row's date, to learn the order of day
    // and month from all of them.
    qsizetype records = 0;
    qsizetype headerIndex = -1;
    QStringList header;
    std::vector<DateParts> dates;
    std::optional<DateParts> lastRowDate; // held back: a last row cut short does not count
    bool amPm = false;
    qsizetype lastFields = 0; // of the last record
    int unclosedQuoteLine = 0;
    forEachDelimited(
        bytes, separator,
        [&](const DelimitedRecord& record) {
          const qsizetype index = records++;
          lastFields = record.fields.size();
          if (headerIndex < 0) {
            if (index >= 1 && index <= 2 && looksLikeHeader(record.fields)) {
              headerIndex = index;
              header = record.fields;
            }
            return index < 2 || headerIndex >= 0;
          }
          if (lastRowDate)
            dates.push_back(*lastRowDate);
          lastRowDate.reset();
          const QStringList& fields = record.fields;
          if (fields.size() <= kRecordType)
            return true;
          const Timestamp stamp = splitTimestamp(fields[kTimestamp]);
          lastRowDate = splitDate(stamp.date);
          if (saysAmPm(stamp.time))
            amPm = true;
          return true;
        },
        &unclosedQuoteLine);
    if (headerIndex < 0) {
      readout.error = noHeader;
      return readout;
    }
    const auto namedUnit = headerUnit(header);
    // A last row cut short: the file ended inside a quoted note, or before the row's last field.
    const bool endsInsideRow =
        unclosedQuoteLine > 0 || !(bytes.endsWith('\n') || bytes.endsWith('\r'));
    std::vector<DateParts>& allDates = dates;
    if (lastRowDate && !(endsInsideRow && lastFields < header.size()))
      allDates.push_back(*lastRowDate);
    const auto foundOrder = dateOrderFromDates(allDates);
    const bool anyDayMonthDate = std::any_of(allDates.begin(), allDates.end(),
                                             [](const DateParts& d) { return !d.yearFirst; });
    // Undecided, a 12-hour clock points to an American file, a 24-hour clock to a European one.
    const DateOrder guess = amPm ? DateOrder::MonthDay : DateOrder::DayMonth;
    const DateOrder order = foundOrder ? *foundOrder : options.dateOrder.value_or(guess);
    readout.dateOrder = order;
    readout.dateOrderOpen = !foundOrder && anyDayMonthDate;

    UnitFromValues valuesTell;
    qsizetype index = 0;
    forEachDelimited(bytes, separator, [&](const DelimitedRecord& record) {
      const qsizetype at = index++;
      if (at <= headerIndex)
        return true;
      const QStringList& fields = record.fields;
      const int line = record.line;
      const bool last = at + 1 == records;
      if (last && endsInsideRow && fields.size() < header.size()) {
        readout.skipped.append({line, QStringLiteral("niepełny wiersz")});
        return true;
      }
      if (std::all_of(fields.begin(), fields.end(),
                      [](const QString& field) { return field.trimmed().isEmpty(); }))
        return true; // an empty row a spreadsheet left
      if (fields.size() <= kRecordType) {
        readout.skipped.append({line, QStringLiteral("niepełny wiersz")});
        return true;
      }
      const Timestamp stamp = splitTimestamp(fields[kTimestamp]);
      const auto type = recordType(fields[kRecordType]);
      if (!type) {
        readout.skipped.append(
            {line, QStringLiteral("nieznany rodzaj zapisu ") + quoted(fields[kRecordType])});
        return true;
      }
      int column = -1;
      if (*type == kHistoricType)
        column = kHistoric;
      else if (*type == kScanType)
        column = kScan;
      else if (*type == kStripType)
        column = kStrip;
      else {
        // Ketones, insulin, food, notes: no glucose reading, counted rather than listed.
        static const QString kinds[] = {QStringLiteral("ketony"), QStringLiteral("insulina"),
                                        QStringLiteral("posiłki"), QStringLiteral("notatki")};
        countPassedOver(readout.passedOver, *type >= 3 && *type <= 6
                                                ? kinds[*type - 3]
                                                : QStringLiteral("inne zapisy"));
        return true;
      }
      if (fields.size() <= column) {
        readout.skipped.append({line, QStringLiteral("niepełny wiersz")});
        return true;
      }
      const auto parts = splitDate(stamp.date);
      const QDate date = parts ? dateOf(*parts, order) : QDate();
      if (!date.isValid()) {
        readout.skipped.append({line, QStringLiteral("nieczytelna data ") + quoted(stamp.date)});
        return true;
      }
      const QTime time = parseClockTime(stamp.time);
      if (!time.isValid()) {
        readout.skipped.append({line, QStringLiteral("nieczytelna godzina ") + quoted(stamp.time)});
        return true;
      }
      const QString valueText = fields[column].trimmed();
      if (valueText.compare(u"HI", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line, QStringLiteral("wynik HI (poza zakresem glukometru)")});
        return true;
      }
      if (valueText.compare(u"LO", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line, QStringLiteral("wynik LO (poza zakresem glukometru)")});
        return true;
      }
      const auto value = parseImportNumber(valueText);
      if (!value) {
        readout.skipped.append(
            {line, valueText.isEmpty() ? QStringLiteral("brak wyniku")
                                       : QStringLiteral("nieczytelny wynik ") + quoted(valueText)});
        return true;
      }
      GlucoseReading reading;
      reading.date = date;
      reading.time = time;
      reading.value = *value;
      reading.sensorHistory = column == kHistoric;
      reading.sensorScan = column == kScan;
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
      valuesTell.add(reading.value);
      readout.readings.push_back(std::move(reading));
      return true;
    });

    if (namedUnit) {
      readout.unit = *namedUnit;
    } else {
      const auto told = valuesTell.unit();
      readout.unit = options.unit ? *options.unit : told.value_or(GlucoseUnit::MgDl);
      readout.unitOpen = true;
      readout.unitUndecided = !options.unit && !told && !readout.readings.empty();
    }
    readout.readings.setUnit(readout.unit);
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
