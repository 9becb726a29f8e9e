/*
 * Reads the settings row and the list of years from the diary through a DataSet. Each reader
 * function closes the DataSet, sets its statement, opens it, reads and closes it again, so one
 * DataSet can be passed to each call in turn. The list from readYearList is what yearToSelect
 * searches to choose the year a wizard selects.
 */
#include "data/settings_record.h"

#include "data/database.h"

#include <algorithm>

namespace vermilo {

void readSettingsRecord(DataSet& ado, SettingsRecord& into) {
  ado.close();
  ado.setSql(QStringLiteral("SELECT * FROM Ustawienia;"));
  ado.open();
  // An empty Ustawienia table is an error; the reader is closed before the throw so it is not left
  // open.
  if (ado.eof()) {
    ado.close();
    throw DatabaseError(QStringLiteral("Brak bieżącego rekordu w tabeli Ustawienia."));
  }
  // Each field lands in the record as soon as it is read, so a failure keeps the earlier ones.
  const auto read = [&ado](const char* name, int& field) {
    field = ado.field(QString::fromLatin1(name)).toInt();
  };
  read("auto_zwijanie", into.auto_zwijanie);
  read("lista_zamknieta", into.lista_zamknieta);
  read("Grupuj_dane", into.Grupuj_dane);
  read("Pokazuj_kolory", into.Pokazuj_kolory);
  read("Kolor_malo_krwi", into.Kolor_malo_krwi);
  read("Kolor_duzo_krwi", into.Kolor_duzo_krwi);
  read("liczba_za_malo", into.liczba_za_malo);
  read("liczba_za_duzo", into.liczba_za_duzo);
  read("Liczba_norma1", into.Liczba_norma1);
  read("Liczba_norma2", into.Liczba_norma2);
  read("Kolor_norma_krwi", into.Kolor_norma_krwi);
  read("Zapis", into.Zapis);
  ado.close();
}

QStringList readYearList(DataSet& ado, int currentYear) {
  QStringList years;
  ado.close();
  ado.setSql(QStringLiteral("SELECT DISTINCT YEAR(Data) AS mies FROM Dane;"));
  ado.open();
  // No measurement at all gives no row, so the list falls back to the current year alone.
  if (ado.eof()) {
    ado.close();
    years.append(QString::number(currentYear));
    return years;
  }
  while (!ado.eof()) {
    years.append(ado.field(QStringLiteral("mies")).toString());
    ado.next();
  }
  ado.close();
  // The wizards show the years oldest first, whatever order the engine returns them in.
  std::sort(years.begin(), years.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  return years;
}

int yearToSelect(const QStringList& years, int currentYear, const QString& kept) {
  if (years.isEmpty())
    return -1;
  // The kept year wins only when it is given and listed; for example, years {"2022", "2023"}, kept
  // "2022" and current year 2023 give 0.
  if (const int keptAt = int(years.indexOf(kept)); !kept.isEmpty() && keptAt >= 0)
    return keptAt;
  const int found = years.indexOf(QString::number(currentYear));
  // With neither year listed, the first entry, which is the oldest, is chosen.
  return found >= 0 ? found : 0;
}

} // namespace vermilo
