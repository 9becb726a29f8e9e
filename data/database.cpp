#include "data/database.h"

#include "data/diary_check.h"
#include "data/jet_sql.h"
#include "data/private_files.h"
#include "data/regional_settings.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vermilo {

namespace {

const auto kProvider = QLatin1String("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const auto kDataSource = QLatin1String("Data Source=");
const auto kFileName = QLatin1String("Vermilo_db.mdb");

QString engineMessage(const QSqlError& error) {
  QString text = error.databaseText();
  if (text.isEmpty())
    text = error.text();
  return text;
}

// The engine's codes for a lock another connection holds (SQLITE_BUSY, SQLITE_LOCKED).
bool isLockError(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
  return ok && (code == 5 || code == 6);
}

// Binds the bindings of a translated statement: pasted literals as they are, named parameters
// by name (case-insensitive); a parameter never given a value is bound as null.
void bindSlots(QSqlQuery& query, const TranslatedStatement& statement,
               const std::map<QString, QVariant>& parameters, const RegionalSettings& regional) {
  for (const BoundSlot& slot : statement.bindings) {
    if (slot.parameter.isEmpty()) {
      query.addBindValue(slot.literal);
      continue;
    }
    const auto found = parameters.find(slot.parameter.toLower());
    if (found == parameters.end() || found->second.isNull()) {
      query.addBindValue(QVariant());
    } else if (slot.parameter.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
      // The date of a new measurement arrives as a date text; the engine stores the date.
      query.addBindValue(storedDateFromText(found->second, regional));
    } else {
      query.addBindValue(found->second);
    }
  }
}

// Values a data set keeps in one block: about a megabyte.
constexpr std::size_t kValuesPerBlock = 32768;

QSqlQuery runStatement(Connection& connection, const QString& text,
                       const std::map<QString, QVariant>& parameters) {
  if (!connection.isOpen())
    throw DatabaseError(QStringLiteral("Połączenie z bazą danych jest zamknięte."));
  const TranslatedStatement& statement = connection.translated(text);
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  if (!query.prepare(statement.sql))
    throw DatabaseError(engineMessage(query.lastError()));
  bindSlots(query, statement, parameters, connection.regional());
  if (!query.exec())
    throw DatabaseError(engineMessage(query.lastError()));
  return query;
}

} // namespace

DatabaseError::DatabaseError(const QString& message, bool busy)
    : std::runtime_error(message.toStdString()), busy_(busy) {}

// ---------------------------------------------------------------------------------------------

Connection::Connection(const RegionalSettings& regional) : regional_(regional) {
  static QAtomicInt counter;
  name_ = QStringLiteral("vermilo_connection_%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_))
    QSqlDatabase::removeDatabase(name_);
}

QString Connection::connectionTextFor(const QString& programFolder) {
  return kProvider + programFolder + QLatin1Char('\\') + kFileName +
         QStringLiteral(";Persist Security Info=False");
}

void Connection::setConnectionString(const QString& text) { connectionString_ = text; }

QString Connection::databasePath() const {
  const qsizetype start = connectionString_.indexOf(kDataSource, 0, Qt::CaseInsensitive);
  if (start < 0)
    return {};
  QString source = connectionString_.mid(start + kDataSource.size());
  // The folder may hold ';' itself, so the value ends where the next known key begins.
  const qsizetype persist =
      source.indexOf(QStringLiteral(";Persist Security Info"), 0, Qt::CaseInsensitive);
  if (persist >= 0)
    source.truncate(persist);
  else if (source.endsWith(QLatin1Char(';')))
    source.chop(1);
  // Only the backslash that joins the folder and the file name is the old system's separator.
  const qsizetype joint = source.lastIndexOf(QLatin1Char('\\'));
  if (joint >= 0)
    source[joint] = QLatin1Char('/');
  return source;
}

void Connection::open() {
  if (isOpen())
    return;
  const QString path = databasePath();
  const QFileInfo info(path);
  const QString cannotOpen = QStringLiteral("Nie można otworzyć bazy danych ") + path;
  if (path.isEmpty() || !info.exists())
    throw DatabaseError(cannotOpen + QStringLiteral(": plik nie istnieje."));
  if (!info.isFile() || !info.isReadable())
    throw DatabaseError(cannotOpen + QStringLiteral(": to nie jest czytelny plik."));
  // The engine looks for a journal to play back before it reads a page; anything but a file
  // there (a FIFO above all) would hold the start for good.
  if (const QString problem = diarySidecarProblem(path); !problem.isEmpty())
    throw DatabaseError(cannotOpen + QStringLiteral(": ") + problem + QLatin1Char('.'));

  {
    QSqlDatabase db = QSqlDatabase::contains(name_)
                          ? QSqlDatabase::database(name_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // mode=rw: the engine opens the file read-write and never creates it.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
      const QString message = engineMessage(db.lastError());
      db.close();
      throw DatabaseError(cannotOpen + QStringLiteral(": ") + message);
    }
  }
  try {
    QSqlDatabase db = database();
    QSqlQuery query(db);
    // A file that is not a database fails here; an empty file opens but has no tables.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
      throw DatabaseError(cannotOpen + QStringLiteral(": ") +
                              (isLockError(query.lastError()) ? diaryBusyProblem()
                                                              : engineMessage(query.lastError())),
                          isLockError(query.lastError()));
    QStringList tables;
    while (query.next())
      tables << query.value(0).toString().toLower();
    for (const char* table : {"dane", "ustawienia", "dawkowanie", "testy"}) {
      if (!tables.contains(QLatin1String(table)))
        throw DatabaseError(cannotOpen + QStringLiteral(": brak tabeli ") +
                            QString::fromLatin1(table) + QLatin1Char('.'));
    }
    // Every committed statement is on the disk before it returns, and the rollback journal
    // keeps the file whole when the program is killed mid-write. The journal stays beside the
    // file only while a write runs, so a copy of the closed file is the whole diary.
    for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
      if (!query.exec(QString::fromLatin1(pragma)))
        throw DatabaseError(cannotOpen + QStringLiteral(": ") + engineMessage(query.lastError()),
                            isLockError(query.lastError()));
    }
  } catch (...) {
    database().close();
    throw;
  }
}

bool Connection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void Connection::close() {
  if (QSqlDatabase::contains(name_))
    QSqlDatabase::database(name_, false).close();
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

const TranslatedStatement& Connection::translated(const QString& text) {
  // The same text reads differently under another date format, so the format is in the key.
  const QString key = regional_.shortDateFormat() + QLatin1Char('|') + text;
  if (const auto found = translations_.constFind(key); found != translations_.cend())
    return *found;
  TranslatedStatement statement = translateJetSql(text, regional_);
  // Date literals make many texts; a plain reset keeps the cache small.
  if (translations_.size() >= 1024)
    translations_.clear();
  return *translations_.insert(key, std::move(statement));
}

// ---------------------------------------------------------------------------------------------

bool FieldValue::isNull() const { return value_.isNull(); }

QString FieldValue::toString() const {
  if (value_.isNull())
    return {};
  if (isDate_) {
    const QDate date = QDate::fromString(value_.toString(), Qt::ISODate);
    if (date.isValid())
      return regional_ ? regional_->formatDate(date) : date.toString(Qt::ISODate);
  }
  if (value_.metaType().id() == QMetaType::Double) {
    QString text = QString::number(value_.toDouble(), 'g', 15);
    if (regional_)
      text.replace(QLatin1Char('.'), regional_->decimalSeparator());
    return text;
  }
  return value_.toString();
}

int FieldValue::toInt() const {
  if (value_.isNull())
    throw DatabaseError(QStringLiteral("Wartość pola jest pusta (Null)."));
  bool ok = false;
  const int type = value_.metaType().id();
  if (type == QMetaType::LongLong || type == QMetaType::Int) {
    const qlonglong value = value_.toLongLong();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      return int(value);
  } else if (type == QMetaType::Double) {
    const double value = value_.toDouble();
    if (std::isfinite(value) && std::abs(value) < 2147483647.0)
      return int(std::lround(value));
  } else {
    const int value = value_.toString().trimmed().toInt(&ok);
    if (ok)
      return value;
  }
  throw DatabaseError(QStringLiteral("Wartość ") + value_.toString() +
                      QStringLiteral(" nie jest liczbą całkowitą."));
}

double FieldValue::toDouble() const {
  if (value_.isNull())
    throw DatabaseError(QStringLiteral("Wartość pola jest pusta (Null)."));
  bool ok = false;
  const double value = value_.toDouble(&ok);
  if (!ok)
    throw DatabaseError(QStringLiteral("Wartość ") + value_.toString() +
                        QStringLiteral(" nie jest liczbą."));
  return value;
}

QDate FieldValue::toDate() const {
  const QDate date = value_.metaType().id() == QMetaType::QDate
                         ? value_.toDate()
                         : QDate::fromString(value_.toString(), Qt::ISODate);
  if (value_.isNull() || !date.isValid())
    throw DatabaseError(QStringLiteral("Wartość ") + value_.toString() +
                        QStringLiteral(" nie jest datą."));
  return date;
}

// ---------------------------------------------------------------------------------------------

DataSet::DataSet(Connection& connection) : connection_(connection) {}

void DataSet::close() {
  columns_.clear();
  dateColumns_.clear();
  values_.clear();
  rowCount_ = 0;
  row_ = 0;
  active_ = false;
}

void DataSet::setSql(const QString& text) {
  close();
  sql_ = text;
  parameters_.clear();
}

void DataSet::setParameter(const QString& name, const QVariant& value) {
  parameters_[name.toLower()] = value;
}

void DataSet::open() { open({}); }

void DataSet::open(const std::function<void()>& whileReading) {
  close();
  QSqlQuery query = runStatement(connection_, sql_, parameters_);
  const QSqlRecord record = query.record();
  const int count = record.count();
  for (int i = 0; i < count; ++i) {
    const QString name = record.fieldName(i);
    columns_ << name;
    // Dates are stored as text; these are the fields that hold one.
    dateColumns_.push_back(name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0);
  }
  while (query.next()) {
    for (int i = 0; i < count; ++i) {
      if (values_.empty() || values_.back().size() == kValuesPerBlock) {
        values_.emplace_back();
        // The first block grows as a short result needs; the later ones are taken whole.
        if (values_.size() > 1)
          values_.back().reserve(kValuesPerBlock);
      }
      values_.back().push_back(query.value(i));
    }
    ++rowCount_;
    if (whileReading && rowCount_ % 512 == 0)
      whileReading();
  }
  active_ = true;
}

int DataSet::recordCount() const { return int(rowCount_); }

bool DataSet::eof() const { return row_ >= rowCount_; }

void DataSet::next() {
  if (row_ < rowCount_)
    ++row_;
}

FieldValue DataSet::field(const QString& name) const { return field(fieldIndex(name)); }

int DataSet::fieldIndex(const QString& name) const {
  // Most callers spell the name as the statement does; an exact compare is the cheap first try.
  qsizetype column = columns_.indexOf(name);
  if (column < 0) {
    column = 0;
    while (column < columns_.size() && columns_.at(column).compare(name, Qt::CaseInsensitive) != 0)
      ++column;
    if (column == columns_.size())
      throw DatabaseError(QStringLiteral("Nie znaleziono pola ") + name + QLatin1Char('.'));
  }
  return int(column);
}

FieldValue DataSet::field(int index) const {
  if (index < 0 || index >= columns_.size())
    throw DatabaseError(QStringLiteral("Nie znaleziono pola nr ") + QString::number(index) +
                        QLatin1Char('.'));
  if (!active_ || eof())
    throw DatabaseError(
        QStringLiteral("Brak bieżącego rekordu: początek lub koniec zestawu danych."));
  const std::size_t at = row_ * std::size_t(columns_.size()) + std::size_t(index);
  return FieldValue(values_[at / kValuesPerBlock][at % kValuesPerBlock], &connection_.regional(),
                    dateColumns_[std::size_t(index)]);
}

// ---------------------------------------------------------------------------------------------

Command::Command(Connection& connection) : connection_(connection) {}

void Command::close() {}

void Command::setSql(const QString& text) {
  clearSql();
  addSql(text);
}

void Command::setParameter(const QString& name, const QVariant& value) {
  parameters_[name.toLower()] = value;
}

int Command::execute() {
  QSqlQuery query = runStatement(connection_, sql(), parameters_);
  lastInsertId_ = query.lastInsertId().toLongLong();
  return query.numRowsAffected();
}

} // namespace vermilo
