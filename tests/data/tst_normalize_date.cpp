// Rewriting date texts into the shape of today's date text.
#include "data/normalize_date.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTest>

using vermilo::Normalizuj_date;

class TestNormalizeDate : public QObject {
  Q_OBJECT

private slots:
  // T is the text to rewrite and S is today's date text, whose shape T must take; an empty
  // expected text means no rule matched.
  void examples_data() {
    QTest::addColumn<QString>("T");
    QTest::addColumn<QString>("S");
    QTest::addColumn<QString>("expected");
    const QString pl = QStringLiteral("2026-12-14");
    const QString de = QStringLiteral("14.12.2026");
    QTest::newRow("same shape, year first") << "2026-12-14" << pl << "2026-12-14";
    QTest::newRow("day first into year first") << "14.12.2026" << pl << "2026-12-14";
    // In 15.1.2026 both rules match, and the expected text is the one the later rule gives.
    QTest::newRow("rules 8 and 16: the last wins") << "15.1.2026" << pl << "2026-01-15";
    QTest::newRow("year first into day first") << "2026-12-14" << de << "14.12.2026";
    QTest::newRow("day first, other separator") << "14-12-2026" << de << "14.12.2026";
    // One-digit month and day are padded: 2026-1-5 (8 characters) becomes 05.01.2026 (10).
    QTest::newRow("both parts padded") << "2026-1-5" << de << "05.01.2026";
    // With a two-digit first part and a one-digit month, the matched rules take 14 as the year,
    // giving 2026.01.14 rather than 14.01.2026.
    QTest::newRow("rules 2 and 11: 14 read as the year") << "14.1.2026" << de << "2026.01.14";
    QTest::newRow("no rule: one-digit day") << "5.1.2026" << pl << "";
    QTest::newRow("no rule: slashes") << "14/12/2026" << pl << "";
    QTest::newRow("empty text") << "" << pl << "";
    QTest::newRow("year first, dots into dashes") << "2026.12.14" << pl << "2026-12-14";
    QTest::newRow("year first into dashes day first")
        << "2026.12.14" << QStringLiteral("14-12-2026") << "14-12-2026";
    // The blank pushes the dashes to positions 6 and 9, off positions 3 and 5, which randomTexts
    // below treats as the separator places.
    QTest::newRow("a leading blank moves the positions: no rule")
        << " 2026-12-14" << QStringLiteral("14-12-2026") << "";
    QTest::newRow("reorder trims the parts") << "2026- 1- 5 " << de << "05.01.2026";
    // 5-01-2026 has a dash at position 5 like a year-first text, so only the separators change and
    // the text keeps its length.
    QTest::newRow("one-digit day matches the year-first rule 7")
        << "5-01-2026" << QStringLiteral("2026.12.14") << "5.01.2026";
    // Pins the output when the second separator is missing: one part comes out empty, hence the
    // two dots.
    QTest::newRow("missing second separator") << "2026-1205" << de << "1205..2026";
  }
  void examples() {
    QFETCH(QString, T);
    QFETCH(QString, S);
    QFETCH(QString, expected);
    QCOMPARE(Normalizuj_date(T, S), expected);
  }

  // Any date written in one of the four shapes comes out in the shape of today's date text
  // and denotes the same day, unless it is the ambiguous one-digit-month day-first case.
  void randomDates() {
    auto* random = QRandomGenerator::global();
    const QStringList formats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy.MM.dd"),
                                 QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd-MM-yyyy")};
    for (int i = 0; i < 20000; ++i) {
      // Days from 1990-01-01 up to 19999 days later; every format writes a two-digit day and
      // month.
      const QDate date = QDate(1990, 1, 1).addDays(random->bounded(20000));
      const QString tFormat = formats[random->bounded(4)];
      const QString sFormat = formats[random->bounded(4)];
      const QString result =
          Normalizuj_date(date.toString(tFormat), QDate(2026, 12, 14).toString(sFormat));
      QCOMPARE(result, date.toString(sFormat));
    }
  }

  // Arbitrary texts: never a crash; no rule means the empty text; a text that keeps its order
  // keeps its length.
  void randomTexts() {
    auto* random = QRandomGenerator::global();
    // The dash appears twice, which makes it likelier; the blank, slash, letter and marks produce
    // texts that no rule should accept.
    const QString alphabet = QStringLiteral("0123456789-.- ./a#'");
    const QStringList todays = {QStringLiteral("2026-12-14"), QStringLiteral("2026.12.14"),
                                QStringLiteral("14.12.2026"), QStringLiteral("14-12-2026"),
                                QStringLiteral("14/12/2026"), QString()};
    for (int i = 0; i < 50000; ++i) {
      QString t;
      const int length = random->bounded(14);
      for (int k = 0; k < length; ++k)
        t += alphabet.at(random->bounded(alphabet.size()));
      const QString s = todays[random->bounded(todays.size())];
      const QString result = Normalizuj_date(t, s);
      // True when the 1-based position p holds a dash or a dot; the size check keeps at() inside
      // the text.
      const auto sep = [](const QString& x, int p) {
        return x.size() >= p && (x.at(p - 1) == '-' || x.at(p - 1) == '.');
      };
      const bool tAny = sep(t, 3) || sep(t, 5);
      const bool sAny = sep(s, 3) || sep(s, 5);
      if (!tAny || !sAny)
        QVERIFY2(result.isEmpty(), qPrintable(t + " | " + s + " -> " + result));
      // Padding two one-digit parts adds at most two characters, as when 2026-1-5 becomes
      // 05.01.2026.
      QVERIFY(result.size() <= t.size() + 2);
    }
  }
};

QTEST_GUILESS_MAIN(TestNormalizeDate)
#include "tst_normalize_date.moc"
