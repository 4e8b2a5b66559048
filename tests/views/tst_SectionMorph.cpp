/*
 * Checks how dashboard sections open and close over time, where a fraction of 0 is collapsed and 1
 * is open. A morph is built from a set of collapsed keys, and animate() takes the next such set as
 * its goal. The tests move their own clock, m_now, and then call step() or wait for the timer. The
 * willAnimate hook counts the runs that really start.
 */
#include "views/SectionMorph.h"

#include <QSignalSpy>
#include <QTest>

using Fractions = SectionMorph::Fractions;

namespace {
// The list is held in a local because both iterators must come from the same object.
QSet<QString> keys(const QString &joined)
{
    const QStringList list = joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {list.cbegin(), list.cend()};
}

// Holds an entry for each section key, so that whole maps can be compared.
Fractions all(double value)
{
    Fractions out;
    for (const QString &key : SectionMorph::keys)
        out.insert(key, value);
    return out;
}
} // namespace

class tst_SectionMorph : public QObject {
    Q_OBJECT

    double m_now = 50;
    int m_announced = 0;

private slots:
    void init()
    {
        m_now = 50;
        m_announced = 0;
        SourcesTableMorph::willAnimate = [this](double duration) {
            QCOMPARE(duration, MorphStep::duration);
            ++m_announced;
        };
    }

    void cleanup() { SourcesTableMorph::willAnimate = nullptr; }

    void startsFromTheCollapsedSet_data()
    {
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<Fractions>("fractions");
        QTest::newRow("all collapsed") << "ads,be,fe,leads,ov" << all(0);
        QTest::newRow("none collapsed") << "" << all(1);
        Fractions some = all(1);
        some[QStringLiteral("fe")] = 0;
        some[QStringLiteral("ov")] = 0;
        // The key "other" belongs to no section and must add no entry to the fractions.
        QTest::newRow("some, and a key of no section") << "fe,ov,other" << some;
    }

    void startsFromTheCollapsedSet()
    {
        QFETCH(QString, collapsed);
        QFETCH(Fractions, fractions);
        SectionMorph morph(keys(collapsed), [this] { return m_now; });
        QCOMPARE(morph.fractions(), fractions);
        QVERIFY(!morph.ticking());
    }

    // Opening every section: the eased curve, then the timer stops at the end.
    void animate_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("open");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("start") << 0.0 << 0.0 << true;
        // The times are parts of a 0.32 run. The values fit a cubic curve: at a quarter 4 × 0.25³
        // = 0.0625, and at three quarters 1 − 0.0625 = 0.9375.
        QTest::newRow("quarter") << 0.08 << 0.0625 << true;
        QTest::newRow("half") << 0.16 << 0.5 << true;
        QTest::newRow("three quarters") << 0.24 << 0.9375 << true;
        QTest::newRow("end") << 0.32 << 1.0 << false;
        // Time past the end must not carry a section beyond 1.
        QTest::newRow("late tick") << 1.0 << 1.0 << false;
    }

    void animate()
    {
        QFETCH(double, elapsed);
        QFETCH(double, open);
        QFETCH(bool, ticking);
        SectionMorph morph(keys("ads,be,fe,leads,ov"), [this] { return m_now; });
        // The goal names the collapsed sections, so an empty set opens them all.
        morph.animate({});
        QCOMPARE(m_announced, 1);
        QVERIFY(morph.ticking());
        m_now += elapsed;
        morph.step();
        // qFuzzyCompare is relative and cannot match against 0, which the start row expects, so
        // both sides are shifted by 1.
        for (const QString &key : SectionMorph::keys)
            QVERIFY2(qFuzzyCompare(1 + morph.open(key), 1 + open), qPrintable(key));
        QCOMPARE(morph.ticking(), ticking);
    }

    // A goal it already heads for, or already has, starts nothing: no new timer, no new start time and
    // no new lock-step window for the popup.
    void sameGoalStartsNothing()
    {
        SectionMorph morph(keys("ads,be,fe,leads,ov"), [this] { return m_now; });
        morph.animate(keys("ads,be,fe,leads,ov"));
        QVERIFY(!morph.ticking());
        QCOMPARE(m_announced, 0);

        morph.animate(keys("fe"));
        m_now += 0.16;
        morph.step();
        morph.animate(keys("fe")); // same target while running
        QCOMPARE(m_announced, 1);
        m_now += 0.08;
        morph.step();
        // 0.24 of 0.32 on the first curve gives 0.9375. A restart at 0.16 would have given only
        // 0.5 + 0.5 × 0.0625 = 0.53125.
        QCOMPARE(morph.open(QStringLiteral("ads")), 0.9375); // still on the first curve
    }

    // A new goal mid-way starts again from the fractions reached, over the whole duration.
    void retargetStartsFromWhereItIs()
    {
        SectionMorph morph(keys("ads,be,fe,leads,ov"), [this] { return m_now; });
        morph.animate({});
        m_now += 0.16;
        morph.step();
        morph.animate(keys("ads,be,fe,leads,ov"));
        QCOMPARE(m_announced, 2);
        m_now += 0.16;
        morph.step();
        // Closing began at 0.5, and half of that way is left at half time.
        QCOMPARE(morph.open(QStringLiteral("fe")), 0.25);
        // 0.16 + 0.17 = 0.33, just past the 0.32 duration, so this step ends the run.
        m_now += 0.17;
        morph.step();
        QCOMPARE(morph.fractions(), all(0));
        QVERIFY(!morph.ticking());
    }

    // The timer runs the steps by itself, reports each one, and stops once the sections are there.
    void timerStopsAtTheEnd()
    {
        SectionMorph morph(keys("ads,be,fe,leads,ov"), [this] { return m_now; });
        QSignalSpy changed(&morph, &SectionMorph::fractionsChanged);
        morph.animate(keys("ads"));
        m_now += 0.1;
        QTRY_VERIFY(changed.count() > 0);
        const qsizetype midway = changed.count();
        // The clock stood still since the first tick, and jumps past the end before the event loop
        // runs again. The next tick is therefore the last, which is why exactly one more signal is
        // expected.
        m_now += 1;
        QTRY_VERIFY(!morph.ticking());
        QCOMPARE(changed.count(), midway + 1);
        QCOMPARE(morph.open(QStringLiteral("leads")), 1.0);
        QCOMPARE(morph.open(QStringLiteral("ads")), 0.0);
        // The goal was the set with ads in it, but target() is empty again once the run is over.
        QVERIFY(morph.target().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_SectionMorph)
#include "tst_SectionMorph.moc"
