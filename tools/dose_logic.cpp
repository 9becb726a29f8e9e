/*
 * Reads and writes the Dawkowanie table through the caller's DataSet and Command, closing the
 * reader before each query and again after its rows. fillDefaultDoseBands fills an empty table
 * with the default band texts and a zero dose, then derives Liczba_od and Liczba_do from those
 * texts inside the same transaction. fillMissingDoseBounds runs that second step alone for rows
 * already there. splitDoseBand splits a band text for display, boundsFromBandText reads its
 * bounds, and doseFromText checks a typed dose before storeDose writes it by row id.
 */
#include "tools/dose_logic.h"

#include "data/database.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

#include <cmath>

namespace vermilo {

namespace {

// One transaction on the diary's connection: rolled back unless committed.
class Transaction {
public:
  // A failed begin throws from the constructor, so the destructor never rolls back a transaction
  // that was not started.
  explicit Transaction(Connection& connection) : db_(connection.database()) {
    if (!db_.transaction())
      throw DatabaseError(db_.lastError().text());
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Any exit before commit(), by exception or early return, rolls the work back.
  ~Transaction() {
    if (!done_)
      db_.rollback();
  }
  void commit() {
    if (!db_.commit())
      throw DatabaseError(db_.lastError().text());
    // Set only after a successful commit, so a failed commit still gets its rollback in the
    // destructor.
    done_ = true;
  }

private:
  QSqlDatabase db_;
  bool done_ = false;
};

struct MissingBounds {
  qint64 id;
  QVariant low;
  QVariant high;
};

// Rows that lack a bound and whose band text gives it; a bound that is set stays.
QList<MissingBounds> missingBounds(DataSet& reader) {
  QList<MissingBounds> missing;
  reader.close();
  reader.setSql(QStringLiteral("SELECT id,Krew,Liczba_od,Liczba_do FROM Dawkowanie;"));
  reader.open();
  // A row is kept only when a bound is null and its Krew text reads as a band; the bound already
  // stored wins. For example, Liczba_od 90 with a null Liczba_do and text "od: 80 do: 99" gives 90
  // and 99.
  for (; !reader.eof(); reader.next()) {
    const FieldValue low = reader.field(QStringLiteral("Liczba_od"));
    const FieldValue high = reader.field(QStringLiteral("Liczba_do"));
    if (!low.isNull() && !high.isNull())
      continue;
    const auto bounds = boundsFromBandText(reader.field(QStringLiteral("Krew")).toString());
    if (!bounds)
      continue;
    missing.append({reader.field(QStringLiteral("id")).variant().toLongLong(),
                    low.isNull() ? QVariant(bounds->low) : low.variant(),
                    high.isNull() ? QVariant(bounds->high) : high.variant()});
  }
  // The reader is closed before returning, so the caller may reuse it at once, as
  // fillDefaultDoseBands does.
  reader.close();
  return missing;
}

void storeBounds(Command& command, const QList<MissingBounds>& rows) {
  for (const MissingBounds& row : rows) {
    command.setSql(
        QStringLiteral(
            "UPDATE Dawkowanie SET Liczba_od=:Liczba_od,Liczba_do=:Liczba_do WHERE id=") +
        QString::number(row.id) + QStringLiteral(";"));
    command.setParameter(QStringLiteral("Liczba_od"), row.low);
    command.setParameter(QStringLiteral("Liczba_do"), row.high);
    command.execute();
  }
}

} // namespace

const QStringList& defaultDoseBands() {
  static const QStringList bands = {
      QStringLiteral("od: 80 do: 99 (89)"),    QStringLiteral("od: 100 do: 124 (112)"),
      QStringLiteral("od: 125 do: 149 (137)"), QStringLiteral("od: 150 do: 174 (162)"),
      QStringLiteral("od: 175 do: 199 (187)"), QStringLiteral("od: 200 do: 224 (212)"),
      QStringLiteral("od: 225 do: 249 (237)"), QStringLiteral("od: 250 do: 274 (262)"),
      QStringLiteral("od: 275 do: 300 (287)"), QStringLiteral("od: 301 do: 325 (313)"),
      QStringLiteral("od: 326 do: 350 (338)"),
  };
  return bands;
}

DoseBandParts splitDoseBand(const QString& bandText) {
  const qsizetype open = bandText.indexOf(QLatin1Char('('));
  if (open < 0)
    return {bandText.trimmed(), QString()};
  // Everything after the first "(" is the middle, with every ")" removed: "od: 80 do: 99 (89)"
  // gives "od: 80 do: 99" and "89".
  QString middle = bandText.mid(open + 1);
  middle.remove(QLatin1Char(')'));
  return {bandText.left(open).trimmed(), middle};
}

std::optional<DoseBounds> boundsFromBandText(const QString& bandText) {
  // Each bound has one to five digits. The parenthesised middle may be absent or empty, and case
  // is ignored, so "OD: 5 do: 9" matches. Equal bounds pass; only low above high is refused.
  static const QRegularExpression shape(
      QStringLiteral("^od:\\s*(\\d{1,5})\\s+do:\\s*(\\d{1,5})\\s*(\\(\\s*\\d*\\s*\\))?$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = shape.match(bandText.trimmed());
  if (!match.hasMatch())
    return std::nullopt;
  const DoseBounds bounds{match.captured(1).toInt(), match.captured(2).toInt()};
  if (bounds.low > bounds.high)
    return std::nullopt;
  return bounds;
}

bool fillDefaultDoseBands(Connection& connection, DataSet& reader, Command& command) {
  Transaction transaction(connection);
  reader.close();
  reader.setSql(QStringLiteral("SELECT id,Krew,Dawka FROM Dawkowanie;"));
  reader.open();
  // Only a table with no rows at all is filled. With even one row the function returns false, and
  // the unused transaction is rolled back.
  const bool empty = reader.eof();
  reader.close();
  if (!empty)
    return false;
  // Each of the eleven defaults is inserted with a dose of 0.
  for (const QString& band : defaultDoseBands()) {
    command.setSql(QStringLiteral(
        "INSERT INTO Dawkowanie (Id_User,Krew,Dawka) VALUES (:Id_User,:Krew,:Dawka);"));
    command.setParameter(QStringLiteral("Krew"), band);
    command.setParameter(QStringLiteral("Dawka"), 0);
    command.execute();
  }
  // The editor's suggestion finds a band by its bounds.
  storeBounds(command, missingBounds(reader));
  transaction.commit();
  return true;
}

QList<DoseRow> readDoseRows(DataSet& reader) {
  QList<DoseRow> rows;
  reader.close();
  reader.setSql(QStringLiteral("SELECT id,Krew,Dawka FROM Dawkowanie;"));
  reader.open();
  for (; !reader.eof(); reader.next()) {
    const DoseBandParts parts = splitDoseBand(reader.field(QStringLiteral("Krew")).toString());
    rows.append({reader.field(QStringLiteral("id")).variant().toLongLong(), parts.band,
                 parts.middle, reader.field(QStringLiteral("Dawka")).toString()});
  }
  reader.close();
  return rows;
}

int fillMissingDoseBounds(Connection& connection, DataSet& reader, Command& command) {
  // Read first: once the bounds are there, a load of the diary writes nothing.
  const QList<MissingBounds> missing = missingBounds(reader);
  // When nothing is missing, no transaction is opened.
  if (missing.isEmpty())
    return 0;
  Transaction transaction(connection);
  storeBounds(command, missing);
  transaction.commit();
  return int(missing.size());
}

std::optional<double> doseFromText(const QString& text, const RegionalSettings& regional) {
  const std::optional<double> dose = regional.parseNumber(text);
  // The editor suggests what is stored here: only a dose a person can measure out.
  if (!dose || !isDoseInRange(*dose))
    return std::nullopt;
  // A dose may have at most two decimals: 3,5 gives 350 hundredths and passes, while 3,555 gives
  // 355.5 and is refused. The 1e-6 slack absorbs binary error, such as 0.29 × 100 coming out just
  // under 29.
  const double hundredths = *dose * 100;
  if (std::abs(hundredths - std::round(hundredths)) > 1e-6)
    return std::nullopt;
  // "-0" is a zero like any other, not a negative dose.
  return *dose == 0 ? 0.0 : *dose;
}

void storeDose(Command& command, qint64 id, double dose) {
  command.setSql(QStringLiteral("UPDATE Dawkowanie SET Dawka=:Dawka WHERE id=") +
                 QString::number(id) + QStringLiteral(";"));
  command.setParameter(QStringLiteral("Dawka"), dose);
  command.execute();
}

} // namespace vermilo
