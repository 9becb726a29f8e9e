// The progress throttle: which calls reach the window, and a stop that sticks.
#include "data/progress.h"

#include <QTest>

using namespace vermilo;
using namespace std::chrono_literals;

class TestProgress : public QObject {
  Q_OBJECT

private slots:
  void throttle_data() {
    QTest::addColumn<QList<int>>("times");  // milliseconds of each call
    QTest::addColumn<QList<int>>("dones");  // with total 10
    QTest::addColumn<int>("stopAt");        // the inner callback stops from this count on
    QTest::addColumn<QList<int>>("passed"); // the counts that reached it
    QTest::addColumn<QList<bool>>("answers");

    QTest::newRow("the first call always passes")
        << QList<int>{0} << QList<int>{0} << 99 << QList<int>{0} << QList<bool>{true};
    // Calls pass at 0, at 30 (30 ms after 0) and at 61 (31 after 30). The calls at 10, 29 and 45
    // are less than 30 ms after the last passing call, so they are answered true without reaching
    // the inner callback.
    QTest::newRow("calls in between are answered without asking")
        << QList<int>{0, 10, 29, 30, 45, 61} << QList<int>{0, 1, 2, 3, 4, 5} << 99
        << QList<int>{0, 3, 5} << QList<bool>{true, true, true, true, true, true};
    // The call with done 10 equal to total passes only 1 ms after the previous one.
    QTest::newRow("the last call always passes")
        << QList<int>{0, 1, 2} << QList<int>{0, 1, 10} << 99 << QList<int>{0, 10}
        << QList<bool>{true, true, true};
    // At 40 ms done 4 passes and the inner callback says stop. Every later call, even at 100 ms
    // and done 10, gets false without calling it.
    QTest::newRow("a stop is kept without asking again")
        << QList<int>{0, 40, 41, 100, 101} << QList<int>{0, 4, 5, 6, 10} << 4 << QList<int>{0, 4}
        << QList<bool>{true, false, false, false, false};
    // Done 4 at 5 ms is skipped and answered true. At 31 ms done 5 passes, and 5 < 4 is false, so
    // the stop comes then.
    QTest::newRow("a stop arrives with the next passing call")
        << QList<int>{0, 5, 31} << QList<int>{0, 4, 5} << 4 << QList<int>{0, 5}
        << QList<bool>{true, true, false};
  }
  void throttle() {
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, dones);
    QFETCH(int, stopAt);
    QFETCH(QList<int>, passed);
    QFETCH(QList<bool>, answers);
    // now starts at the clock's epoch. The clock lambda returns it, so each call's time is set by
    // the test.
    std::chrono::steady_clock::time_point now{};
    QList<int> reached;
    // The inner callback is wrapped with a 30 ms interval and the test's clock.
    const Progress progress = throttled(
        [&](int done, int total) {
          reached << done;
          // The inner callback answers false once done reaches stopAt. Its total is always 10.
          return done < stopAt && total == 10;
        },
        30ms, [&] { return now; });
    QList<bool> given;
    for (int i = 0; i < times.size(); ++i) {
      now = std::chrono::steady_clock::time_point(std::chrono::milliseconds(times.at(i)));
      given << progress(dones.at(i), 10);
    }
    QCOMPARE(reached, passed);
    QCOMPARE(given, answers);
  }

  // Throttling an empty Progress gives an empty Progress.
  void nothingToTell() { QVERIFY(!throttled(Progress())); }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
