// This program's own diary CSV, as it writes it (UTF-8, commas) or after a Polish spreadsheet
// saved it again: semicolons, decimal commas, dates 16.12.2026, hours 8:05 or 08:05:00, and
// windows-1250 or UTF-8 with or without a byte order mark. The header keeps the field names, in
// any case and order; `id` may be missing, and Wynik_mol is not read, as the result in mg/dL
// tells it.
#include "import/diary_csv_fields.h"
#include "import/formats/glucose_formats.h"
#include "import/formats/glucose_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vermilo {

namespace {

using csv::Field;

constexpr int kLastTimeOfDay = 7;
// How much of the file's beginning holds its header.
constexpr qsizetype kHeadBytes = 64 * 1024;

QString quoted(QStringView text) {
  QString shown = text.left(40).toString();
  if (text.size() > 40)
    shown += QStringLiteral("…");
  return QStringLiteral("„") + shown + QStringLiteral("”");
}

// The first line with anything on it: blank lines above the header carry nothing.
QStringView headerLine(QStringView text) {
  while (!text.isEmpty()) {
    const QStringView line = firstLine(text);
    if (!line.trimmed().isEmpty())
      return line;
    text = text.sliced(std::min(text.size(), line.size() + 1));
  }
  return {};
}

// A spreadsheet leaves rows of empty cells below the data (";;;;;;;").
bool isBlank(const DelimitedRecord& record) {
  for (const QString& value : record.fields)
    if (!value.trimmed().isEmpty())
      return false;
  return true;
}

// Where each field stands in a record; -1 for a field the file does not have.
using Columns = std::array<int, csv::FieldCount>;

// The columns a header names; nothing when it is not a header of the diary, with `why` when it
// looks like one that lost a column. Columns of other names (a spreadsheet may add one) and
// empty ones are passed over.
std::optional<Columns> columnsOf(const QStringList& names, QString* why = nullptr) {
  Columns columns;
  columns.fill(-1);
  for (int i = 0; i < names.size(); ++i) {
    const QString name = names[i].trimmed();
    for (int f = 0; f < csv::FieldCount; ++f) {
      if (name.compare(csv::fieldName(f), Qt::CaseInsensitive) != 0)
        continue;
      if (columns[f] >= 0) {
        if (why)
          *why = QStringLiteral("Powtórzona kolumna %1 w nagłówku pliku.").arg(csv::fieldName(f));
        return std::nullopt;
      }
      columns[f] = i;
    }
  }
  const bool anyNamed = std::any_of(columns.begin(), columns.end(), [](int at) { return at >= 0; });
  for (const Field f : {csv::Data, csv::Godz, csv::Wynik, csv::Pora})
    if (columns[f] < 0) {
      if (why && anyNamed) // a header of something else altogether is told as such
        *why =
            QStringLiteral("Brak kolumny %1 w nagłówku pliku. Oczekiwany nagłówek: "
                           "id;Data;Godz;Wynik;Wynik_mol;Pora;Opis;Insulina (lub z przecinkami).")
                .arg(csv::fieldName(f));
      return std::nullopt;
    }
  return columns;
}

// The header's separator when it is one the diary can be saved with.
std::optional<QChar> separatorOf(QStringView header) {
  const QChar separator = guessSeparator(header);
  if (separator != u';' && separator != u',')
    return std::nullopt;
  return separator;
}

class SpreadsheetDiaryCsvFormat final : public GlucoseFormat {
public:
  QString name() const override { return QStringLiteral("Dziennik Vermilo (CSV z arkusza)"); }

  bool recognises(const QByteArray& head) const override {
    const QString text = decodeImportText(head);
    const QStringView header = headerLine(text);
    const std::optional<QChar> separator = separatorOf(header);
    if (!separator)
      return false;
    const std::vector<DelimitedRecord> records = splitDelimited(header, *separator);
    return !records.empty() && columnsOf(records.front().fields).has_value();
  }

  GlucoseReadout read(const QByteArray& content, const GlucoseReadOptions& options) const override {
    GlucoseReadout readout;
    readout.unit = GlucoseUnit::MgDl;
    // The header's line tells the separator; the rows are then read straight from the bytes,
    // twice (first the dates, for the order of day and month), never held as text or as rows.
    const QString head = decodeImportText(content.left(kHeadBytes));
    const QStringView header = headerLine(head);
    if (header.isEmpty()) {
      readout.error = QStringLiteral("Plik jest pusty.");
      return readout;
    }
    const std::optional<QChar> separator = separatorOf(header);
    const char separatorByte = char(separator.value_or(QChar(u';')).unicode());
    // The header's record, and how many of its fields name a column (a spreadsheet may leave
    // empty ones after them).
    qsizetype first = -1;
    qsizetype headerFields = 0;
    std::optional<Columns> found;
    QString why;
    forEachDelimited(content, separatorByte, [&](const DelimitedRecord& record) {
      ++first;
      if (isBlank(record))
        return true;
      if (separator)
        found = columnsOf(record.fields, &why);
      for (qsizetype i = 0; i < record.fields.size(); ++i)
        if (!record.fields[i].trimmed().isEmpty())
          headerFields = i + 1;
      return false;
    });
    if (!found) {
      readout.error = why.isEmpty() ? QStringLiteral("To nie jest dziennik Vermilo zapisany jako "
                                                     "CSV: brak nagłówka z kolumnami Data, Godz, "
                                                     "Wynik i Pora.")
                                    : why;
      return readout;
    }
    const Columns columns = *found;
    const auto field = [&](const DelimitedRecord& record, Field f) -> QStringView {
      const int at = columns[f];
      return at >= 0 && at < record.fields.size() ? QStringView(record.fields[at]).trimmed()
                                                  : QStringView();
    };
    int needed = 0; // a record with fewer fields lacks one that must be there
    for (const Field f : {csv::Data, csv::Godz, csv::Wynik, csv::Pora})
      needed = std::max(needed, columns[f] + 1);

    // A Polish spreadsheet writes the day first; dates with '/' or '-' may come from another.
    bool openDates = false, dayFirst = false, monthFirst = false;
    bool dotted = false;
    qsizetype index = 0;
    forEachDelimited(content, separatorByte, [&](const DelimitedRecord& record) {
      if (index++ <= first)
        return true;
      if (const std::optional<DateParts> parts = splitDate(field(record, csv::Data));
          parts && !parts->yearFirst) {
        if (field(record, csv::Data).contains(u'.')) {
          dotted = true;
        } else {
          openDates = true;
          dayFirst = dayFirst || parts->first > 12;
          monthFirst = monthFirst || parts->second > 12;
        }
      }
      return true;
    });
    std::optional<DateOrder> order;
    if (dotted)
      order = DateOrder::DayMonth;
    else if (dayFirst != monthFirst)
      order = dayFirst ? DateOrder::DayMonth : DateOrder::MonthDay;
    if (!order && openDates) {
      readout.dateOrderOpen = true;
      order = options.dateOrder;
    }
    readout.dateOrder = order.value_or(DateOrder::DayMonth);

    index = 0;
    forEachDelimited(content, separatorByte, [&](const DelimitedRecord& record) {
      if (index++ <= first)
        return true;
      const int line = record.line;
      if (isBlank(record))
        return true;
      const auto skip = [&](const QString& reason) { readout.skipped.append({line, reason}); };
      // A last line cut short would lose its note or dose.
      if (record.fields.size() < needed || record.unclosedQuote ||
          (!record.lineEnded && record.fields.size() < headerFields)) {
        skip(QStringLiteral("niepełny wiersz"));
        return true;
      }
      const QStringView dateText = field(record, csv::Data);
      const std::optional<DateParts> parts = splitDate(dateText);
      const QDate date = parts ? dateOf(*parts, *readout.dateOrder) : QDate();
      if (!date.isValid()) {
        skip(dateText.isEmpty() ? QStringLiteral("brak daty")
                                : QStringLiteral("nieczytelna data ") + quoted(dateText));
        return true;
      }
      const QStringView hourText = field(record, csv::Godz);
      if (hourText.isEmpty()) {
        skip(QStringLiteral("brak godziny"));
        return true;
      }
      const QTime time = parseClockTime(hourText);
      if (!time.isValid()) {
        skip(QStringLiteral("nieczytelna godzina ") + quoted(hourText));
        return true;
      }
      const QStringView resultText = field(record, csv::Wynik);
      const std::optional<double> value = parseImportNumber(resultText);
      if (!value) {
        skip(resultText.isEmpty() ? QStringLiteral("brak wyniku")
                                  : QStringLiteral("nieczytelny wynik ") + quoted(resultText));
        return true;
      }
      const QStringView codeText = field(record, csv::Pora);
      const std::optional<double> code = parseImportNumber(codeText);
      if (!code || *code != std::floor(*code) || *code < 0 || *code > kLastTimeOfDay) {
        skip(QStringLiteral("nieznana pora dnia ") + quoted(codeText));
        return true;
      }
      const QStringView insulinText = field(record, csv::Insulina);
      const std::optional<double> insulin = parseImportNumber(insulinText);
      if (!insulinText.isEmpty() && !insulin) {
        skip(QStringLiteral("nieczytelna dawka insuliny ") + quoted(insulinText));
        return true;
      }
      GlucoseReading reading;
      reading.date = date;
      reading.time = time;
      reading.value = *value;
      reading.unit = GlucoseUnit::MgDl;
      reading.code = qint8(*code);
      reading.note = field(record, csv::Opis).toString();
      reading.insulin = insulin;
      reading.line = line;
      readout.readings.push_back(reading);
      return true;
    });
    return readout;
  }
};

} // namespace

std::unique_ptr<GlucoseFormat> makeSpreadsheetDiaryCsvFormat() {
  return std::make_unique<SpreadsheetDiaryCsvFormat>();
}

} // namespace vermilo
