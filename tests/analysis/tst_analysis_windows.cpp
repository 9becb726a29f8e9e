// The distribution and quick statistics windows driven offscreen: what they show, the bar
// click, the export hand-over, saving, printing, Esc and the empty list.
#include "analysis/level_distribution_window.h"
#include "analysis/quick_stats_window.h"
#include "data/clock.h"
#include "data/diary.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "data/results_snapshot.h"
#include "platform/chart/chart.h"
#include "platform/printing/printing.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"
#include "tests/support/snapshots.h"
#include "tests/support/window_fixture.h"
#include "ui/busy_feedback.h"
#include "ui/services.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

using namespace vermilo;
using vermilo::test::ScriptedPrompts;

namespace {

// The results of a year as the list holds them.
ResultsSnapshot snapshotOf(const QList<int>& results) {
  // Every snapshot in these tests carries the same year description; statisticsShowTheirBarsAndPie
  // replaces it to check how the chart title is built from it.
  return vermilo::test::snapshotOf(results, QStringLiteral("Wyniki z roku: 2026"));
}

// The main window as the analysis windows see it: its busy feedback, recording the hourglass.
class RecordingHost final : public BusyFeedback {
public:
  // Records every call in order, so a test can check that the hourglass was switched on once and
  // then off once, as {true, false}. The current state is also kept so that isBusyCursor can
  // report it.
  void setBusyCursor(bool busy) override {
    busy_ = busy;
    busyCalls.append(busy);
  }
  bool isBusyCursor() const override { return busy_; }
  // The progress bar, label and repaint calls are accepted and ignored; only the cursor is checked
  // by these tests.
  void setBusyBarMoving(bool) override {}
  void setBusyBarProgress(int, int) override {}
  void setBusyLabelShown(bool) override {}
  void letWindowRepaint() override {}

  // Stays empty when a window never touches the hourglass, which emptyListOpensNoWindow relies on.
  QList<bool> busyCalls;

private:
  bool busy_ = false;
};

struct Fixture : test::WindowFixture {
  // The fixed date and time handed to the shared window fixture make every run see the same day.
  Fixture() : WindowFixture(QDateTime(QDate(2026, 12, 14), QTime(8, 0))) {
    // Thresholds: below 70 is low, above 180 is high, and 80 to 120 is the norm. Expected texts
    // below follow from these values, such as the "Hiperglikemi (> 180)" row and "od: 80 do: 120".
    diary.Ust.liczba_za_malo = 70;
    diary.Ust.liczba_za_duzo = 180;
    diary.Ust.Liczba_norma1 = 80;
    diary.Ust.Liczba_norma2 = 120;
    // The colours are read with red in the low byte: statisticsShowTheirBarsAndPie expects
    // 0x0000FF as QColor(255, 0, 0), 0x008000 as QColor(0, 128, 0) and 0xFF00FF as QColor(255, 0,
    // 255).
    diary.Ust.Kolor_malo_krwi = 0x0000FF;  // red
    diary.Ust.Kolor_duzo_krwi = 0xFF00FF;  // magenta
    diary.Ust.Kolor_norma_krwi = 0x008000; // green
  }
  // Finds a control by object name and stops the whole run with qFatal when it is missing. A
  // renamed control therefore fails with its name instead of as a null pointer dereference.
  template <typename T> static T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
      qFatal("no control %s", name);
    return found;
  }

  // Handed to every window as its busy feedback, and it lives as long as the fixture.
  RecordingHost host;
};

// The first three bands hold 1, 2 and 3 results; 250 is too high.
const QList<int> kResults = {50, 60, 80, 81, 90, 100, 250};

// Clicks bar number bar of the first series. The point position is in chart coordinates, but the
// press must reach the graphics view's viewport, so it is mapped from the chart into viewport
// coordinates first. Moving six pixels down keeps the click inside the bar rather than on its top
// edge.
void clickBar(chart::Chart* chart, int bar) {
  // Just below the top of the bar.
  const QPoint at = chart->pointPosition(0, bar).toPoint() + QPoint(0, 6);
  auto* view = chart->findChild<QGraphicsView*>();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(chart, at));
}

} // namespace

class TestAnalysisWindows : public QObject {
  Q_OBJECT

private slots:
  // With kResults the bands hold 50 (first band), 60 and 80 (second), and 81, 90 and 100 (third).
  // Row 15 is the total of all seven results, and the list has 20 rows when every row has a
  // result.
  void distributionListsTwentyRows() {
    Fixture f;
    TF_progi window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    auto* lista = Fixture::child<QTreeWidget>(&window, "Lista");
    QCOMPARE(window.windowTitle(), QStringLiteral("Gęstość rozkładu poziomów glukozy"));
    QCOMPARE(lista->topLevelItemCount(), 20);
    QCOMPARE(lista->headerItem()->text(1), QStringLiteral("Poziom glukozy (mg/dL)"));
    QCOMPARE(lista->topLevelItem(2)->text(1), QStringLiteral("81 - 100"));
    QCOMPARE(lista->topLevelItem(2)->text(2), QStringLiteral("3"));
    QCOMPARE(lista->topLevelItem(15)->text(2), QStringLiteral("7"));
    QVERIFY(lista->font().bold());
    // The chart's bars are the band counts, labelled by the band texts.
    auto* wykres = Fixture::child<chart::Chart>(&window, "Wykres");
    // Not every list row is a bar: there are 14 bars against 20 rows, since the list also holds
    // the total and summary rows such as the count above 180.
    const auto& bars = wykres->series(0).points;
    QCOMPARE(int(bars.size()), 14);
    QCOMPARE(bars.at(1).y, 2.0);
    QCOMPARE(bars.at(13).label, QStringLiteral("> 300"));
    QVERIFY(wykres->isView3D());
    QVERIFY(wykres->series(0).marksVisible);
    // The axis shows every band text, "< 60" too (the axis reads its labels as rich text).
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The rendered image is discarded. The call is made so that the chart has built its axes
    // before they are read.
    wykres->toImage();
    auto* axis = qobject_cast<QCategoryAxis*>(wykres->qchart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis != nullptr);
    QCOMPARE(QTextDocumentFragment::fromHtml(axis->categoriesLabels().value(0)).toPlainText(),
             QStringLiteral("< 60"));
    // The hourglass came and went on the main window.
    QCOMPARE(f.host.busyCalls, QList<bool>({true, false}));
  }

  // Each control switches one chart property away from its starting value: 3D on, marks shown, not
  // zoomed. Reset is clicked after zoom because it only shows an effect on a zoomed chart.
  void checkBoxesSwitchTheChart() {
    Fixture f;
    TF_progi window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    auto* wykres = Fixture::child<chart::Chart>(&window, "Wykres");
    window.show();
    // ch_3d starts checked, so one click switches to 2D; ch_etykiety likewise starts checked and
    // one click hides the value marks.
    QTest::mouseClick(Fixture::child<QCheckBox>(&window, "ch_3d"), Qt::LeftButton);
    QVERIFY(!wykres->isView3D());
    QTest::mouseClick(Fixture::child<QCheckBox>(&window, "ch_etykiety"), Qt::LeftButton);
    QVERIFY(!wykres->series(0).marksVisible);
    QTest::mouseClick(Fixture::child<QToolButton>(&window, "zoom"), Qt::LeftButton);
    QVERIFY(wykres->isZoomed());
    QTest::mouseClick(Fixture::child<QToolButton>(&window, "reset"), Qt::LeftButton);
    QVERIFY(!wykres->isZoomed());
  }

  // Bar 0 is the open lower band "< 60", and bar 10 lies far enough down that the shrunk list has
  // to scroll to reach its row.
  void barClickSelectsItsBand_data() {
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("band");
    QTest::newRow("third bar") << 2 << "81 - 100";
    QTest::newRow("first bar") << 0 << "< 60";
    QTest::newRow("a bar far down the list") << 10 << "241 - 260";
  }
  void barClickSelectsItsBand() {
    QFETCH(int, bar);
    QFETCH(QString, band);
    Fixture f;
    TF_progi window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    // At 200 pixels high the 20 rows no longer fit, so selecting a far bar must scroll the list.
    window.resize(1000, 200); // short enough for the list to scroll
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* wykres = Fixture::child<chart::Chart>(&window, "Wykres");
    auto* lista = Fixture::child<QTreeWidget>(&window, "Lista");
    clickBar(wykres, bar);
    QVERIFY(lista->currentItem() != nullptr);
    QCOMPARE(lista->currentItem()->text(1), band);
    QVERIFY(lista->currentItem()->isSelected());
    // Offscreen the window may never become active, and then the list cannot take focus. In that
    // case only the current item and its selection are checked.
    QVERIFY(lista->hasFocus() || !window.isActiveWindow());
    // Scrolled so that the row stands 50 pixels below the top, where the list can scroll so far.
    const int top = lista->visualItemRect(lista->currentItem()).top();
    const QScrollBar* scroll = lista->verticalScrollBar();
    if (scroll->value() == 0)
      QVERIFY(top <= 50);
    else if (scroll->value() == scroll->maximum())
      QVERIFY(top >= 50);
    else
      QCOMPARE(top, 50);
  }

  void exportHandsOverTheList() {
    Fixture f;
    TF_progi window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    // The window does not write the export itself. It emits the table and the title, and the test
    // reads both from the first recorded signal.
    QSignalSpy spy(&window, &TF_progi::exportRequested);
    window.show();
    QTest::mouseClick(Fixture::child<QToolButton>(&window, "eksport"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Columns are a marker, the band text and the count. Row 2 carries ">" for the band holding
    // 81, 90 and 100. Row 14 is an all-empty separator, and row 17 counts the single result above
    // 180 (250).
    const auto table = spy.first().at(0).value<ListTable>();
    QCOMPARE(spy.first().at(1).toString(), QStringLiteral("Gęstość rozkładu poziomów glukozy"));
    QCOMPARE(table.rows.size(), 20);
    QCOMPARE(table.rows.at(2), QStringList({">", "81 - 100", "3"}));
    QCOMPARE(table.rows.at(14), QStringList({"", "", ""}));
    QCOMPARE(table.rows.at(17), QStringList({">", "Hiperglikemi (> 180)", "1"}));
    QCOMPARE(table.columns.at(2).caption, QStringLiteral("Ilość wyników"));
  }

  // Each row names a window by its object name, which openShowsTheWindowAndEscCloses compares with
  // the dialog it sees. The same rows feed the printing, empty-list, opening and closing tests.
  void savesABitmap_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("distribution") << "F_progi";
    QTest::newRow("quick statistics") << "F_szybka_stat";
  }
  void savesABitmap() {
    QFETCH(QString, window);
    Fixture f;
    // Held through QDialog so both window types go through the same steps; only the button names
    // differ between them.
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("F_progi"))
      dialog = std::make_unique<TF_progi>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    else
      dialog =
          std::make_unique<TF_szybka_stat>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTemporaryDir dir;
    // The extension is always added, also to a name that has it.
    f.prompts.answerSaveFileName(dir.filePath(QStringLiteral("wykres.bmp")));
    // The distribution window names its save button "Zapisz" and the statistics window names it
    // "zapisz".
    const char* saveName = window == QLatin1String("F_progi") ? "Zapisz" : "zapisz";
    QTest::mouseClick(Fixture::child<QToolButton>(dialog.get(), saveName), Qt::LeftButton);
    const auto asked = f.prompts.callsOf(ScriptedPrompts::Kind::SaveFileName);
    QCOMPARE(asked.size(), 1);
    // The file filter offered in the save prompt must include the BMP pattern.
    QVERIFY(asked.first().text.contains(QLatin1String("*.bmp")));
    QImage image;
    // Loaded with an explicit BMP format, so a file holding anything else fails. The picture must
    // also be exactly the chart widget's size.
    QVERIFY(image.load(dir.filePath(QStringLiteral("wykres.bmp.bmp")), "BMP"));
    QCOMPARE(image.size(), Fixture::child<chart::Chart>(dialog.get(), "Wykres")->size());
    // Cancelled: nothing written, nothing said.
    f.prompts.clear();
    QTest::mouseClick(Fixture::child<QToolButton>(dialog.get(), saveName), Qt::LeftButton);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 0);
  }

  // Reuses the window names of savesABitmap.
  void printsOneLandscapePage_data() { savesABitmap_data(); }
  void printsOneLandscapePage() {
    QFETCH(QString, window);
    Fixture f;
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("F_progi"))
      dialog = std::make_unique<TF_progi>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    else
      dialog =
          std::make_unique<TF_szybka_stat>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    dialog->show();
    QTest::mouseClick(Fixture::child<QToolButton>(dialog.get(), "drukuj"), Qt::LeftButton);
    QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 0);
    // The PDF is read as Latin-1 text, which is enough for the regular expressions on its ASCII
    // structure.
    QFile file(f.printing.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // The negative lookahead skips the /Pages tree node, so only page objects are counted. Exactly
    // one means the whole chart went onto a single page.
    QCOMPARE(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
    // Captures the MediaBox width and height; a width larger than the height means a landscape
    // page.
    const auto box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(pdf);
    QVERIFY(box.hasMatch());
    QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble());
  }

  void noPrinterIsTold() {
    Fixture f;
    // With no printer reported, the window must tell the user and write no file.
    f.prompts.setPrinterCount(0);
    TF_szybka_stat window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    window.show();
    QTest::mouseClick(Fixture::child<QToolButton>(&window, "drukuj"), Qt::LeftButton);
    QCOMPARE(f.prompts.last().title, QStringLiteral("Brak drukarki..."));
    QVERIFY(!QFile::exists(f.printing.file()));
  }

  void emptyListOpensNoWindow_data() { savesABitmap_data(); }
  void emptyListOpensNoWindow() {
    QFETCH(QString, window);
    Fixture f;
    // A default snapshot has no rows, which both openers treat as nothing to show.
    const ResultsSnapshot empty;
    if (window == QLatin1String("F_progi"))
      TF_progi::open(f.services, f.diary.Ust, empty, f.host, nullptr);
    else
      TF_szybka_stat::open(f.services, f.diary.Ust, empty, f.host, nullptr);
    // Exactly one prompt is expected, the information message, and no window opens. The empty
    // busyCalls show the check happens before the hourglass is ever set.
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.last().kind, ScriptedPrompts::Kind::Message);
    QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
    QCOMPARE(f.prompts.last().text, QStringLiteral("Nie ma czego pokazać. Lista jest pusta"));
    QCOMPARE(f.prompts.last().detail, int(Prompts::Icon::Information));
    QVERIFY(f.host.busyCalls.isEmpty());
  }

  // The opener shows the window modally; Esc closes it.
  void openShowsTheWindowAndEscCloses_data() { savesABitmap_data(); }
  void openShowsTheWindowAndEscCloses() {
    QFETCH(QString, window);
    Fixture f;
    QString seen;
    bool closed = false;
    // The scripted prompts run this callback in place of the modal loop. It records which dialog
    // arrived, presses Esc, notes whether the dialog closed, and returns the dialog's result as
    // the exec result.
    f.prompts.answerDialog([&](QDialog& dialog) {
      seen = dialog.objectName();
      QTest::keyClick(&dialog, Qt::Key_Escape);
      closed = !dialog.isVisible();
      return int(dialog.result());
    });
    // Only the distribution window's opener is given a callback that prepares the window before it
    // is shown, so prepared stays false for the statistics window.
    bool prepared = false;
    if (window == QLatin1String("F_progi"))
      TF_progi::open(f.services, f.diary.Ust, snapshotOf(kResults), f.host, nullptr,
                     [&](TF_progi&) { prepared = true; });
    else
      TF_szybka_stat::open(f.services, f.diary.Ust, snapshotOf(kResults), f.host, nullptr);
    // The opener must have run the dialog whose object name is the row's window name, and it must
    // return only after Esc closed that dialog.
    QCOMPARE(seen, window);
    QVERIFY(closed);
    QCOMPARE(prepared, window == QLatin1String("F_progi"));
    // Closing with Esc must still leave the hourglass off on the main window.
    QVERIFY(!f.host.isBusyCursor());
  }

  void closeButtonsClose_data() { savesABitmap_data(); }
  void closeButtonsClose() {
    QFETCH(QString, window);
    Fixture f;
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("F_progi"))
      dialog = std::make_unique<TF_progi>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    else
      dialog =
          std::make_unique<TF_szybka_stat>(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    dialog->show();
    QTest::mouseClick(Fixture::child<QToolButton>(
                          dialog.get(), window == QLatin1String("F_progi") ? "zamk" : "zamknij"),
                      Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
  }

  // Both windows count every row of the list in their total and say how many had no result.
  void rowsWithoutAResultAreCountedAndNamed_data() {
    // Zero, one or two of the seven results are cleared, while the rows themselves stay in the
    // snapshot.
    QTest::addColumn<int>("empty");
    QTest::newRow("every row with a result") << 0;
    QTest::newRow("one without") << 1;
    QTest::newRow("two without") << 2;
  }
  void rowsWithoutAResultAreCountedAndNamed() {
    QFETCH(int, empty);
    Fixture f;
    ResultsSnapshot snapshot = snapshotOf(kResults);
    for (int i = 0; i < empty; ++i) {
      // Clears the results of the first rows. With empty set to 1, the 50 no longer counts in any
      // band.
      snapshot.rows[i].result.reset();
    }
    // The total counts rows, not results, so it stays 7 whichever results are cleared.
    const QString total = QString::number(kResults.size());

    TF_progi distribution(f.services, f.diary.Ust, snapshot, f.host);
    auto* lista = Fixture::child<QTreeWidget>(&distribution, "Lista");
    QCOMPARE(lista->topLevelItem(15)->text(1), QStringLiteral("W sumie wyników"));
    QCOMPARE(lista->topLevelItem(15)->text(2), total);
    // Row 16 appears only when some row lacks a result, which makes the list one row longer.
    QCOMPARE(lista->topLevelItemCount(), empty > 0 ? 21 : 20);
    if (empty > 0) {
      QCOMPARE(lista->topLevelItem(16)->text(1), QStringLiteral("w tym bez wyniku"));
      QCOMPARE(lista->topLevelItem(16)->text(2), QString::number(empty));
    }
    double bars = 0;
    for (const chart::ChartPoint& bar :
         Fixture::child<chart::Chart>(&distribution, "Wykres")->series(0).points)
      bars += bar.y;
    // Bars count only rows with a result: with two results cleared, the bars add up to 5.
    QCOMPARE(bars, double(kResults.size() - empty));

    TF_szybka_stat statistics(f.services, f.diary.Ust, snapshot, f.host);
    // Shown so that isVisible on the label below reflects whether the window hid it.
    statistics.show();
    auto* all = Fixture::child<QLabel>(&statistics, "wsz_wyn");
    // The count label starts with the total of all rows and may go on with the average.
    QVERIFY(all->text().startsWith(QStringLiteral("Wszystkich wyników: ") + total + "."));
    auto* without = Fixture::child<QLabel>(&statistics, "bez_wyniku");
    QCOMPARE(without->isVisible(), empty > 0);
    if (empty > 0)
      QCOMPARE(without->text(), QStringLiteral("w tym bez wyniku: %1").arg(empty));
  }

  // Zoomed in, the count axis keeps whole ticks.
  void distributionCountAxisStaysWhole() {
    Fixture f;
    TF_progi window(f.services, f.diary.Ust, snapshotOf(kResults), f.host);
    window.show();
    auto* wykres = Fixture::child<chart::Chart>(&window, "Wykres");
    // Three zoom steps narrow the visible count range enough that a fractional tick step could
    // otherwise appear.
    for (int i = 0; i < 3; ++i)
      QTest::mouseClick(Fixture::child<QToolButton>(&window, "zoom"), Qt::LeftButton);
    const double step = wykres->yTickStep();
    QVERIFY(step >= 1.0 && step == std::round(step));
    // The chart takes its decimal separator from the fixture's regional settings.
    QCOMPARE(wykres->decimalSeparator(), f.regional.decimalSeparator());
  }

  // Pictures for a look by eye: VERMILO_WINDOW_PICTURES=/tmp writes analysis_*.png there.
  void pictures() {
    const QString folder = qEnvironmentVariable("VERMILO_WINDOW_PICTURES");
    if (folder.isEmpty())
      QSKIP("set VERMILO_WINDOW_PICTURES to write the pictures");
    Fixture f;
    QList<int> results;
    // Nineteen results spread by a stride of 23 modulo 200 over 55 to 254; for example, i = 9
    // gives 55 + 207 % 200 = 62.
    for (int i = 0; i < 19; ++i)
      results << 55 + (i * 23) % 200;
    ResultsSnapshot snapshot = snapshotOf(results);
    // Row 7 loses its result, so the pictures also show the row counting results without a value.
    snapshot.rows[7].result.reset();
    {
      TF_progi window(f.services, f.diary.Ust, snapshot, f.host);
      window.resize(1000, 600);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(window.grab().save(folder + "/analysis_distribution.png"));
      // zoomClick is the zoom button's handler, called directly here.
      for (int i = 0; i < 3; ++i)
        window.zoomClick();
      // The short waits give the chart time to repaint before each grab.
      QTest::qWait(50);
      QVERIFY(window.grab().save(folder + "/analysis_distribution_zoomed.png"));
      window.ch_3dClick();
      QTest::mouseClick(Fixture::child<QCheckBox>(&window, "ch_3d"), Qt::LeftButton);
      QTest::qWait(50);
      QVERIFY(window.grab().save(folder + "/analysis_distribution_zoomed_2d.png"));
    }
    TF_szybka_stat statistics(f.services, f.diary.Ust, snapshot, f.host);
    statistics.show();
    QVERIFY(QTest::qWaitForWindowExposed(&statistics));
    QVERIFY(statistics.grab().save(folder + "/analysis_statistics.png"));
  }

  void statisticsShowTheirBarsAndPie() {
    Fixture f;
    // All three results lie inside 80 to 120 and average 101, so every group but the norm counts
    // 0.
    ResultsSnapshot snapshot = snapshotOf({100, 101, 102});
    // The line break in the description becomes a space in the chart title.
    snapshot.description = QStringLiteral("Wyniki z dnia:\n2026-12-14");
    TF_szybka_stat window(f.services, f.diary.Ust, snapshot, f.host);
    QCOMPARE(window.windowTitle(), QStringLiteral("Szybka statystyka wyników"));
    const auto text = [&](const char* name) {
      return Fixture::child<QLabel>(&window, name)->text();
    };
    const auto color = [&](const char* name) {
      return Fixture::child<QLabel>(&window, name)->palette().color(QPalette::WindowText);
    };
    // The average is written with a decimal comma and one decimal place.
    QCOMPARE(text("wsz_wyn"), QStringLiteral("Wszystkich wyników: 3.  Średnia: 101,0"));
    QCOMPARE(text("Norma"), QStringLiteral("Wyników w normie (od: 80 do: 120): 3"));
    QCOMPARE(text("za_nisko"), QStringLiteral("Za niskich wyników (hipoglikemia): 0"));
    QCOMPARE(text("za_duzo"), QStringLiteral("Za wysokich wyników (hiperglikemia): 0"));
    QCOMPARE(text("Pozostale"), QStringLiteral("Pozostałych wyników: 0"));
    QCOMPARE(color("Norma"), QColor(0, 128, 0));
    QCOMPARE(color("za_nisko"), QColor(255, 0, 0));
    QCOMPARE(color("za_duzo"), QColor(255, 0, 255));
    // Remaining results are drawn in plain blue rather than in a colour from the diary settings.
    QCOMPARE(color("Pozostale"), QColor(Qt::blue));

    auto* wykres = Fixture::child<chart::Chart>(&window, "Wykres");
    QCOMPARE(wykres->title(), QStringLiteral("Wyniki z dnia: 2026-12-14"));
    QVERIFY(wykres->isView3D());
    const auto& slices = wykres->series(0).points;
    // There are four slices, in the order norm, low, high and remaining. Empty groups stay in the
    // series with a value of 0.
    QCOMPARE(int(slices.size()), 4);
    QCOMPARE(slices.at(0).label, QStringLiteral("W normie: 3"));
    QCOMPARE(slices.at(0).color, QColor(0, 128, 0));
    QCOMPARE(slices.at(1).y, 0.0);
    QCOMPARE(slices.at(2).color, QColor(255, 0, 255));
    QCOMPARE(slices.at(3).color, QColor(Qt::blue));
  }
};

QTEST_MAIN(TestAnalysisWindows)
#include "tst_analysis_windows.moc"
