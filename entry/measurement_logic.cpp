/*
 * Keeps the editor's measurement rules apart from its widgets, working on the Dane and Dawkowanie
 * tables through the data sets passed in. The next date and time of day are derived from the
 * latest stored day; a result maps to a dose band whose table dose, or else default, is suggested;
 * checkFields and isDuplicate decide whether a save is refused and refusalMessage words it. Typed
 * text becomes stored values for a parameterised INSERT or UPDATE, and changedListRow mirrors a
 * change into the results list. Each query closes its data set before setting SQL and after
 * reading, so one set serves consecutive calls.
 */
#include "entry/measurement_logic.h"
#include "data/diary_terms.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/normalize_date.h"
#include "data/regional_settings.h"

#include <QRegularExpression>

#include <array>
#include <limits>

namespace vermilo {

namespace {

QString todayText(const Clock& clock, const RegionalSettings& regional) {
  return regional.formatDate(clock.today());
}

// isDuplicate and proposeNextMeasurement put this text, normalised against today's date, between #
// marks in their Dane queries.
QString normalizedDateText(const QDate& date, const Clock& clock,
                           const RegionalSettings& regional) {
  return Normalizuj_date(regional.formatDate(date), todayText(clock, regional));
}

// The result field takes digits only; a sign is read as the engine would read it.
std::optional<qint64> resultValue(const QString& text) {
  // Examples: "+12" and " 80 " are accepted, while "12a" and "1.5" are not and count as no result.
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  const QString t = text.trimmed();
  if (!whole.match(t).hasMatch())
    return std::nullopt;
  bool ok = false;
  // Overflow example: twenty 9s fail toLongLong and become the largest qint64, which checkFields
  // refuses as TooHigh.
  const qint64 value = t.toLongLong(&ok);
  if (!ok) // more digits than any whole number holds: certainly too high or too low
    return t.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                          : std::numeric_limits<qint64>::max();
  return value;
}

bool isValidHour(const QString& text) {
  // Exactly two digits each side: "07:30" passes, "7:30" fails the shape and "24:00" fails QTime's
  // range.
  static const QRegularExpression shape(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
  const QRegularExpressionMatch match = shape.match(text);
  return match.hasMatch() && QTime(match.captured(1).toInt(), match.captured(2).toInt()).isValid();
}

} // namespace

// ---- The next measurement -------------------------------------------------------------------

QString currentHourText(const Clock& clock) {
  // Always HH:mm, as the hour field and its check read it: a locale's long time format may
  // count hours to 12 or leave out the leading zero.
  return clock.now().time().toString(QStringLiteral("HH:mm"));
}

MeasurementProposal proposeNextMeasurement(DataSet& ado, bool extendedMode, int shownCode,
                                           const Clock& clock, const RegionalSettings& regional) {
  MeasurementProposal proposal;
  proposal.hour = currentHourText(clock);

  // Closed first so new SQL can be set whatever state an earlier caller left the data set in.
  ado.close();
  ado.setSql(QStringLiteral("SELECT MAX(Data) as dat FROM Dane;"));
  ado.open();
  const FieldValue latest = ado.field(QStringLiteral("dat"));
  ado.close();
  // An empty Dane table gives a null maximum: today is proposed and the code stays at the
  // proposal's default.
  if (latest.isNull()) {
    proposal.date = clock.today();
    return proposal;
  }
  const QDate latestDay = latest.toDate();
  const QString day = normalizedDateText(latestDay, clock, regional);

  // Only codes below 7 count toward the day's progress.
  ado.setSql(QStringLiteral("SELECT Max(Pora) as por FROM Dane WHERE Data=#") + day +
             QStringLiteral("# AND Pora<7;"));
  ado.open();
  const FieldValue highest = ado.field(QStringLiteral("por"));
  ado.close();
  // A day of rows without a time of day says nothing of what comes next: start afresh, as in
  // an empty diary.
  if (highest.isNull()) {
    proposal.date = clock.today();
    return proposal;
  }
  int code = highest.toInt();
  // The night code is read as 5; if that day has no row of code 5, the next query finds none and
  // the next day is proposed.
  if (code == kNightCode)
    code = 5;

  ado.setSql(QStringLiteral("SELECT Godz FROM Dane WHERE Data=#") + day +
             QStringLiteral("# AND Pora=") + QString::number(code) + QStringLiteral(";"));
  ado.open();
  const bool noRows = ado.recordCount() == 0;
  ado.close();

  // Worked cases: normal mode with highest code 2 proposes code 4 on the same day, and code 4
  // moves to the next day; extended mode steps by one, 3 giving 4, and ends the day at 5.
  const bool dayComplete = extendedMode ? code == 5 : code == 4;
  if (noRows || dayComplete) {
    proposal.date = latestDay.addDays(1);
    return proposal;
  }
  proposal.date = latestDay;
  // A night choice already shown stays; otherwise the step above is applied.
  proposal.code = shownCode == kNightCode ? kNightCode : code + (extendedMode ? 1 : 2);
  return proposal;
}

QString weekdayLabel(const QDate& date) {
  if (!date.isValid())
    return QStringLiteral("Data pomiaru (Wybierz datę...)");
  return QStringLiteral("Data pomiaru (") + weekdayName(date, true) + QStringLiteral(")");
}

// ---- Conversion and dose --------------------------------------------------------------------

std::optional<DoseBand> defaultDoseBand(int result) {
  static constexpr std::array<DoseBand, 13> bands = {{
      {10, 0, 79, "2"},
      {80, 80, 99, "3"},
      {100, 100, 124, "4"},
      {125, 125, 149, "5"},
      {150, 150, 174, "6"},
      {175, 175, 199, "7"},
      {200, 200, 224, "8"},
      {225, 225, 249, "9"},
      {250, 250, 274, "10"},
      {275, 275, 300, "11"},
      {301, 301, 325, "12"},
      {326, 326, 350, "13"},
      {351, 351, 352, "14"},
  }};
  if (result < bands.front().from)
    return std::nullopt;
  // Scanning from the top, the first band whose start is not above the result wins: 130 picks the
  // band from 125, and anything above 351 the last band.
  for (auto band = bands.rbegin(); band != bands.rend(); ++band)
    if (result >= band->from)
      return *band;
  return std::nullopt;
}

QString suggestedDose(DataSet& ado2, int lookupLow, int lookupHigh,
                      const RegionalSettings& regional) {
  ado2.close();
  // Only Dawkowanie rows lying wholly inside the band's lookup range are read.
  ado2.setSql(QStringLiteral("SELECT id,Dawka FROM Dawkowanie WHERE Liczba_od>=") +
              QString::number(lookupLow) + QStringLiteral(" AND Liczba_do<=") +
              QString::number(lookupHigh) + QStringLiteral(";"));
  ado2.open();
  QString dose = QStringLiteral("0");
  // An empty dose is no dose; 0 reads as "not found" to the caller. A row stored outside the
  // range of a dose (below 0, absurdly large, not a number) is never suggested: the next row
  // of the band is taken, else none.
  for (; !ado2.eof(); ado2.next()) {
    const QVariant value = ado2.field(QStringLiteral("Dawka")).variant();
    bool isNumber = false;
    const double units = value.isNull() ? 0 : value.toDouble(&isNumber);
    if (!isNumber || !isDoseInRange(units))
      continue;
    // Up to 15 significant digits with the regional separator: a stored 3.5 becomes "3,5" under a
    // comma separator.
    dose = QString::number(units, 'g', 15).replace(QLatin1Char('.'), regional.decimalSeparator());
    break;
  }
  ado2.close();
  return dose;
}

std::optional<QString> suggestedInsulin(DataSet& ado2, int result,
                                        const RegionalSettings& regional) {
  const auto band = defaultDoseBand(result);
  if (!band)
    return std::nullopt;
  const QString found = suggestedDose(ado2, band->lookupLow, band->lookupHigh, regional);
  // A table dose formatted as exactly "0" reads as none here, and the band's default units are
  // used instead.
  if (found != QLatin1String("0"))
    return found;
  return QString::fromLatin1(band->units);
}

QString insulinOnExit(const QString& text, const RegionalSettings& regional) {
  QString out = text;
  // Only dots are replaced; other text is returned as typed and judged later by checkFields.
  return out.replace(QLatin1Char('.'), regional.decimalSeparator());
}

// ---- Checks ---------------------------------------------------------------------------------

Refusal checkFields(const MeasurementInput& input, SaveButton button,
                    const RegionalSettings& regional) {
  // The first failing check is returned, so, for example, a bad hour is reported only once the
  // result and insulin pass.
  if (!input.date.isValid())
    return Refusal::NoDate;
  if (input.resultText.trimmed().isEmpty())
    return Refusal::NoResult;
  const auto result = resultValue(input.resultText);
  if (!result)
    return Refusal::NoResult;
  // Bounds: 0 up to 5499 are accepted; 5500 is TooHigh and any negative TooLow.
  if (*result >= 5500)
    return Refusal::TooHigh;
  if (*result < 0)
    return Refusal::TooLow;
  // An empty insulin field stores 0 when leaving; the next measurement asks for a number.
  const QString insulin = input.insulinText.trimmed();
  const bool insulinRequired = button == SaveButton::SaveAndNext;
  // Save-and-leave accepts an empty insulin field; save-and-next requires it to parse as a
  // regional number, as does any non-empty text.
  if ((insulinRequired || !insulin.isEmpty()) && !regional.parseNumber(insulin))
    return Refusal::BadInsulin;
  if (!isValidHour(input.hourText))
    return Refusal::BadHour;
  return Refusal::None;
}

bool isDuplicate(DataSet& ado2, const MeasurementInput& input, const Clock& clock,
                 const RegionalSettings& regional) {
  // Rows without a time of day may repeat freely on one day.
  if (input.code == kNoTimeOfDayCode)
    return false;
  const QString day = normalizedDateText(input.date, clock, regional);
  ado2.close();
  // A new entry is a duplicate when any row exists for that day and code.
  if (!input.changedId) {
    ado2.setSql(QStringLiteral("SELECT COUNT(id) as Suma FROM Dane WHERE Data=#") + day +
                QStringLiteral("# AND Pora=") + QString::number(input.code) + QStringLiteral(";"));
    ado2.open();
    const bool taken = ado2.field(QStringLiteral("Suma")).toInt() > 0;
    ado2.close();
    return taken;
  }
  // A change may keep its own time of day, but must not join another row's.
  ado2.setSql(QStringLiteral("SELECT * FROM Dane WHERE Data=#") + day +
              QStringLiteral("#  ORDER BY Data,Godz,Pora ;"));
  ado2.open();
  bool taken = false;
  for (; !ado2.eof() && !taken; ado2.next()) {
    const FieldValue code = ado2.field(QStringLiteral("Pora"));
    // Rows with a null code never match; the loop stops at the first other row holding this code.
    taken = !code.isNull() && code.toInt() == input.code &&
            ado2.field(QStringLiteral("id")).variant().toLongLong() != *input.changedId;
  }
  ado2.close();
  return taken;
}

RefusalMessage refusalMessage(Refusal refusal, const MeasurementInput& input,
                              const RegionalSettings& regional) {
  const QString wrongResult = QStringLiteral("Błędny wynik...");
  switch (refusal) {
  case Refusal::None:
    return {};
  case Refusal::NoDate:
    return {QStringLiteral("Wybierz datę"), QStringLiteral("Wybierz Datę pomiaru...")};
  case Refusal::NoResult:
    return {QStringLiteral("Wpisz wynik..."),
            QStringLiteral("Wpisz w polu otrzymany wynik pomiaru glukozy we krwi")};
  case Refusal::TooHigh:
    return {wrongResult,
            QStringLiteral("Wynik pomiaru jest błędny - za wysoki. Sprawdź wpisaną liczbę")};
  case Refusal::TooLow:
    return {wrongResult,
            QStringLiteral("Wynik pomiaru jest błędny - za niski. Sprawdź wpisaną liczbę")};
  case Refusal::BadInsulin:
    return {wrongResult, QStringLiteral("Pole: Jednostek insuliny jest błędne. Oczekuje się "
                                        "liczby całkowitej lub rzeczywistej np. 3,5")};
  case Refusal::BadHour:
    return {QStringLiteral("Wpisz godzinę..."),
            QStringLiteral("Godzina pomiaru jest błędna. Wpisz poprawną godzinę...")};
  // The duplicate message names the code by the drop-down's caption and the date in regional
  // format.
  case Refusal::Duplicate:
    return {QStringLiteral("Duplikat wyniku..."),
            QStringLiteral("W bazie danych jest już wpisany wynik dla:\nPora dnia: ") +
                input.codeCaption + QStringLiteral("\nData: ") + regional.formatDate(input.date)};
  }
  return {};
}

// ---- Writing --------------------------------------------------------------------------------

StoredMeasurement storedMeasurement(const MeasurementInput& input,
                                    const RegionalSettings& regional) {
  StoredMeasurement row;
  row.dateText = regional.formatDate(input.date);
  row.hour = input.hourText;
  // The checks have already passed, so the fallbacks to 0 matter only for fields they let through
  // empty, such as insulin on save-and-leave or an empty mmol field.
  row.result = int(resultValue(input.resultText).value_or(0));
  row.mol = regional.parseNumber(input.molText.trimmed()).value_or(0);
  row.code = input.code;
  // Only the stored description is trimmed; changedListRow shows it as typed.
  row.description = input.description.trimmed();
  row.insulin = regional.parseNumber(input.insulinText.trimmed()).value_or(0);
  return row;
}

void writeMeasurement(Command& adoi, const MeasurementInput& input,
                      const RegionalSettings& regional) {
  const StoredMeasurement row = storedMeasurement(input, regional);
  adoi.clearSql();
  // An insert sets the date; an update never does, so a changed row keeps its stored date.
  if (!input.changedId) {
    adoi.addSql(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, "
                               "Opis,Insulina) VALUES (:Data, :Godz, :Wynik, :Wynik_mol, :Pora, "
                               ":Opis,:Insulina);"));
    adoi.setParameter(QStringLiteral("Data"), row.dateText);
  } else {
    adoi.addSql(QStringLiteral("UPDATE Dane SET Wynik=:Wynik, Wynik_mol=:Wynik_mol, Pora=:Pora, "
                               "Godz=:Godz,Opis=:Opis,Insulina=:Insulina WHERE id=") +
                QString::number(*input.changedId) + QStringLiteral(";"));
  }
  adoi.setParameter(QStringLiteral("Godz"), row.hour);
  adoi.setParameter(QStringLiteral("Wynik"), row.result);
  adoi.setParameter(QStringLiteral("Wynik_mol"), row.mol);
  adoi.setParameter(QStringLiteral("Pora"), row.code);
  adoi.setParameter(QStringLiteral("Opis"), row.description);
  adoi.setParameter(QStringLiteral("Insulina"), row.insulin);
  // A change of a row deleted meanwhile changes nothing; that is no save.
  if (adoi.execute() == 0)
    throw DatabaseError(
        QStringLiteral("Nie zapisano zmian: tego wyniku nie ma już w bazie danych."));
}

ListRow changedListRow(const ListRow& row, const MeasurementInput& input) {
  ListRow out = row;
  // Short rows are padded to the six columns openForChange reads; column 0, the date, is left as
  // it was.
  while (out.subItems.size() < 6)
    out.subItems.append(QString());
  out.subItems[1] = input.hourText;
  out.subItems[2] = timeOfDayCaption(input.code, CaptionStyle::AfterEdit);
  // The result is trimmed here while insulin and description keep their typed form.
  out.subItems[3] = input.resultText.trimmed();
  out.subItems[4] = input.insulinText;
  out.subItems[5] = input.description;
  return out;
}

} // namespace vermilo
