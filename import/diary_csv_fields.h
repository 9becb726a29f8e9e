// The fields of Dane in the order of the diary's CSV file, shared by its writer and its reader.
#pragma once

#include <QString>

namespace vermilo::csv {

// `id` is written for reference and never read.
enum Field { Id, Data, Godz, Wynik, WynikMol, Pora, Opis, Insulina, FieldCount };

inline QString fieldName(int field) {
  static const char* const names[FieldCount] = {"id",        "Data", "Godz", "Wynik",
                                                "Wynik_mol", "Pora", "Opis", "Insulina"};
  return QString::fromLatin1(names[field]);
}

} // namespace vermilo::csv
