/*
 * Builds the SQL that counts or deletes the rows of Dane covered by a deletion choice, and runs
 * the count. Both statements share one FROM clause, so the count covers exactly the rows the
 * delete would remove.
 */
#include "analysis/deletion_logic.h"

#include "data/database.h"

namespace vermilo {

// Any other name gives nullopt.
std::optional<DeletionChoice> deletionChoiceByName(const QString& name) {
  if (name == QLatin1String("r_wsz"))
    return DeletionChoice::All;
  if (name == QLatin1String("r_wsz_rok"))
    return DeletionChoice::Year;
  if (name == QLatin1String("r_daty"))
    return DeletionChoice::Range;
  return std::nullopt;
}

bool isCompleteScope(const DeletionScope& scope) {
  switch (scope.choice) {
  case DeletionChoice::All:
    return true;
  case DeletionChoice::Year: {
    bool ok = false;
    // toInt accepts spaces before and after the number, so the year is also checked for a space.
    scope.year.toInt(&ok);
    return ok && !scope.year.contains(QLatin1Char(' '));
  }
  case DeletionChoice::Range:
    return !scope.from.isEmpty() && !scope.to.isEmpty();
  }
  // This is reached only for a value outside the enum.
  return false;
}

namespace {

// The statement after its verb: the table and the condition of the choice.
QString fromClause(const DeletionScope& scope) {
  switch (scope.choice) {
  case DeletionChoice::All:
    return QStringLiteral("FROM Dane;");
  case DeletionChoice::Year:
    return QStringLiteral("FROM Dane WHERE YEAR(Data)=") + scope.year + QStringLiteral(";");
  case DeletionChoice::Range:
    return QStringLiteral("FROM Dane WHERE Data BETWEEN #") + scope.from +
           QStringLiteral("# AND #") + scope.to + QStringLiteral("# ;");
  }
  return QString();
}

} // namespace

QString deletionCountStatement(const DeletionScope& scope) {
  return QStringLiteral("SELECT COUNT(id) as ilosc ") + fromClause(scope);
}

QString deletionStatement(const DeletionScope& scope) {
  return QStringLiteral("DELETE * ") + fromClause(scope);
}

int countCoveredMeasurements(DataSet& ado2, const DeletionScope& scope) {
  // ado2 is closed first, so it is left closed even when an incomplete scope returns 0 without a
  // query.
  ado2.close();
  if (!isCompleteScope(scope))
    return 0;
  ado2.setSql(deletionCountStatement(scope));
  ado2.open();
  // The count is read through the alias ilosc that deletionCountStatement gives it.
  const int count = ado2.field(QStringLiteral("ilosc")).toInt();
  ado2.close();
  return count;
}

QString deletionCountCaption(int count) {
  return QStringLiteral(" Do usunięcia: [") + QString::number(count) + QStringLiteral("] wyników");
}

} // namespace vermilo
