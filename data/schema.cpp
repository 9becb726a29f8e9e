#include "data/schema.h"

#include <stdexcept>

#include <QSqlError>
#include <QSqlQuery>

namespace vermilo {

namespace {

// Zrodlo is where a reading came from (ReadingSource); 0, typed, for whatever gives none.
// Dates are ISO text (yyyy-MM-dd), so =, BETWEEN and MAX compare them as dates. date() alone
// lets days up to 31 through in every month; the '+0 days' modifier normalises 02-30 away, so
// only real days are stored.
const char* const kStatements[] = {
    R"(CREATE TABLE Dane (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Data TEXT NOT NULL CHECK (Data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(Data, '+0 days') IS Data),
  Godz TEXT CHECK (Godz IS NULL OR length(Godz) <= 5),
  Wynik INTEGER CHECK (Wynik IS NULL OR Wynik BETWEEN 0 AND 5499),
  Wynik_mol REAL,
  Pora INTEGER CHECK (Pora IS NULL OR Pora BETWEEN 0 AND 7),
  Opis TEXT CHECK (Opis IS NULL OR length(Opis) <= 255),
  Insulina REAL,
  Zrodlo INTEGER NOT NULL DEFAULT 0 CHECK (Zrodlo BETWEEN 0 AND 3)
) STRICT)",
    "CREATE INDEX Dane_Data_Pora ON Dane (Data, Pora)",
    // Flags are 0 or 1 and colours 24-bit 0x00BBGGRR, as the settings dialog writes them.
    R"(CREATE TABLE Ustawienia (
  id INTEGER PRIMARY KEY,
  auto_zwijanie INTEGER CHECK (auto_zwijanie IN (0, 1)),
  lista_zamknieta INTEGER CHECK (lista_zamknieta IN (0, 1)),
  Grupuj_dane INTEGER CHECK (Grupuj_dane IN (0, 1)),
  Pokazuj_kolory INTEGER CHECK (Pokazuj_kolory IN (0, 1)),
  Kolor_malo_krwi INTEGER CHECK (Kolor_malo_krwi BETWEEN 0 AND 16777215),
  Kolor_duzo_krwi INTEGER CHECK (Kolor_duzo_krwi BETWEEN 0 AND 16777215),
  liczba_za_malo INTEGER,
  liczba_za_duzo INTEGER,
  Liczba_norma1 INTEGER,
  Liczba_norma2 INTEGER,
  Kolor_norma_krwi INTEGER CHECK (Kolor_norma_krwi BETWEEN 0 AND 16777215),
  Zapis INTEGER CHECK (Zapis IN (0, 1))
) STRICT)",
    R"(CREATE TABLE Dawkowanie (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Id_User INTEGER,
  Krew TEXT,
  Dawka REAL,
  Liczba_od INTEGER,
  Liczba_do INTEGER
) STRICT)",
    R"(CREATE TABLE Testy (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Test TEXT
) STRICT)",
};

// The settings row every start reads.
const char* const kSettingsRow =
    // Colours are 0x00BBGGRR: low red (211,47,47), high purple (123,31,162), norm green
    // (46,125,50).
    R"(INSERT INTO Ustawienia (id, auto_zwijanie, lista_zamknieta, Grupuj_dane, Pokazuj_kolory,
  Kolor_malo_krwi, Kolor_duzo_krwi, liczba_za_malo, liczba_za_duzo, Liczba_norma1, Liczba_norma2,
  Kolor_norma_krwi, Zapis)
VALUES (1, 1, 0, 1, 1, 3092435, 10624891, 75, 230, 80, 99, 3308846, 1))";

} // namespace

QStringList diarySchemaStatements() {
  QStringList statements;
  for (const char* statement : kStatements)
    statements << QString::fromUtf8(statement);
  return statements;
}

void createInitialDatabase(QSqlDatabase& db) {
  QSqlQuery query(db);
  QStringList statements = diarySchemaStatements();
  statements << QString::fromUtf8(kSettingsRow);
  for (const QString& statement : statements) {
    if (!query.exec(statement))
      throw std::runtime_error(query.lastError().text().toStdString());
  }
}

} // namespace vermilo
