#include "data/diary_check.h"

#include "data/diary_terms.h"
#include "data/diary_upgrade.h"
#include "data/polish_plural.h"
#include "data/private_files.h"
#include "data/schema.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace vermilo {

namespace {

// What a stored measurement may hold, as the editor and the CSV import write it.
constexpr int kLongestDescription = 255;

// Bounds no real diary comes near, so that a file past them is known to be crafted or broken.
// Ids and the AUTOINCREMENT counters stay far below the largest whole number the program reads
// (2^31 - 1): a billion rows leave room for every result ever to be added. A counter at the
// engine's own limit would make every later INSERT fail with "database or disk is full".
constexpr sqlite3_int64 kHighestId = 1'000'000'000;
// The dose table has eleven bands and the write test one row at a time; ANALYZE writes a row
// per index and a few dozen samples. A thousand rows of at most a kilobyte each is far beyond
// them all, and keeps a 50 MB row from being read into memory at every start.
constexpr int kMostSideRows = 1000;
constexpr int kLongestSideValue = 1024; // bytes

// Tables and indexes that earlier builds of this program wrote, as they wrote them. Their rows
// obey the same checks, so their diaries are read as any other.
const char* const kEarlierStatements[] = {
    // The last measurements table without the source of each reading; such a diary is brought
    // up to date when it is opened (see below for the forms that then takes).
    R"(CREATE TABLE Dane (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Data TEXT NOT NULL CHECK (Data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(Data, '+0 days') IS Data),
  Godz TEXT CHECK (Godz IS NULL OR length(Godz) <= 5),
  Wynik INTEGER CHECK (Wynik IS NULL OR Wynik BETWEEN 0 AND 5499),
  Wynik_mol REAL,
  Pora INTEGER CHECK (Pora IS NULL OR Pora BETWEEN 0 AND 7),
  Opis TEXT CHECK (Opis IS NULL OR length(Opis) <= 255),
  Insulina REAL
) STRICT)",
    R"(CREATE TABLE Dane (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Data TEXT NOT NULL CHECK (Data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(Data) IS Data),
  Godz TEXT CHECK (Godz IS NULL OR length(Godz) <= 5),
  Wynik INTEGER,
  Wynik_mol REAL,
  Pora INTEGER CHECK (Pora IS NULL OR Pora BETWEEN 0 AND 7),
  Opis TEXT CHECK (Opis IS NULL OR length(Opis) <= 255),
  Insulina REAL
) STRICT)",
    R"(CREATE TABLE Dane (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Data TEXT NOT NULL CHECK (Data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(Data) IS Data),
  Godz TEXT CHECK (Godz IS NULL OR length(Godz) <= 5),
  Wynik INTEGER CHECK (Wynik IS NULL OR Wynik BETWEEN 0 AND 5499),
  Wynik_mol REAL,
  Pora INTEGER CHECK (Pora IS NULL OR Pora BETWEEN 0 AND 7),
  Opis TEXT CHECK (Opis IS NULL OR length(Opis) <= 255),
  Insulina REAL
) STRICT)",
    R"(CREATE TABLE Ustawienia (
  id INTEGER PRIMARY KEY,
  auto_zwijanie INTEGER,
  lista_zamknieta INTEGER,
  Grupuj_dane INTEGER,
  Pokazuj_kolory INTEGER,
  Kolor_malo_krwi INTEGER,
  Kolor_duzo_krwi INTEGER,
  liczba_za_malo INTEGER,
  liczba_za_duzo INTEGER,
  Liczba_norma1 INTEGER,
  Liczba_norma2 INTEGER,
  Kolor_norma_krwi INTEGER,
  Zapis INTEGER
) STRICT)",
};

// The engine's own bookkeeping: the counter of AUTOINCREMENT and the statistics of ANALYZE.
// They hold data only, never anything that runs.
const char* const kEngineTables[] = {"sqlite_sequence", "sqlite_stat1", "sqlite_stat4"};

// The fields of the settings row that every start reads as numbers, with the values the
// settings dialog can write: flags 0 or 1, colours 0x00BBGGRR, thresholds from digits only.
struct SettingsField {
  const char* name;
  sqlite3_int64 lowest;
  sqlite3_int64 highest;
};
constexpr sqlite3_int64 kHighestColour = 0xFFFFFF;
constexpr sqlite3_int64 kHighestThreshold = 2147483647;
const SettingsField kSettingsFields[] = {
    {"auto_zwijanie", 0, 1},
    {"lista_zamknieta", 0, 1},
    {"Grupuj_dane", 0, 1},
    {"Pokazuj_kolory", 0, 1},
    {"Kolor_malo_krwi", 0, kHighestColour},
    {"Kolor_duzo_krwi", 0, kHighestColour},
    {"liczba_za_malo", 0, kHighestThreshold},
    {"liczba_za_duzo", 0, kHighestThreshold},
    {"Liczba_norma1", 0, kHighestThreshold},
    {"Liczba_norma2", 0, kHighestThreshold},
    {"Kolor_norma_krwi", 0, kHighestColour},
    {"Zapis", 0, 1},
};

// The tables beside the measurements and the engine's statistics: rows of a bounded number and
// size. The columns are those every build wrote.
struct SideTable {
  const char* name;
  std::array<const char*, 6> columns; // unused places are null
  bool always; // every diary has it; the engine's statistics only after ANALYZE
};
const SideTable kSideTables[] = {
    {"Dawkowanie", {"id", "Id_User", "Krew", "Dawka", "Liczba_od", "Liczba_do"}, true},
    {"Testy", {"id", "Test"}, true},
    {"sqlite_stat1", {"tbl", "idx", "stat"}, false},
    {"sqlite_stat4", {"tbl", "idx", "neq", "nlt", "ndlt", "sample"}, false},
};

struct KnownObject {
  QString type;           // "table" or "index"
  QString name;           // as the program writes it
  QStringList statements; // every text a build wrote, with its blanks simplified
};

// The objects of a diary by their names in lower case, as the engine compares names.
struct KnownObjects {
  QHash<QString, KnownObject> byName;
  QStringList order; // as the program makes them, so that a missing one is named the same way
                     // on every run
};

// The text the engine keeps for the measurements table `statement` once the source column is
// added to it; empty for any other statement.
QString upgradedStatement(const char* statement) {
  if (!QByteArray(statement).startsWith("CREATE TABLE Dane"))
    return {};
  sqlite3* db = nullptr;
  QString made;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kAddReadingSourceColumn, nullptr, nullptr, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'Dane'", -1, &query,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      made = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return made;
}

const KnownObjects& knownObjects() {
  static const KnownObjects known = [] {
    KnownObjects objects;
    static const QRegularExpression head(QStringLiteral("^CREATE (TABLE|INDEX) (\\w+)"));
    QStringList statements = diarySchemaStatements();
    for (const char* earlier : kEarlierStatements) {
      statements << QString::fromUtf8(earlier);
      // An earlier measurements table brought up to date keeps its own text, with the source
      // column as the engine writes it in: each such form is known as the engine makes it.
      if (const QString upgraded = upgradedStatement(earlier); !upgraded.isEmpty())
        statements << upgraded;
    }
    for (const QString& statement : statements) {
      const QRegularExpressionMatch match = head.match(statement);
      if (!match.hasMatch())
        continue;
      const QString key = match.captured(2).toLower();
      if (!objects.byName.contains(key))
        objects.order << key;
      KnownObject& object = objects.byName[key];
      object.type = match.captured(1).toLower();
      object.name = match.captured(2);
      object.statements << statement.simplified();
    }
    return objects;
  }();
  return known;
}

QString quoted(const QString& text) { return QStringLiteral("„") + text + QStringLiteral("”"); }

QString engineText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Why the engine could not read on: damaged pages are said to be so, and a lock another program
// held for longer than the wait is no damage at all.
QString readProblem(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xff;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
    return diaryBusyProblem();
  return (code == SQLITE_CORRUPT ? QStringLiteral("plik jest uszkodzony (%1)")
                                 : QStringLiteral("nie można odczytać pliku (%1)"))
      .arg(engineText(db));
}

QString columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column))
                         : QString();
}

// Runs a query without parameters, handing each row to `row` until it returns a problem.
// Returns that problem, or why the engine could not read, or an empty text.
template <typename RowFn> QString eachRow(sqlite3* db, const char* sql, RowFn row) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    const QString why = readProblem(db);
    sqlite3_finalize(statement);
    return why;
  }
  QString problem;
  int rc = SQLITE_ROW;
  while (problem.isEmpty() && (rc = sqlite3_step(statement)) == SQLITE_ROW)
    problem = row(statement);
  if (problem.isEmpty() && rc != SQLITE_DONE)
    problem = readProblem(db);
  sqlite3_finalize(statement);
  return problem;
}

QString encodingProblem(sqlite3* db) {
  return eachRow(db, "PRAGMA encoding", [](sqlite3_stmt* s) {
    const QString encoding = columnText(s, 0);
    return encoding == QLatin1String("UTF-8")
               ? QString()
               : QStringLiteral("tekst zapisany jako %1 zamiast UTF-8").arg(encoding);
  });
}

QString schemaProblem(sqlite3* db) {
  const QHash<QString, KnownObject>& known = knownObjects().byName;
  QStringList seen;
  QString foreignCode;  // a trigger or a view: reported before anything else
  QString foreignOther; // the first other object that differs
  const QString problem =
      eachRow(db, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
        const QString type = columnText(s, 0);
        const QString name = columnText(s, 1);
        const QString key = name.toLower();
        if (type == QLatin1String("trigger") || type == QLatin1String("view")) {
          if (foreignCode.isEmpty())
            foreignCode = (type == QLatin1String("trigger") ? QStringLiteral("wyzwalacz ")
                                                            : QStringLiteral("widok ")) +
                          quoted(name) + QStringLiteral(" nie pochodzi z programu");
          return QString();
        }
        if (type == QLatin1String("table") &&
            std::any_of(std::begin(kEngineTables), std::end(kEngineTables),
                        [&](const char* engine) { return key == QLatin1String(engine); }))
          return QString();
        const QString what =
            type == QLatin1String("index") ? QStringLiteral("indeks ") : QStringLiteral("tabela ");
        const auto found = known.constFind(key);
        if (found == known.constEnd() || found->type != type) {
          if (foreignOther.isEmpty())
            foreignOther = what + quoted(name) + QStringLiteral(" nie pochodzi z programu");
          return QString();
        }
        seen << key;
        if (!found->statements.contains(columnText(s, 2).simplified()) && foreignOther.isEmpty())
          foreignOther = what + found->name + QStringLiteral(" ma inny układ niż w dzienniku");
        return QString();
      });
  if (!problem.isEmpty())
    return problem;
  if (!foreignCode.isEmpty())
    return foreignCode;
  if (!foreignOther.isEmpty())
    return foreignOther;
  for (const QString& key : knownObjects().order)
    if (!seen.contains(key)) {
      const KnownObject& object = known[key];
      return (object.type == QLatin1String("index") ? QStringLiteral("brak indeksu ")
                                                    : QStringLiteral("brak tabeli ")) +
             object.name;
    }
  return {};
}

QString pagesProblem(sqlite3* db, PageCheck pages) {
  // One row "ok" when all is well, otherwise one row per fault; the first says enough.
  bool first = true;
  return eachRow(db, pages == PageCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check",
                 [&](sqlite3_stmt* s) {
                   const QString verdict = columnText(s, 0);
                   if (!std::exchange(first, false) || verdict == QLatin1String("ok"))
                     return QString();
                   return QStringLiteral("plik jest uszkodzony (%1)").arg(verdict);
                 });
}

QString settingsProblem(sqlite3* db) {
  QString sql = QStringLiteral("SELECT id");
  for (const SettingsField& field : kSettingsFields)
    sql += QLatin1Char(',') + QString::fromLatin1(field.name);
  // Every row: the start reads the first, the settings dialog writes the one of id 1, and the
  // two must be the same row.
  sql += QStringLiteral(" FROM Ustawienia");
  int rows = 0;
  const QString problem = eachRow(db, sql.toUtf8().constData(), [&](sqlite3_stmt* s) {
    if (++rows > 1)
      return QStringLiteral("w tabeli Ustawienia jest więcej niż jeden wiersz ustawień");
    if (sqlite3_column_int64(s, 0) != 1)
      return QStringLiteral("wiersz ustawień ma id %1 zamiast 1").arg(sqlite3_column_int64(s, 0));
    for (int i = 0; i < int(std::size(kSettingsFields)); ++i) {
      const SettingsField& field = kSettingsFields[i];
      const QString name = QString::fromLatin1(field.name);
      if (sqlite3_column_type(s, i + 1) != SQLITE_INTEGER)
        return QStringLiteral("pole %1 w tabeli Ustawienia jest puste lub nie jest liczbą")
            .arg(name);
      const sqlite3_int64 value = sqlite3_column_int64(s, i + 1);
      if (value < field.lowest || value > field.highest)
        return QStringLiteral("pole %1 w tabeli Ustawienia ma wartość %2 spoza zakresu %3–%4")
            .arg(name)
            .arg(value)
            .arg(field.lowest)
            .arg(field.highest);
    }
    return QString();
  });
  if (!problem.isEmpty())
    return problem;
  return rows > 0 ? QString() : QStringLiteral("brak wiersza ustawień w tabeli Ustawienia");
}

bool hasTable(sqlite3* db, const char* name, QString* problem) {
  bool found = false;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                         &statement, nullptr) != SQLITE_OK) {
    *problem = readProblem(db);
    return false;
  }
  sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(statement);
  found = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    *problem = readProblem(db);
  sqlite3_finalize(statement);
  return found;
}

// The counters of AUTOINCREMENT: one per table of the program, each within the ids it may give.
QString sequenceProblem(sqlite3* db) {
  QString problem;
  if (!hasTable(db, "sqlite_sequence", &problem))
    return problem;
  return eachRow(db, "SELECT name, seq FROM sqlite_sequence", [](sqlite3_stmt* s) {
    const QString name = columnText(s, 0);
    if (!QStringList{QStringLiteral("dane"), QStringLiteral("dawkowanie"), QStringLiteral("testy")}
             .contains(name.toLower()))
      return QStringLiteral("licznik identyfikatorów tabeli %1, której nie ma w dzienniku")
          .arg(quoted(name));
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || sqlite3_column_int64(s, 1) < 0 ||
        sqlite3_column_int64(s, 1) > kHighestId)
      return QStringLiteral("licznik identyfikatorów tabeli %1 (%2) poza zakresem 0–%3")
          .arg(name, columnText(s, 1))
          .arg(kHighestId);
    return QString();
  });
}

// The dose table, the write test's table and the engine's statistics: a bounded number of rows
// of bounded size, read as sizes only.
QString sideTablesProblem(sqlite3* db) {
  for (const SideTable& table : kSideTables) {
    QString problem;
    if (!table.always && !hasTable(db, table.name, &problem)) {
      if (!problem.isEmpty())
        return problem;
      continue;
    }
    QString sql = QStringLiteral("SELECT count(*)");
    for (const char* column : table.columns)
      if (column != nullptr)
        sql += QStringLiteral(", ifnull(max(length(CAST(%1 AS BLOB))), 0)")
                   .arg(QString::fromLatin1(column));
    sql += QStringLiteral(" FROM ") + QString::fromLatin1(table.name);
    problem = eachRow(db, sql.toUtf8().constData(), [&](sqlite3_stmt* s) {
      const QString name = QString::fromLatin1(table.name);
      if (sqlite3_column_int64(s, 0) > kMostSideRows)
        return QStringLiteral("tabela %1 ma %2, więcej niż %3")
            .arg(name, countedNoun(sqlite3_column_int64(s, 0),
                                   PolishNoun{"wiersz", "wiersze", "wierszy"}))
            .arg(kMostSideRows);
      int column = 1;
      for (const char* field : table.columns) {
        if (field == nullptr)
          break;
        if (sqlite3_column_int64(s, column++) > kLongestSideValue)
          return QStringLiteral("pole %1 w tabeli %2 ma więcej niż %3")
              .arg(QString::fromLatin1(field), name,
                   countedNoun(kLongestSideValue, PolishNoun{"bajt", "bajty", "bajtów"}));
      }
      return QString();
    });
    if (!problem.isEmpty())
      return problem;
  }
  // The ids of the two tables with AUTOINCREMENT stay within the counters' bounds too.
  return eachRow(db,
                 "SELECT (SELECT ifnull(max(id), 0) FROM Dawkowanie), "
                 "(SELECT ifnull(max(id), 0) FROM Testy)",
                 [](sqlite3_stmt* s) {
                   for (int column : {0, 1})
                     if (sqlite3_column_int64(s, column) > kHighestId)
                       return QStringLiteral("identyfikator %1 w tabeli %2 poza zakresem 1–%3")
                           .arg(sqlite3_column_int64(s, column))
                           .arg(column == 0 ? QStringLiteral("Dawkowanie")
                                            : QStringLiteral("Testy"))
                           .arg(kHighestId);
                   return QString();
                 });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int number(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// yyyy-MM-dd of a real day, as the import reads it.
bool isStoredDate(const char* text, int size) {
  if (size != 10 || text[4] != '-' || text[7] != '-')
    return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(text[i]))
      return false;
  return QDate(number(text, 4), number(text + 5, 2), number(text + 8, 2)).isValid();
}

// HH:mm of a real time of day.
bool isStoredHour(const char* text, int size) {
  if (size != 5 || text[2] != ':')
    return false;
  for (int i : {0, 1, 3, 4})
    if (!isDigit(text[i]))
      return false;
  return QTime(number(text, 2), number(text + 3, 2)).isValid();
}

// Characters, not bytes, as the engine's length() counts them.
int characters(const char* text, int size) {
  int count = 0;
  for (int i = 0; i < size; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      ++count;
  return count;
}

QString bytesText(sqlite3_stmt* s, int column) { return quoted(columnText(s, column)); }

// Why one stored measurement is none the program could have written; empty when it is one.
// Columns: id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina and, in a diary that keeps
// them, Zrodlo.
QString measurementProblem(sqlite3_stmt* s) {
  const auto text = [s](int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  };
  if (sqlite3_column_int64(s, 0) > kHighestId)
    return QStringLiteral("identyfikator poza zakresem 1–%1").arg(kHighestId);
  if (sqlite3_column_type(s, 1) != SQLITE_TEXT ||
      !isStoredDate(text(1), sqlite3_column_bytes(s, 1)))
    return bytesText(s, 1) + QStringLiteral(" nie jest datą (RRRR-MM-DD)");

  const int hourType = sqlite3_column_type(s, 2);
  if (hourType != SQLITE_NULL &&
      (hourType != SQLITE_TEXT ||
       (sqlite3_column_bytes(s, 2) != 0 && !isStoredHour(text(2), sqlite3_column_bytes(s, 2)))))
    return bytesText(s, 2) + QStringLiteral(" nie jest godziną (GG:MM)");

  // A result or a time of day may be missing (other tools write such rows); every start reads
  // them. One that is there is a whole number in its range.
  const int resultType = sqlite3_column_type(s, 3);
  if (resultType != SQLITE_NULL) {
    if (resultType != SQLITE_INTEGER)
      return QStringLiteral("wynik ") + bytesText(s, 3) +
             QStringLiteral(" nie jest liczbą całkowitą");
    const sqlite3_int64 result = sqlite3_column_int64(s, 3);
    if (result < 0 || result > kHighestResult)
      return QStringLiteral("wynik %1 poza zakresem 0–%2").arg(result).arg(kHighestResult);
  }
  const int codeType = sqlite3_column_type(s, 5);
  if (codeType != SQLITE_NULL && (codeType != SQLITE_INTEGER || sqlite3_column_int64(s, 5) < 0 ||
                                  sqlite3_column_int64(s, 5) >= kTimeOfDayCodes))
    return QStringLiteral("nieznana pora dnia ") + bytesText(s, 5);

  for (const auto& [column, name] : {std::pair{4, "Wynik_mol"}, std::pair{7, "Insulina"}}) {
    const int type = sqlite3_column_type(s, column);
    if (type == SQLITE_NULL || type == SQLITE_INTEGER)
      continue;
    if (type != SQLITE_FLOAT || !std::isfinite(sqlite3_column_double(s, column)))
      return QStringLiteral("pole %1: %2 nie jest liczbą")
          .arg(QString::fromLatin1(name), bytesText(s, column));
  }

  const int descriptionType = sqlite3_column_type(s, 6);
  if (descriptionType != SQLITE_NULL &&
      (descriptionType != SQLITE_TEXT ||
       characters(text(6), sqlite3_column_bytes(s, 6)) > kLongestDescription))
    return QStringLiteral("opis dłuższy niż %1 znaków").arg(kLongestDescription);
  if (sqlite3_column_count(s) > 8 &&
      (sqlite3_column_type(s, 8) != SQLITE_INTEGER ||
       !readingSourceOf(sqlite3_column_int64(s, 8))))
    return QStringLiteral("nieznane źródło wyniku ") + bytesText(s, 8);
  return {};
}

QString measurementsProblem(sqlite3* db) {
  // Only the schema's forms come this far: the source is there exactly when the table has it.
  sqlite3_stmt* probe = nullptr;
  const bool sources =
      sqlite3_prepare_v2(db, "SELECT Zrodlo FROM Dane LIMIT 0", -1, &probe, nullptr) == SQLITE_OK;
  sqlite3_finalize(probe);
  return eachRow(db,
                 sources ? "SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina, Zrodlo "
                           "FROM Dane"
                         : "SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina FROM Dane",
                 [](sqlite3_stmt* s) {
                   const QString problem = measurementProblem(s);
                   if (problem.isEmpty())
                     return problem;
                   return QStringLiteral("pomiar o id %1 w tabeli Dane: %2")
                       .arg(sqlite3_column_int64(s, 0))
                       .arg(problem);
                 });
}

// What the first bytes of the file tell before the engine opens it: an empty file, and a file
// in the write-ahead mode, which the program never writes. The engine would read such a file
// only through two more files it makes beside it, even for a read-only check.
QString headerProblem(const QString& path) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return QStringLiteral("nie można otworzyć pliku (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
  struct stat info {};
  unsigned char header[100] = {};
  ssize_t read = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    read = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (read < 0)
    return QStringLiteral("nie można odczytać pliku");
  if (read == 0)
    return QStringLiteral("plik jest pusty (0 bajtów), a nie jest dziennikiem");
  // The engine's own header: its name, then at 18 and 19 the versions that tell the journal.
  static const char kMagic[] = "SQLite format 3";
  if (read == ssize_t(sizeof header) && std::memcmp(header, kMagic, sizeof kMagic) == 0 &&
      (header[18] != 1 || header[19] != 1))
    return QStringLiteral("plik jest zapisany w trybie WAL, którego program nie używa");
  return {};
}

} // namespace

QString diaryProblem(sqlite3* db, PageCheck pages) {
  if (db == nullptr)
    return QStringLiteral("baza danych nie jest otwarta");
  // The schema first: nothing is read from a table until it is known to be the program's own.
  for (const auto& step : {encodingProblem, schemaProblem})
    if (const QString problem = step(db); !problem.isEmpty())
      return problem;
  if (const QString problem = pagesProblem(db, pages); !problem.isEmpty())
    return problem;
  for (const auto& step : {settingsProblem, sequenceProblem, sideTablesProblem})
    if (const QString problem = step(db); !problem.isEmpty())
      return problem;
  return measurementsProblem(db);
}

QString diaryBusyProblem() {
  return QStringLiteral("dziennik jest zajęty przez inny program, który właśnie do niego "
                        "zapisuje; spróbuj ponownie za chwilę");
}

QString diaryFileProblem(const QString& path, PageCheck pages) {
  // Nothing but a regular file is opened, and that is decided without opening it: a FIFO would
  // hold the check, and whoever waits for it, forever.
  if (const QString problem = regularFileProblem(path); !problem.isEmpty())
    return QStringLiteral("nie można otworzyć pliku (%1)").arg(problem);
  if (const QString problem = diarySidecarProblem(path); !problem.isEmpty())
    return problem;
  if (const QString problem = headerProblem(path); !problem.isEmpty())
    return problem;
  sqlite3* db = nullptr;
  const QByteArray name = QFile::encodeName(path);
  QString problem;
  if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    problem = QStringLiteral("nie można otworzyć pliku (%1)")
                  .arg(db != nullptr ? engineText(db) : QStringLiteral("brak pamięci"));
  } else {
    sqlite3_busy_timeout(db, kDiaryLockWaitMs);
    problem = diaryProblem(db, pages);
  }
  sqlite3_close(db);
  return problem;
}

} // namespace vermilo
