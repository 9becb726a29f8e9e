// Translation of the program's statements (written for the Jet engine) into bound SQLite
// statements.
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace vermilo {

class RegionalSettings;

// One value bound to a '?' of the translated statement: either a literal the program pasted
// into the text (already converted: ISO date text or integer) or a named parameter.
struct BoundSlot {
  QVariant literal;
  QString parameter; // non-empty: the named parameter ":parameter" of the original text
};

struct TranslatedStatement {
  QString sql; // SQLite text with one ? per binding
  std::vector<BoundSlot> bindings;
};

// Translates one statement. Only the statements the program knows are accepted; every date,
// code, id, year, month or level written into the text becomes a bound value, so a pasted
// text can never change what the statement does. '#date#' literals are read with the short
// date format of `regional`. Throws DatabaseError for an unknown statement or a bad date.
TranslatedStatement translateJetSql(const QString& text, const RegionalSettings& regional);

// The stored form of a date text given as the parameter :Data (ISO yyyy-MM-dd). A QDate is
// taken as it is. Throws DatabaseError when the text is not a date of the short date format.
QString storedDateFromText(const QVariant& value, const RegionalSettings& regional);

} // namespace vermilo
