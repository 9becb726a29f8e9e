// Tests of thinning long chart lines to the pixels of the picture, and of choosing which markers
// and value marks have room.
#include "platform/chart/chart_reduce.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <map>

using namespace chart;

// QTest::addColumn and QFETCH accept only types known to Qt's meta-type system, so each vector
// type used as a data column is declared here.
Q_DECLARE_METATYPE(std::vector<QPointF>)
Q_DECLARE_METATYPE(std::vector<QRgb>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<QRectF>)
Q_DECLARE_METATYPE(std::vector<bool>)

namespace {

// Builds points in the order given, so a row's expected indices refer to positions in this list.
std::vector<QPointF> pointsAt(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<QPointF> at;
  for (auto [x, y] : xy)
    at.emplace_back(x, y);
  return at;
}

// A flat line of `count` points, half a pixel apart.
std::vector<QPointF> flat(int count, double y = 10) {
  std::vector<QPointF> at;
  // Two points fall in each pixel column, so 100 points span columns 0 to 49.
  for (int i = 0; i < count; ++i)
    at.emplace_back(0.5 * i, y);
  return at;
}

// Twenty years of results on a 950 by 500 pixel plot: swings over the day, the weeks and the
// seasons, and a scatter of pseudo-random noise, at a fraction of a pixel apart.
std::vector<QPointF> twentyYears(int count) {
  std::vector<QPointF> at;
  unsigned state = 12345;
  for (int i = 0; i < count; ++i) {
    // The unsigned multiply wraps modulo 2^32, so the same seed gives the same noise on every run;
    // bits from 16 up are used, and `% 51` then minus 25 keeps the noise within -25 to 25.
    state = state * 1103515245u + 12345u;
    const double noise = static_cast<double>((state >> 16) % 51) - 25.0;
    const double value = 140 + 60 * std::sin(i * 0.9) + 30 * std::sin(i * 0.013) + noise;
    // The x range runs from 60.5 to 1010.5 at about 0.019 pixels apart for 51000 points, roughly
    // 54 points a column; a value of 300 lands at y 40.25 and 0 at 540.25. It divides by count -
    // 1, so count must be at least 2.
    at.emplace_back(60.5 + i * 950.0 / (count - 1), 40.25 + (300 - value) * 500.0 / 300.0);
  }
  return at;
}

// How far up and down a line reaches inside each pixel column, from its segments cut at the
// column borders.
std::map<long long, std::pair<double, double>> columnReach(const std::vector<QPointF>& line) {
  std::map<long long, std::pair<double, double>> reach;
  auto add = [&](long long column, double y) {
    // A column seen for the first time starts with a span of just this y.
    auto [it, added] = reach.try_emplace(column, y, y);
    if (!added)
      it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
  };
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const QPointF a = line[i], b = line[i + 1];
    // The segment is walked left to right whichever way it was drawn.
    const auto first = static_cast<long long>(std::floor(std::min(a.x(), b.x())));
    const auto last = static_cast<long long>(std::floor(std::max(a.x(), b.x())));
    for (long long column = first; column <= last; ++column) {
      // Clips the segment to the column; for a = (0.5, 2), b = (2.5, 6), column 1 gets x 1 and 2,
      // so y 3 and 5.
      const double from = std::max<double>(column, std::min(a.x(), b.x()));
      const double to = std::min<double>(column + 1, std::max(a.x(), b.x()));
      for (double x : {from, to}) {
        const double t = b.x() == a.x() ? 0.0 : (x - a.x()) / (b.x() - a.x());
        add(column, a.y() + t * (b.y() - a.y()));
      }
      // A vertical segment has t 0 for both ends, so its far end is added on its own.
      if (b.x() == a.x())
        add(column, b.y());
    }
  }
  return reach;
}

// Whether the segment from a to b passes through the pixel square at (column, row).
bool crossesPixel(QPointF a, QPointF b, double column, double row) {
  // Liang-Barsky clipping of the segment against the square.
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // One entry per square edge (left, right, top, bottom): p is the direction along the edge's
  // normal, q the room from a to that edge.
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x() - column, column + 1 - a.x(), a.y() - row, row + 1 - a.y()};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge: wholly outside if a lies beyond it, otherwise this edge sets no
    // limit.
    if (p[k] == 0) {
      if (q[k] < 0)
        return false;
      continue;
    }
    const double t = q[k] / p[k];
    // A negative p means the segment enters across this edge, raising the entry parameter; a
    // positive p means it leaves, lowering the exit.
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  // Touching counts, so a segment grazing a corner passes.
  return t0 <= t1;
}

const QRgb white = qRgb(255, 255, 255);

QImage raster(const std::vector<QPointF>& line) {
  // Large enough for every point of twentyYears, whose values stay between 25 and 255.
  QImage image(1100, 650, QImage::Format_RGB32);
  image.fill(white);
  QPainter painter(&image);
  // A width-1 pen with no render hints set paints without antialiasing.
  painter.setPen(QPen(Qt::black, 1));
  painter.drawPolyline(line.data(), static_cast<int>(line.size()));
  return image;
}

} // namespace

class TestChartReduce : public QObject {
  Q_OBJECT

private slots:
  void reduceLine_data() {
    QTest::addColumn<std::vector<QPointF>>("at");
    QTest::addColumn<std::vector<QRgb>>("colors");
    QTest::addColumn<double>("scale");
    QTest::addColumn<long long>("first");
    QTest::addColumn<long long>("last");
    QTest::addColumn<std::vector<int>>("kept");
    const std::vector<QRgb> none;
    // Column bounds so wide that no point in these rows falls outside them.
    const long long all = 1LL << 40;
    QTest::newRow("no points") << std::vector<QPointF>{} << none << 1.0 << -all << all
                               << std::vector<int>{};
    QTest::newRow("one point") << pointsAt({{3, 4}}) << none << 1.0 << -all << all
                               << std::vector<int>{0};
    // All x lie in column 0; it keeps index 0 (first), 1 (y 1, lowest), 2 (y 9, highest) and 5
    // (last), and drops 3 and 4.
    QTest::newRow("one column keeps first, lowest, highest, last")
        << pointsAt({{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 3}, {0.5, 4}, {0.9, 6}}) << none << 1.0
        << -all << all << std::vector<int>{0, 1, 2, 5};
    QTest::newRow("highest before lowest keeps their order")
        << pointsAt({{0.1, 5}, {0.2, 9}, {0.3, 7}, {0.4, 1}, {0.5, 4}}) << none << 1.0 << -all
        << all << std::vector<int>{0, 1, 3, 4};
    QTest::newRow("points wider apart than a pixel are all kept")
        << pointsAt({{0, 5}, {3, 9}, {6, 1}, {9, 8}}) << none << 1.0 << -all << all
        << std::vector<int>{0, 1, 2, 3};
    // The middle 98 points lie on one straight run and are expected to go.
    QTest::newRow("a flat line keeps its ends")
        << flat(100) << none << 1.0 << -all << all << std::vector<int>{0, 99};
    // Points 0 to 49 are red and 50 to 99 green; the last red point is expected to stay as well as
    // both ends.
    QTest::newRow("a colour change on a flat line is kept") << flat(100) << [] {
      std::vector<QRgb> colors(100, qRgb(255, 0, 0));
      std::fill(colors.begin() + 50, colors.end(), qRgb(0, 160, 0));
      return colors;
    }() << 1.0 << -all << all << std::vector<int>{0, 49, 99};
    // Colours 1 and 2 split the column into runs of three; each run keeps its first, lowest,
    // highest and last, which is all three points of each.
    QTest::newRow("a colour change inside a column starts a new run")
        << pointsAt({{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 3}, {0.5, 8}, {0.6, 2}})
        << std::vector<QRgb>{1, 1, 1, 2, 2, 2} << 1.0 << -all << all
        << std::vector<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("a line that turns back on itself keeps the turn")
        << pointsAt({{0, 0}, {10, 0}, {5, 0}}) << none << 1.0 << -all << all
        << std::vector<int>{0, 1, 2};
    QTest::newRow("a gentle bend is kept") << pointsAt({{0, 0}, {50, 0.5}, {100, 0}}) << none << 1.0
                                           << -all << all << std::vector<int>{0, 1, 2};
    // Here x below 10 maps to column 9 and above 12 to column 13. Indices 0 to 3 share column 9
    // and all stay; 6 to 9 share column 13, keeping 6 (first and highest), 7 (lowest) and 9
    // (last), so 8 is dropped.
    QTest::newRow("points beyond the picture share one column each side")
        << pointsAt({{0, 5},
                     {2, 1},
                     {4, 9},
                     {6, 2},
                     {10, 3},
                     {11, 7},
                     {14, 6},
                     {18, 0},
                     {19, 4},
                     {21, 5}})
        << none << 1.0 << 10LL << 12LL << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9};
    // The same six points in one column at scale 1 would lose some, as in the row above; at scale
    // 2 all six are expected.
    QTest::newRow("a printer's finer pixels keep more")
        << pointsAt({{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.6, 3}, {0.7, 8}, {0.8, 2}}) << none << 2.0
        << -all << all << std::vector<int>{0, 1, 2, 3, 4, 5};
  }
  void reduceLine() {
    QFETCH(std::vector<QPointF>, at);
    QFETCH(std::vector<QRgb>, colors);
    QFETCH(double, scale);
    QFETCH(long long, first);
    QFETCH(long long, last);
    QFETCH(std::vector<int>, kept);
    // An empty colours list, as in most rows, gives the line a single colour run.
    PixelColumns columns;
    columns.scale = scale;
    columns.first = first;
    columns.last = last;
    QCOMPARE(chart::reduceLine(at, columns, colors), kept);
  }

  void twentyYearsKeepEveryExtremeAtItsPixel() {
    const std::vector<QPointF> full = twentyYears(51000);
    // Default columns are used, so none of these points is pushed to an outside column.
    const std::vector<int> kept = chart::reduceLine(full, PixelColumns());
    std::vector<QPointF> reduced;
    for (int i : kept)
      reduced.push_back(full[i]);
    // At most the four points of each of the 951 columns the line crosses.
    QVERIFY2(reduced.size() <= 4 * 951, qPrintable(QString::number(reduced.size())));

    // In every pixel column the line reaches exactly as far up and down as before.
    const auto reachBefore = columnReach(full);
    const auto reachAfter = columnReach(reduced);
    // The thinned line must cross exactly the same set of columns.
    QCOMPARE(reachAfter.size(), reachBefore.size());
    for (const auto& [column, span] : reachBefore) {
      const auto found = reachAfter.find(column);
      QVERIFY(found != reachAfter.end());
      // Allows 0.02 pixels for rounding where a span end is interpolated between different points.
      QVERIFY2(std::abs(found->second.first - span.first) < 0.02 &&
                   std::abs(found->second.second - span.second) < 0.02,
               qPrintable(QString("column %1").arg(column)));
    }

    // Every peak and trough of the full line is drawn at its own pixel.
    int extremes = 0;
    for (size_t i = 1; i + 1 < full.size(); ++i) {
      const double y = full[i].y();
      // Only strict local peaks and troughs in y count; flat tops are not extremes.
      if (!((y > full[i - 1].y() && y > full[i + 1].y()) ||
            (y < full[i - 1].y() && y < full[i + 1].y())))
        continue;
      ++extremes;
      const double column = std::floor(full[i].x()), row = std::floor(y);
      bool drawn = false;
      // The cheap x-range check comes before clipping; it is enough for some one thinned segment
      // to pass through the extreme's pixel.
      for (size_t k = 0; !drawn && k + 1 < reduced.size(); ++k)
        drawn = std::max(reduced[k].x(), reduced[k + 1].x()) >= column &&
                std::min(reduced[k].x(), reduced[k + 1].x()) <= column + 1 &&
                crossesPixel(reduced[k], reduced[k + 1], column, row);
      QVERIFY2(drawn, qPrintable(QString("extreme %1 at %2, %3").arg(i).arg(column).arg(row)));
    }
    // Guards against the loop passing with almost nothing to check.
    QVERIFY(extremes > 10000);

    // Painted with a plain one-pixel pen, the two lines are the same picture but for the rounding
    // at pixel borders, where a pixel may move to its neighbour.
    const QImage before = raster(full), after = raster(reduced);
    int painted = 0, moved = 0;
    // Skips the outer pixel ring so the 3 by 3 look-around below stays inside the image.
    for (int y = 1; y + 1 < before.height(); ++y)
      for (int x = 1; x + 1 < before.width(); ++x) {
        const bool inBefore = before.pixel(x, y) != white, inAfter = after.pixel(x, y) != white;
        painted += inBefore;
        if (inBefore == inAfter)
          continue;
        ++moved;
        // A pixel painted in only one picture must have a painted pixel within one step in the
        // other.
        const QImage& other = inBefore ? after : before;
        bool beside = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            beside = beside || other.pixel(x + dx, y + dy) != white;
        QVERIFY2(beside, qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
      }
    // Fewer than one painted pixel in a thousand may move.
    QVERIFY2(moved * 1000 < painted, qPrintable(QString("%1 of %2").arg(moved).arg(painted)));
  }

  void columnsOutsideThePicture_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<long long>("column");
    // Within first and last, the column is the floor of x: 14.7 gives 14.
    QTest::newRow("inside") << 14.7 << 14LL;
    QTest::newRow("left of it") << -300.0 << 9LL;
    QTest::newRow("right of it") << 1e300 << 21LL;
    // NaN is expected in column 9, the same as points left of the picture.
    QTest::newRow("no number") << std::nan("") << 9LL;
  }
  void columnsOutsideThePicture() {
    QFETCH(double, x);
    QFETCH(long long, column);
    PixelColumns columns;
    columns.first = 10;
    columns.last = 20;
    QCOMPARE(columns.of(x), column);
  }

  void markersFit_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("fit");
    // Markers 8 pixels wide on a plot 950 pixels wide.
    QTest::newRow("a week") << 42 << 950.0 / 41 << 0.0 << 950.0 << true;
    // Points 950 / 97, about 9.8 pixels, apart clear 8-pixel markers; a month at about 5.3 pixels
    // does not.
    QTest::newRow("two weeks") << 98 << 950.0 / 97 << 0.0 << 950.0 << true;
    QTest::newRow("a month") << 180 << 950.0 / 179 << 0.0 << 950.0 << false;
    QTest::newRow("twenty years") << 51000 << 950.0 / 50999 << 0.0 << 950.0 << false;
    QTest::newRow("one point") << 1 << 1.0 << 0.0 << 950.0 << true;
    // Most of the 5000 points lie beyond x 950, and those in view are 20 pixels apart.
    QTest::newRow("zoomed in until the points are apart") << 5000 << 20.0 << 0.0 << 950.0 << true;
    // Points span x 0 to 499, so none lie between 2000 and 3000, and the expected answer is that
    // markers fit.
    QTest::newRow("none in view") << 500 << 1.0 << 2000.0 << 3000.0 << true;
  }
  void markersFit() {
    QFETCH(int, count);
    QFETCH(double, spacing);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, fit);
    std::vector<QPointF> at;
    for (int i = 0; i < count; ++i)
      at.emplace_back(i * spacing, 100 + (i % 7) * 30);
    QCOMPARE(chart::markersFit(at, 8.0, from, to), fit);
  }

  void fitBoxes_data() {
    QTest::addColumn<std::vector<QRectF>>("boxes");
    QTest::addColumn<std::vector<int>>("order");
    QTest::addColumn<std::vector<bool>>("shown");
    // Box a overlaps b, b overlaps c, but a and c are 10 pixels apart.
    const QRectF a(0, 0, 30, 16), b(20, 5, 30, 16), c(40, 0, 30, 16), far(500, 300, 30, 16);
    QTest::newRow("apart") << std::vector<QRectF>{a, far} << std::vector<int>{0, 1}
                           << std::vector<bool>{true, true};
    QTest::newRow("the first wanted wins")
        << std::vector<QRectF>{a, b} << std::vector<int>{1, 0} << std::vector<bool>{false, true};
    // c overlaps only b, which was hidden, so c is expected to be shown.
    QTest::newRow("a chain keeps every other")
        << std::vector<QRectF>{a, b, c} << std::vector<int>{0, 1, 2}
        << std::vector<bool>{true, false, true};
    QTest::newRow("touching edges do not overlap")
        << std::vector<QRectF>{a, a.translated(30, 0)} << std::vector<int>{0, 1}
        << std::vector<bool>{true, true};
    QTest::newRow("boxes not asked for stay hidden")
        << std::vector<QRectF>{a, far} << std::vector<int>{1} << std::vector<bool>{false, true};
    QTest::newRow("negative positions")
        << std::vector<QRectF>{a.translated(-100, -50), b.translated(-100, -50)}
        << std::vector<int>{0, 1} << std::vector<bool>{true, false};
    QTest::newRow("a wide box over small ones")
        << std::vector<QRectF>{QRectF(0, 0, 10, 10), QRectF(100, 0, 10, 10), QRectF(-5, 5, 200, 10)}
        << std::vector<int>{0, 1, 2} << std::vector<bool>{true, true, false};
  }
  void fitBoxes() {
    QFETCH(std::vector<QRectF>, boxes);
    QFETCH(std::vector<int>, order);
    QFETCH(std::vector<bool>, shown);
    // The result holds one flag per box, by its index in boxes, not by its place in order.
    QCOMPARE(chart::fitBoxes(boxes, order), shown);
  }
};

// Runs every private slot in turn, feeding each its _data rows.
QTEST_MAIN(TestChartReduce)
#include "tst_chart_reduce.moc"
