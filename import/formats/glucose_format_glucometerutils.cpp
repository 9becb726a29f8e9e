// The dump of the glucometerutils command-line tool: no header, one line per record,
// "timestamp","value","meal","method","comment", sorted by time. The comment is written as it
// is, without doubling its quotes, so it is taken as the rest of the line.
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vermilo {

namespace {

// The lines of a file that are not empty, one at a time straight from its bytes, with the line
// number each has (from 1) and a look at the next: the file is never held as text or as lines.
class Lines {
public:
  explicit Lines(const QByteArray& content) : bytes_(content) {
    if (bytes_.startsWith("\xEF\xBB\xBF"))
      bytes_ = bytes_.sliced(3);
    if (!importEncoding(bytes_).utf8)
      windows_.emplace("windows-1250");
    read(next_);
  }
  // Moves to the next line; false at the end.
  bool advance() {
    current_ = std::move(next_);
    next_ = {};
    if (!current_.present)
      return false;
    read(next_);
    return true;
  }
  const QString& text() const { return current_.text; }
  int line() const { return current_.line; }
  bool hasNext() const { return next_.present; }
  const QString& nextText() const { return next_.text; }

private:
  struct Line {
    QString text;
    int line = 0;
    bool present = false;
  };
  void read(Line& into) {
    const qsizetype n = bytes_.size();
    while (at_ < n) {
      qsizetype end = at_;
      while (end < n && bytes_[end] != '\r' && bytes_[end] != '\n')
        ++end;
      const QByteArrayView raw = bytes_.sliced(at_, end - at_);
      const int line = line_;
      if (end < n && bytes_[end] == '\r' && end + 1 < n && bytes_[end + 1] == '\n')
        ++end;
      at_ = end + 1;
      ++line_;
      if (!raw.isEmpty()) {
        into = {windows_ ? QString(windows_->decode(raw)) : QString::fromUtf8(raw), line, true};
        return;
      }
    }
  }
  QByteArrayView bytes_;
  std::optional<QStringDecoder> windows_;
  qsizetype at_ = 0;
  int line_ = 1;
  Line current_;
  Line next_;
};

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
    const QByteArrayView bytes =
        content.startsWith("\xEF\xBB\xBF") ? QByteArrayView(content).sliced(3) : content;
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    Lines lines(content);
    bool anyRecord = false;
    UnitFromValues values;
    bool clearlyMgDl = false;
    while (lines.advance()) {
      const struct {
        QString text;
        int line;
      } line{lines.text(), lines.line()};
      auto fields = splitDumpLine(line.text);
      if (!fields) {
        readout.skipped.append({line.line, QStringLiteral("niepełny wiersz")});
        continue;
      }
      QString comment = fields->comment.toString();
      // A comment with line breaks goes on until a line ends with its closing quote.
      bool open = fields->commentOpen;
      while (open && lines.hasNext() && !startsRecord(lines.nextText())) {
        lines.advance();
        QStringView more = lines.text();
        if (more.endsWith(u'"')) {
          more.chop(1);
          open = false;
        }
        comment += u'\n' + more.toString();
      }
      if (open && !lines.hasNext()) {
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
      reading.sensorScan = method == u"CGM" && !reading.sensorHistory;
      reading.note = comment;
      reading.insulin = insulinInComment(comment);
      reading.line = line.line;
      values.add(reading.value);
      clearlyMgDl = clearlyMgDl || reading.value >= 40;
      readout.readings.push_back(std::move(reading));
    }
    if (!anyRecord) {
      readout = GlucoseReadout{};
      readout.error = QStringLiteral("To nie jest zrzut glucometerutils: żaden wiersz nie zaczyna "
                                     "się datą i godziną.");
      return readout;
    }

    const auto told = values.unit();
    readout.unitOpen = true;
    readout.unit = options.unit ? *options.unit : told.value_or(GlucoseUnit::MgDl);
    readout.unitUndecided = !options.unit && !told && !values.empty();
    // A meter's ketone readings have no comment of their own; in a file that is clearly in
    // mg/dL no glucose reading is as low as their few mmol/L.
    if (readout.unit == GlucoseUnit::MgDl && clearlyMgDl)
      readout.readings.removeIf([](const GlucoseReading& reading) {
        return !reading.sensorHistory && reading.value < 10 && reading.value > 0;
      });
    readout.readings.setUnit(readout.unit);
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeGlucometerutilsFormat() {
  return std::make_unique<GlucometerutilsFormat>();
}

} // namespace vermilo
