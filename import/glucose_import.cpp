#include "import/glucose_import.h"

#include "data/diary_terms.h"
#include "import/formats/glucose_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_set>

namespace vermilo {

namespace {

constexpr int kLongestDescription = 255;
// No meter reads below this; a lower value in mg/dL is a file in mmol/L read the wrong way.
constexpr double kLowestGuessedMgDl = 20;

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A note as the diary takes it: control characters but line breaks and tabs become blanks,
// and a note longer than a description may be is cut, with an ellipsis to say so. Its length
// is counted as the diary counts it, in characters (code points): an emoji is one character,
// and a cut never parts the two halves of one.
QString descriptionOf(const QString& note) {
  QString text = note.trimmed();
  for (QChar& c : text)
    if (isControl(c.unicode()) && c != u'\n' && c != u'\t')
      c = u' ';
  qsizetype characters = 0;
  qsizetype cut = text.size();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
      continue;
    if (characters == kLongestDescription - 1)
      cut = i;
    ++characters;
  }
  if (characters > kLongestDescription)
    text = text.left(cut) + QChar(0x2026);
  return text;
}

QString numberText(double value) {
  return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// The notes of one kind: every one counted, the kListedCsvNotes of the lowest lines kept.
// They come in time order, which is not the order of the lines.
class FirstNotes {
public:
  void add(int line, const QString& reason) {
    ++count_;
    const auto byLine = [](const CsvLineNote& a, const CsvLineNote& b) { return a.line < b.line; };
    if (int(kept_.size()) < kListedCsvNotes) {
      kept_.push_back({line, reason});
      std::push_heap(kept_.begin(), kept_.end(), byLine);
    } else if (!kept_.empty() && line < kept_.front().line) {
      std::pop_heap(kept_.begin(), kept_.end(), byLine);
      kept_.back() = {line, reason};
      std::push_heap(kept_.begin(), kept_.end(), byLine);
    }
  }
  // Hands the kept notes over in line order, with the count of all.
  void moveTo(QList<CsvLineNote>& notes, qsizetype& count) {
    std::stable_sort(kept_.begin(), kept_.end(),
                     [](const CsvLineNote& a, const CsvLineNote& b) { return a.line < b.line; });
    notes = QList<CsvLineNote>(kept_.begin(), kept_.end());
    count = count_;
  }

private:
  std::vector<CsvLineNote> kept_; // a heap with the highest line on top
  qsizetype count_ = 0;
};

} // namespace

int mgDlFromMmolL(double mmol) { return int(std::floor(mmol * kMgDlPerMmolL + 0.5)); }

int timeOfDayFor(MealMarker marker, const QTime& time) {
  const int hour = time.isValid() ? time.hour() : -1;
  switch (marker) {
  case MealMarker::Fasting:
    return 0;
  case MealMarker::BeforeMeal:
    if (hour < 0)
      return kNoTimeOfDayCode;
    if (hour >= 4 && hour < 11)
      return 0;
    if (hour >= 11 && hour < 16)
      return 2;
    if (hour >= 16 && hour < 22)
      return 4;
    return kNightCode;
  case MealMarker::AfterMeal:
    if (hour < 0)
      return kNoTimeOfDayCode;
    if (hour >= 5 && hour < 12)
      return 1;
    if (hour >= 12 && hour < 17)
      return 3;
    if (hour >= 17 && hour < 23)
      return 5;
    return kNightCode;
  case MealMarker::None:
    break;
  }
  return kNoTimeOfDayCode;
}

QString dateOrderName(DateOrder order) {
  return order == DateOrder::DayMonth ? QStringLiteral("dzień-miesiąc")
                                      : QStringLiteral("miesiąc-dzień");
}

QString replacedCharactersNotice(const GlucoseImportPlan& plan) {
  if (plan.replacedLineCount == 0)
    return {};
  QStringList lines;
  for (const int line : plan.replacedLines)
    lines << QString::number(line);
  QString where = (plan.replacedLineCount == 1 ? QStringLiteral("w wierszu ")
                                               : QStringLiteral("w wierszach ")) +
                  lines.join(QStringLiteral(", "));
  if (plan.replacedLineCount > plan.replacedLines.size())
    where += QStringLiteral(" i %1 innych").arg(plan.replacedLineCount - plan.replacedLines.size());
  return QStringLiteral("Plik jest zapisany w UTF-8, ale %1 są bajty, które nie są znakami UTF-8; "
                        "zastąpiono je znakiem „�”. Wyniki z tych wierszy są odczytane – sprawdź "
                        "ich opisy.")
      .arg(where);
}

QString unrecognisedGlucoseFileMessage() {
  QStringList names;
  for (const auto& format : glucoseFormats())
    names << QStringLiteral("  • ") + format->name();
  return QStringLiteral("Nie rozpoznano rodzaju pliku. Vermilo odczytuje pliki:\n") +
         names.join(QLatin1Char('\n'));
}

namespace {

// The lines of a UTF-8 file whose bytes the reader read as "�". A file in UTF-16 has none.
void noteReplacedLines(const QByteArray& content, GlucoseReadout& readout) {
  if (!readout.error.isEmpty() || content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF"))
    return;
  ImportEncoding encoding = importEncoding(content);
  readout.replacedLines = std::move(encoding.replacedLines);
  readout.replacedLineCount = encoding.replacedLineCount;
}

// Recognises `content` and reads it whole. A plan with `fileError` when it cannot.
GlucoseImportPlan readGlucoseContent(const QByteArray& content, const GlucoseReadOptions& options,
                                     GlucoseReadout* readout) {
  GlucoseImportPlan refused;
  // Looked at in place: trimming would copy the whole file. A byte order mark alone is no text.
  QByteArrayView text(content);
  const bool utf16 = text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
  if (text.startsWith("\xEF\xBB\xBF"))
    text = text.sliced(3);
  else if (utf16)
    text = text.sliced(2);
  if (std::all_of(text.begin(), text.end(),
                  [&](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (utf16 && !c); })) {
    refused.rows.fileError = QStringLiteral("Plik jest pusty.");
    return refused;
  }
  refused.format = recogniseGlucoseFormat(content.left(kGlucoseFileHead));
  if (!refused.format && utf16) {
    refused.rows.fileError = QStringLiteral(
        "Plik jest zapisany w kodowaniu UTF-16, w którym Vermilo odczytuje tylko pliki "
        "LibreView. Zapisz go ponownie jako UTF-8 (w arkuszu: „CSV UTF-8”) i zaimportuj jeszcze "
        "raz.");
    return refused;
  }
  if (!refused.format) {
    refused.rows.fileError = unrecognisedGlucoseFileMessage();
    return refused;
  }
  *readout = refused.format->read(content, options);
  noteReplacedLines(content, *readout);
  return refused;
}

} // namespace

GlucoseImportPlan planGlucoseImport(const QByteArray& content, const GlucoseImportOptions& options,
                                    const QSqlDatabase& diary, const QDate& today) {
  GlucoseReadout readout;
  GlucoseImportPlan read = readGlucoseContent(content, options.read, &readout);
  if (!read.format)
    return read;
  return planGlucoseReadout(*read.format, std::move(readout), options, diary, today);
}

namespace {

GlucoseImportPlan planReadings(GlucoseReadout readout, const GlucoseImportOptions& options,
                               const QSqlDatabase& diary, const QDate& today);

} // namespace

GlucoseImportPlan planGlucoseReadout(const GlucoseFormat& format, GlucoseReadout readout,
                                     const GlucoseImportOptions& options, const QSqlDatabase& diary,
                                     const QDate& today) {
  GlucoseImportPlan plan = planReadings(std::move(readout), options, diary, today);
  plan.format = &format;
  plan.canHoldSensorHistory = format.hasSensorHistory();
  return plan;
}

GlucoseImportPlan planMeterDownload(MeterDownload download, const GlucoseImportOptions& options,
                                    const QSqlDatabase& diary, const QDate& today) {
  const bool sensor =
      std::any_of(download.readout.readings.begin(), download.readout.readings.end(),
                  [](const GlucoseReading& r) { return r.sensorHistory; });
  GlucoseImportPlan plan = planReadings(std::move(download.readout), options, diary, today);
  plan.meter = MeterFacts{download.meterName, download.serial, download.meterClock};
  plan.canHoldSensorHistory = sensor;
  return plan;
}

qint64 meterClockMinutesAhead(const QDateTime& meterClock, const QDateTime& now) {
  // Both as wall time: the computer's local date and hour read as if they were UTC.
  const QDateTime computer(now.date(), now.time(), Qt::UTC);
  const QDateTime meter(meterClock.date(), meterClock.time(), Qt::UTC);
  const qint64 seconds = computer.secsTo(meter);
  return seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60);
}

QString meterClockText(const std::optional<QDateTime>& meterClock, const QDateTime& now) {
  if (!meterClock || !meterClock->isValid())
    return QStringLiteral("nieustawiony");
  const qint64 ahead = meterClockMinutesAhead(*meterClock, now);
  return QStringLiteral("%1 (%2%3 min od zegara komputera)")
      .arg(meterClock->toString(QStringLiteral("yyyy-MM-dd HH:mm")), ahead > 0 ? QStringLiteral("+")
                                                                     : ahead < 0
                                                                         ? QStringLiteral("−")
                                                                         : QString())
      .arg(std::abs(ahead));
}

namespace {

GlucoseImportPlan planReadings(GlucoseReadout readout, const GlucoseImportOptions& options,
                               const QSqlDatabase& diary, const QDate& today) {
  GlucoseImportPlan plan;
  CsvImportPlan& out = plan.rows;
  if (!readout.error.isEmpty()) {
    out.fileError = readout.error;
    return plan;
  }
  plan.unit = readout.unit;
  plan.unitOpen = readout.unitOpen;
  plan.dateOrder = readout.dateOrder;
  plan.dateOrderOpen = readout.dateOrderOpen;
  plan.passedOver = std::move(readout.passedOver);
  plan.notices = std::move(readout.notices);
  // A unit guessed from the values is trusted only as far as the values bear it out.
  const bool unitGuessed = readout.unitOpen && !options.read.unit;
  plan.replacedLines = readout.replacedLines;
  plan.replacedLineCount = readout.replacedLineCount;

  FirstNotes bad;
  FirstNotes repeated;
  for (const SkippedReading& skipped : readout.skipped)
    bad.add(skipped.line, skipped.reason);
  // Nothing tells the unit: nothing is planned until the person chooses it.
  if (readout.unitUndecided) {
    plan.unitUndecided = true;
    plan.undecidedReadings = qsizetype(readout.readings.size());
    bad.moveTo(out.badLines, out.badLineCount);
    return plan;
  }

  QDate first, last;
  for (const GlucoseReading& r : readout.readings) {
    if (!r.date.isValid())
      continue;
    if (!first.isValid() || r.date < first)
      first = r.date;
    if (!last.isValid() || r.date > last)
      last = r.date;
  }
  // Every reading in time order; sensor history after the others of the same minute, so that a
  // scan or a strip reading wins over the history it repeats. Sorted where they lie, and let go
  // of as they are planned: a large file's readings and rows are never held in full together.
  GlucoseReadings& readings = readout.readings;
  readings.sortByTime();
  QString error;
  std::unordered_set<quint64> known;
  if (first.isValid())
    known = diaryReadingKeys(diary, first, last, &error);
  if (!error.isEmpty()) {
    out.fileError = QStringLiteral("Nie można odczytać dziennika: ") + error;
    return plan;
  }
  // The readings of the minute being read, by value, with the line of the first of each and
  // whether it is sensor history: in time order a repeat of a reading can only come within its
  // minute.
  struct Seen {
    int mgdl;
    int line;
    bool sensorHistory;
  };
  std::vector<Seen> thisMinute;
  qint64 minuteDay = 0;
  int minuteNumber = -1;
  out.rows.reserve(qsizetype(readings.size()));
  const QDate lastDay = today.addDays(1);
  for (std::size_t index = 0; index < readings.size(); ++index) {
    readings.releaseBefore(index);
    const GlucoseReading r = readings[index];
    if (!r.date.isValid() || r.date.year() < kFirstDiaryYear || r.date > lastDay) {
      bad.add(r.line, QStringLiteral("data spoza zakresu dziennika (%1)").arg(dateText(r.date)));
      continue;
    }
    if (!r.time.isValid()) {
      bad.add(r.line, QStringLiteral("brak godziny"));
      continue;
    }
    if (!std::isfinite(r.value)) {
      bad.add(r.line, QStringLiteral("nieczytelny wynik"));
      continue;
    }
    const bool mmol = r.unit == GlucoseUnit::MmolL;
    const double mgdlExact = mmol ? r.value * kMgDlPerMmolL : r.value;
    if (mgdlExact < 0.5 || mgdlExact >= kHighestResult + 0.5) {
      bad.add(r.line, QStringLiteral("wynik %1 %2 poza zakresem dziennika (1–%3 mg/dl)")
                          .arg(numberText(r.value), unitName(r.unit))
                          .arg(kHighestResult));
      continue;
    }
    if (unitGuessed && !mmol && r.value < kLowestGuessedMgDl) {
      bad.add(r.line, QStringLiteral("wynik %1 mg/dL jest niższy, niż mierzy glukometr; jednostka "
                                     "pliku jest odczytana z wartości – jeśli to mmol/L, wybierz "
                                     "ją")
                          .arg(numberText(r.value)));
      continue;
    }
    const int mgdl = mmol ? mgDlFromMmolL(r.value) : int(std::floor(r.value + 0.5));
    if (r.insulin && !isDoseInRange(*r.insulin)) {
      bad.add(r.line, QStringLiteral("dawka insuliny %1 poza zakresem 0–%2 j.")
                          .arg(numberText(*r.insulin))
                          .arg(kMaxInsulinUnits));
      continue;
    }
    int code = r.code.value_or(timeOfDayFor(r.marker, r.time));
    if (code < 0 || code >= kTimeOfDayCodes)
      code = kNoTimeOfDayCode;
    const int minutes = r.time.hour() * 60 + r.time.minute();
    const quint64 key = readingKey(r.date.toJulianDay(), minutes, mgdl);
    if (known.count(key)) {
      repeated.add(r.line, QStringLiteral("wynik %1 mg/dl z %2 %3 jest już w dzienniku")
                               .arg(mgdl)
                               .arg(dateText(r.date), r.time.toString(QStringLiteral("HH:mm"))));
      continue;
    }
    if (r.date.toJulianDay() != minuteDay || minutes != minuteNumber) {
      thisMinute.clear();
      minuteDay = r.date.toJulianDay();
      minuteNumber = minutes;
    }
    const auto earlier = std::find_if(thisMinute.begin(), thisMinute.end(),
                                      [&](const Seen& seen) { return seen.mgdl == mgdl; });
    if (earlier != thisMinute.end()) {
      // A sensor writes every scan into its history as well: counted, not listed.
      if (r.sensorHistory && !earlier->sensorHistory)
        countPassedOver(plan.passedOver, QStringLiteral("odczyty historii czujnika "
                                                        "powtarzające skan"));
      else
        repeated.add(r.line, QStringLiteral("powtarza wiersz %1 (ten sam dzień, godzina i wynik)")
                                 .arg(earlier->line));
      continue;
    }
    thisMinute.push_back({mgdl, r.line, r.sensorHistory});
    if (r.sensorHistory) {
      ++plan.sensorReadings;
      if (!options.sensorHistory)
        continue;
    }
    // Whatever another program or a meter gives is a meter's strip unless it says otherwise.
    const ReadingSource source = r.sensorHistory ? ReadingSource::SensorHistory
                                 : r.sensorScan  ? ReadingSource::SensorScan
                                                 : ReadingSource::Meter;
    out.rows.append(r.date, minutes, mgdl, editorMmolOf(mgdl), code, descriptionOf(r.note),
                    r.insulin.value_or(std::numeric_limits<double>::quiet_NaN()), source);
    out.rowLines.append(r.line);
  }
  bad.moveTo(out.badLines, out.badLineCount);
  repeated.moveTo(out.duplicates, out.duplicateCount);
  out.rows.markAsReadings();
  return plan;
}

} // namespace

namespace {

QString outOfMemoryMessage(qint64 bytes) {
  return QStringLiteral("Za mało pamięci, by odczytać ten plik (%1 MB). Niczego nie zapisano. "
                        "Zamknij inne programy i spróbuj ponownie albo podziel plik na mniejsze "
                        "części.")
      .arg(std::max<qint64>(1, (bytes + 1024 * 1024 - 1) / (1024 * 1024)));
}

// The bytes of `content` read with `format` (recognised when null) and planned; the bytes are
// let go of (as far as this copy holds them) before the plan is made. A stop while they are
// read gives a `stopped` plan; memory that runs out, a message.
GlucoseImportPlan planContent(QByteArray content, const GlucoseFormat* format,
                              const GlucoseImportOptions& options, const QSqlDatabase& diary,
                              const QDate& today, const Progress& progress) {
  const qint64 size = content.size();
  try {
    GlucoseReadout readout;
    GlucoseImportPlan read;
    {
      const ReadingWatch watch(progress);
      if (format) {
        read.format = format;
        readout = format->read(content, options.read);
        noteReplacedLines(content, readout);
      } else {
        read = readGlucoseContent(content, options.read, &readout);
      }
      if (watch.stopped()) {
        GlucoseImportPlan stopped;
        stopped.rows.stopped = true;
        return stopped;
      }
    }
    // A large file is never held twice: its bytes go before its rows are made.
    content = QByteArray();
    if (!read.format)
      return read;
    return planGlucoseReadout(*read.format, std::move(readout), options, diary, today);
  } catch (const std::bad_alloc&) {
    // Whatever was read is let go of on the way here; the diary was not touched.
    GlucoseImportPlan plan;
    plan.rows.fileError = outOfMemoryMessage(size);
    return plan;
  }
}

GlucoseImportPlan planFile(const QString& path, const GlucoseFormat* format,
                           const GlucoseImportOptions& options, const QSqlDatabase& diary,
                           const QDate& today) {
  QByteArray content;
  QString error;
  if (!readGlucoseFile(path, &content, &error)) {
    GlucoseImportPlan refused;
    refused.rows.fileError = error;
    return refused;
  }
  return planContent(std::move(content), format, options, diary, today, {});
}

} // namespace

GlucoseImportPlan planGlucoseImportFile(const QString& path, const GlucoseImportOptions& options,
                                        const QSqlDatabase& diary, const QDate& today) {
  return planFile(path, nullptr, options, diary, today);
}

GlucoseImportPlan planGlucoseImportFile(const QString& path, const GlucoseFormat& format,
                                        const GlucoseImportOptions& options,
                                        const QSqlDatabase& diary, const QDate& today) {
  return planFile(path, &format, options, diary, today);
}

bool readGlucoseFile(const QString& path, QByteArray* content, QString* error,
                     const Progress& progress) {
  *content = QByteArray();
  const auto refuse = [&](const QString& why) {
    *content = QByteArray();
    *error = why;
    return false;
  };
  const QFileInfo info(path);
  if (info.isDir())
    return refuse(QStringLiteral("To jest folder, a nie plik: %1").arg(path));
  if (info.exists() && !info.isFile())
    return refuse(QStringLiteral("To nie jest zwykły plik: %1").arg(path));
  if (!info.exists())
    return refuse(QStringLiteral("Nie ma takiego pliku: %1").arg(path));
  const QString tooLarge = QStringLiteral("Plik jest za duży (%1 MB); Vermilo odczytuje pliki do "
                                          "%2 MB.")
                               .arg(info.size() / (1024 * 1024))
                               .arg(kLargestGlucoseFile / (1024 * 1024));
  if (info.size() > kLargestGlucoseFile)
    return refuse(tooLarge);
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return refuse(QStringLiteral("Nie można odczytać pliku: %1").arg(file.errorString()));
    content->reserve(info.size());
    // Read in blocks, so that whoever waits sees it come and can stop it.
    constexpr qint64 kBlock = 4 << 20;
    for (;;) {
      const QByteArray block = file.read(kBlock);
      if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("Nie można odczytać pliku: %1").arg(file.errorString()));
      if (block.isEmpty())
        break;
      content->append(block);
      // The file may have grown since it was measured.
      if (content->size() > kLargestGlucoseFile)
        return refuse(tooLarge);
      if (progress && !progress(int(content->size()), int(std::max(info.size(), content->size())))) {
        *content = QByteArray();
        error->clear();
        return false;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return refuse(outOfMemoryMessage(info.size()));
  }
}

GlucoseImportPlan planGlucoseContent(const QByteArray& content, const GlucoseFormat* format,
                                     const GlucoseImportOptions& options,
                                     const QSqlDatabase& diary, const QDate& today,
                                     const Progress& progress) {
  return planContent(content, format, options, diary, today, progress);
}

} // namespace vermilo
