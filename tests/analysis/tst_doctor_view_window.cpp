// The doctor's statistics window driven offscreen: the figures it shows in both units, the
// missing ones with their reason, the daily profile's series, Esc and the empty list.
#include "analysis/doctor_stats_texts.h"
#include "analysis/agp_view.h"
#include "analysis/doctor_view_window.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"
#include "platform/chart/chart.h"
#include "platform/printing/printing.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/window_fixture.h"
#include "ui/services.h"

#include "tests/support/snapshots.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <tuple>

using namespace vermilo;
using vermilo::test::ScriptedPrompts;

namespace {

struct Fixture : test::WindowFixture {
  Fixture() : WindowFixture(QDateTime(QDate(2026, 12, 14), QTime(8, 0))) {
    diary.Ust.liczba_za_malo = 70;
    diary.Ust.liczba_za_duzo = 180;
    diary.Ust.Liczba_norma1 = 80;
    diary.Ust.Liczba_norma2 = 120;
  }
};

// One reading a day at `hour`, fasting, from 2026-11-01.
ResultsSnapshot snapshotOf(const QList<int>& results, const QString& hour = "08:15") {
  return vermilo::test::snapshotOf(results,
                                   QStringLiteral("Wyniki z okresu:\n2026-11-01 - 2026-11-30"),
                                   QDate(2026, 11, 1), 1, hour);
}

QStringList shownTexts(const QWidget& window) {
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>())
    texts << label->text();
  return texts;
}

const QList<int> kTen = {100, 110, 120, 130, 140, 150, 160, 170, 180, 190};

} // namespace

class TestDoctorViewWindow : public QObject {
  Q_OBJECT

private slots:
  // Mean 145, SD 30.28, CV 20.88 % (computed by hand); ten days are too short for a GMI.
  void showsTheFiguresInBothUnits() {
    Fixture f;
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf(kTen));
    QCOMPARE(window.windowTitle(), QStringLiteral("Statystyki dla lekarza"));
    const QStringList texts = shownTexts(window);
    for (const char* expected :
         {"Wyniki z okresu: 2026-11-01 - 2026-11-30", "145,0 mg/dl", "8,0 mmol/l", "30,3 mg/dl",
          "1,7 mmol/l", "20,9 %", "Za krótki okres: potrzeba odczytów z co najmniej 14 dni.",
          "70–180 mg/dl (3,9–10,0 mmol/l)", "w 10 z 10 dni (2026-11-01 – 2026-11-10)", "Na czczo"})
      QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(texts.contains(QStringLiteral("—")));
  }

  void tooFewReadingsAreDashedWithTheReason() {
    Fixture f;
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf({100, 200, 60}));
    const QStringList texts = shownTexts(window);
    QVERIFY(texts.contains(QStringLiteral("Za mało odczytów: potrzeba co najmniej 10.")));
    QCOMPARE(texts.count(QStringLiteral("—")), 3); // SD, CV, GMI
    QVERIFY(texts.contains(QStringLiteral("120,0 mg/dl")));
  }

  // The norm band, the two percentile bands and the median, over the hours with enough readings.
  void profileChartHasTheBandsAndTheMedian() {
    Fixture f;
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf(kTen));
    chart::Chart* profile = window.profileChart();
    QCOMPARE(profile->seriesCount(), 4);
    QCOMPARE(profile->series(0).kind, chart::SeriesKind::Area);
    QCOMPARE(profile->series(3).kind, chart::SeriesKind::Line);
    QCOMPARE(profile->series(3).points.size(), std::size_t(1));
    QCOMPARE(profile->series(3).points.front().x, 8.5); // the middle of 08:00–08:59
    QCOMPARE(profile->series(3).points.front().y, 145.0);
    const chart::ChartPoint& from = profile->series(1).points.at(1); // after the leading gap
    QCOMPARE(from.x, 8.0);
    QCOMPARE(from.low, 104.5); // 5 % of 100..190 by tens
    QCOMPARE(from.y, 185.5);
    QCOMPARE(profile->series(1).points.back().x, 9.0);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("noProfileLabel")) == nullptr);

    // The chart paints the bands: the middle of the 25–75 % band at 08:00 is not white.
    window.resize(1000, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const QImage image = profile->toImage();
    const QPoint middle = profile->pointPosition(3, 0).toPoint() + QPoint(0, 6);
    QVERIFY(image.rect().contains(middle));
    QVERIFY(image.pixelColor(middle) != QColor(Qt::white));
  }

  void anHourWithTooFewReadingsLeavesNoProfile() {
    Fixture f;
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf({100, 120, 140, 160}));
    QVERIFY(window.profile().empty());
    QCOMPARE(window.profileChart()->series(3).points.size(), std::size_t(0));
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("noProfileLabel")) != nullptr);
  }

  // The targets beside the consensus figures and CV, the note on them and the one under the GMI.
  void showsTheTargetsAndTheirNotes() {
    Fixture f;
    QList<int> twenty;
    for (int i = 0; i < 20; ++i)
      twenty << 60 + 12 * i; // 60..288 over twenty days
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf(twenty));
    const QStringList texts = shownTexts(window);
    for (const QString& expected :
         {QStringLiteral("cel: poniżej 1 %"), QStringLiteral("cel: poniżej 4 %"),
          QStringLiteral("cel: powyżej 70 %"), QStringLiteral("cel: poniżej 5 %"),
          QStringLiteral("cel: najwyżej 36 %"), gmiNote(), targetsNote()})
      QVERIFY2(texts.contains(expected), qPrintable(expected));
    QCOMPARE(window.findChildren<QLabel*>(QStringLiteral("targetLabel")).size(), 6);
  }

  // On a 1024 × 768 screen the window fits with its title bar; what does not fit scrolls, and
  // the grey reasons beside missing figures get the room of their text.
  void fitsASmallScreenAndCutsNoReason_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("as opened") << QSize(1000, 760);
    QTest::newRow("small screen") << QSize(1000, 700);
    QTest::newRow("smaller still") << QSize(900, 560);
  }
  void fitsASmallScreenAndCutsNoReason() {
    QFETCH(QSize, size);
    Fixture f;
    DoctorViewWindow window(f.services, f.diary.Ust, snapshotOf(kTen));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size.expandedTo(window.minimumSize()));
    QTRY_COMPARE(window.size(), size.expandedTo(window.minimumSize()));
    QCoreApplication::processEvents();
    const QString reason =
        QStringLiteral("Za krótki okres: potrzeba odczytów z co najmniej 14 dni.");
    QLabel* hint = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
      if (label->text() == reason)
        hint = label;
    QVERIFY(hint != nullptr);
    const int needed =
        hint->wordWrap() ? hint->heightForWidth(hint->width()) : hint->sizeHint().height();
    QVERIFY2(hint->height() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(hint->height()).arg(needed)));
    QVERIFY(hint->wordWrap() || hint->width() >= hint->sizeHint().width());

    QVERIFY2(window.minimumSize().width() <= 1000 && window.minimumSize().height() <= 700,
             qPrintable(QStringLiteral("%1 × %2")
                            .arg(window.minimumSize().width())
                            .arg(window.minimumSize().height())));
    QCOMPARE(window.size(), size);
    // The daily profile keeps a readable height below the figures.
    QVERIFY(window.profileChart()->height() >= 200);
  }

  // Pictures for a look by eye: VERMILO_WINDOW_PICTURES=/tmp writes doctor_*.png there.
  void pictures() {
    const QString folder = qEnvironmentVariable("VERMILO_WINDOW_PICTURES");
    if (folder.isEmpty())
      QSKIP("set VERMILO_WINDOW_PICTURES to write the pictures");
    Fixture f;
    QList<int> month;
    for (int i = 0; i < 30; ++i)
      month << 50 + (i * 37) % 230;
    ResultsSnapshot full = snapshotOf(month);
    for (int i = 0; i < full.rows.size(); ++i)
      full.rows[i].timeOfDay = i % 4;
    for (const auto& [name, snapshot, size] :
         {std::tuple{QStringLiteral("month"), full, QSize(1000, 760)},
          std::tuple{QStringLiteral("small_screen"), full, QSize(1000, 700)},
          std::tuple{QStringLiteral("few"), snapshotOf({100, 200, 60}), QSize(1000, 760)}}) {
      DoctorViewWindow window(f.services, f.diary.Ust, snapshot);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.resize(size);
      QTest::qWait(100);
      QVERIFY(window.grab().save(folder + "/doctor_" + name + ".png"));
    }
  }

  // Results with a sensor's readings get a page of their own beside the fingerstick figures,
  // which count the fingersticks alone; results without them keep the one page.
  void sensorReadingsHaveTheirOwnPage() {
    Fixture f;
    ResultsSnapshot snapshot = snapshotOf(kTen);
    // Fourteen days of a sensor's history every 15 minutes, 100 mg/dl, 300 from 20:00.
    for (int day = 0; day < 14; ++day)
      for (int minute = 0; minute < 1440; minute += 15) {
        ResultRow row;
        row.date = QDate(2026, 11, 1).addDays(day);
        row.hour = DayTime::fromMinutes(minute);
        row.result = minute >= 20 * 60 ? 300 : 100;
        row.source = ReadingSource::SensorHistory;
        snapshot.rows.append(row);
        snapshot.rowGroup.push_back(-1);
      }
    DoctorViewWindow window(f.services, f.diary.Ust, snapshot);
    QCOMPARE(window.statistics().readings, 10);
    QVERIFY(window.agpView() != nullptr);
    const AgpFigures& agp = window.agpView()->figures();
    QCOMPARE(agp.readings, 14 * 96);
    QCOMPARE(agp.first, QDate(2026, 11, 1));
    QCOMPARE(agp.bands[std::size_t(ConsensusBand::VeryHigh)].tenths, 167);
    const QStringList texts = shownTexts(*window.agpView());
    QVERIFY2(texts.contains(QStringLiteral("16,7 %")) || texts.contains(QStringLiteral("16.7 %")),
             qPrintable(texts.join(QLatin1Char('|'))));
    // The group's targets: for pregnancy the range is 63–140.
    auto* group = window.agpView()->findChild<QComboBox*>(QStringLiteral("groupChoice"));
    group->setCurrentIndex(2);
    QCOMPARE(window.agpView()->figures().group, AgpGroup::Pregnancy);
    QVERIFY(shownTexts(*window.agpView()).contains(QStringLiteral("63–140 mg/dl")));
    if (const QString folder = qEnvironmentVariable("VERMILO_WINDOW_PICTURES"); !folder.isEmpty()) {
      group->setCurrentIndex(0);
      window.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.resize(1000, 760);
      QTest::qWait(100);
      QVERIFY(window.grab().save(folder + "/doctor_agp.png"));
    }

    DoctorViewWindow fingersticksOnly(f.services, f.diary.Ust, snapshotOf(kTen));
    QVERIFY(fingersticksOnly.agpView() == nullptr);
    QVERIFY(fingersticksOnly.findChild<QTabWidget*>() == nullptr);
  }

  void emptyListOpensNoWindow() {
    Fixture f;
    DoctorViewWindow::open(f.services, f.diary.Ust, ResultsSnapshot{}, nullptr);
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
  }

  void openShowsTheWindowAndEscCloses() {
    Fixture f;
    QString seen;
    bool closed = false;
    f.prompts.answerDialog([&](QDialog& dialog) {
      seen = dialog.objectName();
      QTest::keyClick(&dialog, Qt::Key_Escape);
      closed = !dialog.isVisible();
      return int(dialog.result());
    });
    DoctorViewWindow::open(f.services, f.diary.Ust, snapshotOf(kTen), nullptr);
    QCOMPARE(seen, QStringLiteral("DoctorViewWindow"));
    QVERIFY(closed);
  }
};

QTEST_MAIN(TestDoctorViewWindow)
#include "tst_doctor_view_window.moc"
