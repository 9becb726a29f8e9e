// The diary's vocabulary: where the windows classify a result differently on purpose, the
// captions of the times of day and the weekday names.
#include "data/diary_terms.h"

#include <QTest>

using namespace vermilo;

// Declares both enums to QMetaType so that QTest::addColumn and QFETCH can carry them as data
// columns.
Q_DECLARE_METATYPE(vermilo::LevelRule)
Q_DECLARE_METATYPE(vermilo::GlucoseLevel)

namespace {

// Builds a settings record that holds only what the classification reads: the low and high
// thresholds, the two norm bounds, and three distinct colour values, so that any colour levelColor
// returns can be told apart from the others.
SettingsRecord thresholds(int low, int high, int norm1, int norm2) {
  SettingsRecord ust;
  ust.liczba_za_malo = low;
  ust.liczba_za_duzo = high;
  ust.Liczba_norma1 = norm1;
  ust.Liczba_norma2 = norm2;
  ust.Kolor_malo_krwi = 0x0000FF;
  ust.Kolor_duzo_krwi = 0xFF0000;
  ust.Kolor_norma_krwi = 0x00FF00;
  return ust;
}

} // namespace

class TestDiaryTerms : public QObject {
  Q_OBJECT

private slots:
  void levels_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<LevelRule>("rule");
    QTest::addColumn<GlucoseLevel>("level");
    // Keeps each case on one line; the values are streamed in the order the columns were added,
    // which QTest requires.
    const auto row = [](const char* name, double value, LevelRule rule, GlucoseLevel level) {
      QTest::newRow(name) << value << rule << level;
    };
    // Thresholds 70 / 180, norm 80..140.
    row("header: at the low threshold", 70, LevelRule::Header, GlucoseLevel::Low);
    row("list: at the low threshold", 70, LevelRule::List, GlucoseLevel::Low);
    row("columns: at the low threshold", 70, LevelRule::ColumnView, GlucoseLevel::Low);
    row("header: at the high threshold", 180, LevelRule::Header, GlucoseLevel::High);
    row("list: at the high threshold", 180, LevelRule::List, GlucoseLevel::High);
    // The column view marks only what is above the threshold.
    row("columns: at the high threshold", 180, LevelRule::ColumnView, GlucoseLevel::Other);
    // 180.5 is just above the high threshold, so the column view compares strictly, while the
    // header and the list already count 180 itself as high.
    row("columns: above the high threshold", 180.5, LevelRule::ColumnView, GlucoseLevel::High);
    // The header has no norm colour.
    row("header: in the norm", 100, LevelRule::Header, GlucoseLevel::Other);
    row("list: in the norm", 100, LevelRule::List, GlucoseLevel::Norm);
    // 140 is the upper norm bound and still counts as norm in the column view, so the bound is
    // inclusive there.
    row("columns: in the norm", 140, LevelRule::ColumnView, GlucoseLevel::Norm);
    // 75 lies between the low threshold 70 and the norm start 80, so it falls in no band.
    row("list: between low and norm", 75, LevelRule::List, GlucoseLevel::Other);
    row("list: between norm and high", 150, LevelRule::List, GlucoseLevel::Other);
  }
  void levels() {
    QFETCH(double, value);
    QFETCH(LevelRule, rule);
    QFETCH(GlucoseLevel, level);
    QCOMPARE(glucoseLevel(value, thresholds(70, 180, 80, 140), rule), level);
  }

  void crossedThresholdsFollowEachWindowsOrder() {
    // Low 200 above high 100: the header tests high first, the list low first.
    const SettingsRecord crossed = thresholds(200, 100, 80, 140);
    QCOMPARE(glucoseLevel(150, crossed, LevelRule::Header), GlucoseLevel::High);
    QCOMPARE(glucoseLevel(150, crossed, LevelRule::List), GlucoseLevel::Low);
    // A result outside every band gets colour 0; the norm colour is still read from the record
    // when the thresholds are crossed.
    QCOMPARE(levelColor(GlucoseLevel::Other, crossed), 0);
    QCOMPARE(levelColor(GlucoseLevel::Norm, crossed), 0x00FF00);
  }

  void captions() {
    QCOMPARE(timeOfDayCaption(0, CaptionStyle::Upper), QStringLiteral("NA CZCZO"));
    QCOMPARE(timeOfDayCaption(4, CaptionStyle::Upper), QStringLiteral("PRZED KOLACJĄ"));
    QCOMPARE(timeOfDayCaption(1, CaptionStyle::Sentence), QStringLiteral("Po śniadaniu"));
    QCOMPARE(timeOfDayCaption(7, CaptionStyle::Sentence), QStringLiteral("Brak pory dnia"));
    // Code 8 is past the last caption, so the expected result is a null string rather than an
    // error.
    QCOMPARE(timeOfDayCaption(8, CaptionStyle::Sentence), QString());
    // A row the editor rewrites reads differently from the search's caption of the same code.
    QCOMPARE(timeOfDayCaption(7, CaptionStyle::AfterEdit), QStringLiteral("Bez pory dnia"));
    QCOMPARE(timeOfDayCaption(6, CaptionStyle::AfterEdit), QStringLiteral("Noc"));
    // The second argument bounds the list: asking for 6 captions must give exactly 6.
    QCOMPARE(timeOfDayCaptions(CaptionStyle::Sentence, 6).size(), 6);
    QCOMPARE(weekdayName(QDate(2026, 12, 14)), QStringLiteral("Poniedziałek"));
    // 2026-12-16 is a Wednesday; passing true asks for the upper-case form. The invalid date on
    // the next line must give an empty text.
    QCOMPARE(weekdayName(QDate(2026, 12, 16), true), QStringLiteral("ŚRODA"));
    QCOMPARE(weekdayName(QDate()), QString());
    // 0x00332211 holds 0x11 in its lowest byte, which must come out as red, and 0x33 in the third
    // byte, which must come out as blue; constexpr shows the conversion also runs at compile time.
    constexpr Rgb rgb = rgbFromBgr(0x00332211);
    QCOMPARE(rgb.red, 0x11);
    QCOMPARE(rgb.blue, 0x33);
  }
};

QTEST_GUILESS_MAIN(TestDiaryTerms)
#include "tst_diary_terms.moc"
