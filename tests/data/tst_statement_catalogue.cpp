// Every statement the program sends, run through the data sets against a real diary file,
// under both date shapes of the regional settings.
#include "data/database.h"
#include "data/regional_settings.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace vermilo;
using vermilo::test::Measurement;

namespace {

// Diary holds eight measurements with ids 1 to 8, one dose row and one Testy row. EmptyDane is a
// fresh diary with no measurements. EmptyUstawienia also has no measurements and, in addition, no
// settings row.
enum Fixture { Diary, EmptyDane, EmptyUstawienia };

// The leading blank lets this be appended straight after a condition; the blank before the
// semicolon matches the statements the catalogue covers.
const char* const kOrderBy = " ORDER BY Data,Godz,Pora ;";

// Only the short date shape varies between settings; the time format and the decimal comma are
// fixed, which is why expected numbers read 3,5 or 6,1.
RegionalSettings settingsFor(const QString& shape) {
  return RegionalSettings(shape, QStringLiteral("HH:mm:ss"), QLatin1Char(','));
}

// "{d:2026-12-14}" becomes that day written with the short date format.
QString expandDates(QString text, const RegionalSettings& regional) {
  // Compiled once; it captures the ISO day inside {d:...}. Each pass replaces the first slot and
  // searches again from the start, since the replacement changes positions. For example, under
  // dd.MM.yyyy, Data=#{d:2026-12-14}# becomes Data=#14.12.2026#.
  static const QRegularExpression slot(QStringLiteral("\\{d:([0-9-]+)\\}"));
  QRegularExpressionMatch match;
  while ((match = slot.match(text)).hasMatch())
    text.replace(match.capturedStart(), match.capturedLength(),
                 regional.formatDate(QDate::fromString(match.captured(1), Qt::ISODate)));
  return text;
}

// Rows joined by ';', fields by '/'; dates as ISO, null as <null>.
QString render(DataSet& set, const QString& fields, bool unordered) {
  // Rows are collected by walking the set with eof and next. Data and dat fields are written as
  // ISO dates whatever the regional shape, so one expected text serves both shapes.
  QStringList rows;
  int walked = 0;
  while (!set.eof()) {
    QStringList values;
    for (const QString& name : fields.split(QLatin1Char(','))) {
      const FieldValue value = set.field(name);
      if (value.isNull())
        values << QStringLiteral("<null>");
      else if (name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
               name.compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0)
        values << value.toDate().toString(Qt::ISODate);
      else
        values << value.toString();
    }
    rows << values.join(QLatin1Char('/'));
    set.next();
    ++walked;
  }
  // recordCount must agree with the rows actually walked; on a mismatch the message returned
  // instead of rows fails the comparison and shows both numbers.
  if (walked != set.recordCount())
    return QStringLiteral("record count %1 but %2 rows").arg(set.recordCount()).arg(walked);
  // Sorting is textual, which is why the week's results read 120;180;250;60;90.
  if (unordered)
    rows.sort();
  return rows.join(QLatin1Char(';'));
}

} // namespace

class TestStatementCatalogue : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ProgramFolder> folder_;

  // Each call makes a new program folder, and the assignment drops the previous one, so no test
  // sees another's writes. The measurements get ids in the order listed, and the expected texts
  // rely on that order.
  void prepare(Fixture fixture) {
    folder_ = std::make_unique<test::ProgramFolder>();
    const QString path = folder_->databasePath();
    // The settings row is deleted before the early return, so EmptyUstawienia has neither settings
    // nor measurements.
    if (fixture == EmptyUstawienia)
      test::execOnFile(path, QStringLiteral("DELETE FROM Ustawienia"));
    if (fixture != Diary)
      return;
    const QDate d14(2026, 12, 14);
    test::addMeasurements(path,
                          {
                              {d14, "07:30", 120, 0, "", 4},                             // id 1
                              {d14, "10:00", 180, 1, QStringLiteral("po śniadaniu"), 0}, // id 2
                              {d14, "13:00", 90, 7, "", 0},                              // id 3
                              {QDate(2026, 12, 13), "08:00", 60, 0, "", 0},              // id 4
                              {QDate(2026, 12, 7), "08:00", 250, 0, "", 0},              // id 5
                              {QDate(2026, 11, 30), "12:00", 101, 2, "", 0},             // id 6
                              {QDate(2025, 6, 15), "07:00", 300, 0, "", 0},              // id 7
                              {QDate(2025, 6, 15), "14:00", 70, 3, "", 0},               // id 8
                          });
    // The dose row becomes id 1 and covers 100 to 124, which the dose look-up, dose table and dose
    // update rows expect.
    test::execOnFile(path, QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, "
                                          "Liczba_do) VALUES ('od: 100 do: 124 (112)', 3.5, "
                                          "100, 124)"));
    // This row is why writeTestTable counts two rows after its own insert.
    test::execOnFile(path, QStringLiteral("INSERT INTO Testy (Test) VALUES ('x')"));
  }

private slots:
  void statements_data() {
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("parameters");
    QTest::addColumn<QString>("check"); // for commands: the reader run afterwards
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("unordered");
    QTest::addColumn<QString>("expected");

    // Mirrors the data columns except the shape, which the loop below adds once per date shape.
    struct Row {
      const char* name;
      int fixture;
      QString sql;
      QVariantMap parameters;
      QString check;
      QString fields;
      bool unordered;
      QString expected;
    };
    const QString orderBy = QString::fromLatin1(kOrderBy);
    // Selects the measurements of 2026-12-14: ids 1, 2 and 3 at 07:30, 10:00 and 13:00, returned
    // in that order by the ORDER BY.
    const QString allOfDay14 =
        QStringLiteral("SELECT * FROM Dane WHERE Data=#{d:2026-12-14}# ") + orderBy;
    // Serves as the check for every delete row, which expects eight minus what was removed:
    // deleting id 4 leaves 7, and deleting 2026 leaves ids 7 and 8, so 2.
    const QString countAll = QStringLiteral("SELECT COUNT(id) as ilosc FROM Dane;");
    // Shared by the settings read and the settings update, so both compare the columns in one
    // order.
    const QString settingsFields =
        QStringLiteral("id,liczba_za_malo,liczba_za_duzo,Liczba_norma1,Liczba_norma2,auto_zwijanie,"
                       "lista_zamknieta,Grupuj_dane,Pokazuj_kolory,Zapis");
    // Gives new values for every settings column except id; the update row expects them back in
    // the settingsFields order, followed by the three colours.
    const QVariantMap settingsUpdate{
        {"Kolor_malo_krwi", 255}, {"Kolor_duzo_krwi", 65280}, {"liczba_za_malo", 70},
        {"liczba_za_duzo", 200},  {"Pokazuj_kolory", 0},      {"auto_zwijanie", 0},
        {"lista_zamknieta", 1},   {"Grupuj_dane", 0},         {"Kolor_norma_krwi", 16711680},
        {"Liczba_norma1", 90},    {"Liczba_norma2", 140},     {"Zapis", 0}};
    // The date slot in a parameter value is expanded like those in the statements, so the insert
    // stores the day in the current shape; Wynik_mol 6.1 reads back as 6,1.
    const QVariantMap insert{{"Data", "{d:2026-12-15}"}, {"Godz", "06:45"}, {"Wynik", 110},
                             {"Wynik_mol", 6.1},         {"Pora", 0},       {"Opis", "zażółć"},
                             {"Insulina", 2.5}};
    // With Opis left unset, the row expects the column to read null, not an empty text.
    QVariantMap insertWithoutOpis = insert;
    insertWithoutOpis.remove("Opis");
    // Opis is set to the empty text, which the expected row renders as empty rather than <null>.
    const QVariantMap update{{"Wynik", 95},     {"Wynik_mol", 5.2}, {"Pora", 4},
                             {"Godz", "18:00"}, {"Opis", ""},       {"Insulina", 0}};

    // Expected texts follow from the fixture. The ORDER BY puts the range as 6;5;4 by date. The
    // updated id 2 moves after id 3 because its Godz becomes 18:00. The day average of 2026-12-14
    // is (120+180+90)/3 = 130, and that of 2025-06-15 is (300+70)/2 = 185. The inserted
    // measurement gets id 9 after the eight fixture rows.
    const Row rows[] = {
        {"settings row",
         Diary,
         "SELECT * FROM Ustawienia;",
         {},
         {},
         settingsFields,
         false,
         "1/75/230/80/99/1/0/1/1/1"},
        {"settings row missing",
         EmptyUstawienia,
         "SELECT * FROM Ustawienia;",
         {},
         {},
         "id",
         false,
         ""},
        {"year list",
         Diary,
         "SELECT DISTINCT YEAR(Data) AS mies FROM Dane;",
         {},
         {},
         "mies",
         true,
         "2025;2026"},
        {"year list of an empty diary",
         EmptyDane,
         "SELECT DISTINCT YEAR(Data) AS mies FROM Dane;",
         {},
         {},
         "mies",
         false,
         ""},
        {"latest date",
         Diary,
         "SELECT MAX(Data) as dat FROM Dane;",
         {},
         {},
         "dat",
         false,
         "2026-12-14"},
        {"latest date of an empty diary",
         EmptyDane,
         "SELECT MAX(Data) as dat FROM Dane;",
         {},
         {},
         "dat",
         false,
         "<null>"},
        {"latest time of day, blank before ;",
         Diary,
         "SELECT MAX(Pora) AS pora FROM Dane WHERE Data=#{d:2026-12-14}# ;",
         {},
         {},
         "pora",
         false,
         "7"},
        {"header row",
         Diary,
         "SELECT Data,Godz,Wynik FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora=1;",
         {},
         {},
         "Data,Godz,Wynik",
         false,
         "2026-12-14/10:00/180"},
        {"week",
         Diary,
         "SELECT Wynik FROM Dane WHERE Data BETWEEN #{d:2026-12-07}# AND #{d:2026-12-14}# ;",
         {},
         {},
         "Wynik",
         true,
         "120;180;250;60;90"},
        {"latest time of day leaves code 7 out",
         Diary,
         "SELECT Max(Pora) as por FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora<7;",
         {},
         {},
         "por",
         false,
         "1"},
        {"latest time of day of an empty day",
         Diary,
         "SELECT Max(Pora) as por FROM Dane WHERE Data=#{d:2026-12-20}# AND Pora<7;",
         {},
         {},
         "por",
         false,
         "<null>"},
        {"hour of a time of day",
         Diary,
         "SELECT Godz FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora=0;",
         {},
         {},
         "Godz",
         false,
         "07:30"},
        {"dose look-up",
         Diary,
         "SELECT id,Dawka FROM Dawkowanie WHERE Liczba_od>=100 AND Liczba_do<=124;",
         {},
         {},
         "id,Dawka",
         false,
         "1/3,5"},
        {"duplicate count",
         Diary,
         "SELECT COUNT(id) as Suma FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora=0;",
         {},
         {},
         "Suma",
         false,
         "1"},
        {"insert a measurement", Diary,
         "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis,Insulina) VALUES (:Data, "
         ":Godz, "
         ":Wynik, :Wynik_mol, :Pora, :Opis,:Insulina);",
         insert, "SELECT * FROM Dane WHERE Data=#{d:2026-12-15}# " + orderBy,
         "id,Data,Godz,Wynik,Wynik_mol,Pora,Opis,Insulina", false,
         "9/2026-12-15/06:45/110/6,1/0/zażółć/2,5"},
        {"insert without a description stores null", Diary,
         "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis,Insulina) VALUES (:Data, "
         ":Godz, "
         ":Wynik, :Wynik_mol, :Pora, :Opis,:Insulina);",
         insertWithoutOpis, "SELECT * FROM Dane WHERE Data=#{d:2026-12-15}# " + orderBy,
         "Wynik,Opis", false, "110/<null>"},
        {"update a measurement", Diary,
         "UPDATE Dane SET Wynik=:Wynik, Wynik_mol=:Wynik_mol, Pora=:Pora, Godz=:Godz,Opis=:Opis,"
         "Insulina=:Insulina WHERE id=2;",
         update, allOfDay14, "id,Godz,Wynik,Pora,Opis", false,
         "1/07:30/120/0/;3/13:00/90/7/;2/18:00/95/4/"},
        {"update the settings", Diary,
         "UPDATE Ustawienia SET Kolor_malo_krwi=:Kolor_malo_krwi,Kolor_duzo_krwi=:Kolor_duzo_krwi,"
         "liczba_za_malo=:liczba_za_malo,liczba_za_duzo=:liczba_za_duzo,"
         "Pokazuj_kolory=:Pokazuj_kolory,auto_zwijanie=:auto_zwijanie,lista_zamknieta=:lista_"
         "zamknieta,"
         "Grupuj_dane=:Grupuj_dane,Kolor_norma_krwi=:Kolor_norma_krwi,"
         "Liczba_norma1=:Liczba_norma1,Liczba_norma2=:Liczba_norma2,Zapis=:Zapis WHERE id=1;",
         settingsUpdate, "SELECT * FROM Ustawienia;",
         settingsFields + ",Kolor_malo_krwi,Kolor_duzo_krwi,Kolor_norma_krwi", false,
         "1/70/200/90/140/0/1/0/0/0/255/65280/16711680"},
        {"day", Diary, allOfDay14, {}, {}, "id", false, "1;2;3"},
        {"range",
         Diary,
         "SELECT * FROM Dane WHERE Data BETWEEN #{d:2026-11-30}# AND #{d:2026-12-13}# " + orderBy,
         {},
         {},
         "id",
         false,
         "6;5;4"},
        {"month",
         Diary,
         "SELECT * FROM Dane WHERE Month(Data)=12 AND YEAR(Data)=2026" + orderBy,
         {},
         {},
         "id",
         false,
         "5;4;1;2;3"},
        {"year",
         Diary,
         "SELECT * FROM Dane WHERE YEAR(Data)=2025" + orderBy,
         {},
         {},
         "id,Data",
         false,
         "7/2025-06-15;8/2025-06-15"},
        {"time of day in a year",
         Diary,
         "SELECT * FROM Dane WHERE Pora=0 AND YEAR(Data)=2026" + orderBy,
         {},
         {},
         "id",
         false,
         "5;4;1"},
        {"highest of a year",
         Diary,
         "SELECT Max(Wynik) as wyn FROM Dane WHERE YEAR(Data)=2026;",
         {},
         {},
         "wyn",
         false,
         "250"},
        {"lowest of a year",
         Diary,
         "SELECT Min(Wynik) as wyn FROM Dane WHERE YEAR(Data)=2026;",
         {},
         {},
         "wyn",
         false,
         "60"},
        {"highest of a year without data",
         Diary,
         "SELECT Max(Wynik) as wyn FROM Dane WHERE YEAR(Data)=2024;",
         {},
         {},
         "wyn",
         false,
         "<null>"},
        {"rows with a result",
         Diary,
         "SELECT * FROM Dane WHERE Wynik=300 AND YEAR(Data)=2025;",
         {},
         {},
         "id",
         false,
         "7"},
        {"day average, no blank before ;",
         Diary,
         "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#{d:2026-12-14}#;",
         {},
         {},
         "Wyn",
         false,
         "130"},
        {"day average with a fraction",
         Diary,
         "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#{d:2025-06-15}#;",
         {},
         {},
         "wyn",
         false,
         "185"},
        {"day average of an empty day",
         EmptyDane,
         "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#{d:2026-12-14}#;",
         {},
         {},
         "Wyn",
         false,
         "<null>"},
        {"column view cell",
         Diary,
         "SELECT Wynik FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora=1;",
         {},
         {},
         "Wynik",
         false,
         "180"},
        {"column view empty cell",
         Diary,
         "SELECT Wynik FROM Dane WHERE Data=#{d:2026-12-14}# AND Pora=6;",
         {},
         {},
         "Wynik",
         false,
         ""},
        {"delete one", Diary, "DELETE * FROM Dane WHERE id=4;", {}, countAll, "ilosc", false, "7"},
        {"count all", Diary, countAll, {}, {}, "ilosc", false, "8"},
        {"count of an empty diary", EmptyDane, countAll, {}, {}, "ilosc", false, "0"},
        {"count of a year",
         Diary,
         "SELECT COUNT(id) as ilosc FROM Dane WHERE YEAR(Data)=2025;",
         {},
         {},
         "ilosc",
         false,
         "2"},
        {"count of a range",
         Diary,
         "SELECT COUNT(id) as ilosc FROM Dane WHERE Data BETWEEN #{d:2026-12-01}# AND "
         "#{d:2026-12-31}# ;",
         {},
         {},
         "ilosc",
         false,
         "5"},
        {"delete all", Diary, "DELETE * FROM Dane;", {}, countAll, "ilosc", false, "0"},
        {"delete a year",
         Diary,
         "DELETE * FROM Dane WHERE YEAR(Data)=2026;",
         {},
         countAll,
         "ilosc",
         false,
         "2"},
        {"delete a range",
         Diary,
         "DELETE * FROM Dane WHERE Data BETWEEN #{d:2026-12-07}# AND #{d:2026-12-13}# ;",
         {},
         countAll,
         "ilosc",
         false,
         "6"},
        {"dose table",
         Diary,
         "SELECT id,Krew,Dawka FROM Dawkowanie;",
         {},
         {},
         "id,Krew,Dawka",
         false,
         "1/od: 100 do: 124 (112)/3,5"},
        {"insert a dose row", Diary,
         "INSERT INTO Dawkowanie (Id_User,Krew,Dawka) VALUES (:Id_User,:Krew,:Dawka);",
         QVariantMap{{"Krew", "od: 80 do: 99 (89)"}, {"Dawka", 0}},
         "SELECT id,Krew,Dawka FROM Dawkowanie;", "id,Krew,Dawka", false,
         "1/od: 100 do: 124 (112)/3,5;2/od: 80 do: 99 (89)/0"},
        {"update a dose", Diary, "UPDATE Dawkowanie SET Dawka=:Dawka WHERE id=1;",
         QVariantMap{{"Dawka", 4.25}}, "SELECT id,Krew,Dawka FROM Dawkowanie;", "Dawka", false,
         "4,25"},
    };
    // Every row is added twice, once per date shape, with the shape appended to its name.
    // Statement, parameter and check texts are expanded under that shape here, while expected
    // texts stay ISO because render writes dates that way.
    for (const QString& shape : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
      const RegionalSettings regional = settingsFor(shape);
      for (const Row& row : rows) {
        QVariantMap parameters;
        // Only text values can hold a date slot; numbers and other values are passed unchanged.
        for (auto it = row.parameters.begin(); it != row.parameters.end(); ++it)
          parameters[it.key()] = it.value().typeId() == QMetaType::QString
                                     ? QVariant(expandDates(it.value().toString(), regional))
                                     : it.value();
        QTest::addRow("%s, %s", row.name, qPrintable(shape))
            << row.fixture << shape << expandDates(row.sql, regional) << parameters
            << expandDates(row.check, regional) << row.fields << row.unordered << row.expected;
      }
    }
  }

  void statements() {
    QFETCH(int, fixture);
    QFETCH(QString, shape);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, parameters);
    QFETCH(QString, check);
    QFETCH(QString, fields);
    QFETCH(bool, unordered);
    QFETCH(QString, expected);
    // Runs first, so each data row starts from its own fresh fixture.
    prepare(Fixture(fixture));
    const RegionalSettings regional = settingsFor(shape);
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    DataSet reader(polacz);
    try {
      // Without a check statement, the row's statement is itself the read and takes the
      // parameters; otherwise it runs as a command, and the check statement is read afterwards
      // without parameters.
      if (check.isEmpty()) {
        reader.close();
        reader.setSql(sql);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
          reader.setParameter(it.key(), it.value());
        reader.open();
      } else {
        Command command(polacz);
        command.close();
        command.clearSql();
        command.addSql(sql);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
          command.setParameter(it.key(), it.value());
        command.execute();
        reader.setSql(check);
        reader.open();
      }
    } catch (const DatabaseError& e) {
      // A DatabaseError becomes a test failure carrying its message instead of an exception
      // escaping the test function.
      QFAIL(e.what());
    }
    QCOMPARE(render(reader, fields, unordered), expected);
  }

  void readingPastTheEndFails() {
    // With the settings row deleted, the set is empty from the start: eof at once, zero records,
    // and reading a field must throw rather than return a value.
    prepare(EmptyUstawienia);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    DataSet reader(polacz);
    reader.setSql(QStringLiteral("SELECT * FROM Ustawienia;"));
    reader.open();
    QVERIFY(reader.eof());
    QCOMPARE(reader.recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.field(QStringLiteral("liczba_za_malo")));
  }

  // A read longer than the blocks the values are kept in: every row comes back whole and in
  // its place, and the reader is called while reading.
  void longReadKeepsEveryRow() {
    prepare(Diary);
    // Adds 5000 rows on 2024-01-01 for i from 1 to 5000. Godz is i zero-padded to five digits, so
    // text order equals number order; Wynik is i, Opis is r followed by i, and Pora is i % 8. The
    // Diary rows lie on other days and stay out of the read.
    test::execOnFile(folder_->databasePath(),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < 5000) INSERT INTO Dane (Data, Godz, Wynik, "
                                    "Wynik_mol, Pora, Opis, Insulina) SELECT '2024-01-01', "
                                    "printf('%05d', i), i, 0, i % 8, 'r' || i, 0 FROM n"));
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    DataSet reader(polacz);
    // The literal is written year first, the shape the default settings accept.
    reader.setSql(QStringLiteral("SELECT * FROM Dane WHERE Data BETWEEN #2024-01-01# AND "
                                 "#2024-01-01#  ORDER BY Data,Godz,Pora ;"));
    int calls = 0;
    // The callback is counted during open. The expected count is 5000 / 512 = 9 in integer
    // division: one call per full 512 rows, and none for the last 392.
    reader.open([&calls] { ++calls; });
    QCOMPARE(reader.recordCount(), 5000);
    QCOMPARE(calls, 5000 / 512);
    // Positions are looked up once and used for every row; Pora is still read by name, so both
    // ways are checked on the same rows.
    const int wynik = reader.fieldIndex(QStringLiteral("Wynik"));
    const int opis = reader.fieldIndex(QStringLiteral("Opis"));
    // expected follows the row number from 1, matching Wynik and Opis as inserted; next advances
    // after each check until eof.
    for (int expected = 1; !reader.eof(); ++expected, reader.next()) {
      QCOMPARE(reader.field(wynik).toInt(), expected);
      QCOMPARE(reader.field(opis).toString(), QStringLiteral("r%1").arg(expected));
      QCOMPARE(reader.field(QStringLiteral("Pora")).toInt(), expected % 8);
    }
  }

  void typesOfResults() {
    prepare(Diary);
    const RegionalSettings regional = settingsFor(QStringLiteral("dd.MM.yyyy"));
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    DataSet reader(polacz);
    reader.setSql(QStringLiteral("SELECT DISTINCT YEAR(Data) AS mies FROM Dane;"));
    reader.open();
    // Field names match regardless of case, so MIES finds the mies column; YEAR yields a 64-bit
    // integer.
    QCOMPARE(reader.field(QStringLiteral("MIES")).variant().typeId(), QMetaType::LongLong);
    reader.setSql(QStringLiteral("SELECT MAX(Data) as dat FROM Dane;"));
    reader.open();
    // A date reads back as the date text of the regional settings, ready for a '#' literal.
    QCOMPARE(reader.field(QStringLiteral("dat")).toString(), QStringLiteral("14.12.2026"));
    QCOMPARE(reader.field(QStringLiteral("dat")).toDate(), QDate(2026, 12, 14));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.field(QStringLiteral("nothing")));
    // By position, found as by name.
    const int dat = reader.fieldIndex(QStringLiteral("DAT"));
    QCOMPARE(dat, 0);
    QCOMPARE(reader.field(dat).toString(), QStringLiteral("14.12.2026"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.fieldIndex(QStringLiteral("nothing")));
    // The set has one column, so -1 and 1 are both outside it and must throw.
    for (const int outside : {-1, 1})
      QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.field(outside));
    // After next, the only row is passed, so even a valid position must throw.
    reader.next();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.field(dat));
  }

  void badDateParameterStoresNothing_data() {
    // Dates the default year-first settings cannot take: another shape, a day that does not exist,
    // the empty text and a word.
    QTest::addColumn<QVariant>("date");
    QTest::newRow("other shape") << QVariant(QStringLiteral("14.12.2026"));
    QTest::newRow("no such day") << QVariant(QStringLiteral("2026-02-30"));
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("text") << QVariant(QStringLiteral("jutro"));
  }
  void badDateParameterStoresNothing() {
    QFETCH(QVariant, date);
    prepare(Diary);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    Command command(polacz);
    command.setSql(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, "
                                  "Opis,Insulina) VALUES (:Data, :Godz, :Wynik, :Wynik_mol, "
                                  ":Pora, :Opis,:Insulina);"));
    command.setParameter(QStringLiteral("Data"), date);
    // Only Data and Wynik are set; the other parameters are left out.
    command.setParameter(QStringLiteral("Wynik"), 100);
    try {
      command.execute();
      QFAIL("a bad date was accepted");
    } catch (const DatabaseError& e) {
      // Either the program rejects the date with its own message or the insert is refused by a NOT
      // NULL constraint; any other error fails the row.
      QVERIFY2(e.message().startsWith(QStringLiteral("Nieprawidłowa data")) ||
                   e.message().contains(QStringLiteral("NOT NULL")),
               e.what());
    }
    // Still the eight fixture rows: a refused insert leaves nothing behind.
    QCOMPARE(test::rowCount(folder_->databasePath(), QStringLiteral("Dane")), 8);
  }

  // A command reused for the next statement does not carry the values of the previous one.
  void parametersDoNotOutliveTheirStatement() {
    prepare(EmptyDane);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    // Both rounds reuse one command; close, clearSql and addSql come before each statement.
    Command command(polacz);
    const QString insert = QStringLiteral(
        "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis,Insulina) VALUES (:Data, "
        ":Godz, :Wynik, :Wynik_mol, :Pora, :Opis,:Insulina);");
    for (const bool withOpis : {true, false}) {
      command.close();
      command.clearSql();
      command.addSql(insert);
      command.setParameter(QStringLiteral("Data"), QStringLiteral("2026-12-14"));
      command.setParameter(QStringLiteral("Pora"), withOpis ? 0 : 1);
      if (withOpis)
        command.setParameter(QStringLiteral("opis"), QStringLiteral("pierwszy"));
      command.execute();
    }
    DataSet reader(polacz);
    reader.setSql(QStringLiteral("SELECT * FROM Dane WHERE Data=#2026-12-14# ") +
                  QString::fromLatin1(kOrderBy));
    reader.open();
    // Only the first row has Opis; the second reads null, so the first round's value did not carry
    // over. Godz, never set, is null in both.
    QCOMPARE(render(reader, QStringLiteral("Pora,Opis,Godz"), false),
             QStringLiteral("0/pierwszy/<null>;1/<null>/<null>"));
  }

  void fieldValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("integer"); // null: toInt throws
    QTest::newRow("null") << QVariant() << false << "" << QVariant();
    QTest::newRow("whole number") << QVariant(qint64(120)) << false << "120" << QVariant(120);
    // 3000000000 exceeds the int range, so toInt must throw rather than wrap.
    QTest::newRow("whole number beyond int")
        << QVariant(qint64(3000000000)) << false << "3000000000" << QVariant();
    QTest::newRow("negative whole number") << QVariant(qint64(-7)) << false << "-7" << QVariant(-7);
    // A real prints with the regional comma, and a zero fraction is dropped; toInt rounds 130.5 to
    // 131.
    QTest::newRow("real") << QVariant(130.5) << false << "130,5" << QVariant(131);
    QTest::newRow("real without fraction") << QVariant(130.0) << false << "130" << QVariant(130);
    // Text that holds a number converts with toInt; other text throws.
    QTest::newRow("text number") << QVariant("42") << false << "42" << QVariant(42);
    QTest::newRow("text") << QVariant("po spacerze") << false << "po spacerze" << QVariant();
    // Marked as a date, an ISO text prints in the regional shape, and only date fields allow
    // toDate; every other row must throw there.
    QTest::newRow("stored date") << QVariant("2026-01-05") << true << "05.01.2026" << QVariant();
  }
  void fieldValues() {
    QFETCH(QVariant, value);
    QFETCH(bool, isDate);
    QFETCH(QString, text);
    QFETCH(QVariant, integer);
    const RegionalSettings regional = settingsFor(QStringLiteral("dd.MM.yyyy"));
    // Built directly from a value, the regional settings and the date flag, without any database.
    const FieldValue field(value, &regional, isDate);
    QCOMPARE(field.isNull(), value.isNull());
    QCOMPARE(field.toString(), text);
    if (integer.isNull())
      QVERIFY_THROWS_EXCEPTION(DatabaseError, field.toInt());
    else
      QCOMPARE(field.toInt(), integer.toInt());
    if (isDate)
      QCOMPARE(field.toDate(), QDate::fromString(value.toString(), Qt::ISODate));
    else
      QVERIFY_THROWS_EXCEPTION(DatabaseError, field.toDate());
  }

  void writeTestTable() {
    prepare(Diary);
    const RegionalSettings regional;
    Connection polacz(regional);
    polacz.setConnectionString(Connection::connectionTextFor(folder_->path()));
    polacz.open();
    Command command(polacz);
    command.setSql(QStringLiteral("INSERT INTO Testy (Test) VALUES (:param);"));
    command.setParameter(QStringLiteral("param"), QStringLiteral("Test zapisu"));
    // execute returns the affected row count: 1 for the insert, then 2 for the delete, which
    // removes the fixture row and the new one.
    QCOMPARE(command.execute(), 1);
    QCOMPARE(test::rowCount(folder_->databasePath(), QStringLiteral("Testy")), 2);
    command.setSql(QStringLiteral("DELETE * FROM Testy;"));
    QCOMPARE(command.execute(), 2);
    QCOMPARE(test::rowCount(folder_->databasePath(), QStringLiteral("Testy")), 0);
  }
};

QTEST_GUILESS_MAIN(TestStatementCatalogue)
#include "tst_statement_catalogue.moc"
