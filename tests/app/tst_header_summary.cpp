// The header summary, the settings record and the year list, read from a real diary file.
#include "app/header_summary.h"
#include "data/diary_terms.h"
#include "data/settings_record.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"

#include <QTest>

using vermilo::test::Measurement;

namespace {

const QDate kToday(2026, 12, 14);    // a Monday
constexpr int kLowColor = 0x0000FF;  // red
constexpr int kHighColor = 0xFF0000; // blue
// This stands for a colour the summary left empty: value_or(kUnset) reads an unset optional as -1.
constexpr int kUnset = -1;

// The thresholds are 70 and 200, and both are inclusive, as the summary rows show.
vermilo::SettingsRecord thresholds() {
  vermilo::SettingsRecord s;
  s.liczba_za_malo = 70;
  s.liczba_za_duzo = 200;
  s.Liczba_norma1 = 80; // the norm plays no part in the header
  s.Liczba_norma2 = 99;
  s.Kolor_malo_krwi = kLowColor;
  s.Kolor_duzo_krwi = kHighColor;
  s.Kolor_norma_krwi = 0x00FF00;
  return s;
}

// Builds a measurement dated daysBack days before kToday, with an hour text, a result and a code.
// The code decides the time-of-day caption in the date line, and code 7 has none.
Measurement at(int daysBack, const char* hour, int result, int code) {
  Measurement m;
  m.date = kToday.addDays(-daysBack);
  m.hour = QString::fromLatin1(hour);
  m.result = result;
  m.code = code;
  return m;
}

} // namespace

class TestHeaderSummary : public QObject {
  Q_OBJECT

private slots:
  void summary_data();
  void summary();
  void rowsWithEmptyFields_data();
  void rowsWithEmptyFields();
  void dayNames_data();
  void dayNames();
  void yearList_data();
  void yearList();
  void settingsRead();
  void settingsReadFailures_data();
  void settingsReadFailures();
};

void TestHeaderSummary::summary_data() {
  QTest::addColumn<QList<Measurement>>("rows");
  QTest::addColumn<QString>("dateLine");
  QTest::addColumn<QString>("result");
  QTest::addColumn<int>("resultColor");
  QTest::addColumn<QString>("average");
  QTest::addColumn<int>("averageColor");

  const QString noData = QStringLiteral("Brak danych");
  // An empty diary gives "Brak danych" for every text and leaves both colours unset.
  QTest::newRow("empty diary leaves the colours alone")
      << QList<Measurement>{} << noData << noData << kUnset << noData << kUnset;
  QTest::newRow("exactly the high threshold")
      << QList<Measurement>{at(0, "08:00", 200, 0)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 08:00;  Pora dnia: Na czczo")
      << QStringLiteral("200") << kHighColor << QStringLiteral("200") << kHighColor;
  QTest::newRow("exactly the low threshold")
      << QList<Measurement>{at(0, "08:00", 70, 0)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 08:00;  Pora dnia: Na czczo")
      << QStringLiteral("70") << kLowColor << QStringLiteral("70") << kLowColor;
  QTest::newRow("one above the low threshold is black")
      << QList<Measurement>{at(0, "08:00", 71, 0)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 08:00;  Pora dnia: Na czczo")
      << QStringLiteral("71") << vermilo::kBlack << QStringLiteral("71") << vermilo::kBlack;
  // The latest row still fills the date line and the result, but the average sees no row within
  // seven days. It reads noData, yet its colour is set to black.
  QTest::newRow("only older than eight days")
      << QList<Measurement>{at(8, "21:40", 150, 6), at(30, "07:00", 90, 0)}
      << QStringLiteral("2026-12-06 (Niedziela);  Godz: 21:40;  Pora dnia: Noc")
      << QStringLiteral("150") << vermilo::kBlack << noData << vermilo::kBlack;
  // A row seven days back counts toward the average, while the row eight days back does not; the
  // average is 250 alone.
  QTest::newRow("seven days back still counts")
      << QList<Measurement>{at(7, "12:00", 250, 2), at(8, "12:00", 60, 2)}
      << QStringLiteral("2026-12-07 (Poniedziałek);  Godz: 12:00;  Pora dnia: Przed obiadem")
      << QStringLiteral("250") << kHighColor << QStringLiteral("250") << kHighColor;
  // (100 + 101 + 101) / 3 = 100.67 is shown as "100", so the fraction is cut off, not rounded.
  QTest::newRow("fraction of the average dropped")
      << QList<Measurement>{at(2, "08:00", 100, 0), at(1, "08:00", 101, 0), at(0, "10:00", 101, 1)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 10:00;  Pora dnia: Po śniadaniu")
      << QStringLiteral("101") << vermilo::kBlack << QStringLiteral("100") << vermilo::kBlack;
  // Both rows are on the same latest day. The 13:00 row with code 3 heads the line over the 15:00
  // row with code 1. The average (95 + 180) / 2 = 137.5 reads 137.
  QTest::newRow("latest day's highest code wins over later hours")
      << QList<Measurement>{at(0, "15:00", 95, 1), at(0, "13:00", 180, 3)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 13:00;  Pora dnia: Po obiedzie")
      << QStringLiteral("180") << vermilo::kBlack << QStringLiteral("137") << vermilo::kBlack;
  // 60 is at most 70 and takes the low colour, while the average (90 + 60) / 2 = 75 stays black.
  QTest::newRow("highest code 7 has no caption")
      << QList<Measurement>{at(0, "08:00", 90, 0), at(0, "13:15", 60, 7)}
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 13:15;  Pora dnia: ")
      << QStringLiteral("60") << kLowColor << QStringLiteral("75") << vermilo::kBlack;
}

namespace {

// An open connection on a fresh program folder holding `rows`.
struct Diary {
  // Members are built in declaration order: folder, regional, connection and then ado. connection
  // holds regional and ado holds connection, so that order must stay. The rows are written to the
  // file before the connection opens.
  explicit Diary(const QList<Measurement>& rows = {}) : connection(regional), ado(connection) {
    if (!rows.isEmpty())
      vermilo::test::addMeasurements(folder.databasePath(), rows);
    connection.setConnectionString(vermilo::Connection::connectionTextFor(folder.path()));
    connection.open();
  }
  vermilo::test::ProgramFolder folder;
  const vermilo::RegionalSettings regional;
  vermilo::Connection connection;
  vermilo::DataSet ado;
};

} // namespace

void TestHeaderSummary::summary() {
  QFETCH(QList<Measurement>, rows);
  QFETCH(QString, dateLine);
  QFETCH(QString, result);
  QFETCH(int, resultColor);
  QFETCH(QString, average);
  QFETCH(int, averageColor);

  Diary diary(rows);
  // The clock is fixed at 18:00 on kToday, so the seven-day window and the date line never depend
  // on the real time.
  const vermilo::FixedClock clock(QDateTime(kToday, QTime(18, 0)));
  vermilo::HeaderSummary summary;
  vermilo::computeHeaderSummary(diary.ado, thresholds(), clock, diary.regional, summary);

  QCOMPARE(summary.dateLine.value_or(QString()), dateLine);
  QCOMPARE(summary.resultText.value_or(QString()), result);
  QCOMPARE(summary.resultColor.value_or(kUnset), resultColor);
  QCOMPARE(summary.averageText.value_or(QString()), average);
  QCOMPARE(summary.averageColor.value_or(kUnset), averageColor);
  // computeHeaderSummary leaves its data set inactive when it is done.
  QVERIFY(!diary.ado.isActive());
}

// Rows written by other tools may lack a result or a time of day; every load must still work.
void TestHeaderSummary::rowsWithEmptyFields_data() {
  QTest::addColumn<QString>("emptying"); // run on the file after the rows are added
  QTest::addColumn<QString>("dateLine");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("average");
  // The empty result is left out of the average, which is (100 + 120) / 2 = 110. The 13:00 row
  // still heads the date line.
  QTest::newRow("latest result empty")
      << QStringLiteral("UPDATE Dane SET Wynik=NULL WHERE Wynik=150")
      << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: 13:00;  Pora dnia: Przed obiadem")
      << QStringLiteral("Brak danych") << QStringLiteral("110");
  // The statement empties the time-of-day field for 120 and 150. The date line then keeps only the
  // date and day name, while the average over the three results is 370 / 3 = 123.3, which reads
  // 123.
  QTest::newRow("latest day without times of day")
      << QStringLiteral("UPDATE Dane SET Pora=NULL WHERE Wynik>100")
      << QStringLiteral("2026-12-14 (Poniedziałek)") << QStringLiteral("Brak danych")
      << QStringLiteral("123");
  // The date line still comes from the latest row, even though no result is left.
  QTest::newRow("no result in the week") << QStringLiteral("UPDATE Dane SET Wynik=NULL")
                                         << QStringLiteral("2026-12-14 (Poniedziałek);  Godz: "
                                                           "13:00;  Pora dnia: Przed obiadem")
                                         << QStringLiteral("Brak danych")
                                         << QStringLiteral("Brak danych");
}

void TestHeaderSummary::rowsWithEmptyFields() {
  QFETCH(QString, emptying);
  QFETCH(QString, dateLine);
  QFETCH(QString, result);
  QFETCH(QString, average);
  Diary diary({at(1, "08:00", 100, 0), at(0, "08:00", 120, 0), at(0, "13:00", 150, 2)});
  // The statement runs straight on the database file after the rows are written and the connection
  // is opened.
  vermilo::test::execOnFile(diary.folder.databasePath(), emptying);
  const vermilo::FixedClock clock(QDateTime(kToday, QTime(18, 0)));
  vermilo::HeaderSummary summary;
  vermilo::computeHeaderSummary(diary.ado, thresholds(), clock, diary.regional, summary);
  QCOMPARE(summary.dateLine.value_or(QString()), dateLine);
  QCOMPARE(summary.resultText.value_or(QString()), result);
  QCOMPARE(summary.averageText.value_or(QString()), average);
}

void TestHeaderSummary::dayNames_data() {
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("name");
  QTest::newRow("Monday") << QDate(2026, 12, 14) << QStringLiteral("Poniedziałek");
  QTest::newRow("Tuesday") << QDate(2026, 12, 15) << QStringLiteral("Wtorek");
  QTest::newRow("Wednesday") << QDate(2026, 12, 16) << QStringLiteral("Środa");
  QTest::newRow("Thursday") << QDate(2026, 12, 17) << QStringLiteral("Czwartek");
  QTest::newRow("Friday") << QDate(2026, 12, 18) << QStringLiteral("Piątek");
  QTest::newRow("Saturday") << QDate(2026, 12, 19) << QStringLiteral("Sobota");
  QTest::newRow("Sunday") << QDate(2026, 12, 20) << QStringLiteral("Niedziela");
}

// The seven rows cover one whole week, starting from the fixed Monday.
void TestHeaderSummary::dayNames() {
  QFETCH(QDate, date);
  QFETCH(QString, name);
  QCOMPARE(vermilo::weekdayName(date), name);
}

void TestHeaderSummary::yearList_data() {
  QTest::addColumn<QList<Measurement>>("rows");
  QTest::addColumn<QString>("kept"); // the year chosen before the list is read again
  QTest::addColumn<QStringList>("years");
  QTest::addColumn<int>("selected");
  // The rows are out of order and two of them fall in the same year. The list must come back
  // oldest first, without duplicates.
  const QList<Measurement> threeYears{at(0, "08:00", 100, 0), at(800, "08:00", 100, 0),
                                      at(400, "08:00", 100, 0), at(401, "09:00", 100, 1)};
  const QStringList listed{QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")};
  // An empty diary still lists the current year, at index 0.
  QTest::newRow("empty diary: the current year alone")
      << QList<Measurement>{} << QString() << QStringList{QStringLiteral("2026")} << 0;
  QTest::newRow("oldest first, current year selected") << threeYears << QString() << listed << 2;
  // The current year is added only when the diary is empty; otherwise the first year is selected.
  QTest::newRow("current year missing: first selected")
      << QList<Measurement>{at(400, "08:00", 100, 0), at(800, "08:00", 100, 0)} << QString()
      << QStringList{QStringLiteral("2024"), QStringLiteral("2025")} << 0;
  // A kept year that is still listed selects its own index. Once it is gone, the index of the
  // current year is chosen instead.
  QTest::newRow("chosen year kept") << threeYears << QStringLiteral("2024") << listed << 0;
  QTest::newRow("chosen year gone: current year")
      << QList<Measurement>{at(0, "08:00", 100, 0), at(400, "08:00", 100, 0)}
      << QStringLiteral("2024") << QStringList{QStringLiteral("2025"), QStringLiteral("2026")} << 1;
}

void TestHeaderSummary::yearList() {
  QFETCH(QList<Measurement>, rows);
  QFETCH(QString, kept);
  QFETCH(QStringList, years);
  QFETCH(int, selected);
  Diary diary(rows);
  // readYearList is given the current year for the empty-diary case. yearToSelect returns an index
  // into the list it is given.
  const QStringList read = vermilo::readYearList(diary.ado, kToday.year());
  QCOMPARE(read, years);
  QCOMPARE(vermilo::yearToSelect(read, kToday.year(), kept), selected);
}

void TestHeaderSummary::settingsRead() {
  Diary diary;
  // Only four fields are changed. Every other field below is compared with the value the fresh
  // file holds.
  vermilo::test::execOnFile(diary.folder.databasePath(),
                            QStringLiteral("UPDATE Ustawienia SET auto_zwijanie=0, "
                                           "lista_zamknieta=1, Zapis=0, liczba_za_malo=65"));
  vermilo::SettingsRecord ust;
  vermilo::readSettingsRecord(diary.ado, ust);
  QCOMPARE(ust.auto_zwijanie, 0);
  QCOMPARE(ust.lista_zamknieta, 1);
  QCOMPARE(ust.Grupuj_dane, 1);
  QCOMPARE(ust.Pokazuj_kolory, 1);
  QCOMPARE(ust.Kolor_malo_krwi, 3092435);
  QCOMPARE(ust.Kolor_duzo_krwi, 10624891);
  QCOMPARE(ust.liczba_za_malo, 65);
  QCOMPARE(ust.liczba_za_duzo, 230);
  QCOMPARE(ust.Liczba_norma1, 80);
  QCOMPARE(ust.Liczba_norma2, 99);
  QCOMPARE(ust.Kolor_norma_krwi, 3308846);
  QCOMPARE(ust.Zapis, 0);
  // readSettingsRecord also leaves its data set inactive.
  QVERIFY(!diary.ado.isActive());
}

void TestHeaderSummary::settingsReadFailures_data() {
  QTest::addColumn<QString>("change");
  // With no settings row, nothing is read and the preset -5 stays. With an empty high threshold,
  // the low threshold has already been read, so it holds the fresh file's 75.
  QTest::addColumn<int>("lowThreshold"); // read before the failure, or the old value
  QTest::newRow("no settings row") << QStringLiteral("DELETE FROM Ustawienia") << -5;
  QTest::newRow("empty high threshold")
      << QStringLiteral("UPDATE Ustawienia SET liczba_za_duzo=NULL") << 75;
}

void TestHeaderSummary::settingsReadFailures() {
  QFETCH(QString, change);
  QFETCH(int, lowThreshold);
  Diary diary;
  vermilo::test::execOnFile(diary.folder.databasePath(), change);
  vermilo::SettingsRecord ust;
  // The fields are preset to -5 so the test can tell which ones were written before the exception.
  ust.liczba_za_malo = -5;
  ust.liczba_za_duzo = -5;
  ust.Zapis = -5;
  // Reading stops at the failure. liczba_za_duzo and Zapis keep -5, while fields read before the
  // failure keep their new values.
  QVERIFY_THROWS_EXCEPTION(vermilo::DatabaseError, vermilo::readSettingsRecord(diary.ado, ust));
  QCOMPARE(ust.liczba_za_malo, lowThreshold);
  QCOMPARE(ust.liczba_za_duzo, -5);
  QCOMPARE(ust.Zapis, -5);
}

// This test runs without widgets, under a QCoreApplication.
QTEST_GUILESS_MAIN(TestHeaderSummary)
#include "tst_header_summary.moc"
