// What the measurement editor computes: the next measurement, mmol/l, doses, checks and writes.
#pragma once

#include "data/diary_terms.h"
#include "data/list_row.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vermilo {

class Clock;
class Command;
class DataSet;
class RegionalSettings;

// ---- The next measurement -------------------------------------------------------------------

struct MeasurementProposal {
  QDate date;
  int code = 0;
  QString hour; // "HH:mm" of the current time
};

// The date, time of day and hour that most likely come next in the diary. `extendedMode` is the
// setting `Zapis` = 1; `shownCode` is the code the drop-down shows now (night stays night when
// the latest day goes on). Reads with `ado`; throws DatabaseError.
MeasurementProposal proposeNextMeasurement(DataSet& ado, bool extendedMode, int shownCode,
                                           const Clock& clock, const RegionalSettings& regional);

// The current time as "HH:mm" (24 hours, two digits each), whatever the locale.
QString currentHourText(const Clock& clock);

// "Data pomiaru (PONIEDZIAŁEK)" ... ; the hint when no date is chosen.
QString weekdayLabel(const QDate& date);

// ---- Conversion and dose --------------------------------------------------------------------

// One row of the built-in dose table.
struct DoseBand {
  int from; // first result of the band
  int lookupLow;
  int lookupHigh;
  const char* units;
};
// The band of a result; nothing below 10 (the insulin field is then left as it is).
std::optional<DoseBand> defaultDoseBand(int result);

// The dose the person's table `Dawkowanie` suggests for a band's look-up bounds, as text ("3,5",
// "4"); "0" when no row is found or the first row's dose is 0 or empty. Reads with `ado2`;
// throws DatabaseError.
QString suggestedDose(DataSet& ado2, int lookupLow, int lookupHigh,
                      const RegionalSettings& regional);

// The dose the insulin field proposes for a result: the table's, else the built-in band's units;
// nothing when the field stays as it is (empty text is handled by the caller, results below 10
// keep the field).
std::optional<QString> suggestedInsulin(DataSet& ado2, int result,
                                        const RegionalSettings& regional);

// Leaving the insulin field: '.' becomes the system's decimal separator.
QString insulinOnExit(const QString& text, const RegionalSettings& regional);

// ---- Checks ---------------------------------------------------------------------------------

enum class SaveButton { SaveAndLeave, SaveAndNext };

// What the editor holds when a save is asked for.
struct MeasurementInput {
  QDate date; // invalid when no date is chosen
  QString hourText;
  QString resultText;
  QString molText;
  int code = 0;
  QString codeCaption; // as the drop-down shows it
  QString description;
  QString insulinText;
  std::optional<qint64> changedId; // set while an existing row is changed
};

enum class Refusal { None, NoDate, NoResult, TooHigh, TooLow, BadInsulin, BadHour, Duplicate };

// The checks that need no database, in the editor's order (date, result, range, insulin, hour).
Refusal checkFields(const MeasurementInput& input, SaveButton button,
                    const RegionalSettings& regional);

// True when another row already holds the date and time of day. Code 7 never is a duplicate.
// For a change the changed row itself does not count. Reads with `ado2`; throws DatabaseError.
bool isDuplicate(DataSet& ado2, const MeasurementInput& input, const Clock& clock,
                 const RegionalSettings& regional);

// Title and text of a refusal's message (the date's refusal is a standard information box).
struct RefusalMessage {
  QString title;
  QString text;
};
RefusalMessage refusalMessage(Refusal refusal, const MeasurementInput& input,
                              const RegionalSettings& regional);

// ---- Writing --------------------------------------------------------------------------------

// The values of a checked input as they are stored.
struct StoredMeasurement {
  QString dateText;
  QString hour;
  int result = 0;
  double mol = 0;
  int code = 0;
  QString description; // trimmed
  double insulin = 0;
};
StoredMeasurement storedMeasurement(const MeasurementInput& input,
                                    const RegionalSettings& regional);

// The parameterised INSERT, or the UPDATE of the row `changedId` (the date stays). Throws
// DatabaseError, also when the statement stored no row (the changed row is gone).
void writeMeasurement(Command& adoi, const MeasurementInput& input,
                      const RegionalSettings& regional);

// The list row after a change: hour, caption, result, insulin as typed and the untrimmed
// description; its date and id stay.
ListRow changedListRow(const ListRow& row, const MeasurementInput& input);

} // namespace vermilo
