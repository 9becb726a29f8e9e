// The dump of the glucometerutils command-line tool: no header, one line per record,
// "timestamp","value","meal","method","comment", sorted by time. The comment is written as it
// is, without doubling its quotes, so it is taken as the rest of the line.
#include "tools/glucose_formats.h"
#include "tools/glucose_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace vermilo {

namespace {

// One line of the file, and the line number it has (from 1).
struct TextLine {
  QStringView text;
  int line = 0;
};

std::vector<TextLine> linesOf(QStringView text) {
  std::vector<TextLine> lines;
  qsizetype start = 0;
  int line = 1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
      continue;
    if (i > start)
      lines.push_back({text.sliced(start, i - start), line});
    if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
    ++line;
  }
  return lines;
}

// The fields of one line: four short ones (quoted, never holding a quote) and the comment.
struct DumpFields {
  QStringView timestamp;
  QStringView value;
  QStringView meal;
  QStringView method;
  QStringView comment;
  bool commentOpen = false; // the comment's opening quote has no closing one on this line
};

std::optional<DumpFields> splitDumpLine(QStringView line) {
  QStringView parts[4];
  qsizetype pos = 0;
  for (QStringView& part : parts) {
    if (pos < line.size() && line[pos] == u'"') {
      const qsizetype close = line.indexOf(u'"', pos + 1);
      if (close < 0)
        return std::nullopt;
      part = line.sliced(pos + 1, close - pos - 1);
      pos = close + 1;
    } else {
      qsizetype end = line.indexOf(u',', pos);
      if (end < 0)
        end = line.size();
      part = line.sliced(pos, end - pos);
      pos = end;
    }
    if (pos >= line.size() || line[pos] != u',')
      return std::nullopt;
    ++pos;
  }
  DumpFields fields{parts[0], parts[1], parts[2], parts[3], line.sliced(pos)};
  if (fields.comment.startsWith(u'"')) {
    if (fields.comment.size() >= 2 && fields.comment.endsWith(u'"')) {
      fields.comment = fields.comment.sliced(1).chopped(1);
    } else {
      fields.comment = fields.comment.sliced(1);
      fields.commentOpen = true;
    }
  }
  return fields;
}

// "2021-05-14 07:02:00", possibly with microseconds or an offset after the seconds; the offset
// is the record's own, so the clock time as written is already local.
struct DumpTime {
  QDate date;
  QTime time;
  bool withSeconds = false;
};

DumpTime parseDumpTimestamp(QStringView text) {
  text = text.trimmed();
  DumpTime result;
  const qsizetype blank = text.indexOf(u' ');
  if (blank < 0)
    return result;
  const auto parts = splitDate(text.first(blank));
  if (parts && parts->yearFirst)
    result.date = dateOf(*parts, DateOrder::DayMonth);
  QStringView clock = text.sliced(blank + 1).trimmed();
  for (qsizetype i = 0; i < clock.size(); ++i)
    if (clock[i] == u'.' || clock[i] == u'+' || clock[i] == u'-') {
      clock = clock.first(i);
      break;
    }
  result.withSeconds = clock.count(u':') == 2;
  result.time = parseClockTime(clock);
  return result;
}

// A line that begins a record: a quoted timestamp, year first.
bool startsRecord(QStringView line) {
  if (line.size() < 6 || line[0] != u'"' || line[5] != u'-')
    return false;
  for (qsizetype i = 1; i < 5; ++i)
    if (!line[i].isDigit())
      return false;
  return true;
}

// The dose the tool writes into the comment of a reading of a FreeStyle reader
// ("(Scan); Rapid-acting insulin (2.0)").
std::optional<double> insulinInComment(const QString& comment) {
  static const QRegularExpression dose(
      QStringLiteral("Rapid-acting insulin \\((\\d+(?:\\.\\d+)?)\\)"));
  const auto match = dose.match(comment);
  if (!match.hasMatch())
    return std::nullopt;
  return parseImportNumber(match.capturedView(1));
}

QString quoted(QStringView text) {
  return QStringLiteral("„") + text.trimmed().toString() + QStringLiteral("”");
}

class GlucometerutilsFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("glucometerutils CSV"); }
  // A sensor reader's dump holds its history, marked "CGM".
  bool hasSensorHistory() const override { return true; }

  bool recognises(const QByteArray& head) const override {
    const QString text = decodeImportText(head);
    const QStringView line = firstLine(text);
    if (!line.startsWith(u'"'))
      return false;
    const auto fields = splitDumpLine(line);
    if (!fields)
      return false;
    const DumpTime stamp = parseDumpTimestamp(fields->timestamp);
    if (!stamp.date.isValid() || !stamp.time.isValid() || !stamp.withSeconds)
      return false;
    // A clock change has no value.
    return parseImportNumber(fields->value) ||
           (fields->value.isEmpty() && fields->method == u"time");
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions& options) const override {
    GlucoseReadout readout;
    const QString text = decodeImportText(content);
    if (text.trimmed().isEmpty()) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    const auto lines = linesOf(text);
    bool anyRecord = false;
    std::vector<double> values;
    for (size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      auto fields = splitDumpLine(line.text);
      if (!fields) {
        readout.skipped.append({line.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      QString comment = fields->comment.toString();
      // A comment with line breaks goes on until a line ends with its closing quote.
      bool open = fields->commentOpen;
      while (open && i + 1 < lines.size() && !startsRecord(lines[i + 1].text)) {
        QStringView more = lines[++i].text;
        if (more.endsWith(u'"')) {
          more.chop(1);
          open = false;
        }
        comment += u'\n' + more.toString();
      }
      if (open && i + 1 == lines.size()) {
        readout.skipped.append({line.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      const DumpTime stamp = parseDumpTimestamp(fields->timestamp);
      if (stamp.date.isValid() && stamp.time.isValid())
        anyRecord = true;
      const QStringView method = fields->method.trimmed();
      comment = comment.trimmed();
      // Clock changes and ketone readings share the layout; neither is glucose.
      if (method == u"time") {
        countPassedOver(readout.passedOver, QStringLiteral("zmiany zegara glukometru"));
        continue;
      }
      if (comment.startsWith(u"(Ketone)")) {
        countPassedOver(readout.passedOver, QStringLiteral("ketony"));
        continue;
      }
      if (!stamp.date.isValid()) {
        readout.skipped.append({line.line, QStringLiteral("nieczytelna data ") +
                                               quoted(fields->timestamp.trimmed().split(u' ')[0])});
        continue;
      }
      if (!stamp.time.isValid()) {
        readout.skipped.append(
            {line.line, QStringLiteral("nieczytelna godzina ") + quoted(fields->timestamp)});
        continue;
      }
      const QStringView valueText = fields->value.trimmed();
      if (valueText.compare(u"HI", Qt::CaseInsensitive) == 0 ||
          valueText.compare(u"inf", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line.line, QStringLiteral("wynik HI (poza zakresem glukometru)")});
        continue;
      }
      if (valueText.compare(u"LO", Qt::CaseInsensitive) == 0) {
        readout.skipped.append({line.line, QStringLiteral("wynik LO (poza zakresem glukometru)")});
        continue;
      }
      const auto value = parseImportNumber(valueText);
      if (!value) {
        readout.skipped.append(
            {line.line, valueText.isEmpty()
                            ? QStringLiteral("brak wyniku")
                            : QStringLiteral("nieczytelny wynik ") + quoted(valueText)});
        continue;
      }
      GlucoseReading reading;
      reading.date = stamp.date;
      reading.time = stamp.time;
      reading.value = *value;
      const QStringView meal = fields->meal.trimmed();
      if (meal.compare(u"Before Meal", Qt::CaseInsensitive) == 0)
        reading.marker = MealMarker::BeforeMeal;
      else if (meal.compare(u"After Meal", Qt::CaseInsensitive) == 0)
        reading.marker = MealMarker::AfterMeal;
      // A sensor reader marks its scans "CGM" too; only its own history is not a reading the
      // person took.
      reading.sensorHistory = method == u"CGM" && !comment.startsWith(u"(Scan)");
      reading.note = comment;
      reading.insulin = insulinInComment(comment);
      reading.line = line.line;
      values.push_back(reading.value);
      readout.readings.push_back(std::move(reading));
    }
    if (!anyRecord) {
      readout = GlucoseReadout{};
      readout.error = QStringLiteral("To nie jest zrzut glucometerutils: żaden wiersz nie zaczyna "
                                     "się datą i godziną.");
      return readout;
    }

    const auto told = unitFromValues(values);
    readout.unitOpen = true;
    readout.unit = options.unit ? *options.unit : told.value_or(GlucoseUnit::MgDl);
    readout.unitUndecided = !options.unit && !told && !values.empty();
    // A meter's ketone readings have no comment of their own; in a file that is clearly in
    // mg/dL no glucose reading is as low as their few mmol/L.
    const bool clearlyMgDl =
        std::any_of(values.begin(), values.end(), [](double value) { return value >= 40; });
    if (readout.unit == GlucoseUnit::MgDl && clearlyMgDl)
      readout.readings.erase(std::remove_if(readout.readings.begin(), readout.readings.end(),
                                            [](const GlucoseReading& reading) {
                                              return !reading.sensorHistory && reading.value < 10 &&
                                                     reading.value > 0;
                                            }),
                             readout.readings.end());
    for (GlucoseReading& reading : readout.readings)
      reading.unit = readout.unit;
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeGlucometerutilsFormat() {
  return std::make_unique<GlucometerutilsFormat>();
}

} // namespace vermilo
