// The settings record Ust and its reading from the one row of Ustawienia; the year list.
#pragma once

#include <QStringList>

namespace vermilo {

class DataSet;

// Twelve integers, in the order of the settings row. Colours are 0x00BBGGRR.
struct SettingsRecord {
  int auto_zwijanie = 0;
  int lista_zamknieta = 0;
  int Grupuj_dane = 0;
  int Pokazuj_kolory = 0;
  int Kolor_malo_krwi = 0;
  int Kolor_duzo_krwi = 0;
  int liczba_za_malo = 0;
  int liczba_za_duzo = 0;
  int Liczba_norma1 = 0;
  int Liczba_norma2 = 0;
  int Kolor_norma_krwi = 0;
  int Zapis = 0;
};

// Reads the first row of Ustawienia on `ado` into `into`, field by field in record order, and
// closes the reader. Throws DatabaseError on a missing row or an empty value; the fields read
// before the failing one are already written.
void readSettingsRecord(DataSet& ado, SettingsRecord& into);

// The years that have measurements, as four-digit texts, oldest first; the current year
// alone when the diary is empty. Closes the reader.
QStringList readYearList(DataSet& ado, int currentYear);
// Position of `kept` (the year chosen before the list was read again) in `years`; when it is
// not there, that of the current year, else 0 (or -1 for an empty list).
int yearToSelect(const QStringList& years, int currentYear, const QString& kept = QString());

} // namespace vermilo
