// The deletion wizard's statements: what a choice covers, how many it covers, and its DELETE.
#pragma once

#include <QString>

#include <optional>

namespace vermilo {

class DataSet;

// The kind of bulk deletion, named by its radio button ("r_wsz", "r_wsz_rok", "r_daty").
enum class DeletionChoice { All, Year, Range };

std::optional<DeletionChoice> deletionChoiceByName(const QString& name);

// What the choice is applied to: the year as the year list shows it, and the two date texts
// of the short date format.
struct DeletionScope {
  DeletionChoice choice = DeletionChoice::All;
  QString year;
  QString from;
  QString to;
};

// Whether the scope can be written into a statement at all: a year of digits, two date texts.
bool isCompleteScope(const DeletionScope& scope);

QString deletionCountStatement(const DeletionScope& scope);
QString deletionStatement(const DeletionScope& scope);

// Counts the measurements the scope covers on `ado2` (closed before and after). An incomplete
// scope covers nothing and sends no statement. Throws DatabaseError.
int countCoveredMeasurements(DataSet& ado2, const DeletionScope& scope);

// " Do usunięcia: [n] wyników"
QString deletionCountCaption(int count);

} // namespace vermilo
