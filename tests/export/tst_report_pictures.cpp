// The report's chart pictures: drawn at the size the page shows them, whatever size the chart
// has in its window, which it keeps.
#include "export/report_document.h"
#include "export/report_pictures.h"
#include "platform/chart/chart.h"

#include <QImage>
#include <QTest>

using namespace vermilo;

namespace {

void fill(chart::Chart& chart) {
  chart.setTitle(QStringLiteral("Poziom glukozy we krwi"));
  chart.setLeftAxisTitle(QStringLiteral("mg/dL"));
  chart.addSeries(chart::SeriesKind::Line, Qt::red, QStringLiteral("Wynik"));
  for (const double value : {120.0, 90.0, 180.0, 65.0, 140.0})
    chart.addPoint(0, value);
}

} // namespace

class TestReportPictures : public QObject {
  Q_OBJECT

private slots:
  void drawnAtTheReportSize_data() {
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("visible");
    QTest::newRow("results page, wide and low") << QSize(984, 287) << true;
    QTest::newRow("already the report's size") << QSize(700, 450) << true;
    QTest::newRow("larger than the report") << QSize(1200, 800) << true;
    QTest::newRow("never shown") << QSize(984, 287) << false;
  }
  void drawnAtTheReportSize() {
    QFETCH(QSize, shown);
    QFETCH(bool, visible);
    const QSize report = kReportResultsChartSize;
    chart::Chart chart;
    fill(chart);
    chart.resize(shown);
    if (visible)
      chart.show();
    const QImage stretched = chart.toImage().scaled(report);

    const QImage picture = chartPicture(chart, report);
    QCOMPARE(picture.size(), report);
    QCOMPARE(chart.size(), shown);
    // The very picture of a chart that size, not the window's picture pulled out of shape.
    chart.resize(report);
    QCOMPARE(picture, chart.toImage());
    if (shown != report)
      QVERIFY(picture != stretched);
  }
};

QTEST_MAIN(TestReportPictures)
#include "tst_report_pictures.moc"
