// Tests of the chart component: zoom, ranges, bitmap and print output, clicks, legend, 3D.
#include "platform/chart/chart.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLegend>
#include <QLegendMarker>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

using namespace chart;

namespace {

// Realistic glucose values between 60 and 250 mg/dl.
std::vector<double> glucoseValues(int count) {
  // Two sine waves added and rounded; the amplitudes keep each value between 35 and 245, and for i
  // = 0 the value is round(140 + 0 + 35 · sin 1.0) = round(169.45) = 169.
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
    values.push_back(std::round(140 + 70 * std::sin(i * 0.45) + 35 * std::sin(i * 1.7 + 1.0)));
  return values;
}

// The five series of the results chart.
void fillResultsChart(Chart& c, int count) {
  // Per-point colours for the threshold lines; the legend keeps each series' own colour.
  const QColor low(Qt::red), high(Qt::magenta), norm(0, 160, 0);
  c.addSeries(SeriesKind::Line, Qt::red, "Hipoglikemia (70)");
  c.addSeries(SeriesKind::Line, Qt::blue, "Wyniki");
  c.addSeries(SeriesKind::Line, Qt::magenta, "Hiperglikemia (180)");
  c.addSeries(SeriesKind::Line, Qt::green, "Poziom normalny Min (80)");
  c.addSeries(SeriesKind::Line, Qt::green, "Poziom normalny Max (140)");
  // Series 0, 2, 3 and 4 are the flat threshold lines, and series 1 holds the results.
  for (int s : {0, 2, 3, 4})
    c.setLineWidth(s, 3);
  c.setLineWidth(1, 2);
  // Circle markers only on the results series; several tests click or measure those circles.
  c.setMarkers(1, MarkerShape::Circle, 3, true);
  // Each value adds one point to all five series, so every series ends with count points and the
  // lines share the x positions.
  for (double v : glucoseValues(count)) {
    c.addPoint(0, 70, low);
    c.addPoint(1, v);
    c.addPoint(2, 180, high);
    c.addPoint(3, 80, norm);
    c.addPoint(4, 140, norm);
  }
  c.setLeftAxisTitle("Poziom glukozy (mg/dl)");
  c.setBottomAxisTitle("Przedział czasowy", false);
  c.setTitle("Poziom glukozy we krwi: Ostatnie 60 wyników - Średnia: 142 mg/dl");
  c.setFootText("Vermilo - dziennik glukozy");
}

void fillBars(Chart& c) {
  // One bar per 20 mg/dl band: i = 0 is labelled "0 - 40", i = 1 is "41 - 60" (21 + 20 and 40 +
  // 20), and i = 13 is "281 - 300".
  const int s = c.addSeries(SeriesKind::Bar, QColor(30, 90, 200), "Ilość wyników");
  const int counts[] = {0, 3, 12, 25, 31, 18, 7, 9, 4, 2, 1, 0, 1, 0};
  for (int i = 0; i < 14; ++i) {
    const QString band =
        i == 0 ? QString("0 - 40") : QString("%1 - %2").arg(21 + 20 * i).arg(40 + 20 * i);
    // An empty colour, so the bar is drawn in its series' colour; the band text becomes the bar's
    // label.
    c.addPoint(s, counts[i], {}, band);
  }
}

void fillPie(Chart& c) {
  const int s = c.addSeries(SeriesKind::Pie, Qt::gray, "Statystyka");
  // Four slices that add up to 72; each slice has its own colour and label.
  c.addPoint(s, 42, QColor(0, 160, 0), "W normie: 42");
  c.addPoint(s, 6, QColor(220, 0, 0), "Hipoglikemia: 6");
  c.addPoint(s, 15, QColor(200, 0, 200), "Hiperglikemia: 15");
  c.addPoint(s, 9, QColor(120, 120, 120), "Pozostałe: 9");
}

// Any kind other than "line" or "bar" gives the pie.
void fill(Chart& c, const QString& kind) {
  if (kind == "line")
    fillResultsChart(c, 30);
  else if (kind == "bar")
    fillBars(c);
  else
    fillPie(c);
}

// Sum of the absolute differences of red, green and blue, with alpha ignored; the default
// tolerance of 40 allows for antialiasing and blending.
bool near(QColor a, QColor b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <=
         tolerance;
}

// Counts pixels exactly equal to color, with no tolerance.
int countColor(const QImage& image, QColor color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixelColor(x, y) == color;
  return n;
}

} // namespace

class TestChart : public QObject {
  Q_OBJECT

private slots:
  // A chart keeps the scene it painted and what Qt Charts was given while nothing changes: every
  // change still shows in the next picture, and a chart fed again with the same series paints
  // as before, with one legend entry per series.
  void picturesFollowEveryChange_data() {
    // Names the one change each row makes after the first picture.
    QTest::addColumn<QString>("change");
    QTest::newRow("a point") << "point";
    QTest::newRow("a legend text") << "legend";
    QTest::newRow("markers") << "markers";
    QTest::newRow("line width") << "width";
    QTest::newRow("3D") << "3d";
    QTest::newRow("zoom") << "zoom";
    QTest::newRow("fed again, the same") << "same";
  }
  void picturesFollowEveryChange() {
    QFETCH(QString, change);
    Chart c;
    c.resize(700, 420);
    fillResultsChart(c, 30);
    // Two pictures with nothing changed between them must be identical, so the chart paints the
    // same way each time.
    const QImage before = c.toImage();
    QCOMPARE(c.toImage(), before);
    if (change == "point") {
      c.addPoint(1, 320);
    } else if (change == "legend") {
      c.setLegendText(1, "Pomiary");
    } else if (change == "markers") {
      c.setMarkers(1, MarkerShape::Rectangle, 7, true);
    } else if (change == "width") {
      c.setLineWidth(1, 6);
    } else if (change == "3d") {
      c.setView3D(true);
    } else if (change == "zoom") {
      c.zoom(110);
    } else {
      // Clears the points, sets each legend text to its current value and adds the same values
      // again: the picture must not differ.
      c.clearPoints();
      for (int s = 0; s < c.seriesCount(); ++s)
        c.setLegendText(s, c.series(s).legendText);
      const std::vector<double> values = glucoseValues(30);
      for (double v : values) {
        c.addPoint(0, 70, Qt::red);
        c.addPoint(1, v);
        c.addPoint(2, 180, Qt::magenta);
        c.addPoint(3, 80, QColor(0, 160, 0));
        c.addPoint(4, 140, QColor(0, 160, 0));
      }
    }
    const QImage after = c.toImage();
    // Only the "same" row may give an unchanged picture; every real change must show.
    QCOMPARE(after == before, change == "same");
    const auto markers = c.qchart()->legend()->markers();
    // Still five legend entries, so feeding the chart again or changing it adds no extra markers.
    QCOMPARE(markers.size(), 5);
    QCOMPARE(markers.at(1)->label(), change == "legend" ? QString("Pomiary") : QString("Wyniki"));
  }

  void zoomArithmetic_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("newMin");
    QTest::addColumn<double>("newMax");
    // Zooming moves each end by (percent − 100) % of the span: 110 on 0..100 moves 10 inward
    // (10..90), 90 moves 10 outward (−10..110), 110 on 50..250 moves 20 inward (70..230), and 100
    // leaves the range as it is.
    QTest::newRow("in keeps 80 %") << 0.0 << 100.0 << 110.0 << 10.0 << 90.0;
    QTest::newRow("out widens to 120 %") << 0.0 << 100.0 << 90.0 << -10.0 << 110.0;
    QTest::newRow("glucose axis in") << 50.0 << 250.0 << 110.0 << 70.0 << 230.0;
    QTest::newRow("100 leaves the range") << -3.0 << 7.0 << 100.0 << -3.0 << 7.0;
  }
  void zoomArithmetic() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, percent);
    QFETCH(double, newMin);
    QFETCH(double, newMax);
    const AxisRange r = zoomRange({min, max}, percent);
    QCOMPARE(r.min, newMin);
    QCOMPARE(r.max, newMax);
  }

  void zoomInThenOutCompounds() {
    Chart c;
    c.resize(800, 500);
    fillResultsChart(c, 20);
    const AxisRange x0 = c.autoXRange(), y0 = c.autoYRange();
    c.zoom(110);
    // Zooming in by 110 moves each end of y inward by a tenth of the automatic span.
    const AxisRange y1{y0.min + 0.1 * y0.span(), y0.max - 0.1 * y0.span()};
    QCOMPARE(c.yRange().min, y1.min);
    QCOMPARE(c.yRange().max, y1.max);
    c.zoom(90);
    // The second step works on the narrowed span, so the two do not cancel out.
    QCOMPARE(c.yRange().min, y1.min - 0.1 * y1.span());
    QCOMPARE(c.yRange().max, y1.max + 0.1 * y1.span());
    // Worked: after the first step the span is 0.8·s, and the second step subtracts 0.08·s, so min
    // ends at y0.min + 0.1·s − 0.08·s = y0.min + 0.02·s; x shrinks in the same way at its maximum.
    QVERIFY(std::abs(c.yRange().min - (y0.min + 0.02 * y0.span())) < 1e-9);
    QVERIFY(std::abs(c.xRange().max - (x0.max - 0.02 * x0.span())) < 1e-9);

    // The axes Qt Charts draws follow.
    QImage image = c.toImage();
    // Read after toImage has painted, so the axis shows the chart's zoomed range.
    auto* y = qobject_cast<QValueAxis*>(c.qchart()->axes(Qt::Vertical).first());
    QCOMPARE(y->min(), c.yRange().min);
    QCOMPARE(y->max(), c.yRange().max);
  }

  void threeZoomsAndResetReturnToAutomaticRanges() {
    Chart c;
    c.resize(800, 500);
    fillResultsChart(c, 20);
    // Three steps leave 0.8³ = 0.512 of the span, below the 0.6 checked.
    for (int i = 0; i < 3; ++i)
      c.zoom(110);
    QVERIFY(c.yRange().span() < c.autoYRange().span() * 0.6);
    // Resetting must give back exactly the automatic ranges, with none of the three steps left
    // over.
    c.resetZoom();
    QCOMPARE(c.xRange(), c.autoXRange());
    QCOMPARE(c.yRange(), c.autoYRange());
    QImage image = c.toImage();
    auto* x = qobject_cast<QValueAxis*>(c.qchart()->axes(Qt::Horizontal).first());
    QCOMPARE(x->min(), c.autoXRange().min);
    QCOMPARE(x->max(), c.autoXRange().max);
  }

  void pieZoomsAndResets() {
    Chart c;
    c.resize(500, 400);
    fillPie(c);
    const QImage original = c.toImage();
    c.zoom(110);
    const QImage larger = c.toImage();
    QVERIFY(larger != original);
    c.resetZoom();
    // After the reset the pie must paint exactly as before the zoom.
    QCOMPARE(c.toImage(), original);
  }

  void singleResultAxisSpansThresholds_data() {
    QTest::addColumn<double>("result");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::newRow("between") << 140.0 << 75.0 << 230.0;
    QTest::newRow("above high") << 410.0 << 75.0 << 410.0;
    QTest::newRow("below low") << 40.0 << 40.0 << 230.0;
  }
  void singleResultAxisSpansThresholds() {
    QFETCH(double, result);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    Chart c;
    c.resize(600, 400);
    // Creates the five series with no points, then adds one point each to series 0, 1 and 2 only;
    // series 3 and 4 stay empty.
    fillResultsChart(c, 0);
    c.addPoint(0, 75, Qt::red);
    c.addPoint(1, result);
    c.addPoint(2, 230, Qt::magenta);
    const AxisRange y = c.yRange();
    // The y range must cover both thresholds (75 and 230) and the single result, whichever of them
    // is outside the others.
    QVERIFY(y.min <= lowest && y.max >= highest);
    QVERIFY(y.min < lowest && y.max > highest); // the circles are not cut by the frame
    QImage image = c.toImage();
    auto* axis = qobject_cast<QValueAxis*>(c.qchart()->axes(Qt::Vertical).first());
    // The axis Qt Charts draws must also reach the two thresholds.
    QVERIFY(axis->min() <= 75 && axis->max() >= 230);
  }

  void saveBitmapAppendsExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // saveBitmap appends ".bmp" in every case, even when the name already ends in it.
    QTest::newRow("plain name") << "wykres"
                                << "wykres.bmp";
    QTest::newRow("already .bmp") << "wykres.bmp"
                                  << "wykres.bmp.bmp";
  }
  void saveBitmapAppendsExtension() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir dir;
    Chart c;
    c.resize(640, 360);
    fillResultsChart(c, 10);
    QVERIFY(c.saveBitmap(dir.filePath(name)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every BMP file begins with the two bytes "BM".
    QCOMPARE(file.read(2), QByteArray("BM"));
    const QImage image(dir.filePath(written));
    // The bitmap has the widget's size, 640 by 360.
    QCOMPARE(image.size(), QSize(640, 360));
  }

  void saveBitmapReportsFailure() {
    Chart c;
    c.resize(200, 100);
    // A folder that does not exist makes saveBitmap return false.
    QVERIFY(!c.saveBitmap("/nonexistent-folder/wykres"));
  }

  void printsOneLandscapePage() {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("wykres.pdf"));
    // The printer is set to portrait on purpose; the page must still come out landscape.
    printer.setPageOrientation(QPageLayout::Portrait);
    Chart c;
    c.resize(700, 450);
    fillResultsChart(c, 30);
    QVERIFY(c.print(printer));
    QFile file(dir.filePath("wykres.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // Counts page objects; the lookahead skips "/Pages", the page tree, so exactly one page must
    // be found.
    QCOMPARE(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
    const auto box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(pdf);
    QVERIFY(box.hasMatch());
    // A MediaBox wider than it is tall means a landscape page.
    QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble());
    // print leaves the printer with zero margins.
    QCOMPARE(printer.pageLayout().margins(), QMarginsF(0, 0, 0, 0));
  }

  void clickReportsSeriesAndPoint_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("point");
    // Each row gives a series and point index to click; the point's drawn position is taken from
    // the chart itself.
    QTest::newRow("result circle") << "line" << false << 1 << 5;
    QTest::newRow("threshold line") << "line" << false << 2 << 12;
    QTest::newRow("bar") << "bar" << false << 0 << 3;
    QTest::newRow("bar in 3D") << "bar" << true << 0 << 4;
    QTest::newRow("result in 3D") << "line" << true << 1 << 7;
    QTest::newRow("threshold ribbon in 3D") << "line" << true << 4 << 20;
    QTest::newRow("pie slice") << "pie" << false << 0 << 2;
    QTest::newRow("pie slice in 3D") << "pie" << true << 0 << 1;
  }
  void clickReportsSeriesAndPoint() {
    QFETCH(QString, kind);
    QFETCH(bool, view3D);
    QFETCH(int, series);
    QFETCH(int, point);
    Chart c;
    c.resize(800, 500);
    fill(c, kind);
    c.setView3D(view3D);
    // Clicks go to the real viewport, so the widget must be shown and exposed first.
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QSignalSpy spy(&c, &Chart::seriesClicked);
    QPointF at = c.pointPosition(series, point);
    if (kind == "bar")
      at += QPointF(0, 6); // inside the bar, below its top
    auto* viewport = c.findChild<QChartView*>()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at.toPoint());
    // Exactly one signal, carrying the series index first and the point index second.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), series);
    QCOMPARE(spy.at(0).at(1).toInt(), point);

    // A click on the empty corner of the plot reports nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(c.width() - 30, 40));
    // The count stays at one after the corner click.
    QCOMPARE(spy.count(), 1);
  }

  void legendKeepsSeriesColourWhilePointsKeepTheirs() {
    Chart c;
    c.resize(600, 400);
    // Orange, distinct from the series' red, so the two colours can be told apart in the picture.
    const QColor own(255, 140, 0);
    const int s = c.addSeries(SeriesKind::Line, Qt::red, "Hipoglikemia (70)");
    c.setLineWidth(s, 5);
    for (int i = 0; i < 10; ++i)
      c.addPoint(s, 50 + 10 * i, own);
    QCOMPARE(c.legendColor(s), QColor(Qt::red));
    const QImage image = c.toImage();
    // Samples the middle of the segment between points 4 and 5; the 5 pixel width makes that pixel
    // fall on the line, which must carry the points' own colour.
    const QPointF middle = (c.pointPosition(s, 4) + c.pointPosition(s, 5)) / 2;
    QVERIFY2(near(image.pixelColor(middle.toPoint()), own),
             qPrintable(image.pixelColor(middle.toPoint()).name()));
  }

  void marksShowValuesOnlyWhenOn() {
    Chart c;
    c.resize(600, 400);
    fillResultsChart(c, 12);
    // The background colour of a value mark; no other part of the chart is expected to paint it.
    const QColor markBackground(255, 255, 238);
    QCOMPARE(countColor(c.toImage(), markBackground), 0);
    c.setMarksVisible(1, true);
    // 12 results, each mark needing more than 20 pixels of background, so more than 240 pixels in
    // all.
    QVERIFY(countColor(c.toImage(), markBackground) > 12 * 20);
    c.setMarksVisible(1, false);
    QCOMPARE(countColor(c.toImage(), markBackground), 0);
  }

  void view3DDrawsDifferentlyAtAllSettings_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("rotation");
    // Three kinds times five depth and rotation pairs, fifteen rows in all, including the ends of
    // both settings.
    for (const char* kind : {"line", "bar", "pie"}) {
      for (auto [depth, rotation] : {std::pair{1, 0}, {100, 90}, {15, 180}, {100, 360}, {1, 270}})
        QTest::addRow("%s depth %d rotation %d", kind, depth, rotation)
            << QString(kind) << depth << rotation;
    }
  }
  void view3DDrawsDifferentlyAtAllSettings() {
    QFETCH(QString, kind);
    QFETCH(int, depth);
    QFETCH(int, rotation);
    Chart c;
    c.resize(700, 450);
    fill(c, kind);
    const QImage flat = c.toImage();
    c.setView3D(true);
    c.setDepthPercent(depth);
    c.setRotation(rotation);
    const QImage deep = c.toImage();
    QCOMPARE(deep.size(), flat.size());
    QVERIFY(deep != flat);
    c.setView3D(false);
    // Turning 3D off must give back exactly the flat picture, whatever depth and rotation were
    // set.
    QCOMPARE(c.toImage(), flat);
  }

  void emptyAndSinglePointChartsDrawInEveryView_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("no points") << 0;
    QTest::newRow("one point") << 1;
  }
  void emptyAndSinglePointChartsDrawInEveryView() {
    QFETCH(int, points);
    Chart c;
    c.resize(400, 300);
    fillResultsChart(c, points);
    // A bar series with only zero values, so the y values give no span of their own.
    const int bars = c.addSeries(SeriesKind::Bar, Qt::blue);
    for (int i = 0; i < points; ++i)
      c.addPoint(bars, 0);
    for (bool view3D : {false, true}) {
      c.setView3D(view3D);
      c.zoom(110);
      QVERIFY(!c.toImage().isNull());
      // Even with no points or one point, zooming must leave a nonzero span; a zero span would
      // give an empty axis.
      QVERIFY(c.yRange().span() > 0);
      c.resetZoom();
      QVERIFY(c.xRange().span() > 0);
    }
  }

  // A title wider than the chart takes a second line, and the plot starts below it.
  void longTitleStaysInsideTheChart_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("wide: one line") << 1400 << 1;
    QTest::newRow("narrower: two lines") << 700 << 2;
  }
  void longTitleStaysInsideTheChart() {
    QFETCH(int, width);
    QFETCH(int, lines);
    struct Title {
      // -1 means no dark pixel has been found yet.
      int top = -1, bottom = -1; // the rows the title's letters span
      int plotTop = 0;
    };
    const auto titled = [width](const QString& title) {
      Chart c;
      c.resize(width, 400);
      const int s = c.addSeries(SeriesKind::Line, Qt::blue, "Wyniki");
      for (double v : glucoseValues(40))
        c.addPoint(s, v);
      c.setTitle(title);
      const QImage image = c.toImage();
      // A pixel counts as text only if all three channels are below 90.
      const auto dark = [&](int x, int y) {
        const QColor p = image.pixelColor(x, y);
        return p.red() < 90 && p.green() < 90 && p.blue() < 90;
      };
      // Letters above the plot, right of the value axis and its labels (the title is set to
      // the right).
      Title t;
      t.plotTop = qRound(c.qchart()->plotArea().top());
      const int plotLeft = qRound(c.qchart()->plotArea().left());
      // Looks at each row above the plot and stops at its first dark pixel; the first such row
      // becomes top and the last becomes bottom.
      for (int y = 0; y < t.plotTop; ++y) {
        for (int x = plotLeft + 3; x < image.width(); ++x) {
          if (dark(x, y)) {
            t.top = t.top < 0 ? y : t.top;
            t.bottom = y;
            break;
          }
        }
      }
      return t;
    };
    // A short title with an accent and a descender spans one line's full height.
    const Title one = titled("Średnia: glukozy");
    const Title title = titled("Poziom glukozy we krwi od: 2000-01-01 do: 2026-12-31 - Średnia: "
                               "[134]; Max wart: [340]; Min wart: [40]");
    QVERIFY(one.top >= 0 && title.top >= 0);
    // The short title's rows give the height of one line of text.
    const int lineHeight = one.bottom - one.top + 1;
    const int spans = title.bottom - title.top + 1;
    if (lines == 1) {
      // One line: the long title spans no more than a line plus 2 pixels, and the plot starts
      // within a pixel of where it starts for the short title.
      QVERIFY2(spans <= lineHeight + 2, qPrintable(QString::number(spans)));
      QVERIFY(std::abs(title.plotTop - one.plotTop) <= 1);
    } else {
      // Two lines: at least one and a half lines of text, and the plot pushed down by at least
      // three quarters of a line.
      QVERIFY2(spans >= lineHeight * 3 / 2, qPrintable(QString::number(spans)));
      QVERIFY(title.plotTop - one.plotTop >= lineHeight * 3 / 4);
    }
  }

  // Where a title too wide for its room breaks, measured here in characters.
  void titleLinesBreakWhereTheyRead_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("room");
    QTest::addColumn<QStringList>("lines");
    const QString results = "Wyniki od: 2026-01-01 do: 2026-12-31 - Średnia: [134]; Max: [340]";
    // This title is exactly 65 characters long, so it fits a room of 65.
    QTest::newRow("fits") << results << 65 << QStringList{results};
    QTest::newRow("after its dash")
        << results << 40
        << QStringList{"Wyniki od: 2026-01-01 do: 2026-12-31 -", "Średnia: [134]; Max: [340]"};
    QTest::newRow("after the last dash that fits")
        << "Rozkład - od: 2026-01-01 - do: 2026-12-31" << 28
        << QStringList{"Rozkład - od: 2026-01-01 -", "do: 2026-12-31"};
    QTest::newRow("no dash: after the last space that fits")
        << "Gęstość rozkładu poziomów glukozy we krwi" << 30
        << QStringList{"Gęstość rozkładu poziomów", "glukozy we krwi"};
    QTest::newRow("a dash leaving too long a rest: after a space")
        << "Wykres - poziom glukozy we krwi w ostatnich dniach" << 30
        << QStringList{"Wykres - poziom glukozy we", "krwi w ostatnich dniach"};
    QTest::newRow("too long for two lines: cut")
        << results << 30 << QStringList{"Wyniki od: 2026-01-01 do: 202…"};
    // Five letters and the ellipsis fill the room of 6.
    QTest::newRow("one long word: cut") << "Hiperglikemia" << 6 << QStringList{"Hiper…"};
  }
  void titleLinesBreakWhereTheyRead() {
    QFETCH(QString, title);
    QFETCH(int, room);
    QFETCH(QStringList, lines);
    // Each character is one unit wide, so room is counted in characters.
    const auto characters = [](const QString& line) { return double(line.size()); };
    QCOMPARE(titleLines(title, characters, room), lines);
  }

  void renderFillsAnyDeviceSize() {
    Chart c;
    c.resize(400, 300);
    fillPie(c);
    // An image much larger than the widget, filled black so any unpainted part would show.
    QImage big(1200, 500, QImage::Format_RGB32);
    big.fill(Qt::black);
    c.renderTo(big);
    // Stretched over the whole device: no black left at the far corner.
    QVERIFY(big.pixelColor(1195, 495) != QColor(Qt::black));
  }

  // A band fills between its edges, a gap leaves the plot empty, and a fixed axis holds.
  void areaBandsAndGaps() {
    Chart c;
    c.resize(600, 400);
    // x is fixed from 0 to 6, and xRange must keep to it whatever the bands hold.
    c.setFixedXAxis(0, 6, 1);
    const int area = c.addSeries(SeriesKind::Area, QColor(0, 0, 255), "Pasmo");
    // Bands at x = 0 and x = 2, then a gap, then bands at x = 4 and x = 6; the last band narrows
    // to 120..180.
    c.addRange(area, 0, 100, 200);
    c.addRange(area, 2, 100, 200);
    c.addGap(area);
    c.addRange(area, 4, 100, 200);
    c.addRange(area, 6, 120, 180);
    QCOMPARE(c.xRange(), (AxisRange{0, 6}));
    QVERIFY(c.yRange().min <= 100 && c.yRange().max >= 200);
    const QImage image = c.toImage();
    // Where each point is drawn: its upper edge.
    const QPointF left = c.pointPosition(area, 0), right = c.pointPosition(area, 1);
    // Points 0 and 1 lie at x = 0 and x = 2, so half the distance between them is the width of one
    // x unit.
    const double perUnit = (right.x() - left.x()) / 2;
    // dy is measured down from the first point's upper edge, the 200 level.
    const auto pixel = [&](double x, double dy) {
      return image.pixelColor(QPoint(qRound(left.x() + perUnit * x), qRound(left.y() + dy)));
    };
    QCOMPARE(pixel(1, 10), QColor(0, 0, 255));   // inside the first band
    QVERIFY(pixel(3, 10) != QColor(0, 0, 255));  // the gap
    QCOMPARE(pixel(5, 60), QColor(0, 0, 255));   // inside the second band
    QVERIFY(pixel(1, -10) != QColor(0, 0, 255)); // above the band
  }

  void tickSteps_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    // Each row asks for about 8 ticks: 19 / 8 = 2.375 gives 2.5 for values but 2 for whole counts,
    // 190 / 8 = 23.75 gives 25, and 1.9 / 8 = 0.2375 gives 0.25 with 2 decimals; whole counts
    // never get a step below 1.
    QTest::newRow("counts 0..4 zoomed") << 4.0 << true << 1.0 << 0;
    QTest::newRow("values 0..4 zoomed") << 4.0 << false << 0.5 << 1;
    QTest::newRow("counts up to 19") << 19.0 << true << 2.0 << 0;
    QTest::newRow("values up to 19") << 19.0 << false << 2.5 << 1;
    QTest::newRow("counts up to 190") << 190.0 << true << 25.0 << 0;
    QTest::newRow("counts within one") << 0.8 << true << 1.0 << 0;
    QTest::newRow("counts up to 40") << 40.0 << true << 5.0 << 0;
    QTest::newRow("values within 2") << 1.9 << false << 0.25 << 2;
    QTest::newRow("values within 0.4") << 0.4 << false << 0.05 << 2;
  }
  void tickSteps() {
    QFETCH(double, span);
    QFETCH(bool, whole);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QCOMPARE(niceTickInterval(span, 8, whole), step);
    // The number of decimals follows from the step: 0.5 needs 1, 0.25 and 0.05 need 2, and whole
    // steps need none.
    QCOMPARE(tickDecimals(niceTickInterval(span, 8, whole)), decimals);
  }

  // The texts Qt Charts draws: the axes' labels among them.
  static QStringList drawnTexts(Chart& c) {
    // Paints first, so the scene holds the current text items before they are collected.
    c.toImage();
    QStringList texts;
    // Collects only visible text items, so hidden labels do not count.
    for (QGraphicsItem* item : c.qchart()->scene()->items())
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible())
        texts << text->toPlainText();
    return texts;
  }

  // Counts zoomed in: whole ticks only, written without decimals; and decimals, where there are
  // any, with the separator the chart is given.
  void valueAxisLabelsAfterAZoom_data() {
    QTest::addColumn<bool>("counts");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("counts") << true << QChar('.') << "^\\d+$";
    QTest::newRow("counts, decimal comma") << true << QChar(',') << "^\\d+$";
    QTest::newRow("fractions, decimal comma") << false << QChar(',') << "^\\d+,\\d+$";
    QTest::newRow("fractions, decimal point") << false << QChar('.') << "^\\d+\\.\\d+$";
  }
  void valueAxisLabelsAfterAZoom() {
    QFETCH(bool, counts);
    QFETCH(QChar, separator);
    QFETCH(QString, pattern);
    Chart c;
    c.resize(700, 450);
    c.setDecimalSeparator(separator);
    const int s = c.addSeries(SeriesKind::Bar, Qt::blue);
    const QList<double> values =
        counts ? QList<double>{0, 1, 4, 2, 3} : QList<double>{1.25, 1.5, 1.75, 1.5, 1.25};
    for (double v : values)
      c.addPoint(s, v, {}, QString::number(c.series(s).points.size() + 1));
    c.zoom(110);
    c.zoom(110);
    const double step = c.yTickStep();
    // Counts must zoom to a whole step of at least 1, and fractional values to a step below 1.
    QVERIFY(counts ? step >= 1.0 && step == std::round(step) : step < 1.0);
    // Every number drawn; the bars' own labels "1".."5" are whole in every row.
    const QRegularExpression expected(pattern);
    int ticks = 0;
    for (const QString& label : drawnTexts(c)) {
      // Skips texts that do not start with a digit and, for fractions, the one-character bar
      // labels, so only axis numbers are matched.
      if (label.isEmpty() || !label.at(0).isDigit() || (!counts && label.size() == 1))
        continue;
      ++ticks;
      QVERIFY2(expected.match(label).hasMatch(), qPrintable(label));
    }
    // At least three tick labels must have been checked, so the test cannot pass with none.
    QVERIFY(ticks >= 3);
  }

  // Zoomed in, the value axis starts above 0: a bar of 0 lies at the axis, not below it.
  void zeroBarsStayAboveTheAxisWhenZoomed_data() {
    QTest::addColumn<bool>("view3D");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
  }
  void zeroBarsStayAboveTheAxisWhenZoomed() {
    QFETCH(bool, view3D);
    Chart c;
    c.resize(700, 450);
    c.setView3D(view3D);
    const QColor blue(30, 90, 200);
    const int s = c.addSeries(SeriesKind::Bar, blue);
    // Two bars are zero, and zooming in lifts the axis minimum above 0.
    for (double v : {0.0, 6.0, 0.0, 9.0, 3.0})
      c.addPoint(s, v, {}, QStringLiteral("b"));
    c.zoom(110);
    QVERIFY(c.yRange().min > 0);
    const QImage image = c.toImage();
    auto* view = c.findChild<QGraphicsView*>();
    // Maps the plot's bottom-left corner from chart coordinates to scene, view and widget
    // coordinates, the same space as pointPosition.
    const QPointF plotBottom = view->mapTo(
        &c, view->mapFromScene(c.qchart()->mapToScene(c.qchart()->plotArea().bottomLeft())));
    for (int bar : {0, 2}) {
      const QPointF top = c.pointPosition(s, bar);
      // A zero bar's top may lie at most 1 pixel below the axis.
      QVERIFY2(top.y() <= plotBottom.y() + 1, qPrintable(QString::number(top.y())));
      // Nothing of the bar's blue under the axis line.
      for (int dy = 3; dy <= 12; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
          // Looks 3 to 12 pixels below the axis and up to 10 pixels to each side; a bar drawn
          // below the axis would show its blue there.
          const QPoint at(qRound(top.x()) + dx, qRound(plotBottom.y()) + dy);
          QVERIFY2(!near(image.pixelColor(at), blue, 60),
                   qPrintable(QStringLiteral("bar %1 at %2,%3").arg(bar).arg(at.x()).arg(at.y())));
        }
    }
  }

  // Pictures for a look by eye: VERMILO_CHART_PICTURES=/tmp writes chart_*.png there.
  void pictures() {
    const QString folder = qEnvironmentVariable("VERMILO_CHART_PICTURES");
    // Skipped unless the variable names a folder, so normal runs write nothing.
    if (folder.isEmpty())
      QSKIP("set VERMILO_CHART_PICTURES to write the pictures");
    auto save = [&](Chart& c, const QString& name) {
      QVERIFY(c.toImage().save(folder + "/chart_" + name + ".png"));
    };
    {
      Chart c;
      c.resize(900, 520);
      fillResultsChart(c, 60);
      save(c, "line_2d");
      c.setMarksVisible(1, true);
      save(c, "line_2d_marks");
      c.setMarksVisible(1, false);
      c.setView3D(true);
      c.setRotation(30);
      c.setDepthPercent(15);
      save(c, "line_3d");
      c.setRotation(150);
      c.setDepthPercent(40);
      save(c, "line_3d_rot150");
      c.setOrthogonal(true);
      c.setDepthPercent(15);
      save(c, "line_3d_ortho");
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(folder + "/chart_print.pdf");
      QVERIFY(c.print(printer));
    }
    // A week of results and twenty years of them, at the size of the results page.
    for (int count : {42, 51000}) {
      Chart c;
      c.resize(1042, 668);
      fillResultsChart(c, count);
      const QString name = QString("results_%1").arg(count);
      save(c, name + "_2d");
      c.setMarksVisible(1, true);
      save(c, name + "_2d_marks");
      c.setView3D(true);
      save(c, name + "_3d_marks");
      c.setMarksVisible(1, false);
      save(c, name + "_3d");
      c.setRotation(200);
      c.setDepthPercent(60);
      save(c, name + "_3d_rot200");
    }
    {
      Chart c;
      c.resize(649, 351);
      c.setTitle("Gęstość rozkładu poziomów glukozy");
      c.setLegendVisible(false);
      c.setFootText("Vermilo");
      fillBars(c);
      c.setMarksVisible(0, true);
      save(c, "bar_2d");
      c.setView3D(true);
      save(c, "bar_3d");
      c.setRotation(120);
      save(c, "bar_3d_rot120");
    }
    {
      Chart c;
      c.resize(600, 450);
      c.setTitle("Ostatnie 60 wyników");
      c.setFootText("Vermilo");
      fillPie(c);
      c.setMarksVisible(0, true);
      save(c, "pie_2d");
      c.setView3D(true);
      c.setRotation(360);
      save(c, "pie_3d");
    }
  }
};

// The chart is a widget and the tests print, so a full GUI application is needed.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
