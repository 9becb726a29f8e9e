// The connection to the diary file and the data sets every window sends its statements through.
#pragma once

#include "data/jet_sql.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace vermilo {

class RegionalSettings;

// A failed open or statement. what() is the engine's message, in UTF-8.
class DatabaseError : public std::runtime_error {
public:
  // `busy`: another program held the diary locked for longer than the wait; the diary itself
  // may well be sound.
  explicit DatabaseError(const QString& message, bool busy = false);
  QString message() const { return QString::fromUtf8(what()); }
  bool busy() const { return busy_; }

private:
  bool busy_ = false;
};

// The connection (Polacz). Built from the connection text; opening never creates a file.
class Connection {
public:
  // The regional settings translate date texts in statements; they must outlive the connection.
  explicit Connection(const RegionalSettings& regional);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // "Provider=...;Data Source=<folder>\Vermilo_db.mdb;Persist Security Info=False"
  static QString connectionTextFor(const QString& programFolder);
  void setConnectionString(const QString& text);
  // The file named by Data Source, with '/' separators.
  QString databasePath() const;

  // Opens the file read-write; throws DatabaseError when it is missing, unreadable or not a
  // diary database. Opening an open connection does nothing.
  void open();
  bool isOpen() const;
  void close();

  const RegionalSettings& regional() const { return regional_; }
  QSqlDatabase database() const;
  // The statement translated for the engine; repeated statements are translated once.
  const TranslatedStatement& translated(const QString& text);

private:
  const RegionalSettings& regional_;
  QHash<QString, TranslatedStatement> translations_; // by date format + statement text
  QString connectionString_;
  QString name_; // Qt's connection name, unique per object
};

// One value of the current row: converts to text, integer or real, or is null.
class FieldValue {
public:
  FieldValue() = default;
  explicit FieldValue(QVariant value) : value_(std::move(value)) {}
  // A value read by a data set: dates and reals are written as texts by `regional`.
  FieldValue(QVariant value, const RegionalSettings* regional, bool isDate)
      : value_(std::move(value)), regional_(regional), isDate_(isDate) {}

  bool isNull() const;
  // Null is the empty text; a date is a date text of the short date format; a real uses the
  // decimal separator of the regional settings.
  QString toString() const;
  // Throws DatabaseError when the value is null or not a number.
  int toInt() const;
  double toDouble() const;
  // Date fields: throws DatabaseError when the value is not a stored date.
  QDate toDate() const;
  const QVariant& variant() const { return value_; }

private:
  QVariant value_;
  const RegionalSettings* regional_ = nullptr;
  bool isDate_ = false;
};

// A reader (ADO, ADO2): close, set the text, set parameters, open, then walk the rows.
// The text is the program's statement as written for the diary engine; it is translated here.
// Only the statements the program knows are run (see jet_sql.h). The result is read whole, so
// the record count is known at once. The fields `Data` and `dat` hold dates: their toString()
// is the date text of the regional settings, ready to go between '#' signs again.
class DataSet {
public:
  explicit DataSet(Connection& connection);

  void close();
  bool isActive() const { return active_; }
  // Setting the text also forgets the parameters of the previous statement.
  void setSql(const QString& text);
  const QString& sql() const { return sql_; }
  // Named parameter ":name" of the text (case-insensitive). ":Data" takes a date text of the
  // short date format (or a QDate); a parameter never set is null.
  void setParameter(const QString& name, const QVariant& value);
  // Runs the statement; throws DatabaseError (unknown statement, bad date text, engine error).
  void open();
  // The same; `whileReading` runs after every few hundred rows read, so that a long read can
  // let the window repaint. It must not touch this data set.
  void open(const std::function<void()>& whileReading);

  int recordCount() const;
  bool eof() const;
  void next();
  // Value of a field of the current row, by name (case-insensitive, as the engine does).
  // Throws DatabaseError when there is no current row or no such field.
  FieldValue field(const QString& name) const;
  // The same by position: fieldIndex() finds a name as field() does, once, for a loop that reads
  // the field of every row.
  int fieldIndex(const QString& name) const;
  FieldValue field(int index) const;

private:
  Connection& connection_;
  QString sql_;
  std::map<QString, QVariant> parameters_; // keys in lower case
  QStringList columns_;
  std::vector<bool> dateColumns_;
  // Row after row, in large blocks: a long read never moves what it has read, and the values
  // of neighbouring rows stay together.
  std::vector<std::vector<QVariant>> values_;
  std::size_t rowCount_ = 0;
  std::size_t row_ = 0;
  bool active_ = false;
};

// A command (ADOI): a list of SQL lines executed without a result set.
class Command {
public:
  explicit Command(Connection& connection);

  void close();
  // Clearing the text also forgets the parameters of the previous statement.
  void clearSql() {
    lines_.clear();
    parameters_.clear();
  }
  void addSql(const QString& line) { lines_.append(line); }
  // Convenience: clear and add one line.
  void setSql(const QString& text);
  QString sql() const { return lines_.join(QLatin1Char('\n')); }
  // Named parameter ":name"; a parameter named in the text but never set is stored as null.
  void setParameter(const QString& name, const QVariant& value);
  // Runs the statement; returns the number of rows changed. Throws DatabaseError.
  int execute();
  // The id given to the row of the last INSERT executed.
  qint64 lastInsertId() const { return lastInsertId_; }

private:
  Connection& connection_;
  QStringList lines_;
  std::map<QString, QVariant> parameters_; // keys in lower case
  qint64 lastInsertId_ = 0;
};

} // namespace vermilo
