// The backup file of the Diaguard app: quoted, ';'-separated rows of several kinds, an `entry`
// row followed by the rows of its measurements. Blood sugar is always stored in mg/dL.
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

#include <algorithm>

namespace vermilo {
namespace {

bool isKind(const QStringList& fields, QStringView kind) {
  return !fields.isEmpty() && fields.front().trimmed().compare(kind, Qt::CaseInsensitive) == 0;
}

QString field(const QStringList& fields, qsizetype index) {
  return index < fields.size() ? fields[index].trimmed() : QString();
}

// One entry while its measurement rows are read.
struct Entry {
  int line = 0;
  QString dateTime;
  QString note;
  QString bloodSugar; // as written
  bool bloodSugarSeen = false;
  std::optional<double> insulin;
  bool cut = false; // the file ends inside one of its rows
};

// The entry's reading, or the reason it gives none; an entry without blood sugar (insulin,
// a meal or a note alone) is no reading and no reason either.
void finish(const Entry& entry, GlucoseReadout& readout) {
  if (!entry.bloodSugarSeen)
    return;
  if (entry.cut) {
    readout.skipped.append({entry.line, QStringLiteral("niepełny wiersz")});
    return;
  }
  // "2021-03-04 12:30:00"
  const QString dateText = entry.dateTime.section(u' ', 0, 0, QString::SectionSkipEmpty);
  const QString timeText = entry.dateTime.section(u' ', 1, 1, QString::SectionSkipEmpty);
  const auto parts = splitDate(dateText);
  const QDate date = parts && parts->yearFirst ? dateOf(*parts, DateOrder::DayMonth) : QDate();
  if (!date.isValid()) {
    readout.skipped.append(
        {entry.line, QStringLiteral("nieczytelna data „%1”").arg(entry.dateTime)});
    return;
  }
  const QTime time = parseClockTime(timeText);
  if (!time.isValid()) {
    readout.skipped.append(
        {entry.line, QStringLiteral("nieczytelna godzina „%1”").arg(entry.dateTime)});
    return;
  }
  const auto value = parseImportNumber(entry.bloodSugar);
  if (!value) {
    readout.skipped.append(
        {entry.line, QStringLiteral("nieczytelny wynik „%1”").arg(entry.bloodSugar)});
    return;
  }
  GlucoseReading reading;
  reading.date = date;
  reading.time = time;
  reading.value = *value;
  reading.unit = GlucoseUnit::MgDl;
  reading.note = entry.note;
  reading.insulin = entry.insulin;
  reading.line = entry.line;
  readout.readings.push_back(std::move(reading));
}

class DiaguardFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("Diaguard (kopia zapasowa CSV)"); }

  bool recognises(const QByteArray& head) const override {
    const qsizetype end = head.indexOf('\n');
    const QString text = decodeImportText(end < 0 ? head : head.left(end));
    const QStringView line = firstLine(text);
    if (guessSeparator(line) != u';')
      return false;
    const auto records = splitDelimited(line, u';');
    if (records.empty())
      return false;
    const QStringList& fields = records.front().fields;
    // A backup opens with its version, or with its first entry when it is of the first kind.
    if (isKind(fields, u"meta")) {
      const QString version = field(fields, 1);
      return !version.isEmpty() && version.front().isDigit();
    }
    return isKind(fields, u"entry") && fields.size() >= 2 &&
           splitDate(field(fields, 1).section(u' ', 0, 0)).has_value();
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions&) const override {
    GlucoseReadout readout;
    readout.unit = GlucoseUnit::MgDl;
    // Row by row straight from the bytes: the file is never held as text or as rows.
    std::optional<Entry> entry;
    qsizetype records = 0;
    bool backup = false;
    forEachDelimited(content, ';', [&](const DelimitedRecord& record) {
      const QStringList& fields = record.fields;
      if (records++ == 0) {
        backup = isKind(fields, u"meta") || isKind(fields, u"entry");
        if (!backup)
          return false;
      }
      const bool cut = record.unclosedQuote;
      if (isKind(fields, u"entry")) {
        if (entry)
          finish(*entry, readout);
        entry = Entry{};
        entry->line = record.line;
        entry->dateTime = field(fields, 1);
        entry->note = field(fields, 2);
        entry->cut = cut;
        return true;
      }
      // Tags, foods and the version stand apart from the entries and end the one before;
      // rows of other kinds (the foods eaten, the entry's tags) may belong to it.
      if (isKind(fields, u"meta") || isKind(fields, u"tag") || isKind(fields, u"food")) {
        if (entry)
          finish(*entry, readout);
        entry.reset();
        return true;
      }
      if (!isKind(fields, u"measurement") || !entry)
        return true;
      entry->cut = entry->cut || cut;
      const QString category = field(fields, 1);
      if (category.compare(u"bloodsugar", Qt::CaseInsensitive) == 0 && !entry->bloodSugarSeen) {
        entry->bloodSugarSeen = true;
        entry->bloodSugar = field(fields, 2);
      } else if (category.compare(u"insulin", Qt::CaseInsensitive) == 0) {
        // Bolus and correction are what was taken for this reading; basal is the day's.
        const double bolus = parseImportNumber(field(fields, 2)).value_or(0);
        const double correction = parseImportNumber(field(fields, 3)).value_or(0);
        if (bolus > 0 || correction > 0)
          entry->insulin = std::max(bolus, 0.0) + std::max(correction, 0.0);
      }
      return true;
    });
    if (records == 0) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    if (!backup) {
      readout.error = QStringLiteral("To nie jest kopia zapasowa Diaguard: brak wiersza "
                                     "„meta” lub „entry” na początku pliku.");
      return readout;
    }
    if (entry)
      finish(*entry, readout);
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeDiaguardFormat() { return std::make_unique<DiaguardFormat>(); }

} // namespace vermilo
