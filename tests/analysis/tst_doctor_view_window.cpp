// The doctor's statistics window driven offscreen: the figures it shows in both units, the
// missing ones with their reason, the daily profile's series, Esc and the empty list.
#include "analysis/doctor_view_window.h"
#include "app/services.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "platform/chart/chart.h"
#include "platform/printing/printing.h"
#include "results/results_snapshot.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QLabel>
#include <QTest>

using namespace vermilo;
using vermilo::test::ScriptedPrompts;

namespace {

struct Fixture {
  Fixture()
      : printing(folder.filePath(QStringLiteral("wydruk.pdf"))),
        clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0))), services{prompts,  shell,
                                                                     printing, clock,
                                                                     regional, folder.path()},
        diary(regional, folder.path()) {
    diary.Ust.liczba_za_malo = 70;
    diary.Ust.liczba_za_duzo = 180;
    diary.Ust.Liczba_norma1 = 80;
    diary.Ust.Liczba_norma2 = 120;
  }

  test::ProgramFolder folder;
  ScriptedPrompts prompts;
  test::ScriptedShell shell;
  PdfPrinting printing;
  FixedClock clock;
  RegionalSettings regional;
  Services services;
  Diary diary;
};

// One reading a day at `hour`, fasting, from 2026-11-01.
ResultsSnapshot snapshotOf(const QList<int>& results, const QString& hour = "08:15") {
  ResultsSnapshot snapshot;
  snapshot.description = QStringLiteral("Wyniki z okresu:\n2026-11-01 - 2026-11-30");
  for (int i = 0; i < results.size(); ++i) {
    ResultRow row;
    row.id = i + 1;
    row.date = QDate(2026, 11, 1).addDays(i);
    row.hour = hour;
    row.timeOfDay = 0;
    row.result = results.at(i);
    snapshot.rows.append(row);
    snapshot.rowGroup.push_back(-1);
  }
  return snapshot;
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
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("et_brak_profilu")) == nullptr);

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
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("et_brak_profilu")) != nullptr);
  }

  void emptyListOpensNoWindow() {
    Fixture f;
    DoctorViewWindow::open(f.services, f.diary, ResultsSnapshot{}, nullptr);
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
    DoctorViewWindow::open(f.services, f.diary, snapshotOf(kTen), nullptr);
    QCOMPARE(seen, QStringLiteral("F_lekarz"));
    QVERIFY(closed);
  }
};

QTEST_MAIN(TestDoctorViewWindow)
#include "tst_doctor_view_window.moc"
