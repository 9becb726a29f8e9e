// The cost of the data sets and the statement translation: every statement the program reads
// with, through DataSet, against the same translated SQL prepared directly with QSqlQuery.
#include "bench/diary_generator.h"
#include "data/database.h"
#include "data/jet_sql.h"
#include "data/regional_settings.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vermilo;

struct Statement {
  const char* name;
  QString sql;
  QStringList fields;
};

// One SQL statement under test: its name becomes part of the benchmark's name, the Jet-style text
// is given to both benchmarks, and the fields are the ones read from each row.
const RegionalSettings& regional() {
  // A single RegionalSettings, built on first use, is shared by the date literals, the connection
  // and the translation, so every date is written and read in the same format.
  static const RegionalSettings settings;
  return settings;
}

// Gives the date as the regional settings format it, for use between the # signs of a Jet date
// literal.
QString d(int year, int month, int day) { return regional().formatDate(QDate(year, month, day)); }

std::vector<Statement> statements() {
  const QString orderBy = QStringLiteral(" ORDER BY Data,Godz,Pora ;");
  const QStringList all = {"id", "Data", "Godz", "Wynik", "Pora", "Opis", "Insulina"};
  return {
      {"settings", "SELECT * FROM Ustawienia;", {"liczba_za_malo", "Zapis"}},
      {"years", "SELECT DISTINCT YEAR(Data) AS mies FROM Dane;", {"mies"}},
      {"latest_date", "SELECT MAX(Data) as dat FROM Dane;", {"dat"}},
      {"latest_code",
       "SELECT MAX(Pora) AS pora FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# ;",
       {"pora"}},
      {"header_row",
       "SELECT Data,Godz,Wynik FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# AND Pora=6;",
       {"Data", "Godz", "Wynik"}},
      {"week",
       "SELECT Wynik FROM Dane WHERE Data BETWEEN #" + d(2026, 12, 7) + "# AND #" +
           d(2026, 12, 14) + "# ;",
       {"Wynik"}},
      {"proposal_code",
       "SELECT Max(Pora) as por FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# AND Pora<7;",
       {"por"}},
      {"proposal_hour",
       "SELECT Godz FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# AND Pora=3;",
       {"Godz"}},
      {"dose",
       "SELECT id,Dawka FROM Dawkowanie WHERE Liczba_od>=100 AND Liczba_do<=124;",
       {"Dawka"}},
      {"duplicate",
       "SELECT COUNT(id) as Suma FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# AND Pora=2;",
       {"Suma"}},
      {"day", "SELECT * FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# " + orderBy, all},
      {"range",
       "SELECT * FROM Dane WHERE Data BETWEEN #" + d(2026, 11, 1) + "# AND #" + d(2026, 11, 30) +
           "# " + orderBy,
       all},
      {"month", "SELECT * FROM Dane WHERE Month(Data)=6 AND YEAR(Data)=2020" + orderBy, all},
      {"year", "SELECT * FROM Dane WHERE YEAR(Data)=2020" + orderBy, all},
      {"code_in_year", "SELECT * FROM Dane WHERE Pora=0 AND YEAR(Data)=2020" + orderBy, all},
      {"max_of_year", "SELECT Max(Wynik) as wyn FROM Dane WHERE YEAR(Data)=2020;", {"wyn"}},
      {"min_of_year", "SELECT Min(Wynik) as wyn FROM Dane WHERE YEAR(Data)=2020;", {"wyn"}},
      {"result_in_year", "SELECT * FROM Dane WHERE Wynik=120 AND YEAR(Data)=2020;", all},
      {"day_average",
       "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#" + d(2026, 12, 14) + "#;",
       {"Wyn"}},
      {"column_cell",
       "SELECT Wynik FROM Dane WHERE Data=#" + d(2026, 12, 14) + "# AND Pora=0;",
       {"Wynik"}},
      {"count_all", "SELECT COUNT(id) as ilosc FROM Dane;", {"ilosc"}},
      {"count_year", "SELECT COUNT(id) as ilosc FROM Dane WHERE YEAR(Data)=2020;", {"ilosc"}},
      {"count_range",
       "SELECT COUNT(id) as ilosc FROM Dane WHERE Data BETWEEN #" + d(2026, 1, 1) + "# AND #" +
           d(2026, 12, 31) + "# ;",
       {"ilosc"}},
      {"dose_table", "SELECT id,Krew,Dawka FROM Dawkowanie;", {"id", "Krew", "Dawka"}},
  };
}

// One generated diary for the whole run, opened through the program's connection.
struct Diary {
  // The directory is declared before the connection, so the connection is destroyed first and the
  // database is closed before the temporary folder is removed.
  QTemporaryDir dir;
  std::unique_ptr<Connection> connection;
  int rows = 0;
  Diary() {
    // The generator's row count is kept for the diary_rows counter.
    rows = bench::generateDiary(dir.filePath(QStringLiteral("Vermilo_db.mdb")));
    connection = std::make_unique<Connection>(regional());
    connection->setConnectionString(Connection::connectionTextFor(dir.path()));
    connection->open();
    // Adds the only Dawkowanie row whose bounds are exactly 100 and 124, so the "dose" statement's
    // WHERE has a row to match; the result of exec is not checked.
    QSqlQuery fill(connection->database());
    fill.exec(QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, Liczba_do) VALUES "
                             "('od: 100 do: 124 (112)', 3.5, 100, 124)"));
  }
};

// A function-local static, so the diary is generated by the first benchmark that runs, outside its
// timed loop, and shared by all the others.
Diary& diary() {
  static Diary instance;
  return instance;
}

void BM_DataSet(benchmark::State& state, const Statement& statement) {
  Diary& data = diary();
  DataSet set(*data.connection);
  std::size_t rows = 0;
  for (auto _ : state) {
    // Each pass closes the set, sets the SQL and opens it again, so every iteration pays the whole
    // open path of the data set.
    set.close();
    set.setSql(statement.sql);
    set.open();
    while (!set.eof()) {
      for (const QString& field : statement.fields)
        benchmark::DoNotOptimize(set.field(field));
      set.next();
      ++rows;
    }
    set.close();
  }
  // rows adds up over all passes; dividing by the iterations gives rows per pass, for example 93
  // rows over 3 passes gives 31.
  state.counters["rows"] = double(rows) / double(state.iterations());
  state.counters["diary_rows"] = data.rows;
}

void BM_Direct(benchmark::State& state, const Statement& statement) {
  Diary& data = diary();
  // The translation is done once, before the timed loop, so this figure holds none of its cost.
  const TranslatedStatement translated = translateJetSql(statement.sql, regional());
  std::size_t rows = 0;
  for (auto _ : state) {
    QSqlQuery query(data.connection->database());
    query.setForwardOnly(true);
    query.prepare(translated.sql);
    // The bound values are added in the order the translation lists them, to match the positional
    // placeholders.
    for (const BoundSlot& slot : translated.bindings)
      query.addBindValue(slot.literal);
    query.exec();
    const QSqlRecord record = query.record();
    // Column indexes are looked up once per execution so the row loop reads by number; a field
    // that is not in the record gets -1 from indexOf.
    std::vector<int> columns;
    for (const QString& field : statement.fields)
      columns.push_back(record.indexOf(field));
    while (query.next()) {
      for (int column : columns)
        benchmark::DoNotOptimize(query.value(column));
      ++rows;
    }
  }
  state.counters["rows"] = double(rows) / double(state.iterations());
  state.counters["diary_rows"] = data.rows;
}

// The lambda runs during static initialisation and registers a direct and a dataset benchmark for
// each statement; all is static, so the Statement objects stay alive for the whole run.
const bool registered = [] {
  static const std::vector<Statement> all = statements();
  for (const Statement& statement : all) {
    benchmark::RegisterBenchmark(
        (std::string("BM_Statement/") + statement.name + "/direct").c_str(), BM_Direct, statement)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        (std::string("BM_Statement/") + statement.name + "/dataset").c_str(), BM_DataSet, statement)
        ->Unit(benchmark::kMicrosecond);
  }
  // The value only serves to make the lambda run at start-up.
  return true;
}();

} // namespace
