// The results chart on the main window offscreen: legend, zoom buttons, saving, printing, clicks,
// the 3D switch with the modelling window, and the highest/lowest result.
#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/chart/chart.h"
#include "results/chart_options_window.h"
#include "results/results_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

namespace {

const QDate kToday(2021, 3, 10);

// `days` days of January 2021 and on, four results a day.
QList<Measurement> sampleDiary(int days) {
  // For d = 0 and code 2 the result is 60 + 46 = 106; the modulo keeps every result between 60 and
  // 239.
  QList<Measurement> rows;
  for (int d = 0; d < days; ++d)
    for (int code : {0, 2, 4, 6}) {
      Measurement row;
      row.date = QDate(2021, 1, 1).addDays(d);
      row.result = 60 + (d * 37 + code * 23) % 180;
      row.code = code;
      // Hours 07:00, 11:00, 15:00 and 19:00 for codes 0, 2, 4 and 6.
      row.hour = QStringLiteral("%1:00").arg(7 + code * 2, 2, 10, QLatin1Char('0'));
      rows << row;
    }
  return rows;
}

struct Fixture : vermilo::test::MainWindowFixture {
  // The default 20 days give 80 results, the point count the legend test checks.
  explicit Fixture(int days = 20) : MainWindowFixture(QDateTime(kToday, QTime(12, 0))) {
    vermilo::test::execOnFile(folder.databasePath(),
                              QStringLiteral("UPDATE Ustawienia SET Grupuj_dane=1, "
                                             "Pokazuj_kolory=1, lista_zamknieta=1, "
                                             "liczba_za_malo=70, liczba_za_duzo=180, "
                                             "Liczba_norma1=80, Liczba_norma2=140"));
    vermilo::test::addMeasurements(folder.databasePath(), sampleDiary(days));
    start();
  }
  void search(int mode, const QString& year = QStringLiteral("2021")) {
    MainWindowFixture::search(mode, year);
    // Every search through this fixture also checks that the results page is shown.
    QCOMPARE(page(), int(TForm1::PageResults));
  }
  void click(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
  chart::Chart* chart() const { return child<chart::Chart>("wykres"); }
  QTreeView* list() const { return child<QTreeView>("Lista"); }
};

// The tolerance is relative to |a| but never smaller than 1e-9, so values near zero still compare.
bool near(double a, double b) { return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(a)); }

} // namespace

class TestResultsChart : public QObject {
  Q_OBJECT

private slots:
  void legendTextsFollowTheThresholds() {
    Fixture f;
    f.search(6);
    QStringList legend;
    // The legend texts, in series order.
    for (int s = 0; s < f.chart()->seriesCount(); ++s)
      legend << f.chart()->series(s).legendText;
    // Five series in a fixed order: low threshold, results, high threshold, norm min, norm max.
    // The threshold series show their settings' values in brackets.
    QCOMPARE(legend, (QStringList{"Hipoglikemia (70)", "Wyniki", "Hiperglikemia (180)",
                                  "Poziom normalny Min (80)", "Poziom normalny Max (140)"}));
    // 20 days × 4 codes = 80 points.
    QCOMPARE(f.chart()->series(1).points.size(), std::size_t(80));
    QCOMPARE(f.chart()->legendColor(0), QColor(Qt::red));
    QCOMPARE(f.chart()->legendColor(2), QColor(Qt::magenta));
  }

  void toolBarInOrder() {
    Fixture f;
    QStringList names;
    QStringList hints;
    // Only named widgets placed directly on ToolBar2 count, and names starting with qt_ are
    // skipped; the order is the one findChildren gives.
    for (QWidget* w : f.child<QWidget>("ToolBar2")->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || w->parentWidget() != f.child<QWidget>("ToolBar2") ||
          w->objectName().startsWith(QLatin1String("qt_")))
        continue;
      names << w->objectName();
      hints << w->toolTip();
    }
    QCOMPARE(names,
             (QStringList{"gora_dol2", "Zapisz_chart", "Drukuj_wykres", "zoom", "un_zoom",
                          "reset_zoom", "progi", "wiev_3d", "modeluj_wykres", "ch_etykiety"}));
    // The trailing space in the un_zoom hint is part of the expected text.
    QCOMPARE(hints.mid(0, 7),
             (QStringList{"Ukryj wykres", "Zapisz wykres", "Drukuj wykres", "Powiększ wykres",
                          "Pomniejsz wykres ", "Reset - oryginalny",
                          "Pokaż gęstość rozkładu poziomów glukozy"}));
    QCOMPARE(f.child<QCheckBox>("wiev_3d")->text(), QStringLiteral("Widok w 3D"));
    QVERIFY(!f.child<QCheckBox>("wiev_3d")->isChecked());
    QCOMPARE(f.child<QPushButton>("modeluj_wykres")->text(), QStringLiteral("Modeluj"));
    // Modelling stays disabled until the 3D view is turned on.
    QVERIFY(!f.child<QPushButton>("modeluj_wykres")->isEnabled());
    QCOMPARE(f.child<QCheckBox>("ch_etykiety")->text(), QStringLiteral("Pokaż etykiety wyników"));
    QVERIFY(!f.child<QCheckBox>("ch_etykiety")->isChecked());
    QCOMPARE(f.chart()->title(), QStringLiteral("Wykres stężenia glukozy we krwi"));
  }

  void threeZoomsThenResetGiveAutomaticRanges() {
    Fixture f;
    f.search(6);
    chart::Chart* c = f.chart();
    for (int i = 0; i < 3; ++i)
      f.click("zoom");
    QVERIFY(c->isZoomed());
    // Each zoom takes a tenth of the span off each end, so three zooms leave 0.8³ = 0.512 of the
    // span, below 0.6.
    QVERIFY(c->yRange().span() < c->autoYRange().span() * 0.6);
    f.click("reset_zoom");
    QVERIFY(!c->isZoomed());
    QCOMPARE(c->xRange(), c->autoXRange());
    // After the reset both ranges are exactly the automatic ones again.
    QCOMPARE(c->yRange(), c->autoYRange());
  }

  void zoomInThenOutMovesEachEndBySpan() {
    Fixture f;
    f.search(6);
    chart::Chart* c = f.chart();
    const auto start = c->yRange();
    const double s = start.span();
    f.click("zoom");
    // One zoom moves the minimum up and the maximum down by 10 % of the starting span.
    QVERIFY(near(c->yRange().min, start.min + 0.1 * s));
    QVERIFY(near(c->yRange().max, start.max - 0.1 * s));
    f.click("un_zoom");
    // 90 widens the 80 % span by 10 % of it at each end.
    QVERIFY(near(c->yRange().min, start.min + 0.1 * s - 0.08 * s));
    // Widening by 10 % of the 0.8·s span at each end adds 0.16·s, so the span is 0.96·s rather
    // than back to s.
    QVERIFY(near(c->yRange().max, start.max - 0.1 * s + 0.08 * s));
    QVERIFY(near(c->yRange().span(), 0.96 * s));
  }

  void saveGoesThroughTheDialog_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("written");
    // .bmp is always appended, even to a name that already ends with it, as the next row shows.
    QTest::newRow("plain name") << "wykres" << QStringList{"wykres.bmp"};
    QTest::newRow("already .bmp") << "wykres.bmp" << QStringList{"wykres.bmp.bmp"};
    // An empty answer stands for a cancelled dialog: nothing is written and no message is shown.
    QTest::newRow("cancelled") << "" << QStringList{};
    // A folder that is not there: the person is told, nothing is written.
    QTest::newRow("missing folder") << "brak/wykres" << QStringList{};
  }
  void saveGoesThroughTheDialog() {
    QFETCH(QString, name);
    QFETCH(QStringList, written);
    Fixture f;
    f.search(6);
    QTemporaryDir dir;
    // A cancelled dialog is answered with a null QString; any other name becomes a path inside the
    // temporary folder.
    f.prompts.answerSaveFileName(name.isEmpty() ? QString() : dir.filePath(name));
    f.click("Zapisz_chart");
    const auto asked = f.prompts.callsOf(ScriptedPrompts::Kind::SaveFileName);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().text.contains(QLatin1String("*.bmp")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), written);
    const auto errors = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    // Only the missing folder row has a '/' in its name, so only that row expects an error
    // message.
    QCOMPARE(errors.size(), name.contains(u'/') ? 1 : 0);
    if (!errors.isEmpty())
      QCOMPARE(errors.first().title, QStringLiteral("Błąd zapisu..."));
    if (!written.isEmpty()) {
      const QImage image(dir.filePath(written.first()));
      // The saved image has the chart widget's size.
      QCOMPARE(image.size(), f.chart()->size());
    }
  }

  void printingWithoutPrinterWarns() {
    Fixture f;
    f.search(6);
    // With no printer the warning is shown and no file is written, although an output file is set.
    f.prompts.setPrinterCount(0);
    QTemporaryDir dir;
    f.printing.setFile(dir.filePath("wykres.pdf"));
    f.click("Drukuj_wykres");
    const auto shown = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Brak drukarki..."));
    QCOMPARE(shown.first().text,
             QStringLiteral("Nie można wydrukować. Nie masz zainstalowanej żadnej drukarki"));
    QCOMPARE(shown.first().detail, int(vermilo::Prompts::Icon::Warning));
    QVERIFY(!QFile::exists(dir.filePath("wykres.pdf")));
  }

  // A printer that cannot start the page: the failure is reported, not swallowed.
  void failedPrintIsReported_data() {
    QTest::addColumn<QString>("output"); // relative to a fresh folder
    QTest::newRow("folder of the file missing") << "brak/wykres.pdf";
    QTest::newRow("file name is a folder") << "folder";
  }
  void failedPrintIsReported() {
    QFETCH(QString, output);
    Fixture f;
    f.search(6);
    QTemporaryDir dir;
    // The folder is created so that the "file name is a folder" row points the printer at an
    // existing folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    f.printing.setFile(dir.filePath(output));
    f.click("Drukuj_wykres");
    const auto shown = f.prompts.callsOf(ScriptedPrompts::Kind::Message);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Błąd drukowania..."));
    QCOMPARE(shown.first().text, QStringLiteral("Nie można wydrukować wykresu.\nPlik wydruku: ") +
                                     dir.filePath(output));
    QCOMPARE(shown.first().detail, int(vermilo::Prompts::Icon::Error));
    // After a failed print the override cursor is removed again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void printingGivesOneLandscapePage() {
    Fixture f;
    f.search(6);
    QTemporaryDir dir;
    f.printing.setFile(dir.filePath("wykres.pdf"));
    f.click("Drukuj_wykres");
    QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Message).isEmpty());
    QFile file(dir.filePath("wykres.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // Exactly one page object; the lookahead keeps /Type /Pages from being counted.
    QCOMPARE(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
    const auto box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(pdf);
    QVERIFY(box.hasMatch());
    // A MediaBox wider than it is high means the page is landscape.
    QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble());
  }

  void clickOnAPointSelectsItsRow_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("point");
    // Point 41 of the results series is day 10 (January 11), row 1 of that day's group.
    QTest::newRow("result") << 1 << 41;
    // On the threshold line, point 57 is day 14 (January 15), row 1.
    QTest::newRow("threshold line") << 2 << 57;
  }
  void clickOnAPointSelectsItsRow() {
    QFETCH(int, series);
    QFETCH(int, point);
    Fixture f;
    f.search(6);
    // The window must be exposed so that the chart's point positions match what is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    chart::Chart* c = f.chart();
    const QPointF at = c->pointPosition(series, point);
    auto* view = c->findChild<QChartView*>();
    // The point's position is mapped from the chart widget to the chart view's viewport, where the
    // click is delivered.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->viewport()->mapFrom(c, at.toPoint()));
    const QModelIndex selected = f.list()->currentIndex();
    QVERIFY(selected.isValid());
    QVERIFY(f.list()->selectionModel()->isSelected(selected));
    QCOMPARE(f.list()->selectionModel()->selectedRows().size(), 1);
    // The row of the point's position, day groups' headers and footers left out.
    const int days = point / 4;
    // With four results a day, point / 4 is the day's offset from January 1.
    QCOMPARE(selected.siblingAtColumn(1).data().toString(),
             QDate(2021, 1, 1).addDays(days).toString("yyyy-MM-dd"));
    QVERIFY(selected.parent().isValid());
    // point % 4 is the row inside the day group; the group's header and footer are not counted.
    QCOMPARE(selected.row(), point % 4);
    // After the click the list has scrolled the selected row so that it starts at y 50.
    QCOMPARE(f.list()->visualRect(selected).top(), 50);
  }

  // After single deletions a point can stand past the list's last row.
  void pointWithoutARowSelectsNothing() {
    Fixture f;
    f.search(6);
    f.list()->clearSelection();
    // Point 80 is one past the last of the 80 results, so there is no row to select and no cursor
    // is left behind.
    f.form->resultsPage()->wykresClickSeries(1, 80);
    QVERIFY(f.list()->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void unchecking3DDisablesModellingButLeavesTheWindow() {
    Fixture f;
    f.search(6);
    auto* view3d = f.child<QCheckBox>("wiev_3d");
    auto* model = f.child<QPushButton>("modeluj_wykres");
    QTest::mouseClick(view3d, Qt::LeftButton);
    QVERIFY(f.chart()->isView3D());
    QVERIFY(model->isEnabled());
    // The modelling window opens as a child of the main window.
    QTest::mouseClick(model, Qt::LeftButton);
    auto* window = f.form->findChild<vermilo::TF_Chart_opcje*>();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // The window's Chart member is the main window's chart, which is why its scroll bars change
    // it.
    QCOMPARE(window->Chart, f.chart());
    // Turning 3D off disables modelling but leaves the open window shown.
    QTest::mouseClick(view3d, Qt::LeftButton);
    QVERIFY(!f.chart()->isView3D());
    QVERIFY(!model->isEnabled());
    QVERIFY(window->isVisible());
  }

  void modellingWindowTurnsAndDeepens() {
    Fixture f;
    f.search(6);
    QTest::mouseClick(f.child<QCheckBox>("wiev_3d"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("modeluj_wykres"), Qt::LeftButton);
    const auto windows = f.form->findChildren<vermilo::TF_Chart_opcje*>();
    QCOMPARE(windows.size(), 1);
    vermilo::TF_Chart_opcje* w = windows.first();
    QCOMPARE(w->windowTitle(), QStringLiteral("Modeluj wykres"));
    // A fixed size that stays on top.
    QCOMPARE(w->size(), QSize(153, 130));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(w->x(), 1);
    // The window is placed at x 1 with its bottom edge at half the screen's height.
    QCOMPARE(w->y(), w->screen()->geometry().height() / 2 - w->frameGeometry().height());
    QCOMPARE(w->findChild<QLabel*>("et_3d")->text(),
             QStringLiteral("2D <-                      -> 3D"));
    auto* rotation = w->findChild<QScrollBar*>("ScrollBar1");
    auto* depth = w->findChild<QScrollBar*>("ScrollBar2");
    QCOMPARE(rotation->minimum(), 0);
    QCOMPARE(rotation->maximum(), 360);
    // The rotation starts at its maximum of 360 while the chart is orthogonal; moving it to 30
    // turns the chart and ends the orthogonal view.
    QCOMPARE(rotation->value(), 360);
    QCOMPARE(depth->minimum(), 1);
    QCOMPARE(depth->maximum(), 100);
    QCOMPARE(depth->value(), 15);
    QVERIFY(f.chart()->isOrthogonal());
    rotation->setValue(30);
    QVERIFY(!f.chart()->isOrthogonal());
    QCOMPARE(f.chart()->rotation(), 30);
    depth->setValue(40);
    // The depth scroll bar's value is passed on as the chart's depth in percent.
    QCOMPARE(f.chart()->depthPercent(), 40);

    // Closed, it is only hidden, and comes back as it was left.
    QTest::mouseClick(w->findChild<QPushButton*>("Zamknij"), Qt::LeftButton);
    QVERIFY(w->isHidden());
    QTest::mouseClick(f.child<QPushButton>("modeluj_wykres"), Qt::LeftButton);
    // Reopening reuses the hidden window instead of making a second one, so its scroll bars keep
    // 30 and 40.
    QCOMPARE(f.form->findChildren<vermilo::TF_Chart_opcje*>().size(), 1);
    QVERIFY(w->isVisible());
    QCOMPARE(rotation->value(), 30);
    QCOMPARE(depth->value(), 40);
  }

  void labelsOnlyOnTheResults() {
    Fixture f;
    f.search(6);
    QTest::mouseClick(f.child<QCheckBox>("ch_etykiety"), Qt::LeftButton);
    // Result labels appear only on series 1, never on the threshold or norm lines.
    for (int s = 0; s < 5; ++s)
      QCOMPARE(f.chart()->series(s).marksVisible, s == 1);
    QTest::mouseClick(f.child<QCheckBox>("ch_etykiety"), Qt::LeftButton);
    QVERIFY(!f.chart()->series(1).marksVisible);
  }

  void highestOrLowestIsOneCircleBetweenThresholds_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("highest") << 7;
    QTest::newRow("lowest") << 8;
  }
  void highestOrLowestIsOneCircleBetweenThresholds() {
    QFETCH(int, mode);
    Fixture f;
    f.search(mode);
    chart::Chart* c = f.chart();
    // The highest or lowest search shows one result and one point on each threshold line, while
    // the norm lines stay empty.
    QCOMPARE(c->series(0).points.size(), std::size_t(1));
    QCOMPARE(c->series(1).points.size(), std::size_t(1));
    QCOMPARE(c->series(2).points.size(), std::size_t(1));
    QVERIFY(c->series(3).points.empty());
    QVERIFY(c->series(4).points.empty());
    // The single result is drawn as a visible marker, the circle in the slot's name.
    QVERIFY(c->series(1).markersVisible);
    QCOMPARE(c->series(1).color, QColor(Qt::blue));
    const auto y = c->yRange();
    // The y range still takes in both thresholds, so the lone point is shown between the threshold
    // lines.
    QVERIFY(y.min <= 70 && y.max >= 180);
    QCOMPARE(c->title(), (mode == 7 ? QStringLiteral("Maksymalny wynik pomiaru glukozy - 2021")
                                    : QStringLiteral("Minimalny wynik pomiaru glukozy - 2021")));
  }
};

QTEST_MAIN(TestResultsChart)
#include "tst_results_chart.moc"
