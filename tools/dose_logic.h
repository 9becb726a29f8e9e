// The insulin dose table: its default bands, reading and changing it, and the bounds the
// measurement editor looks doses up by.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vermilo {

class Command;
class Connection;
class DataSet;
class RegionalSettings;

// The eleven bands a new table starts with, in order ("od: 80 do: 99 (89)" ...).
const QStringList& defaultDoseBands();

// A band text as the list shows it: the band before the blank that precedes the first "(",
// and the middle value after it without ")". A text without "(" is all band, no middle.
struct DoseBandParts {
  QString band;
  QString middle;
};
DoseBandParts splitDoseBand(const QString& bandText);

// The bounds written in a band text ("od: 100 do: 124 (112)" gives 100 and 124); nothing when
// the text is not of that shape or the bounds are reversed.
struct DoseBounds {
  int low = 0;
  int high = 0;
};
std::optional<DoseBounds> boundsFromBandText(const QString& bandText);

// One row of the table as the list shows it.
struct DoseRow {
  qint64 id = 0;
  QString band;
  QString middle;
  QString dose; // in the system's number format: "4", "3,5"
};

// Inserts the default bands, with their bounds, when the table has no rows; all or nothing.
// Returns true when it did. Throws DatabaseError.
bool fillDefaultDoseBands(Connection& connection, DataSet& reader, Command& command);

// Every row of the table, in the order the engine gives them. Throws DatabaseError.
QList<DoseRow> readDoseRows(DataSet& reader);

// Gives rows without `Liczba_od` or `Liczba_do` the bounds of their band text, in one
// transaction; rows whose text does not read as a band are left as they are. A bound that is
// set is kept. Returns the number of rows changed. Throws DatabaseError (nothing is changed).
int fillMissingDoseBounds(Connection& connection, DataSet& reader, Command& command);

// The dose field read as a number in the system's format; nothing when it is not one, or not a
// dose: below 0, above kMaxInsulinUnits, or with more than two decimals.
std::optional<double> doseFromText(const QString& text, const RegionalSettings& regional);

// Stores a dose for a row of the table. Throws DatabaseError.
void storeDose(Command& command, qint64 id, double dose);

} // namespace vermilo
