/*
 * Writes the Dane table as UTF-8 CSV, and opens CSV files for checking against a diary.
 * writeDiaryCsv streams a forward-only query, building each line with quoted text fields and
 * writing in chunks; exportDiaryCsv puts it behind a QSaveFile. On the import side,
 * diaryCsvFileRefusal screens the path first. The two checkDiaryCsv forms here hand a buffer or an
 * opened file, with its size and a diary database, to the streaming checkDiaryCsv.
 */
#include "import/diary_csv.h"

#include "data/database.h"
#include "data/reading_connection.h"
#include "import/diary_csv_fields.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>

namespace vermilo {

using namespace csv;

namespace {

// message is stored only when the caller passed somewhere to put it. Returning false lets a caller
// write return fail(...) directly.
bool fail(QString* error, const QString& message) {
  if (error != nullptr)
    *error = message;
  return false;
}

// RFC 4180: a field with a comma, a quote or a line break goes between quotes, quotes doubled.
void appendField(QString& line, const QString& text) {
  // Example: ab"c becomes "ab""c" with surrounding quotes, while text with no comma, quote or line
  // break is written bare.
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
  // The shortest round-trip form, e.g. 0.1 gives "0.1", not a long expansion. A null column gives
  // an empty field, as integerText does.
  return value.isNull() ? QString()
                        : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString integerText(const QVariant& value) {
  return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

// ---- Export ---------------------------------------------------------------------------------

QString diaryCsvHeader() {
  QStringList names;
  for (int f = 0; f < FieldCount; ++f)
    names << fieldName(f);
  return names.join(QLatin1Char(','));
}

bool writeDiaryCsv(const Connection& connection, QIODevice& device, QString* error) {
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  // query.value reads the columns by the constants Id through Zrodlo, so this column order must
  // stay in step with them and with diaryCsvHeader.
  if (!query.exec(QStringLiteral("SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina, "
                                 "Zrodlo FROM Dane ORDER BY id")))
    return fail(error, query.lastError().text());
  const QString crlf = QStringLiteral("\r\n");
  QString chunk = diaryCsvHeader() + crlf;
  // Converts and writes what has collected so far, then empties chunk; returns false when the
  // device took fewer bytes.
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
    line += QLatin1Char(',') + realText(query.value(Insulina)) + QLatin1Char(',') +
            integerText(query.value(Zrodlo)) + crlf;
    chunk += line;
    // The text goes out in pieces of just over 64K UTF-16 units, so memory stays bounded on a
    // large diary.
    if (chunk.size() > 64 * 1024 && !flush())
      return fail(error, device.errorString());
  }
  // next() also returns false on a read error, which only lastError tells apart from the end of
  // the rows.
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
  // On failure the save file is cancelled, so a file already at path stays as it was.
  if (!writeDiaryCsv(connection, file, error)) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit())
    return fail(error, file.errorString());
  return true;
}

// ---- Import ---------------------------------------------------------------------------------

QString diaryCsvFileRefusal(const QString& path) {
  const QFileInfo info(path);
  // Checks run in order: a missing path, then a directory or other non-file, then the size.
  if (!info.exists())
    return QStringLiteral("Nie ma takiego pliku: ") + path;
  if (!info.isFile())
    return QStringLiteral("To nie jest plik tekstowy CSV.");
  if (info.size() > kLargestDiaryCsv)
    return QStringLiteral("Plik ma %1 MB, a import przyjmuje pliki do %2 MB. Podziel go na "
                          "mniejsze części i zaimportuj je po kolei.")
        .arg((info.size() + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(kLargestDiaryCsv / (1024 * 1024));
  return {};
}

CsvImportPlan checkDiaryCsv(const QByteArray& content, const Connection& connection,
                            const QDate& today) {
  QBuffer buffer;
  buffer.setData(content);
  buffer.open(QIODevice::ReadOnly);
  // content.size() is the size against which progress would be measured.
  return checkDiaryCsv(buffer, content.size(), connection.database(), today);
}

CsvImportPlan checkDiaryCsvFile(const QString& csvPath, const QString& diaryPath,
                                const QDate& today, const Progress& progress) {
  CsvImportPlan refused;
  refused.fileError = diaryCsvFileRefusal(csvPath);
  if (!refused.fileError.isEmpty())
    return refused;
  QFile file(csvPath);
  if (!file.open(QIODevice::ReadOnly)) {
    refused.fileError = QStringLiteral("Nie można odczytać pliku: ") + file.errorString();
    return refused;
  }
  CsvImportPlan plan;
  // The diary is read through readDiaryOnThisThread, so the check runs on whatever thread calls
  // this. Any error it returns is put into fileError.
  const QString error = readDiaryOnThisThread(diaryPath, [&](const QSqlDatabase& diary) {
    plan = checkDiaryCsv(file, file.size(), diary, today, progress);
  });
  if (!error.isEmpty())
    plan.fileError = error;
  return plan;
}

} // namespace vermilo
