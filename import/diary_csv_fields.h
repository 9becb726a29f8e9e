// The fields of Dane in the order of the diary's CSV file, shared by its writer and its reader.
#pragma once

#include <QString>

namespace vermilo::csv {

// `id` is written for reference and never read. `Zrodlo`, where a reading came from, may be
// missing from a file: its rows are read as typed.
enum Field { Id, Data, Godz, Wynik, WynikMol, Pora, Opis, Insulina, Zrodlo, FieldCount };

inline QString fieldName(int field) {
  static const char* const names[FieldCount] = {"id",   "Data", "Godz",     "Wynik", "Wynik_mol",
                                                "Pora", "Opis", "Insulina", "Zrodlo"};
  return QString::fromLatin1(names[field]);
}

} // namespace vermilo::csv
