// Tests of charts with many points or deep 3D: ribbons without gaps, markers and value marks only
// where they can be told apart, and clicks that name the point as it was added.
#include "platform/chart/chart.h"

#include <QChartView>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <map>

using namespace chart;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A chart of one line series, 2 pixels wide, without markers.
int addLine(Chart& c, const std::vector<double>& values, QColor color) {
  const int s = c.addSeries(SeriesKind::Line, color);
  c.setLineWidth(s, 2);
  for (double v : values)
    c.addPoint(s, v);
  return s;
}

std::vector<double> flat(int count) { return std::vector<double>(count, 100.0); }

// Two gentle waves: neighbouring faces of the ribbon differ a little in shade.
std::vector<double> wave(int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
    values.push_back(140 + 60 * std::sin(i * 4 * kPi / count));
  return values;
}

// Results swinging over the day and the seasons, with a scatter of noise.
std::vector<double> glucose(int count) {
  std::vector<double> values;
  unsigned state = 12345;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    const double noise = static_cast<double>((state >> 16) % 51) - 25.0;
    values.push_back(std::round(140 + 60 * std::sin(i * 0.9) + 30 * std::sin(i * 0.013) + noise));
  }
  return values;
}

// A triangle wave: troughs at 0, 10, 20, ..., peaks at 5, 15, 25, ...
std::vector<double> sawtooth(int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
    values.push_back(60 + 20 * std::abs((i + 5) % 10 - 5));
  return values;
}

int channelDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// Value marks in a picture, by the first row inside each: a run of the mark's background at
// least 12 pixels long with the frame right above it (the text starts lower down).
int countMarks(const QImage& image) {
  const QRgb inside = QColor(255, 255, 238).rgb();
  int marks = 0;
  for (int y = 1; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x <= image.width(); ++x) {
      if (x < image.width() && image.pixel(x, y) == inside && image.pixel(x, y - 1) != inside) {
        ++run;
        continue;
      }
      marks += run >= 12;
      run = 0;
    }
  }
  return marks;
}

int countColor(const QImage& image, QColor color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) == color.rgb();
  return n;
}

// Where a flat ribbon from `from` to `to`, sampled `behind` its front edge, is not of one shade all
// along (but for the few pixels at each end); empty when it is.
QString gapAlong(const QImage& image, QPointF from, QPointF to, QPointF behind) {
  auto sample = [&](QPointF at) { return image.pixelColor((at + behind).toPoint()); };
  const QColor face = sample((from + to) / 2);
  for (double x = from.x() + 4; x < to.x() - 4; x += 0.5) {
    const QColor seen = sample(QPointF(x, from.y()));
    if (channelDistance(seen, face) > 2)
      return QString("at x %1: %2, face %3").arg(x).arg(seen.name(), face.name());
  }
  return {};
}

// Counts the paintings of a widget.
struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};

void click(Chart& c, QPointF at) {
  QTest::mouseClick(c.findChild<QChartView*>()->viewport(), Qt::LeftButton, {}, at.toPoint());
}

} // namespace

class TestChartDense : public QObject {
  Q_OBJECT

private slots:
  void ribbonHasNoGaps_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("rotation"); // -1: the unrotated view
    // Flat ribbons at every setting; the waves at depths where a face stays within a few of its
    // neighbours, so that the shades about a point are those of the faces next to it.
    const std::pair<int, int> views[] = {{15, -1}, {40, 30}, {100, 150}, {60, 250}, {15, 360}};
    for (int points : {40, 5000})
      for (const auto& [depth, rotation] : views)
        QTest::addRow("flat, %d points, depth %d, rotation %d", points, depth, rotation)
            << QString("flat") << points << depth << rotation;
    for (int points : {40, 120})
      for (const auto& [depth, rotation] : {std::pair{15, -1}, {30, 30}, {15, 360}, {25, 200}})
        QTest::addRow("wave, %d points, depth %d, rotation %d", points, depth, rotation)
            << QString("wave") << points << depth << rotation;
  }
  void ribbonHasNoGaps() {
    QFETCH(QString, shape);
    QFETCH(int, points);
    QFETCH(int, depth);
    QFETCH(int, rotation);
    Chart c;
    c.resize(700, 450);
    addLine(c, shape == "flat" ? flat(points) : wave(points), QColor(0, 160, 0));
    c.setView3D(true);
    c.setDepthPercent(depth);
    if (rotation >= 0)
      c.setRotation(rotation);
    const QImage image = c.toImage();
    // A single ribbon fills most of the depth; its middle runs at 45 % of it behind the line.
    const QPointF behind = depthOffset(depthPixels(c.width(), c.height(), depth),
                                       std::max(0, rotation), rotation < 0) *
                           0.45;
    auto sample = [&](QPointF at) { return image.pixelColor((at + behind).toPoint()); };

    if (shape == "flat") {
      const QString gap =
          gapAlong(image, c.pointPosition(0, 0), c.pointPosition(0, points - 1), behind);
      QVERIFY2(gap.isEmpty(), qPrintable(gap));
      return;
    }
    // The shade of each face at its middle. Between two middles a gap would show as a pixel
    // lighter than every face about it (the lines along the ribbon are darker than its faces).
    // A face whose segment runs nearly along the depth is seen edge-on, a sliver: the middle of
    // the ribbon there lies outside it, and only faces at least 4 pixels wide are looked at.
    std::vector<QPointF> at;
    std::vector<QColor> middles;
    std::vector<bool> wide;
    for (int i = 0; i < points; ++i)
      at.push_back(c.pointPosition(0, i));
    for (int i = 0; i + 1 < points; ++i) {
      middles.push_back(sample((at[i] + at[i + 1]) / 2));
      const QPointF u = at[i + 1] - at[i];
      wide.push_back(std::abs(u.x() * behind.y() - u.y() * behind.x()) /
                         std::hypot(behind.x(), behind.y()) >=
                     4.0);
    }
    // How many faces a face reaches over, sideways, at that depth.
    const int reach =
        2 + static_cast<int>(std::ceil(std::abs(behind.x()) / (at[1].x() - at[0].x())));
    int looked = 0;
    for (int i = 0; i + 1 < points; ++i) {
      if (!wide[i])
        continue;
      int lightest = 0;
      for (int k = std::max(0, i - reach); k <= std::min(points - 2, i + reach); ++k)
        lightest = std::max(lightest, middles[k].lightness());
      const double length = QLineF(at[i], at[i + 1]).length();
      for (double t = 0; t <= 1.0; t += 0.5 / length) {
        // Up to a joint only where the face beyond it is wide too, and not at the ends of the
        // ribbon, whose pixels blend with what lies beside them.
        if (t * length < 4 && (i == 0 || !wide[i - 1]))
          continue;
        if ((1 - t) * length < 4 && (i + 2 == points || !wide[i + 1]))
          continue;
        const QColor seen = sample(at[i] + t * (at[i + 1] - at[i]));
        QVERIFY2(seen.lightness() <= lightest + 2,
                 qPrintable(QString("segment %1 at %2: %3").arg(i).arg(t).arg(seen.name())));
        ++looked;
      }
    }
    QVERIFY(looked > 100);
  }

  // As a person sees it: the chart on screen, switched to 3D while shown and repainted by Qt,
  // which repaints only the parts of the frame that move unless told otherwise.
  void ribbonsJoinOnScreen() {
    Chart c;
    c.resize(700, 450);
    addLine(c, flat(40), QColor(0, 160, 0));
    addLine(c, wave(40), Qt::blue);
    PaintCounter painted;
    c.findChild<QChartView*>()->viewport()->installEventFilter(&painted);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QTRY_VERIFY(painted.count > 0); // in 2D
    painted.count = 0;
    c.setView3D(true);
    QTRY_VERIFY(painted.count > 0); // and again in 3D,
    QTest::qWait(100);              // with whatever repainting follows
    const QImage shot = c.screen()->grabWindow(c.winId()).toImage();
    // The front ribbon of two takes up a little less than half the depth; it is looked at all
    // across.
    const QPointF depth = depthOffset(depthPixels(c.width(), c.height(), 15), 0, true);
    for (double part = 0.08; part < 0.4; part += 0.04) {
      const QString gap =
          gapAlong(shot, c.pointPosition(0, 0), c.pointPosition(0, 39), depth * part);
      QVERIFY2(gap.isEmpty(), qPrintable(QString("%1 of the depth, %2").arg(part).arg(gap)));
    }
  }

  void clicksNameTheOriginalPoint_data() {
    QTest::addColumn<bool>("view3D");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
  }
  void clicksNameTheOriginalPoint() {
    QFETCH(bool, view3D);
    // Twenty years of a flat result with one high spike, and a threshold line above it.
    const int count = 51000, spike = 31337;
    std::vector<double> results = flat(count);
    results[spike] = 300;
    Chart c;
    c.resize(1042, 668);
    addLine(c, results, Qt::blue);
    addLine(c, std::vector<double>(count, 180), Qt::magenta);
    c.setView3D(view3D);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QSignalSpy spy(&c, &Chart::seriesClicked);
    // A pixel holds this many points; a click is as exact as the pixel it hits.
    const double perPixel =
        (count - 1) / (c.pointPosition(0, count - 1).x() - c.pointPosition(0, 0).x());

    click(c, c.pointPosition(0, spike));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 0);
    QCOMPARE(spy.last().at(1).toInt(), spike);

    for (const auto& [series, point] : {std::pair{0, 12000}, {1, 45000}, {1, 3}}) {
      click(c, c.pointPosition(series, point));
      QCOMPARE(spy.last().at(0).toInt(), series);
      const int reported = spy.last().at(1).toInt();
      QVERIFY2(std::abs(reported - point) <= perPixel,
               qPrintable(
                   QString("%1 for %2, %3 points a pixel").arg(reported).arg(point).arg(perPixel)));
    }
  }

  void markersOnlyWhereTheyCanBeToldApart_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a week") << 42 << 0 << true;
    QTest::newRow("a year") << 2000 << 0 << false;
    QTest::newRow("a year zoomed in until the points are apart") << 2000 << 14 << true;
  }
  void markersOnlyWhereTheyCanBeToldApart() {
    QFETCH(int, points);
    QFETCH(int, zoomSteps);
    QFETCH(bool, shown);
    Chart c;
    c.resize(1042, 668);
    const int s = addLine(c, wave(points), Qt::blue);
    c.setMarkers(s, MarkerShape::Circle, 3, true);
    for (int i = 0; i < zoomSteps; ++i)
      c.zoom(110);
    // The inside of a marker is a lighter shade than anything the line itself draws.
    const int markerPixels = countColor(c.toImage(), QColor(Qt::blue).lighter(115));
    QVERIFY2(shown ? markerPixels > 100 : markerPixels < 10,
             qPrintable(QString::number(markerPixels)));
  }

  void marksOnlyWhereTheyFit_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    // Far apart, every point has its mark.
    QTest::newRow("a dozen results") << "wave" << 12 << 12 << 12;
    // Closer than a mark is wide: the peaks (marked above) and troughs (marked below), none on
    // the slopes; the troughs at both ends would stick out of the plot.
    QTest::newRow("a triangle wave") << "sawtooth" << 201 << 39 << 39;
    // Twenty years: a row along the top and one along the bottom, not a wall of marks.
    QTest::newRow("twenty years") << "glucose" << 51000 << 10 << 2 * 1042 / 30;
  }
  void marksOnlyWhereTheyFit() {
    QFETCH(QString, shape);
    QFETCH(int, points);
    QFETCH(int, fewest);
    QFETCH(int, most);
    Chart c;
    c.resize(1042, 668);
    const int s = addLine(c,
                          shape == "wave"      ? wave(points)
                          : shape == "glucose" ? glucose(points)
                                               : sawtooth(points),
                          Qt::blue);
    c.setMarksVisible(s, true);
    const int marks = countMarks(c.toImage());
    QVERIFY2(marks >= fewest && marks <= most, qPrintable(QString::number(marks)));
  }
};

QTEST_MAIN(TestChartDense)
#include "tst_chart_dense.moc"
