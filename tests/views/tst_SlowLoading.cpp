/*
 * Checks when a load counts as slow: from 0.4 s after its start, and not a millisecond earlier.
 * rule() feeds fixed times to the static functions, while the other tests drive setLoading() on an
 * object built on a ManualClock, where advance() stands in for real waiting. A QSignalSpy counts
 * slowChanged, which has to come once per real change and not at all for a quick load.
 */
#include "../support/ManualClock.h"
#include "views/SlowLoading.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class tst_SlowLoading : public QObject {
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<int>("remaining");
        // Without a start the 5000 ms count for nothing, and remaining stays at the full 400
        // instead of running down.
        QTest::newRow("idle") << false << 5000 << false << 400;
        QTest::newRow("just started") << true << 0 << false << 400;
        QTest::newRow("almost") << true << 399 << false << 1;
        QTest::newRow("at 0.4 s") << true << 400 << true << 0;
        QTest::newRow("long load") << true << 9000 << true << 0;
    }
    void rule()
    {
        QFETCH(bool, loading);
        QFETCH(int, elapsed);
        QFETCH(bool, slow);
        QFETCH(int, remaining);
        const QDateTime start(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc());
        const auto since = loading ? std::optional(start) : std::nullopt;
        QCOMPARE(SlowLoading::isSlow(since, start.addMSecs(elapsed)), slow);
        QCOMPARE(SlowLoading::remaining(since, start.addMSecs(elapsed)).count(), remaining);
    }

    void slowAfterFourTenthsThenOff()
    {
        ManualClock clock{ManualClock::noonOfOneDay()};
        SlowLoading slow(clock);
        QSignalSpy changed(&slow, &SlowLoading::slowChanged);
        slow.setLoading(true);
        clock.advance(399ms);
        QVERIFY(!slow.slow());
        // 399 + 1 reaches exactly 400, and the limit itself already counts as slow.
        clock.advance(1ms);
        QVERIFY(slow.slow());
        slow.setLoading(false);
        QVERIFY(!slow.slow());
        // One signal for turning slow and one for turning back; a third would be a repeat without
        // a change.
        QCOMPARE(changed.size(), 2);
    }

    void quickLoadNeverDims()
    {
        ManualClock clock{ManualClock::noonOfOneDay()};
        SlowLoading slow(clock);
        QSignalSpy changed(&slow, &SlowLoading::slowChanged);
        slow.setLoading(true);
        clock.advance(300ms);
        slow.setLoading(false);
        clock.advance(1000ms); // the wake-up of the finished load comes and finds nothing to do
        QCOMPARE(clock.due(), 0);
        QVERIFY(!slow.slow());
        QCOMPARE(changed.size(), 0);
    }

    // A new load restarts the wait: the first load's wake-up does not cut the second one's short.
    void restartWaitsAgain()
    {
        ManualClock clock{ManualClock::noonOfOneDay()};
        SlowLoading slow(clock);
        slow.setLoading(true);
        clock.advance(500ms);
        QVERIFY(slow.slow());
        // Starting again without setLoading(false) in between has to drop slow at once and count a
        // new 400 ms from here.
        slow.setLoading(true);
        QVERIFY(!slow.slow());
        clock.advance(399ms);
        QVERIFY(!slow.slow());
        clock.advance(1ms);
        QVERIFY(slow.slow());

        slow.setLoading(false);
        slow.setLoading(true);
        clock.advance(200ms);
        slow.setLoading(true);
        clock.advance(300ms); // 0.5 s after the first start, 0.3 s after the second
        QVERIFY(!slow.slow());
        // 0.3 + 0.1 s brings the second start to its own 0.4 s.
        clock.advance(100ms);
        QVERIFY(slow.slow());
    }
};

QTEST_GUILESS_MAIN(tst_SlowLoading)
#include "tst_SlowLoading.moc"
