#include "tools/diary_csv.h"

#include "data/database.h"
#include "data/diary_terms.h"

#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vermilo {

namespace {

// The fields of Dane in the order of the file; `id` is written for reference and never read.
enum Field { Id, Data, Godz, Wynik, WynikMol, Pora, Opis, Insulina, FieldCount };
const char* const kNames[FieldCount] = {"id",        "Data", "Godz", "Wynik",
                                        "Wynik_mol", "Pora", "Opis", "Insulina"};
constexpr int kHighestResult = 5499;
constexpr int kLongestDescription = 255;

bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

QString fieldName(int field) { return QString::fromLatin1(kNames[field]); }

// RFC 4180: a field with a comma, a quote or a line break goes between quotes, quotes doubled.
void appendField(QString& line, const QString& text) {
  if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
      text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    line += QLatin1Char('"') + quoted + QLatin1Char('"');
  } else {
    line += text;
  }
}

// The shortest text that reads back as the same real; a point, never the locale's comma.
QString realText(const QVariant& value) {
  return value.isNull() ? QString()
                        : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString integerText(const QVariant& value) {
  return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// One record of the file: where it starts, its fields, and what made it unreadable.
struct Record {
  int line = 0;
  QStringList fields;
  QString error;
};

// Splits RFC 4180 text into records. Line breaks may be CRLF, LF or CR; inside quotes they
// belong to the field. Line numbers count physical lines, so a record with a quoted line break
// moves the next record's number on by its breaks.
QList<Record> splitRecords(const QString& text) {
  QList<Record> records;
  Record record;
  QString field;
  int line = 1;
  record.line = 1;
  bool quoted = false;      // inside a quoted field
  bool fieldQuoted = false; // the current field was quoted and is closed
  bool atFieldStart = true;
  const auto endField = [&] {
    record.fields.append(field);
    field.clear();
    fieldQuoted = false;
    atFieldStart = true;
  };
  const auto endRecord = [&] {
    endField();
    records.append(record);
    record = Record{};
    record.line = line;
  };
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
          fieldQuoted = true;
        }
      } else {
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && (i + 1 >= size || text[i + 1] != QLatin1Char('\n'))))
          ++line;
        field += c;
      }
      continue;
    }
    if (c == QLatin1Char(',')) {
      endField();
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))
        ++i;
      ++line;
      endRecord();
    } else if (c == QLatin1Char('"') && atFieldStart) {
      quoted = true;
      atFieldStart = false;
    } else {
      if (fieldQuoted && record.error.isEmpty())
        record.error = QStringLiteral("znaki po cudzysłowie zamykającym pole");
      field += c;
      atFieldStart = false;
    }
  }
  if (quoted)
    record.error = QStringLiteral("niezamknięty cudzysłów");
  // The last line needs no line break after it.
  if (quoted || !field.isEmpty() || !record.fields.isEmpty() || fieldQuoted)
    endRecord();
  return records;
}

QString quotedText(const QString& text) {
  return QStringLiteral("„") + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text) +
         QStringLiteral("”");
}

std::optional<double> readReal(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!pattern.match(text).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> readWhole(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d{1,9}$"));
  if (!pattern.match(text).hasMatch())
    return std::nullopt;
  return text.toInt();
}

// Checks the fields of one line; the row is filled when the returned reasons are empty.
QStringList checkLine(const QStringList& fields, const int (&column)[FieldCount],
                      CsvMeasurement& row) {
  QStringList reasons;
  const auto text = [&](Field f) { return fields[column[f]].trimmed(); };

  const QString date = text(Data);
  static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (date.isEmpty())
    reasons << QStringLiteral("brak pola Data");
  else if (!isoDate.match(date).hasMatch() || !QDate::fromString(date, Qt::ISODate).isValid())
    reasons << quotedText(date) + QStringLiteral(" nie jest datą (RRRR-MM-DD)");
  else
    row.date = date;

  const QString hour = text(Godz);
  static const QRegularExpression hourPattern(QStringLiteral("^\\d{2}:\\d{2}$"));
  if (hour.isEmpty())
    row.hour = QVariant();
  else if (!hourPattern.match(hour).hasMatch() ||
           !QTime::fromString(hour, QStringLiteral("HH:mm")).isValid())
    reasons << quotedText(hour) + QStringLiteral(" nie jest godziną (GG:MM)");
  else
    row.hour = hour;

  const QString result = text(Wynik);
  if (result.isEmpty()) {
    reasons << QStringLiteral("brak pola Wynik");
  } else if (const std::optional<int> value = readWhole(result); !value) {
    reasons << QStringLiteral("wynik ") + quotedText(result) +
                   QStringLiteral(" nie jest liczbą całkowitą");
  } else if (*value < 0 || *value > kHighestResult) {
    reasons << QStringLiteral("wynik %1 poza zakresem 0–%2").arg(*value).arg(kHighestResult);
  } else {
    row.result = *value;
  }

  const QString code = text(Pora);
  const std::optional<int> codeValue = readWhole(code);
  if (code.isEmpty())
    reasons << QStringLiteral("brak pola Pora");
  else if (!codeValue || *codeValue < 0 || *codeValue >= kTimeOfDayCodes)
    reasons << QStringLiteral("nieznana pora dnia ") + quotedText(code);
  else
    row.code = *codeValue;

  const std::pair<Field, QVariant*> reals[] = {{WynikMol, &row.mmol}, {Insulina, &row.insulin}};
  for (const auto& [field, target] : reals) {
    const QString value = text(field);
    if (value.isEmpty()) {
      *target = QVariant();
    } else if (const std::optional<double> real = readReal(value)) {
      *target = *real;
    } else {
      reasons << QStringLiteral("pole %1: %2 nie jest liczbą (z kropką dziesiętną)")
                     .arg(fieldName(field), quotedText(value));
    }
  }

  // The description keeps its own blanks and line breaks; an empty one is an empty text.
  row.description = fields[column[Opis]];
  if (row.description.isNull())
    row.description = QStringLiteral("");
  if (row.description.size() > kLongestDescription)
    reasons << QStringLiteral("opis dłuższy niż %1 znaków").arg(kLongestDescription);
  return reasons;
}

// A day has one result for each time of day. Results without a time of day may be many; one of
// them is the same only with the same hour and value, so a file read twice adds nothing again.
QString dayKey(const QString& date, int code, const QString& hour, int result) {
  QString key = date + QLatin1Char('|') + QString::number(code);
  if (code == kNoTimeOfDayCode)
    key += QLatin1Char('|') + hour + QLatin1Char('|') + QString::number(result);
  return key;
}

} // namespace

QString diaryCsvHeader() {
  QStringList names;
  for (int f = 0; f < FieldCount; ++f)
    names << fieldName(f);
  return names.join(QLatin1Char(','));
}

bool writeDiaryCsv(const Connection& connection, QIODevice& device, QString* error) {
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina "
                                 "FROM Dane ORDER BY id")))
    return fail(error, query.lastError().text());
  const QString crlf = QStringLiteral("\r\n");
  QString chunk = diaryCsvHeader() + crlf;
  const auto flush = [&] {
    const QByteArray bytes = chunk.toUtf8();
    chunk.clear();
    return device.write(bytes) == bytes.size();
  };
  while (query.next()) {
    QString line;
    line += integerText(query.value(Id)) + QLatin1Char(',');
    appendField(line, query.value(Data).toString());
    line += QLatin1Char(',');
    appendField(line, query.value(Godz).toString());
    line += QLatin1Char(',') + integerText(query.value(Wynik)) + QLatin1Char(',') +
            realText(query.value(WynikMol)) + QLatin1Char(',') + integerText(query.value(Pora)) +
            QLatin1Char(',');
    appendField(line, query.value(Opis).toString());
    line += QLatin1Char(',') + realText(query.value(Insulina)) + crlf;
    chunk += line;
    if (chunk.size() > 64 * 1024 && !flush())
      return fail(error, device.errorString());
  }
  if (query.lastError().isValid())
    return fail(error, query.lastError().text());
  if (!flush())
    return fail(error, device.errorString());
  return true;
}

bool exportDiaryCsv(const Connection& connection, const QString& path, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(error, file.errorString());
  if (!writeDiaryCsv(connection, file, error)) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit())
    return fail(error, file.errorString());
  return true;
}

CsvImportPlan checkDiaryCsv(const QByteArray& content, const Connection& connection) {
  CsvImportPlan plan;
  if (content.trimmed().isEmpty() || content == "\xEF\xBB\xBF") {
    plan.fileError = QStringLiteral("Plik jest pusty.");
    return plan;
  }
  if (content.contains('\0')) {
    plan.fileError = QStringLiteral("To nie jest plik tekstowy CSV.");
    return plan;
  }
  QStringDecoder decoder(QStringConverter::Utf8);
  const QString text = decoder.decode(content);
  if (decoder.hasError()) {
    plan.fileError = QStringLiteral("Plik nie jest zapisany w kodowaniu UTF-8 (np. zapisano go "
                                    "w windows-1250). Zapisz go jako UTF-8 i spróbuj ponownie.");
    return plan;
  }
  const QList<Record> records = splitRecords(text);

  // The header names the columns; their order is free, `id` may be left out.
  int column[FieldCount];
  std::fill(std::begin(column), std::end(column), -1);
  const QStringList header = records.isEmpty() ? QStringList() : records.first().fields;
  for (int i = 0; i < header.size(); ++i) {
    const QString name = header[i].trimmed();
    int found = -1;
    for (int f = 0; f < FieldCount; ++f)
      if (name.compare(fieldName(f), Qt::CaseInsensitive) == 0)
        found = f;
    if (found < 0 || column[found] >= 0) {
      plan.fileError = (found < 0 ? QStringLiteral("Nieznana kolumna w nagłówku pliku: ")
                                  : QStringLiteral("Powtórzona kolumna w nagłówku pliku: ")) +
                       quotedText(name) + QStringLiteral(". Oczekiwany nagłówek: ") +
                       diaryCsvHeader();
      return plan;
    }
    column[found] = i;
  }
  for (int f = Data; f < FieldCount; ++f)
    if (column[f] < 0) {
      plan.fileError = QStringLiteral("Brak kolumny %1 w nagłówku pliku. Oczekiwany nagłówek: ")
                           .arg(fieldName(f)) +
                       diaryCsvHeader();
      return plan;
    }

  QSet<QString> inDiary;
  {
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Data, Pora, Godz, Wynik FROM Dane"))) {
      plan.fileError = query.lastError().text();
      return plan;
    }
    while (query.next())
      inDiary.insert(dayKey(query.value(0).toString(), query.value(1).toInt(),
                            query.value(2).toString(), query.value(3).toInt()));
  }

  QHash<QString, int> inFile; // day and time of day -> the line that has it first
  const int columns = int(header.size());
  for (qsizetype r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    // Blank lines carry nothing.
    if (record.error.isEmpty() && record.fields.size() == 1 && record.fields[0].trimmed().isEmpty())
      continue;
    if (!record.error.isEmpty()) {
      plan.badLines.append({record.line, record.error});
      continue;
    }
    if (record.fields.size() < columns) {
      QStringList missing;
      for (int i = int(record.fields.size()); i < columns; ++i)
        missing << header[i].trimmed();
      plan.badLines.append(
          {record.line, QStringLiteral("brak pola ") + missing.join(QStringLiteral(", "))});
      continue;
    }
    if (record.fields.size() > columns) {
      plan.badLines.append(
          {record.line,
           QStringLiteral("za dużo pól (%1 zamiast %2)").arg(record.fields.size()).arg(columns)});
      continue;
    }
    CsvMeasurement row;
    const QStringList reasons = checkLine(record.fields, column, row);
    if (!reasons.isEmpty()) {
      plan.badLines.append({record.line, reasons.join(QStringLiteral("; "))});
      continue;
    }
    {
      const QString key = dayKey(row.date, row.code, row.hour.toString(), row.result);
      const QString when =
          row.date + QStringLiteral(", ") + timeOfDayCaption(row.code, CaptionStyle::Sentence);
      if (inDiary.contains(key)) {
        plan.duplicates.append(
            {record.line, QStringLiteral("w dzienniku jest już wynik z tego dnia i pory (") + when +
                              QLatin1Char(')')});
        continue;
      }
      if (const auto first = inFile.constFind(key); first != inFile.constEnd()) {
        plan.duplicates.append({record.line, QStringLiteral("ten sam dzień i pora co w wierszu "
                                                            "%1 (")
                                                     .arg(*first) +
                                                 when + QLatin1Char(')')});
        continue;
      }
      inFile.insert(key, record.line);
    }
    plan.rows.append(row);
    plan.rowLines.append(record.line);
  }
  return plan;
}

bool storeDiaryCsv(const Connection& connection, const QList<CsvMeasurement>& rows,
                   QString* error) {
  QSqlDatabase db = connection.database();
  if (!db.transaction())
    return fail(error, db.lastError().text());
  QString why;
  {
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, "
                                       "Opis, Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"))) {
      why = insert.lastError().text();
    } else {
      const QVariant nullReal(QMetaType::fromType<double>());
      const QVariant nullText(QMetaType::fromType<QString>());
      for (const CsvMeasurement& row : rows) {
        insert.bindValue(0, row.date);
        insert.bindValue(1, row.hour.isNull() ? nullText : row.hour);
        insert.bindValue(2, row.result);
        insert.bindValue(3, row.mmol.isNull() ? nullReal : row.mmol);
        insert.bindValue(4, row.code);
        insert.bindValue(5, row.description);
        insert.bindValue(6, row.insulin.isNull() ? nullReal : row.insulin);
        if (!insert.exec()) {
          why = insert.lastError().text();
          break;
        }
      }
    }
  }
  if (why.isEmpty() && db.commit())
    return true;
  if (why.isEmpty())
    why = db.lastError().text();
  db.rollback();
  return fail(error, why);
}

} // namespace vermilo
