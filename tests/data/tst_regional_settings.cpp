// Regional settings: the shapes read from locales, number formatting and parsing, date texts.
#include "data/regional_settings.h"

#include <QLocale>
#include <QTest>

using vermilo::RegionalSettings;

class TestRegionalSettings : public QObject {
  Q_OBJECT

private slots:
  // Each locale gives the expected short date format, long time format and decimal separator.
  // Every expected date format is day first or year first with a four-digit year. Locales whose
  // format is neither, such as slashes or a trailing dot, fall back to yyyy-MM-dd, as does the C
  // locale. The time format is taken as the locale gives it.
  void fromLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QChar>("decimal");
    QTest::newRow("Polish, day first") << "pl_PL"
                                       << "dd.MM.yyyy"
                                       << "HH:mm:ss" << QChar(',');
    QTest::newRow("German two-digit year") << "de_DE"
                                           << "dd.MM.yyyy"
                                           << "HH:mm:ss" << QChar(',');
    QTest::newRow("Swedish year first") << "sv_SE"
                                        << "yyyy-MM-dd"
                                        << "HH:mm:ss" << QChar(',');
    QTest::newRow("Dutch day first with dash") << "nl_NL"
                                               << "dd-MM-yyyy"
                                               << "HH:mm:ss" << QChar(',');
    QTest::newRow("Finnish one-digit parts") << "fi_FI"
                                             << "dd.MM.yyyy"
                                             << "H.mm.ss" << QChar(',');
    QTest::newRow("US slashes: default date") << "en_US"
                                              << "yyyy-MM-dd"
                                              << "h:mm:ss AP" << QChar('.');
    QTest::newRow("French slashes") << "fr_FR"
                                    << "yyyy-MM-dd"
                                    << "HH:mm:ss" << QChar(',');
    QTest::newRow("Hungarian trailing dot") << "hu_HU"
                                            << "yyyy-MM-dd"
                                            << "H:mm:ss" << QChar(',');
    QTest::newRow("Arabic separator") << "ar_EG"
                                      << "yyyy-MM-dd"
                                      << "h:mm:ss AP" << QChar(',');
    QTest::newRow("C locale: Polish defaults") << "C"
                                               << "yyyy-MM-dd"
                                               << "HH:mm:ss" << QChar(',');
  }
  void fromLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QChar, decimal);
    const RegionalSettings settings = RegionalSettings::fromLocale(QLocale(locale));
    QCOMPARE(settings.shortDateFormat(), date);
    QCOMPARE(settings.longTimeFormat(), time);
    QCOMPARE(settings.decimalSeparator(), decimal);
    // Whatever the shape, 2026-01-05 formats to ten characters, so day and month are padded and
    // the year has four digits.
    QCOMPARE(settings.formatDate(QDate(2026, 1, 5)).size(), 10);
  }

  void formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // 120 / 18.1 is about 6.63 and rounds to 6,6; default settings write a comma.
    QTest::newRow("120 mg/dl") << 120 / 18.1 << 1 << "6,6";
    QTest::newRow("100 mg/dl") << 100 / 18.1 << 1 << "5,5";
    // 181 / 18.1 lands on 10 or a hair below it, and rounding to one place must carry into the
    // next digit, giving 10,0.
    QTest::newRow("181 mg/dl carries") << 181 / 18.1 << 1 << "10,0";
    // 5.55 is stored as a double slightly below 5.55; rounding follows the decimal text, so it
    // still rounds up to 5,6, and 1.005 likewise rounds to 1,01.
    QTest::newRow("half as written rounds up") << 5.55 << 1 << "5,6";
    QTest::newRow("1.005 as written") << 1.005 << 2 << "1,01";
    QTest::newRow("small") << 0.04 << 1 << "0,0";
    QTest::newRow("zero") << 0.0 << 1 << "0,0";
    // -0.04 rounds to zero and must not print as -0,0; -2.25 rounds away from zero to -2,3.
    QTest::newRow("no minus on a rounded zero") << -0.04 << 1 << "0,0";
    QTest::newRow("negative half away from zero") << -2.25 << 1 << "-2,3";
    QTest::newRow("99.96 carries into hundreds") << 99.96 << 1 << "100,0";
    QTest::newRow("HbA1c") << 6.456 << 2 << "6,46";
    QTest::newRow("whole") << 7.0 << 2 << "7,00";
    QTest::newRow("no decimals") << 12.5 << 0 << "13";
    QTest::newRow("large") << 1234567.891 << 1 << "1234567,9";
  }
  void formatNumber() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(RegionalSettings().formatNumber(value, decimals), expected);
    const RegionalSettings point(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), '.');
    // The same digits are expected with a point separator; only the separator character differs.
    QCOMPARE(point.formatNumber(value, decimals), QString(expected).replace(',', '.'));
  }

  void parseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Only the configured separator is accepted. Blanks around the number are allowed, while an
    // exponent, digit grouping, a second separator or trailing letters make the parse fail.
    QTest::newRow("comma") << "3,5" << QChar(',') << true << 3.5;
    QTest::newRow("whole") << "4" << QChar(',') << true << 4.0;
    QTest::newRow("blanks around") << " 2,25 " << QChar(',') << true << 2.25;
    QTest::newRow("negative") << "-1,5" << QChar(',') << true << -1.5;
    QTest::newRow("point under comma") << "3.5" << QChar(',') << false << 0.0;
    QTest::newRow("point") << "3.5" << QChar('.') << true << 3.5;
    QTest::newRow("comma under point") << "3,5" << QChar('.') << false << 0.0;
    QTest::newRow("empty") << "" << QChar(',') << false << 0.0;
    QTest::newRow("letters") << "3,5j" << QChar(',') << false << 0.0;
    QTest::newRow("two separators") << "3,5,1" << QChar(',') << false << 0.0;
    QTest::newRow("exponent") << "1e5" << QChar(',') << false << 0.0;
    QTest::newRow("grouping") << "1 000" << QChar(',') << false << 0.0;
  }
  void parseNumber() {
    QFETCH(QString, text);
    QFETCH(QChar, decimal);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const RegionalSettings settings(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                    decimal);
    const auto parsed = settings.parseNumber(text);
    // A failed parse gives an empty optional, so the value is compared only when a number was
    // expected.
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
      QCOMPARE(*parsed, value);
  }

  void dates_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: does not parse
    QTest::newRow("year first") << "yyyy-MM-dd"
                                << "2026-12-14" << QDate(2026, 12, 14);
    QTest::newRow("year first, dots") << "yyyy.MM.dd"
                                      << "2026.01.05" << QDate(2026, 1, 5);
    QTest::newRow("day first") << "dd.MM.yyyy"
                               << "14.12.2026" << QDate(2026, 12, 14);
    QTest::newRow("day first, dashes") << "dd-MM-yyyy"
                                       << "05-01-2026" << QDate(2026, 1, 5);
    // A format with dd and MM still accepts one-digit parts, but a two-digit year is refused
    // further down.
    QTest::newRow("one-digit parts") << "dd.MM.yyyy"
                                     << "5.1.2026" << QDate(2026, 1, 5);
    QTest::newRow("other order") << "dd.MM.yyyy"
                                 << "2026.12.14" << QDate();
    QTest::newRow("other separator") << "yyyy-MM-dd"
                                     << "2026.12.14" << QDate();
    // Parsing checks the calendar: February 30 gives no date.
    QTest::newRow("no such day") << "yyyy-MM-dd"
                                 << "2026-02-30" << QDate();
    QTest::newRow("two-digit year") << "dd.MM.yyyy"
                                    << "14.12.26" << QDate();
    QTest::newRow("trailing text") << "yyyy-MM-dd"
                                   << "2026-12-14 x" << QDate();
    QTest::newRow("empty") << "yyyy-MM-dd"
                           << "" << QDate();
  }
  void dates() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const RegionalSettings settings(format, QStringLiteral("HH:mm:ss"), ',');
    const auto parsed = settings.parseDate(text);
    QCOMPARE(parsed.has_value(), date.isValid());
    if (date.isValid()) {
      QCOMPARE(*parsed, date);
      // Round trip: the formatted text of a valid date parses back to the same date.
      QCOMPARE(settings.parseDate(settings.formatDate(date)), std::optional<QDate>(date));
    }
  }
};

QTEST_GUILESS_MAIN(TestRegionalSettings)
#include "tst_regional_settings.moc"
