// The whole diary as a CSV file, and the check and storing of such a file read back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class QIODevice;

namespace vermilo {

class Connection;

// One row of Dane as a file gives it; a null QVariant is an empty field.
struct CsvMeasurement {
  QString date; // yyyy-MM-dd
  QVariant hour;
  int result = 0;
  QVariant mmol;
  int code = 0;
  QString description;
  QVariant insulin;
};

// A line of the file that is not stored, and why. `line` counts from 1 (the header).
struct CsvLineNote {
  int line = 0;
  QString reason;
};

// What a file would add, checked in full against itself and against the diary.
struct CsvImportPlan {
  QString fileError; // the file as a whole cannot be read; nothing else is filled
  QList<CsvMeasurement> rows;
  QList<int> rowLines; // the line of each row in `rows`
  QList<CsvLineNote> duplicates;
  QList<CsvLineNote> badLines;
};

// The header line: the field names of Dane.
QString diaryCsvHeader();

// Writes every row of Dane, in id order, as UTF-8 CSV (RFC 4180: CRLF, quotes doubled, fields
// with a comma, quote or line break quoted); dates ISO, reals with a decimal point.
// Returns false with `error` when the diary cannot be read or the device takes no more.
bool writeDiaryCsv(const Connection& connection, QIODevice& device, QString* error);
// The same into a file, replaced only once the whole file is written.
bool exportDiaryCsv(const Connection& connection, const QString& path, QString* error);

// Checks a whole file: its encoding and header, every line, and each date and time of day
// against the diary and the lines above it. A result without a time of day (7) repeats another
// only with the same day, hour and value. An empty description is read as an empty text.
CsvImportPlan checkDiaryCsv(const QByteArray& content, const Connection& connection);

// Stores the plan's rows in one transaction: all of them, or none with `error`.
bool storeDiaryCsv(const Connection& connection, const QList<CsvMeasurement>& rows, QString* error);

} // namespace vermilo
