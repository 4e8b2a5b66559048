/*
 * Checks how the popup's displayed size follows its target: at once just after creation or a
 * reset, eased over PopupFrame::duration later on, and at once again while a lock-step window is
 * open. The tests move the clock by hand and call step() themselves, so sizes midway can be
 * compared exactly. Sizes applied at once are reported on a later turn of the event loop, so tests
 * that check those reports have to wait for them.
 */
#include "app/PopupFrame.h"
#include "views/SectionMorph.h"

#include <QSignalSpy>
#include <QTest>

// A frame on a hand-driven clock, recording what it reports.
struct Driven {
    // Declared before frame because members are initialised in this order and the frame's clock
    // reads it. The lambdas hold this, so a Driven must not be copied or moved.
    double now = 100;
    PopupFrame frame{[this] { return now; }};
    QList<QSizeF> reported;
    PopupFrame::Reporting record = [this](QSizeF size) { reported.append(size); };

    // lockstepUntil is static and outlives a test. Each clock starts again at 100, so a window
    // left by an earlier test could still be open; this value lies before any time used here.
    Driven() { PopupFrame::lockstepUntil = -1e300; }
    // Past the window after opening in which sizes apply at once.
    void settle(QSizeF size)
    {
        frame.size(size, record);
        now += PopupFrame::openingWindow + 0.01;
    }
};

class tst_PopupFrame : public QObject {
    Q_OBJECT

private slots:
    // The curve is cubic and symmetric about the middle: 4t³ in the first half, 1 - (2 - 2t)³ / 2
    // in the second. A quarter gives 0.0625, three quarters 0.9375, and times past the end stay at
    // 1.
    void ease_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("factor");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("quarter") << 0.25 << 4 * 0.25 * 0.25 * 0.25;
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("three quarters") << 0.75 << 1 - 0.5 * 0.5 * 0.5 / 2;
        QTest::newRow("end") << 1.0 << 1.0;
        QTest::newRow("past the end") << 1.7 << 1.0;
    }

    void ease()
    {
        QFETCH(double, t);
        QFETCH(double, factor);
        QCOMPARE(PopupFrame::ease(t), factor);
    }

    void firstSizeAndSizesJustAfterOpeningApplyAtOnce()
    {
        Driven d;
        // Without a target there is no size to show, and nothing is reported.
        QCOMPARE(d.frame.size(std::nullopt, d.record), std::nullopt);
        QCOMPARE(d.frame.size(QSizeF(360, 200), d.record), QSizeF(360, 200));
        d.now += 0.2; // still inside the 0.3 s after creation
        QCOMPARE(d.frame.size(QSizeF(360, 260), d.record), QSizeF(360, 260));
        QVERIFY(!d.frame.ticking());
        QVERIFY(d.reported.isEmpty());
        QTRY_COMPARE(d.reported, QList<QSizeF>({QSizeF(360, 200), QSizeF(360, 260)})); // on the next turn
    }

    void laterChangesAnimateOverThe034Seconds()
    {
        Driven d;
        d.settle(QSizeF(360, 200));
        const double start = d.now;
        // size() returns what to show now, so the call that starts an animation still gives the
        // old size.
        QCOMPARE(d.frame.size(QSizeF(520, 400), d.record), QSizeF(360, 200));
        QVERIFY(d.frame.ticking());

        d.now = start + PopupFrame::duration / 2;
        d.frame.step();
        QCOMPARE(d.frame.displayed(), QSizeF(440, 300));
        QCOMPARE(d.reported.last(), QSizeF(440, 300));

        d.now = start + PopupFrame::duration * 0.7; // eased to 1 - 0.6^3 / 2 = 0.892
        d.frame.step();
        // 360 + 160 × 0.892 = 502.72 and 200 + 200 × 0.892 = 378.4; displayed sizes are rounded to
        // whole pixels.
        QCOMPARE(d.frame.displayed(), QSizeF(503, 378));

        d.now += PopupFrame::duration;
        d.frame.step();
        QCOMPARE(d.frame.displayed(), QSizeF(520, 400));
        QVERIFY(!d.frame.ticking()); // no timer left once settled
        QVERIFY(!d.frame.animating());
    }

    void aNewTargetMidwayRestartsFromTheDisplayedSize()
    {
        Driven d;
        d.settle(QSizeF(360, 200));
        d.frame.size(QSizeF(600, 200), d.record);
        d.now += PopupFrame::duration / 2;
        d.frame.step();
        QCOMPARE(d.frame.displayed(), QSizeF(480, 200));

        // The new animation gets a full duration of its own and starts from 480. Starting from the
        // abandoned goal of 600 would show 480 at its halfway point, not 420.
        d.frame.size(QSizeF(360, 200), d.record);
        d.now += PopupFrame::duration / 2;
        d.frame.step();
        QCOMPARE(d.frame.displayed(), QSizeF(420, 200)); // halfway from 480 back to 360
    }

    void sameTargetNeitherRestartsNorReportsAgain()
    {
        Driven d;
        d.settle(QSizeF(360, 200));
        // Lets the report still pending from settle() arrive before the same size is asked for
        // again.
        QTRY_COMPARE(d.reported.size(), 1);
        d.frame.size(QSizeF(360, 200), d.record);
        QVERIFY(!d.frame.ticking());

        d.frame.size(QSizeF(500, 200), d.record);
        d.now += 0.1;
        d.frame.step();
        const double started = d.now;
        d.frame.size(QSizeF(500, 200), d.record); // the goal already
        d.now = started + PopupFrame::duration;
        d.frame.step();
        QCOMPARE(d.frame.displayed(), QSizeF(500, 200));
        // Sizes on the way are recorded too, so only the goal is counted: asked for twice,
        // reported once.
        QCOMPARE(d.reported.count(QSizeF(500, 200)), 1);
    }

    void lockstepFollowsTheTargetWithoutAnimating()
    {
        Driven d;
        d.settle(QSizeF(600, 300));
        d.frame.size(QSizeF(700, 300), d.record); // an animation is running...
        QVERIFY(d.frame.ticking());
        PopupFrame::lockstepUntil = d.now + 0.37; // ...when the table starts its own
        // Inside the window the target is shown as it is and the running animation is dropped, so
        // the popup does not lag behind the table's own animation.
        QCOMPARE(d.frame.size(QSizeF(650, 300), d.record), QSizeF(650, 300));
        QVERIFY(!d.frame.ticking());
        d.now += 0.4;
        QCOMPARE(d.frame.size(QSizeF(600, 300), d.record), QSizeF(650, 300)); // animates again
        QVERIFY(d.frame.ticking());
    }

    // The table's section animation opens the lock-step window on the frame's own clock as it starts.
    void sectionAnimationHoldsTheFrameInLockstep()
    {
        Driven d;
        d.settle(QSizeF(600, 300));
        SectionMorph morph({QStringLiteral("fe")}, [&d] { return d.now; });
        morph.animate({});
        // The margin keeps the window open past the animation's last frame, so the size that comes
        // exactly at MorphStep::duration below still applies at once. A further 0.1 s is beyond
        // it.
        QCOMPARE(PopupFrame::lockstepUntil, d.now + MorphStep::duration + PopupFrame::lockstepMargin);
        d.now += MorphStep::duration;
        QCOMPARE(d.frame.size(QSizeF(640, 300), d.record), QSizeF(640, 300));
        QVERIFY(!d.frame.ticking());
        d.now += 0.1;
        QCOMPARE(d.frame.size(QSizeF(600, 300), d.record), QSizeF(640, 300)); // its own animation again
        QVERIFY(d.frame.ticking());
    }

    void resetForgetsTheSizeAndOpensANewImmediateWindow()
    {
        Driven d;
        d.frame.setTarget(QSizeF(360, 200));
        // One second is past the opening window, so the second target animates and reset() has a
        // running animation to stop.
        d.now += 1;
        d.frame.setTarget(QSizeF(600, 500));
        QVERIFY(d.frame.ticking());
        QSignalSpy reported(&d.frame, &PopupFrame::sizeReported);
        d.frame.reset();
        QVERIFY(!d.frame.ticking());
        QCOMPARE(d.frame.displayed(), QSizeF(600, 500)); // the current target, at once
        // The report comes from the event loop, so the spy is connected before reset() and waited
        // on here.
        QVERIFY(reported.wait());
        QCOMPARE(reported.last().first().toSizeF(), QSizeF(600, 500));
    }
};

QTEST_GUILESS_MAIN(tst_PopupFrame)
#include "tst_PopupFrame.moc"
