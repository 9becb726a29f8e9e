/*
 * Turns the dialog's form into the row to store and prepares its UPDATE. prepareSettingsUpdate
 * checks the four level texts and copies the rest, and bindSettingsUpdate puts the statement and
 * its twelve named values on a Command. recordAfterSave gives what the in-memory record becomes
 * once the statement has run. Nothing here executes the statement.
 */
#include "app/settings_update.h"

#include "data/database.h"

#include <optional>
#include <utility>

namespace vermilo {

namespace {

// A digits-only field: empty, or too long for a whole number, is refused.
std::optional<int> wholeNumber(const QString& text) {
  // Spaces around the digits are dropped first, so ' 75 ' yields 75.
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  bool ok = false;
  // toInt reads base ten and fails on any other character or on overflow, so '99999999999' gives
  // nullopt rather than a wrapped number. A leading sign would pass here.
  const int value = trimmed.toInt(&ok);
  if (!ok)
    return std::nullopt;
  return value;
}

} // namespace

std::variant<SettingsRefusal, SettingsUpdate> prepareSettingsUpdate(const SettingsForm& form) {
  using Field = SettingsRefusal::Field;
  // Each check ties a form text to its refusal field, its message and the SettingsRecord member it
  // fills, through a pointer to member.
  struct Check {
    const QString& text;
    Field field;
    const char* message;
    int SettingsRecord::*target;
  };
  const Check checks[] = {
      {form.lowLevel, Field::LowLevel, "Pole: Dolna granica poziomu... Musi być liczbą",
       &SettingsRecord::liczba_za_malo},
      {form.highLevel, Field::HighLevel, "Pole: Górna granica poziomu... Musi być liczbą",
       &SettingsRecord::liczba_za_duzo},
      {form.normLower, Field::NormLower, "Pole: Dolna granica wyników w normie... Musi być liczbą",
       &SettingsRecord::Liczba_norma1},
      {form.normUpper, Field::NormUpper, "Pole: Górna granica wyników w normie... Musi być liczbą",
       &SettingsRecord::Liczba_norma2},
  };
  SettingsUpdate update;
  SettingsRecord& row = update.row;
  // Checks run in form order, and the first failure returns at once. For example, lowLevel '75'
  // with highLevel '' refuses HighLevel, and the last two fields are never looked at.
  for (const Check& check : checks) {
    const std::optional<int> value = wholeNumber(check.text);
    if (!value)
      return SettingsRefusal{check.field, QString::fromUtf8(check.message)};
    row.*check.target = *value;
  }
  row.Kolor_malo_krwi = form.lowColor;
  row.Kolor_duzo_krwi = form.highColor;
  row.Kolor_norma_krwi = form.normColor;
  // Booleans become the 0 or 1 the row stores; the dialog reads any non-zero value back as on.
  row.Zapis = form.fullMode ? 1 : 0;
  row.auto_zwijanie = form.autoHide ? 1 : 0;
  row.lista_zamknieta = form.panelClosed ? 1 : 0;
  row.Grupuj_dane = form.grouping ? 1 : 0;
  row.Pokazuj_kolory = form.showColors ? 1 : 0;
  return update;
}

// Every placeholder here must match a name bound in bindSettingsUpdate; only the row with id 1 is
// touched.
QString settingsUpdateStatement() {
  return QStringLiteral("UPDATE Ustawienia SET Kolor_malo_krwi=:Kolor_malo_krwi,"
                        "Kolor_duzo_krwi=:Kolor_duzo_krwi,liczba_za_malo=:liczba_za_malo,"
                        "liczba_za_duzo=:liczba_za_duzo,") +
         QStringLiteral("Pokazuj_kolory=:Pokazuj_kolory,auto_zwijanie=:auto_zwijanie,"
                        "lista_zamknieta=:lista_zamknieta,Grupuj_dane=:Grupuj_dane,"
                        "Kolor_norma_krwi=:Kolor_norma_krwi,") +
         QStringLiteral("Liczba_norma1=:Liczba_norma1,Liczba_norma2=:Liczba_norma2,"
                        "Zapis=:Zapis WHERE id=1;");
}

void bindSettingsUpdate(Command& command, const SettingsUpdate& update) {
  const SettingsRecord& row = update.row;
  command.clearSql();
  command.addSql(settingsUpdateStatement());
  // Listed in record order, not statement order; binding goes by name, so only the names must
  // agree.
  const std::pair<const char*, int> values[] = {
      {"Kolor_malo_krwi", row.Kolor_malo_krwi},   {"Kolor_duzo_krwi", row.Kolor_duzo_krwi},
      {"Kolor_norma_krwi", row.Kolor_norma_krwi}, {"liczba_za_malo", row.liczba_za_malo},
      {"liczba_za_duzo", row.liczba_za_duzo},     {"Liczba_norma1", row.Liczba_norma1},
      {"Liczba_norma2", row.Liczba_norma2},       {"Zapis", row.Zapis},
      {"auto_zwijanie", row.auto_zwijanie},       {"lista_zamknieta", row.lista_zamknieta},
      {"Grupuj_dane", row.Grupuj_dane},           {"Pokazuj_kolory", row.Pokazuj_kolory},
  };
  for (const auto& [name, value] : values)
    command.setParameter(QString::fromLatin1(name), value);
}

SettingsRecord recordAfterSave(const SettingsUpdate& update) {
  SettingsRecord record = update.row;
  if (record.Pokazuj_kolory == 0) {
    record.Kolor_malo_krwi = 0;
    record.Kolor_duzo_krwi = 0;
    record.Kolor_norma_krwi = 0;
  }
  return record;
}

} // namespace vermilo
