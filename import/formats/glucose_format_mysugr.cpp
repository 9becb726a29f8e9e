// The CSV export of the mySugr app: one quoted header row in the phone's language, newest row
// first, a row per logbook entry whose glucose column may be empty.
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vermilo {
namespace {

// The export's usual 25 columns; names are translated, positions are not.
constexpr qsizetype usualColumnCount = 25;
constexpr int usualGlucoseColumn = 3;
constexpr int usualTagsColumn = 2;
constexpr int usualPenInsulinColumn = 4;
constexpr int usualPumpInsulinColumn = 6;
constexpr int usualMealInsulinColumn = 7;
constexpr int usualCorrectionInsulinColumn = 8;
constexpr int usualMealDescriptionColumn = 12;
constexpr int usualNoteColumn = 17;

// The glucose column names its unit in brackets: "Blodsukkermåling (mmol/L)".
std::optional<GlucoseUnit> bracketedUnit(QStringView name) {
  QString squeezed;
  for (const QChar c : name)
    if (!c.isSpace())
      squeezed += c.toLower();
  if (squeezed.contains(u"(mg/dl)"))
    return GlucoseUnit::MgDl;
  if (squeezed.contains(u"(mmol/l)"))
    return GlucoseUnit::MmolL;
  return std::nullopt;
}

int columnNamed(const QStringList& header, std::initializer_list<QStringView> names) {
  for (qsizetype i = 0; i < header.size(); ++i)
    for (const QStringView name : names)
      if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return int(i);
  return -1;
}

struct Columns {
  int date = 0;
  int time = 1;
  int glucose = -1;
  GlucoseUnit unit = GlucoseUnit::MgDl;
  int tags = -1;
  int penInsulin = -1;
  int pumpInsulin = -1;
  int mealInsulin = -1;
  int correctionInsulin = -1;
  int mealDescription = -1;
  int note = -1;
};

// Finds the columns of a header row; nothing when no column names a glucose unit.
std::optional<Columns> findColumns(const QStringList& header) {
  Columns columns;
  // The first column naming a unit: a later one may be the ketones'.
  for (qsizetype i = 0; i < header.size() && columns.glucose < 0; ++i)
    if (const auto unit = bracketedUnit(header[i])) {
      columns.glucose = int(i);
      columns.unit = *unit;
    }
  if (columns.glucose < 0)
    return std::nullopt;
  const bool usualLayout =
      header.size() == usualColumnCount && columns.glucose == usualGlucoseColumn;
  if (usualLayout) {
    columns.tags = usualTagsColumn;
    columns.penInsulin = usualPenInsulinColumn;
    columns.pumpInsulin = usualPumpInsulinColumn;
    columns.mealInsulin = usualMealInsulinColumn;
    columns.correctionInsulin = usualCorrectionInsulinColumn;
    columns.mealDescription = usualMealDescriptionColumn;
    columns.note = usualNoteColumn;
    return columns;
  }
  // Another layout (a newer export with a time zone column, say): the date and time by their
  // names in the languages seen, else the first two; the rest only by English names.
  const int date = columnNamed(header, {u"Date", u"Datum", u"Dato", u"Data", u"Fecha"});
  const int time = columnNamed(header, {u"Time", u"Zeit", u"Uhrzeit", u"Tid", u"Tijd", u"Heure",
                                        u"Hora", u"Ora", u"Godzina", u"Czas"});
  if (date >= 0 && time >= 0) {
    columns.date = date;
    columns.time = time;
  }
  if (columns.glucose == columns.date || columns.glucose == columns.time ||
      header.size() <= std::max(columns.date, columns.time))
    return std::nullopt;
  columns.tags = columnNamed(header, {u"Tags"});
  columns.penInsulin = columnNamed(header, {u"Insulin Injection Units (Pen)"});
  columns.pumpInsulin = columnNamed(header, {u"Insulin Injection Units (pump)"});
  columns.mealInsulin = columnNamed(header, {u"Insulin (Meal)"});
  columns.correctionInsulin = columnNamed(header, {u"Insulin (Correction)"});
  columns.mealDescription = columnNamed(header, {u"Meal Descriptions", u"Meal Description"});
  columns.note = columnNamed(header, {u"Note", u"Notes"});
  return columns;
}

// The tags the app writes before or after a meal or when fasting, in the languages seen.
MealMarker markerOfTags(QStringView tags) {
  struct Tag {
    QStringView name;
    MealMarker marker;
  };
  static constexpr std::array<Tag, 16> known{{
      {u"Before Meal", MealMarker::BeforeMeal},
      {u"After Meal", MealMarker::AfterMeal},
      // What the English app writes in its exports.
      {u"Before the meal", MealMarker::BeforeMeal},
      {u"After the meal", MealMarker::AfterMeal},
      {u"Fasting", MealMarker::Fasting},
      {u"Vor dem Essen", MealMarker::BeforeMeal},
      {u"Nach dem Essen", MealMarker::AfterMeal},
      {u"Nüchtern", MealMarker::Fasting},
      // What the Danish app writes in its exports.
      {u"Før måltidet", MealMarker::BeforeMeal},
      {u"Efter måltidet", MealMarker::AfterMeal},
      {u"Før måltid", MealMarker::BeforeMeal},
      {u"Efter måltid", MealMarker::AfterMeal},
      {u"Fastende", MealMarker::Fasting},
      {u"Przed posiłkiem", MealMarker::BeforeMeal},
      {u"Po posiłku", MealMarker::AfterMeal},
      {u"Na czczo", MealMarker::Fasting},
  }};
  // Several tags share the field: "Fasting, Breakfast".
  for (const QStringView tag : tags.split(u','))
    for (const Tag& candidate : known)
      if (tag.trimmed().compare(candidate.name, Qt::CaseInsensitive) == 0)
        return candidate.marker;
  return MealMarker::None;
}

// "Aug 7, 2017", "August 7 2017" or "7 Aug 2017": English month names whatever the computer's
// language is.
QDate parseEnglishDate(QStringView text) {
  static constexpr std::array<QStringView, 12> months{u"jan", u"feb", u"mar", u"apr",
                                                      u"may", u"jun", u"jul", u"aug",
                                                      u"sep", u"oct", u"nov", u"dec"};
  static constexpr std::array<QStringView, 12> fullMonths{
      u"january", u"february", u"march",     u"april",   u"may",      u"june",
      u"july",    u"august",   u"september", u"october", u"november", u"december"};
  int month = 0;
  int numbers[2] = {0, 0};
  int numberDigits[2] = {0, 0};
  int numberCount = 0;
  for (const QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
    QStringView bare = word;
    while (!bare.isEmpty() && (bare.endsWith(u',') || bare.endsWith(u'.')))
      bare.chop(1);
    if (bare.isEmpty())
      return {};
    if (bare.front().isLetter()) {
      if (month != 0)
        return {};
      for (int m = 0; m < 12 && month == 0; ++m)
        if (bare.compare(months[m], Qt::CaseInsensitive) == 0 ||
            bare.compare(fullMonths[m], Qt::CaseInsensitive) == 0 ||
            (m == 8 && bare.compare(u"sept", Qt::CaseInsensitive) == 0))
          month = m + 1;
      if (month == 0)
        return {};
      continue;
    }
    if (numberCount == 2 || bare.size() > 4)
      return {};
    for (const QChar c : bare) {
      if (c < u'0' || c > u'9')
        return {};
      numbers[numberCount] = numbers[numberCount] * 10 + (c.unicode() - u'0');
    }
    numberDigits[numberCount] = int(bare.size());
    ++numberCount;
  }
  if (month == 0 || numberCount != 2 || numberDigits[0] > 2 || numberDigits[1] != 4)
    return {};
  return QDate(numbers[1], month, numbers[0]);
}

// A row read as far as it can be before the file's order of day and month is known.
struct PendingRow {
  GlucoseReading reading;
  QString dateText;
  std::optional<DateParts> numericDate; // a date written in numbers only
};

std::optional<double> insulinOf(const QStringList& fields, const Columns& columns) {
  auto units = [&](int column) -> std::optional<double> {
    if (column < 0 || column >= fields.size())
      return std::nullopt;
    return parseImportNumber(fields[column]);
  };
  const auto meal = units(columns.mealInsulin);
  const auto correction = units(columns.correctionInsulin);
  double total = meal.value_or(0) + correction.value_or(0);
  if (!meal && !correction)
    total = units(columns.penInsulin).value_or(0);
  if (total <= 0)
    total = units(columns.pumpInsulin).value_or(0);
  if (total > 0)
    return total;
  return std::nullopt;
}

QString noteOf(const QStringList& fields, const Columns& columns) {
  auto text = [&](int column) {
    return column >= 0 && column < fields.size() ? fields[column].trimmed() : QString();
  };
  const QString meal = text(columns.mealDescription);
  const QString note = text(columns.note);
  if (meal.isEmpty())
    return note;
  if (note.isEmpty())
    return meal;
  return meal + QStringLiteral("; ") + note;
}

class MySugrFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("mySugr CSV"); }

  bool recognises(const QByteArray& head) const override {
    const qsizetype end = head.indexOf('\n');
    const QString text = decodeImportText(end < 0 ? head : head.left(end));
    const QStringView line = firstLine(text);
    if (!line.startsWith(u'"') || guessSeparator(line) != u',')
      return false;
    const auto records = splitDelimited(line, u',');
    if (records.empty())
      return false;
    const auto columns = findColumns(records.front().fields);
    // The date and time come before the glucose column.
    return columns && columns->glucose >= 2;
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions& options) const override {
    GlucoseReadout readout;
    // Read twice straight from the bytes, never held as text or as rows: first for the order of
    // day and month that every date tells, then for the readings.
    QStringList header;
    std::optional<Columns> found;
    // Whether any date written in numbers has its first or second number above 12.
    bool numericDates = false, dayFirst = false, monthFirst = false;
    bool slashDates = false;
    qsizetype records = 0;
    // What a row gives: a reading (its date still to be made of `numericDate` when it is written
    // in numbers only), a reason to skip it, or nothing (an entry without glucose).
    struct Row {
      GlucoseReading reading;
      std::optional<DateParts> numericDate;
      QString dateText;
      QString skipped;
      bool any = false;
    };
    const auto rowOf = [&](const DelimitedRecord& record, const Columns& columns) {
      Row row;
      const QStringList& fields = record.fields;
      const bool cut = fields.size() < header.size() || record.unclosedQuote;
      if (columns.glucose >= fields.size()) {
        row.skipped = QStringLiteral("niepełny wiersz");
        return row;
      }
      const QString valueText = fields[columns.glucose].trimmed();
      // An entry of insulin, food or a note alone.
      if (valueText.isEmpty())
        return row;
      if (cut) {
        row.skipped = QStringLiteral("niepełny wiersz");
        return row;
      }
      const auto value = parseImportNumber(valueText);
      if (!value) {
        row.skipped = QStringLiteral("nieczytelny wynik „%1”").arg(valueText);
        return row;
      }
      row.dateText = fields[columns.date].trimmed();
      const QString timeText = fields[columns.time].trimmed();
      row.reading.time = parseClockTime(timeText);
      if (!row.reading.time.isValid()) {
        row.skipped = QStringLiteral("nieczytelna godzina „%1”").arg(timeText);
        return row;
      }
      row.numericDate = splitDate(row.dateText);
      if (!row.numericDate) {
        row.reading.date = parseEnglishDate(row.dateText);
        if (!row.reading.date.isValid()) {
          row.skipped = QStringLiteral("nieczytelna data „%1”").arg(row.dateText);
          return row;
        }
      }
      row.any = true;
      row.reading.value = *value;
      row.reading.unit = columns.unit;
      if (columns.tags >= 0 && columns.tags < fields.size())
        row.reading.marker = markerOfTags(fields[columns.tags]);
      row.reading.note = noteOf(fields, columns);
      row.reading.insulin = insulinOf(fields, columns);
      row.reading.line = record.line;
      return row;
    };
    forEachDelimited(content, ',', [&](const DelimitedRecord& record) {
      if (records++ == 0) {
        header = record.fields;
        found = findColumns(header);
        return found.has_value();
      }
      const Row row = rowOf(record, *found);
      if (row.any && row.numericDate && !row.numericDate->yearFirst) {
        numericDates = true;
        dayFirst = dayFirst || row.numericDate->first > 12;
        monthFirst = monthFirst || row.numericDate->second > 12;
        slashDates = slashDates || row.dateText.contains(u'/');
      }
      return true;
    });
    if (records == 0) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    if (!found) {
      readout.error = QStringLiteral(
          "W nagłówku pliku nie ma kolumny wyniku glukozy z jednostką (mg/dL) lub (mmol/L).");
      return readout;
    }
    const Columns& columns = *found;
    readout.unit = columns.unit;

    // Day and month in numbers: the dates decide, else the person, else the usual order of
    // the separator ("30.01.2021" in Europe, "01/30/2021" in the US).
    DateOrder order = DateOrder::DayMonth;
    if (numericDates) {
      if (dayFirst != monthFirst) {
        order = dayFirst ? DateOrder::DayMonth : DateOrder::MonthDay;
      } else {
        order = options.dateOrder.value_or(slashDates ? DateOrder::MonthDay : DateOrder::DayMonth);
        readout.dateOrderOpen = true;
      }
      readout.dateOrder = order;
    }
    bool first = true;
    forEachDelimited(content, ',', [&](const DelimitedRecord& record) {
      if (std::exchange(first, false))
        return true;
      Row row = rowOf(record, columns);
      if (!row.skipped.isEmpty())
        readout.skipped.append({record.line, row.skipped});
      if (!row.any)
        return true;
      if (row.numericDate) {
        row.reading.date = dateOf(*row.numericDate, order);
        if (!row.reading.date.isValid()) {
          readout.skipped.append(
              {record.line, QStringLiteral("nieczytelna data „%1”").arg(row.dateText)});
          return true;
        }
      }
      readout.readings.push_back(row.reading);
      return true;
    });
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeMySugrFormat() { return std::make_unique<MySugrFormat>(); }

} // namespace vermilo
