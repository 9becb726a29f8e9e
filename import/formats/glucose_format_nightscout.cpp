// The entries of a Nightscout site as JSON (/api/v1/entries.json): an array of objects, newest
// first. "sgv" entries are the sensor's history, "mbg" entries meter readings; "cal" and other
// kinds carry no reading and are passed over. Values are always mg/dL, as numbers or texts.
//
// Times: `date` is the instant (ms since 1970, UTC); the clock time stored is that instant plus
// the entry's own offset, taken from `utcOffset` (minutes) or else from the offset written in
// `dateString`. Without either, `dateString`'s clock time is taken as written, and a bare `date`
// as UTC. This computer's time zone is never asked, so an October hour that happens twice gives
// two readings at the same clock time, as the person lived it.
//
// Lines: each entry's line is the line its opening brace stands on, when every entry starts on
// a line of its own (a file written out one entry per line or pretty-printed). The server writes
// the whole array on one line; there every entry would be line 1, so the entry's place in the
// array (from 1) is given instead.
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace vermilo {

namespace {

constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMsPerDay = 24 * 60 * kMsPerMinute;
constexpr qint64 kJulianDayOf1970 = 2440588;
// No place on Earth is further from UTC than this.
constexpr int kLargestOffsetMinutes = 18 * 60;
// Below this, a sensor's value is a code for its state (warming up, no signal, ...).
constexpr double kLowestSensorValue = 40;

QString quoted(const QString& text) { return QStringLiteral("„") + text + QStringLiteral("”"); }

// One element of the top-level array: where its bytes are, and the line it starts on.
struct Element {
  qsizetype start = 0;
  qsizetype end = 0;
  int line = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Walks the elements of the array that `json` holds (it starts with '['), without reading them:
// each is handed to `visit`, which returns false to stop. Returns the offset of the first byte
// that breaks the array's own syntax, or -1 when there is none; what an element holds is
// checked by whoever reads it.
constexpr qsizetype kWatchedElements = 2048;

qsizetype forEachElement(QByteArrayView json, const std::function<bool(const Element&)>& visit) {
  const qsizetype n = json.size();
  qsizetype i = json.indexOf('[') + 1;
  int line = 1 + int(json.first(i).count('\n'));
  const auto skipBlanks = [&] {
    for (; i < n && isBlank(json[i]); ++i)
      if (json[i] == '\n')
        ++line;
  };
  skipBlanks();
  if (i < n && json[i] == ']') {
    ++i;
    skipBlanks();
    return i == n ? -1 : i;
  }
  qsizetype elements = 0;
  while (i < n) {
    Element element{i, i, line};
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; i < n; ++i) {
      const char c = json[i];
      if (c == '\n')
        ++line;
      if (inString) {
        if (escaped)
          escaped = false;
        else if (c == '\\')
          escaped = true;
        else if (c == '"')
          inString = false;
        continue;
      }
      if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (depth == 0)
          break; // the array's own end
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    if (i == n || inString || depth > 0)
      return n; // the file ends inside an element
    element.end = i;
    while (element.end > element.start && isBlank(json[element.end - 1]))
      --element.end;
    if (element.end == element.start)
      return i; // an element missing between commas
    if (!visit(element))
      return -1;
    // Whoever waits hears of every few thousand entries, and may stop the walk there.
    if (++elements % kWatchedElements == 0 && !ReadingWatch::goOn(i, n))
      return -1;
    if (json[i] == ']') {
      ++i;
      skipBlanks();
      return i == n ? -1 : i;
    }
    if (json[i] != ',')
      return i;
    ++i;
    skipBlanks();
  }
  return n;
}

int lineAt(QByteArrayView bytes, qsizetype offset) {
  return int(bytes.first(std::clamp<qsizetype>(offset, 0, bytes.size())).count('\n')) + 1;
}

// A number written as a JSON number or as a text; nothing for anything else.
std::optional<double> numberOf(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (std::isfinite(number))
      return number;
    return std::nullopt;
  }
  if (value.isString())
    return parseImportNumber(value.toString());
  return std::nullopt;
}

// A field's value as written, for a reason.
QString shown(const QJsonValue& value) {
  if (value.isDouble())
    return QString::number(value.toDouble(), 'g', 15);
  if (value.isString())
    return value.toString().left(40);
  return QString();
}

// "2024-10-27T02:30:00.000+0100": its clock time as written and, when it has one, its offset.
struct WrittenTime {
  QDate date;
  QTime time;
  std::optional<int> offsetMinutes;
  bool zulu = false; // written with a "Z": a UTC clock
};

std::optional<WrittenTime> parseDateString(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)"
                     R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?\s*$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch())
    return std::nullopt;
  const auto number = [&](int group) { return match.capturedView(group).toInt(); };
  WrittenTime written;
  written.date = QDate(number(1), number(2), number(3));
  written.time = QTime(number(4), number(5));
  if (!written.date.isValid() || !written.time.isValid() || number(6) > 59)
    return std::nullopt;
  if (match.hasCaptured(7)) {
    written.offsetMinutes = 0;
    written.zulu = true;
  } else if (match.hasCaptured(8)) {
    const int minutes = number(9) * 60 + number(10);
    if (number(10) > 59 || minutes > kLargestOffsetMinutes)
      return std::nullopt;
    written.offsetMinutes = match.capturedView(8) == u"-" ? -minutes : minutes;
  }
  return written;
}

qint64 msSince1970(QDate date, QTime time) {
  return (date.toJulianDay() - kJulianDayOf1970) * kMsPerDay + time.msecsSinceStartOfDay();
}

// The clock time `ms` after 1970 shows in UTC, to the minute.
std::pair<QDate, QTime> clockOf(qint64 ms) {
  const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  const qint64 minutes = (ms - days * kMsPerDay) / kMsPerMinute;
  return {QDate::fromJulianDay(kJulianDayOf1970 + days),
          QTime(int(minutes / 60), int(minutes % 60))};
}

struct EntryTime {
  QDate date;
  QTime time;
  QString problem; // why there is no time; empty when there is one
  // The clock is UTC's, not the person's: nothing gave the entry's own offset.
  bool utcClock = false;
};

EntryTime timeOf(const QJsonObject& entry) {
  const QJsonValue dateValue = entry.value(QStringLiteral("date"));
  const QJsonValue dateString = entry.value(QStringLiteral("dateString"));
  std::optional<WrittenTime> written;
  if (dateString.isString())
    written = parseDateString(dateString.toString());

  std::optional<qint64> instant;
  if (const std::optional<double> ms = numberOf(dateValue);
      ms && std::abs(*ms) < 1e15) // within some 30,000 years of 1970
    instant = qint64(std::floor(*ms));
  else if (written && written->offsetMinutes)
    instant = msSince1970(written->date, written->time) - *written->offsetMinutes * kMsPerMinute;

  std::optional<int> offset;
  bool utcClock = false;
  if (const std::optional<double> minutes = numberOf(entry.value(QStringLiteral("utcOffset")));
      minutes && std::abs(*minutes) <= kLargestOffsetMinutes) {
    offset = int(std::lround(*minutes));
  } else if (written) {
    offset = written->offsetMinutes;
    utcClock = written->zulu;
  } else {
    utcClock = true;
  }

  if (instant) {
    const auto [date, time] = clockOf(*instant + offset.value_or(0) * kMsPerMinute);
    if (date.isValid())
      return {date, time, {}, utcClock};
  }
  if (written)
    return {written->date, written->time, {}, utcClock};
  if (dateValue.isUndefined() && dateString.isUndefined())
    return {{}, {}, QStringLiteral("brak daty")};
  const QJsonValue bad = dateString.isUndefined() ? dateValue : dateString;
  return {{}, {}, QStringLiteral("nieczytelna data ") + quoted(shown(bad))};
}

class NightscoutFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("Nightscout (entries JSON)"); }

  bool hasSensorHistory() const override { return true; }

  bool recognises(const QByteArray& head) const override {
    QByteArrayView bytes(head);
    if (bytes.startsWith("\xEF\xBB\xBF"))
      bytes = bytes.sliced(3);
    bytes = bytes.trimmed();
    if (!bytes.startsWith('['))
      return false;
    // A field of the first entry, whatever their order.
    const QByteArrayView start = bytes.first(std::min<qsizetype>(bytes.size(), 2048));
    for (const char* field : {"\"sgv\"", "\"mbg\"", "\"type\"", "\"dateString\""})
      if (start.contains(field))
        return true;
    return false;
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions&) const override {
    GlucoseReadout readout;
    readout.unit = GlucoseUnit::MgDl;
    QByteArrayView bytes(content);
    if (bytes.startsWith("\xEF\xBB\xBF"))
      bytes = bytes.sliced(3);
    if (bytes.trimmed().isEmpty()) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    const QString notJson = QStringLiteral("To nie jest poprawny plik JSON (błąd w wierszu %1). "
                                           "Plik może być ucięty lub uszkodzony.");
    if (!bytes.trimmed().startsWith('[')) {
      // Not a list: whether it is JSON at all tells which message fits.
      QJsonParseError parseError;
      QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
      readout.error = parseError.error != QJsonParseError::NoError
                          ? notJson.arg(lineAt(bytes, parseError.offset))
                          : QStringLiteral("Plik JSON nie zawiera listy wpisów: oczekiwano tablicy "
                                           "„[ … ]” z wpisami Nightscout.");
      return readout;
    }
    // The array is walked twice and its entries read one at a time, so that a large file is
    // never held as a document: first its syntax and whether every entry starts on a line of
    // its own, then the entries.
    bool ownLines = true;
    int lastLine = 0;
    const qsizetype broken = forEachElement(bytes, [&](const Element& element) {
      ownLines = ownLines && element.line > lastLine;
      lastLine = element.line;
      return true;
    });
    if (broken >= 0) {
      readout.error = notJson.arg(lineAt(bytes, broken));
      return readout;
    }
    qsizetype i = -1;
    qsizetype utcEntries = 0;
    forEachElement(bytes, [&](const Element& element) {
      ++i;
      QJsonParseError parseError;
      // Wrapped in brackets: an element need not be an object to be read.
      const QJsonDocument document = QJsonDocument::fromJson(
          '[' + bytes.sliced(element.start, element.end - element.start).toByteArray() + ']',
          &parseError);
      if (parseError.error != QJsonParseError::NoError) {
        readout = GlucoseReadout{};
        readout.error = notJson.arg(lineAt(bytes, element.start + parseError.offset - 1));
        return false;
      }
      const QJsonValue value = document.array().at(0);
      readEntry(value, ownLines ? element.line : int(i + 1), readout, utcEntries);
      return true;
    });
    if (readout.error.isEmpty() && utcEntries > 0)
      readout.notices.append(
          QStringLiteral("Wpisy bez przesunięcia strefy czasowej: %1. Ich godziny to czas UTC "
                         "(zapis z „Z”), nie czas lokalny – zegarek w Polsce pokazywał wtedy "
                         "o 1 godzinę (zimą) lub o 2 godziny (latem) więcej.")
              .arg(utcEntries));
    return readout;
  }

private:
  // `utcEntries` counts the readings whose clock is UTC's, for one notice on the file.
  static void readEntry(const QJsonValue& element, int line, GlucoseReadout& readout,
                        qsizetype& utcEntries) {
    {
      if (!element.isObject()) {
        readout.skipped.append({line, QStringLiteral("wpis nie jest obiektem JSON")});
        return;
      }
      const QJsonObject entry = element.toObject();
      // An entry without its kind is read by the value it carries.
      QString type = entry.value(QStringLiteral("type")).toString();
      if (!entry.contains(QStringLiteral("type")))
        type = entry.contains(QStringLiteral("sgv"))   ? QStringLiteral("sgv")
               : entry.contains(QStringLiteral("mbg")) ? QStringLiteral("mbg")
                                                       : QString();
      if (type != u"sgv" && type != u"mbg")
        return;
      const bool sensor = type == u"sgv";
      const QJsonValue value = entry.value(type);
      const std::optional<double> number = numberOf(value);
      if (!number) {
        readout.skipped.append(
            {line, value.isUndefined() || value.isNull()
                       ? QStringLiteral("brak wyniku")
                       : QStringLiteral("nieczytelny wynik ") + quoted(shown(value))});
        return;
      }
      // A meter's low reading is a reading; only a sensor writes its state as a small value.
      if (sensor && *number < kLowestSensorValue) {
        readout.skipped.append({line, QStringLiteral("kod stanu czujnika (wartość %1), nie wynik")
                                          .arg(QString::number(*number, 'g', 15))});
        return;
      }
      const EntryTime when = timeOf(entry);
      if (!when.problem.isEmpty()) {
        readout.skipped.append({line, when.problem});
        return;
      }
      if (when.utcClock)
        ++utcEntries;
      GlucoseReading reading;
      reading.date = when.date;
      reading.time = when.time;
      reading.value = *number;
      reading.unit = GlucoseUnit::MgDl;
      reading.sensorHistory = sensor;
      reading.note = entry.value(QStringLiteral("notes")).toString().trimmed();
      reading.line = line;
      readout.readings.push_back(std::move(reading));
    }
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeNightscoutFormat() {
  return std::make_unique<NightscoutFormat>();
}

} // namespace vermilo
