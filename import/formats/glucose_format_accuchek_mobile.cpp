// The report CSV the Accu-Chek Mobile meter writes to its own USB drive: a line naming the
// meter, a line of its values, then the header and a row per reading, ';'-separated, with the
// unit in every row and the flags as "X".
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

namespace vermilo {
namespace {

constexpr int headerLine = 3;

struct Columns {
  int date = 0;
  int time = 1;
  int result = 2;
  int unit = 3;
  int beforeMeal = 7;
  int afterMeal = 8;
  int controlTest = 9;
};

// The columns of the header row by their names; a name not found keeps its usual place.
Columns findColumns(const QStringList& header) {
  Columns columns;
  auto place = [&](int& column, QStringView name) {
    for (qsizetype i = 0; i < header.size(); ++i)
      if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
        column = int(i);
  };
  place(columns.date, u"Date");
  place(columns.time, u"Time");
  place(columns.result, u"Result");
  place(columns.unit, u"Unit");
  place(columns.beforeMeal, u"Before meal");
  place(columns.afterMeal, u"After meal");
  place(columns.controlTest, u"Control test");
  return columns;
}

bool isHeader(QStringView line) {
  return line.startsWith(u"Date;Time;Result;Unit", Qt::CaseInsensitive);
}

bool flagged(const QStringList& fields, int column) {
  return column < fields.size() && fields[column].trimmed().compare(u"X", Qt::CaseInsensitive) == 0;
}

class AccuChekMobileFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("Accu-Chek Mobile CSV"); }

  bool recognises(const QByteArray& head) const override {
    const QString text = decodeImportText(head.left(4096));
    if (text.startsWith(u"Serial number;", Qt::CaseInsensitive))
      return true;
    // A copy whose first lines were lost keeps its header.
    const auto lines = QStringView(text).split(u'\n');
    return lines.size() > headerLine - 1 && isHeader(lines[headerLine - 1].trimmed());
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions& options) const override {
    GlucoseReadout readout;
    // Straight from the bytes, row by row: the file is never held as text or as rows.
    qsizetype records = 0;
    qsizetype headerIndex = -1;
    qsizetype headerFields = 0;
    Columns columns;
    int needed = 0;
    // Rows whose unit is not written wait for the file's unit.
    std::vector<size_t> unitless;
    int mgRows = 0;
    int mmolRows = 0;
    forEachDelimited(content, ';', [&](const DelimitedRecord& record) {
      const qsizetype index = records++;
      const QStringList& fields = record.fields;
      if (headerIndex < 0) {
        // The header is the third line; look a little further in case of a blank line.
        if (isHeader(fields.join(u';'))) {
          headerIndex = index;
          headerFields = fields.size();
          columns = findColumns(fields);
          needed = std::max({columns.date, columns.time, columns.result, columns.unit}) + 1;
        }
        return index < 4 || headerIndex >= 0;
      }
      // A last row cut short would lose its flags: a control test or a meal mark.
      if (fields.size() < needed || record.unclosedQuote ||
          (!record.lineEnded && fields.size() < headerFields)) {
        readout.skipped.append({record.line, QStringLiteral("niepełny wiersz")});
        return true;
      }
      if (flagged(fields, columns.controlTest)) {
        readout.skipped.append({record.line, QStringLiteral("test płynu kontrolnego")});
        return true;
      }
      const QString resultText = fields[columns.result].trimmed();
      if (resultText.compare(u"HI", Qt::CaseInsensitive) == 0 ||
          resultText.compare(u"LO", Qt::CaseInsensitive) == 0) {
        readout.skipped.append(
            {record.line,
             QStringLiteral("wynik %1 (poza zakresem glukometru)").arg(resultText.toUpper())});
        return true;
      }
      const auto value = parseImportNumber(resultText);
      if (!value) {
        readout.skipped.append(
            {record.line, QStringLiteral("nieczytelny wynik „%1”").arg(resultText)});
        return true;
      }
      // Always day.month.year, whatever the meter's language.
      const QString dateText = fields[columns.date].trimmed();
      const auto parts = splitDate(dateText);
      const QDate date = parts ? dateOf(*parts, DateOrder::DayMonth) : QDate();
      if (!date.isValid()) {
        readout.skipped.append(
            {record.line, QStringLiteral("nieczytelna data „%1”").arg(dateText)});
        return true;
      }
      const QString timeText = fields[columns.time].trimmed();
      const QTime time = parseClockTime(timeText);
      if (!time.isValid()) {
        readout.skipped.append(
            {record.line, QStringLiteral("nieczytelna godzina „%1”").arg(timeText)});
        return true;
      }
      const QString unitText = fields[columns.unit].trimmed();
      const auto unit = unitNamedIn(unitText);
      if (!unit && !unitText.isEmpty()) {
        readout.skipped.append(
            {record.line, QStringLiteral("nieznana jednostka „%1”").arg(unitText)});
        return true;
      }
      GlucoseReading reading;
      reading.date = date;
      reading.time = time;
      reading.value = *value;
      if (unit) {
        reading.unit = *unit;
        ++(*unit == GlucoseUnit::MgDl ? mgRows : mmolRows);
      } else {
        unitless.push_back(readout.readings.size());
      }
      const bool before = flagged(fields, columns.beforeMeal);
      const bool after = flagged(fields, columns.afterMeal);
      // Both marks at once say nothing.
      if (before != after)
        reading.marker = before ? MealMarker::BeforeMeal : MealMarker::AfterMeal;
      reading.line = record.line;
      readout.readings.push_back(reading);
      return true;
    });
    if (records == 0) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    if (headerIndex < 0) {
      readout.error = QStringLiteral("W pliku nie ma nagłówka „Date;Time;Result;Unit…” "
                                     "raportu glukometru Accu-Chek Mobile.");
      return readout;
    }

    if (mgRows + mmolRows > 0) {
      readout.unit = mmolRows > mgRows ? GlucoseUnit::MmolL : GlucoseUnit::MgDl;
    } else {
      UnitFromValues values;
      for (const GlucoseReading& reading : readout.readings)
        values.add(reading.value);
      const auto told = values.unit();
      readout.unit = options.unit.value_or(told.value_or(GlucoseUnit::MgDl));
      readout.unitOpen = true;
      readout.unitUndecided = !options.unit && !told && !values.empty();
    }
    for (const size_t index : unitless)
      readout.readings.setUnit(index, readout.unit);
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeAccuChekMobileFormat() {
  return std::make_unique<AccuChekMobileFormat>();
}

} // namespace vermilo
