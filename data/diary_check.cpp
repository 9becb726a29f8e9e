#include "data/diary_check.h"

#include "data/diary_terms.h"
#include "data/schema.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace vermilo {

namespace {

// What a stored measurement may hold, as the editor and the CSV import write it.
constexpr int kLongestDescription = 255;

// Tables and indexes that earlier builds of this program wrote, as they wrote them. Their rows
// obey the same checks, so their diaries are read as any other.
const char* const kEarlierStatements[] = {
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

// The fields of the settings row that every start reads as numbers.
const char* const kSettingsFields[] = {"auto_zwijanie",  "lista_zamknieta",  "Grupuj_dane",
                                       "Pokazuj_kolory", "Kolor_malo_krwi",  "Kolor_duzo_krwi",
                                       "liczba_za_malo", "liczba_za_duzo",   "Liczba_norma1",
                                       "Liczba_norma2",  "Kolor_norma_krwi", "Zapis"};

struct KnownObject {
  QString type;           // "table" or "index"
  QString name;           // as the program writes it
  QStringList statements; // every text a build wrote, with its blanks simplified
};

// The objects of a diary by their names in lower case, as the engine compares names.
const QHash<QString, KnownObject>& knownObjects() {
  static const QHash<QString, KnownObject> known = [] {
    QHash<QString, KnownObject> objects;
    static const QRegularExpression head(QStringLiteral("^CREATE (TABLE|INDEX) (\\w+)"));
    QStringList statements = diarySchemaStatements();
    for (const char* earlier : kEarlierStatements)
      statements << QString::fromUtf8(earlier);
    for (const QString& statement : statements) {
      const QRegularExpressionMatch match = head.match(statement);
      if (!match.hasMatch())
        continue;
      KnownObject& object = objects[match.captured(2).toLower()];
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

// Why the engine could not read on: damaged pages are said to be so.
QString readProblem(sqlite3* db) {
  return ((sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT
              ? QStringLiteral("plik jest uszkodzony (%1)")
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
  const QHash<QString, KnownObject>& known = knownObjects();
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
  for (auto object = known.constBegin(); object != known.constEnd(); ++object)
    if (!seen.contains(object.key()))
      return (object->type == QLatin1String("index") ? QStringLiteral("brak indeksu ")
                                                     : QStringLiteral("brak tabeli ")) +
             object->name;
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
  QString sql = QStringLiteral("SELECT ");
  for (const char* field : kSettingsFields)
    sql += QString::fromLatin1(field) + QLatin1Char(',');
  sql.chop(1);
  // The first row, as the start reads it.
  sql += QStringLiteral(" FROM Ustawienia LIMIT 1");
  bool found = false;
  const QString problem = eachRow(db, sql.toUtf8().constData(), [&](sqlite3_stmt* s) {
    found = true;
    for (int i = 0; i < int(std::size(kSettingsFields)); ++i)
      if (sqlite3_column_type(s, i) != SQLITE_INTEGER)
        return QStringLiteral("pole %1 w tabeli Ustawienia jest puste lub nie jest liczbą")
            .arg(QString::fromLatin1(kSettingsFields[i]));
    return QString();
  });
  if (!problem.isEmpty())
    return problem;
  return found ? QString() : QStringLiteral("brak wiersza ustawień w tabeli Ustawienia");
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
// Columns: id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina.
QString measurementProblem(sqlite3_stmt* s) {
  const auto text = [s](int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  };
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
  return {};
}

QString measurementsProblem(sqlite3* db) {
  return eachRow(db, "SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina FROM Dane",
                 [](sqlite3_stmt* s) {
                   const QString problem = measurementProblem(s);
                   if (problem.isEmpty())
                     return problem;
                   return QStringLiteral("pomiar o id %1 w tabeli Dane: %2")
                       .arg(sqlite3_column_int64(s, 0))
                       .arg(problem);
                 });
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
  if (const QString problem = settingsProblem(db); !problem.isEmpty())
    return problem;
  return measurementsProblem(db);
}

QString diaryFileProblem(const QString& path, PageCheck pages) {
  sqlite3* db = nullptr;
  const QByteArray name = QFile::encodeName(path);
  QString problem;
  if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    problem = QStringLiteral("nie można otworzyć pliku (%1)")
                  .arg(db != nullptr ? engineText(db) : QStringLiteral("brak pamięci"));
  else
    problem = diaryProblem(db, pages);
  sqlite3_close(db);
  return problem;
}

} // namespace vermilo
