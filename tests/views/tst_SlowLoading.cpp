#include "views/SlowLoading.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// A clock the test moves by hand.
struct ManualClock : Clock {
    QDateTime at = QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc());
    QDateTime now() const override { return at; }
};

} // namespace

class tst_SlowLoading : public QObject {
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<int>("remaining");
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

    void slowLoadTurnsOnThenOff()
    {
        ManualClock clock;
        SlowLoading slow(clock);
        QSignalSpy changed(&slow, &SlowLoading::slowChanged);
        slow.setLoading(true);
        QVERIFY(!slow.slow());
        clock.at = clock.at.addMSecs(500);
        QTRY_VERIFY(slow.slow());
        slow.setLoading(false);
        QVERIFY(!slow.slow());
        QCOMPARE(changed.size(), 2);
    }

    // The timer may fire before the clock says 0.4 s have passed; then it waits for the rest.
    void earlyTimerWaitsForTheClock()
    {
        ManualClock clock;
        SlowLoading slow(clock);
        slow.setLoading(true);
        QSignalSpy changed(&slow, &SlowLoading::slowChanged);
        QVERIFY(!changed.wait(700));
        clock.at = clock.at.addMSecs(450);
        QTRY_VERIFY(slow.slow());
    }

    void quickLoadNeverDims()
    {
        ManualClock clock;
        SlowLoading slow(clock);
        QSignalSpy changed(&slow, &SlowLoading::slowChanged);
        slow.setLoading(true);
        clock.at = clock.at.addMSecs(300);
        slow.setLoading(false);
        clock.at = clock.at.addMSecs(1000);
        QVERIFY(!changed.wait(700));
        QVERIFY(!slow.slow());
    }

    // A new load restarts the wait.
    void restartClearsAtOnce()
    {
        ManualClock clock;
        SlowLoading slow(clock);
        slow.setLoading(true);
        clock.at = clock.at.addMSecs(500);
        QTRY_VERIFY(slow.slow());
        slow.setLoading(true);
        QVERIFY(!slow.slow());
        clock.at = clock.at.addMSecs(500);
        QTRY_VERIFY(slow.slow());
    }
};

QTEST_GUILESS_MAIN(tst_SlowLoading)
#include "tst_SlowLoading.moc"
