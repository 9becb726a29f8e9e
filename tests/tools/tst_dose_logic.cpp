// The dose table's logic on a real diary file: the default bands, their bounds, the start-up
// fill and the stored dose.
#include "data/database.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "entry/measurement_logic.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tools/dose_logic.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

using vermilo::DatabaseError;
using vermilo::Diary;
using vermilo::RegionalSettings;
using vermilo::test::execOnFile;
using vermilo::test::ProgramFolder;

namespace {

// One Dawkowanie row read back as raw QVariants, so a NULL column stays distinguishable from 0 and
// a stored integer can be compared with its exact storage type, such as qlonglong.
struct StoredRow {
  QVariant krew;
  QVariant dose;
  QVariant low;
  QVariant high;
  QVariant user;
};

// The table as stored, in the order of the rows' keys.
QList<StoredRow> storedRows(const QString& path) {
  // Opens a second connection named "peek" on the same file, so the test sees what was written to
  // disk and not the state of the fixture's own connection. If the file cannot be opened, the list
  // comes back empty.
  QList<StoredRow> rows;
  {
    // The inner block makes db and query go out of scope before removeDatabase runs. Qt expects no
    // live handle on a connection when it is removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery query(
          QStringLiteral("SELECT Krew, Dawka, Liczba_od, Liczba_do, Id_User FROM Dawkowanie "
                         "ORDER BY id"),
          db);
      // query.value indexes follow the SELECT's column order: 0 Krew, 1 Dawka, 2 Liczba_od, 3
      // Liczba_do, 4 Id_User.
      while (query.next())
        rows.append(
            {query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)});
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return rows;
}

// Members are built in declaration order: folder, then regional, then diary. This order lets
// diary's initializer use folder.path() and regional. Putting diary first would hand it members
// that are not yet constructed.
struct Fixture {
  Fixture() : diary(regional, folder.path()) { diary.Polacz.open(); }
  QString path() const { return folder.databasePath(); }
  // Returns true when the default bands were inserted and false when the table already held rows,
  // as the tests below expect.
  bool fillDefaults() {
    return vermilo::fillDefaultDoseBands(diary.Polacz, diary.ado2(), diary.adoi());
  }
  // Returns the number of rows it updated, not the number of bound columns it wrote.
  int fill() { return vermilo::fillMissingDoseBounds(diary.Polacz, diary.ado2(), diary.adoi()); }

  ProgramFolder folder;
  RegionalSettings regional;
  Diary diary;
};

} // namespace

class TestDoseLogic : public QObject {
  Q_OBJECT

private slots:
  // Each text splits at " (". The part before it is the band and the number in brackets is the
  // middle. Every ')' is dropped, so "(7))" still yields "7". Text with no brackets yields an
  // empty middle.
  void splitBand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("middle");
    QTest::newRow("first band") << "od: 80 do: 99 (89)"
                                << "od: 80 do: 99"
                                << "89";
    QTest::newRow("wide middle") << "od: 275 do: 300 (287)"
                                 << "od: 275 do: 300"
                                 << "287";
    QTest::newRow("no middle") << "od: 1 do: 2"
                               << "od: 1 do: 2"
                               << "";
    QTest::newRow("every ) goes") << "od: 5 do: 9 (7))"
                                  << "od: 5 do: 9"
                                  << "7";
  }
  void splitBand() {
    QFETCH(QString, text);
    const vermilo::DoseBandParts parts = vermilo::splitDoseBand(text);
    QTEST(parts.band, "band");
    QTEST(parts.middle, "middle");
  }

  // The first eleven rows pair defaultDoseBands() by index with their expected bounds. The list
  // must therefore have at least eleven entries. The ninth band, 275..300, is one wider than the
  // 25-wide bands around it.
  void bounds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    const QList<QPair<int, int>> expected = {{80, 99},   {100, 124}, {125, 149}, {150, 174},
                                             {175, 199}, {200, 224}, {225, 249}, {250, 274},
                                             {275, 300}, {301, 325}, {326, 350}};
    for (int i = 0; i < expected.size(); ++i)
      QTest::addRow("default %d", i) << vermilo::defaultDoseBands().at(i) << true
                                     << expected.at(i).first << expected.at(i).second;
    // The rows after the defaults show the parser's rules. It ignores case and spacing and does
    // not need a middle. It rejects a high below the low, any other words, empty text, anything
    // after the brackets and a minus sign.
    QTest::newRow("without middle") << "od: 100 do: 124" << true << 100 << 124;
    QTest::newRow("close and loud") << "OD:100 DO:124 (112)" << true << 100 << 124;
    QTest::newRow("reversed") << "od: 124 do: 100 (112)" << false << 0 << 0;
    QTest::newRow("other words") << "poniżej 80" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("trailing text") << "od: 80 do: 99 (89) rano" << false << 0 << 0;
    QTest::newRow("negative") << "od: -5 do: 99" << false << 0 << 0;
  }
  // Reads low and high only when parsing succeeded, because dereferencing an empty optional is
  // undefined.
  void bounds() {
    QFETCH(QString, text);
    QFETCH(bool, parses);
    const auto bounds = vermilo::boundsFromBandText(text);
    QCOMPARE(bounds.has_value(), parses);
    if (parses) {
      QTEST(bounds->low, "low");
      QTEST(bounds->high, "high");
    }
  }

  // Inserts the eleven defaults, each with dose 0 and a NULL Id_User. Liczba_od and Liczba_do are
  // written from the same parse as boundsFromBandText. A second call sees a non-empty table,
  // returns false and adds nothing.
  void defaultBandsOnceWithBounds() {
    Fixture f;
    QVERIFY(f.fillDefaults());
    const QList<StoredRow> rows = storedRows(f.path());
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.first().krew.toString(), QStringLiteral("od: 80 do: 99 (89)"));
    QCOMPARE(rows.last().krew.toString(), QStringLiteral("od: 326 do: 350 (338)"));
    for (int i = 0; i < rows.size(); ++i) {
      QCOMPARE(rows.at(i).krew.toString(), vermilo::defaultDoseBands().at(i));
      QCOMPARE(rows.at(i).dose.toDouble(), 0.0);
      QVERIFY(rows.at(i).user.isNull());
      const auto bounds = vermilo::boundsFromBandText(rows.at(i).krew.toString());
      QCOMPARE(rows.at(i).low.toInt(), bounds->low);
      QCOMPARE(rows.at(i).high.toInt(), bounds->high);
    }
    QVERIFY(!f.fillDefaults());
    QCOMPARE(storedRows(f.path()).size(), 11);
  }

  void defaultBandsAllOrNothing() {
    Fixture f;
    // The engine refuses the sixth band: none of the five before it may stay.
    execOnFile(f.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Dawkowanie WHEN "
                                        "NEW.Krew LIKE 'od: 200%' BEGIN SELECT RAISE(ABORT, "
                                        "'dysk pełny'); END"));
    // The trigger aborts the sixth insert, the one for "od: 200". fillDefaults throws
    // DatabaseError, and a count of 0 shows the five earlier inserts were rolled back too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, f.fillDefaults());
    QCOMPARE(storedRows(f.path()).size(), 0);
  }

  // Any existing row counts as filled, even one whose Krew is not band text, such as 'moje'.
  void aFilledTableIsLeftAlone() {
    Fixture f;
    execOnFile(f.path(), QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka) VALUES ('moje', 2)"));
    QVERIFY(!f.fillDefaults());
    QCOMPARE(storedRows(f.path()).size(), 1);
  }

  // There are four rows. Row 0 parses and has both bounds NULL, so both are filled. Row 1's text
  // does not parse, so it is skipped. Row 2 has only its high missing, so it gets 149 from the
  // text and keeps its own low of 120 instead of 125. Row 3 has both bounds set, so it is left
  // alone. That gives two updated rows.
  void fillOnlyWhereTheTextParses() {
    Fixture f;
    execOnFile(f.path(),
               QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, Liczba_do) VALUES "
                              "('od: 100 do: 124 (112)', 3.5, NULL, NULL), "
                              "('coś innego', 2, NULL, NULL), "
                              "('od: 125 do: 149 (137)', 1, 120, NULL), "
                              "('od: 150 do: 174 (162)', 1, 150, 170)"));
    QCOMPARE(f.fill(), 2);
    const QList<StoredRow> rows = storedRows(f.path());
    // QSQLITE returns SQLite integers as qlonglong, so the expected values are built with that
    // type.
    QCOMPARE(rows.at(0).low, QVariant(qlonglong(100)));
    QCOMPARE(rows.at(0).high, QVariant(qlonglong(124)));
    QVERIFY(rows.at(1).low.isNull());
    QVERIFY(rows.at(1).high.isNull());
    // A bound already set is the person's own.
    QCOMPARE(rows.at(2).low, QVariant(qlonglong(120)));
    QCOMPARE(rows.at(2).high, QVariant(qlonglong(149)));
    QCOMPARE(rows.at(3).high, QVariant(qlonglong(170)));
    // Filling bounds leaves Dawka unchanged.
    QCOMPARE(rows.at(0).dose.toDouble(), 3.5);
    // Once filled, a later load writes nothing.
    QCOMPARE(f.fill(), 0);
  }

  // The trigger refuses the update of the third row only. After the throw, none of the three rows
  // has bounds, which means the first two updates were undone with it. Once the trigger is
  // dropped, the same call updates all three rows.
  void fillIsOneTransaction() {
    Fixture f;
    execOnFile(f.path(), QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka) VALUES "
                                        "('od: 80 do: 99 (89)', 0), ('od: 100 do: 124 (112)', 0), "
                                        "('od: 125 do: 149 (137)', 0)"));
    execOnFile(f.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Dawkowanie WHEN "
                                        "NEW.Krew LIKE 'od: 125%' BEGIN SELECT RAISE(ABORT, "
                                        "'dysk pełny'); END"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, f.fill());
    for (const StoredRow& row : storedRows(f.path()))
      QVERIFY(row.low.isNull() && row.high.isNull());
    // The connection is usable afterwards: no transaction was left open.
    execOnFile(f.path(), QStringLiteral("DROP TRIGGER refuse"));
    QCOMPARE(f.fill(), 3);
  }

  // Uses the default RegionalSettings, whose decimal separator is the comma, so "3.5" is refused.
  // At most two decimals are accepted, though extra trailing zeros are allowed, as in 3,2500 =
  // 3.25. The range runs from 0 to 999. Very long digit strings are refused and are not allowed to
  // overflow.
  void doseText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("dose");
    QTest::newRow("comma") << "3,5" << true << 3.5;
    QTest::newRow("trailing zero") << "3,50" << true << 3.5;
    QTest::newRow("whole") << "4" << true << 4.0;
    QTest::newRow("blanks around") << " 4 " << true << 4.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("point") << "3.5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("below 0") << "-2" << false << 0.0;
    QTest::newRow("minus zero is zero") << "-0" << true << 0.0;
    QTest::newRow("hundredths") << "0,25" << true << 0.25;
    QTest::newRow("thousandths") << "3,125" << false << 0.0;
    QTest::newRow("two decimals and zeros") << "3,2500" << true << 3.25;
    QTest::newRow("the most") << "999" << true << 999.0;
    QTest::newRow("above the most") << "999,01" << false << 0.0;
    QTest::newRow("twenty-two digits") << "1000000000000000000000" << false << 0.0;
    QTest::newRow("four hundred digits") << QString(400, QLatin1Char('9')) << false << 0.0;
  }
  // The signbit check makes "-0" come back as +0.0, not as negative zero.
  void doseText() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const RegionalSettings polish;
    const auto dose = vermilo::doseFromText(text, polish);
    QCOMPARE(dose.has_value(), accepted);
    if (accepted) {
      QTEST(*dose, "dose");
      QVERIFY(!std::signbit(*dose));
    }
  }

  // Rows stored outside the range of a dose, by an older version or by hand, are listed as they
  // are but never suggested: the editor takes the band's next row, else its own units (4 for
  // 110).
  void doseOutsideTheRangeIsNeverSuggested_data() {
    QTest::addColumn<QStringList>("doses"); // SQL values of the rows for 100..124, in order
    QTest::addColumn<QString>("listed");    // the first row as the dose window lists it
    QTest::addColumn<QString>("suggested");
    QTest::newRow("3,5") << QStringList{"3.5"} << "3,5"
                         << "3,5";
    QTest::newRow("the most") << QStringList{"999"} << "999"
                              << "999";
    QTest::newRow("below 0") << QStringList{"-2"} << "-2"
                             << "4";
    QTest::newRow("above the most") << QStringList{"999.5"} << "999,5"
                                    << "4";
    QTest::newRow("1e21") << QStringList{"1e21"} << "1e+21"
                          << "4";
    QTest::newRow("below 0, then a dose") << QStringList{"-2", "3.5"} << "-2"
                                          << "3,5";
    QTest::newRow("empty, then a dose") << QStringList{"NULL", "2"} << ""
                                        << "2";
  }
  // Each dose string goes into the SQL as a raw literal, so "NULL" stores a NULL and "1e21" stores
  // a real. All rows share the band 100..124. readDoseRows lists every row, whatever its value.
  // suggestedInsulin for 110 gives the first in-range dose it finds. If no row qualifies, it gives
  // the fallback.
  void doseOutsideTheRangeIsNeverSuggested() {
    QFETCH(QStringList, doses);
    Fixture f;
    for (const QString& dose : doses)
      execOnFile(f.path(), QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, "
                                          "Liczba_do) VALUES ('od: 100 do: 124 (112)', %1, "
                                          "100, 124)")
                               .arg(dose));
    const QList<vermilo::DoseRow> rows = vermilo::readDoseRows(f.diary.ado2());
    QCOMPARE(rows.size(), doses.size());
    QTEST(rows.first().dose, "listed");
    // value_or(QString()) turns an absent suggestion into an empty string before comparing.
    QTEST(vermilo::suggestedInsulin(f.diary.ado2(), 110, f.regional).value_or(QString()),
          "suggested");
  }

  // Row 0 keeps the default 0. Row 1 gets 3.5 and row 2 gets 4. On read-back the comma is used and
  // a whole dose has no ".0". Each row's band and middle are split from Krew as splitDoseBand does
  // it.
  void storedDoseReadsBackInTheSystemFormat() {
    Fixture f;
    f.fillDefaults();
    QList<vermilo::DoseRow> rows = vermilo::readDoseRows(f.diary.ado2());
    vermilo::storeDose(f.diary.adoi(), rows.at(1).id, 3.5);
    vermilo::storeDose(f.diary.adoi(), rows.at(2).id, 4);
    rows = vermilo::readDoseRows(f.diary.ado2());
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.at(0).dose, QStringLiteral("0"));
    QCOMPARE(rows.at(1).dose, QStringLiteral("3,5"));
    QCOMPARE(rows.at(2).dose, QStringLiteral("4"));
    QCOMPARE(rows.at(1).band, QStringLiteral("od: 100 do: 124"));
    QCOMPARE(rows.at(1).middle, QStringLiteral("112"));
  }
};

// No widget is created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestDoseLogic)
#include "tst_dose_logic.moc"
