/*
 * Checks how table rows merge and animate when the set of shown lines changes. Short strings of
 * ids stand for row lists, so each case reads as old rows, new rows and expected result. Time
 * comes from a clock the tests own: they move m_now forward and call step(), or let the event loop
 * run the timer. A hook on SourcesTableMorph counts the announced animations, and it is set up
 * before and removed after each test.
 */
#include "views/RowMorph.h"

#include <QTest>

namespace {
// An element of a merge: its id, and which list it came from.
struct Item {
    // The side marks the list an item came from, 'o' for old and 'n' for fresh, so a test can tell
    // which copy of a shared id survived the merge.
    QString key;
    QChar side;
    QString id() const { return key; }
};

// SkipEmptyParts turns an empty string into an empty list instead of one item with an empty id.
QList<Item> items(const QString &ids, QChar side)
{
    QList<Item> out;
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append({id, side});
    return out;
}

QString ids(const QList<Item> &list)
{
    QStringList out;
    for (const Item &item : list)
        out.append(item.key);
    return out.join(QLatin1Char(' '));
}

SourcesFunnelTable::Line line(const QString &id, int depth = 0)
{
    SourcesFunnelTable::Line out;
    out.row.id = id;
    out.depth = depth;
    return out;
}

// Depth follows from the id's length: "a" and "T" sit at depth 0, "a1" at depth 1. Ids in these
// tests must keep to that pattern.
QList<SourcesFunnelTable::Line> lines(const QString &ids)
{
    QList<SourcesFunnelTable::Line> out;
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(line(id, id.size() - 1));
    return out;
}

QString shownIds(const RowMorph &morph)
{
    QStringList out;
    for (const SourcesFunnelTable::Line &l : morph.shown())
        out.append(l.id());
    return out.join(QLatin1Char(' '));
}
} // namespace

class tst_RowMorph : public QObject {
    Q_OBJECT

    double m_now = 100;
    // Calls of willAnimate since init(). One test object serves all the test functions, so the
    // count has to be reset for each.
    int m_announced = 0;

private slots:
    void init()
    {
        m_now = 100;
        m_announced = 0;
        SourcesTableMorph::willAnimate = [this](double duration) {
            // A failed QCOMPARE returns from this lambda only, so a wrong duration also leaves the
            // count short.
            QCOMPARE(duration, MorphStep::duration);
            ++m_announced;
        };
    }

    // The hook is static and captures this test object, so it is cleared to keep it from being
    // called later.
    void cleanup() { SourcesTableMorph::willAnimate = nullptr; }

    void merge_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("merged");
        QTest::newRow("unchanged") << "a b T"
                                   << "a b T"
                                   << "a b T";
        QTest::newRow("children come in under their parent") << "a b T"
                                                             << "a a1 a2 b T"
                                                             << "a a1 a2 b T";
        QTest::newRow("leaving children keep their place") << "a a1 a2 b T"
                                                           << "a b T"
                                                           << "a a1 a2 b T";
        // a1 and a2 exist only in the old list and stay behind a, while b1 exists only in the
        // fresh list and comes in behind b.
        QTest::newRow("one parent closes while another opens") << "a a1 a2 b T"
                                                               << "a b b1 T"
                                                               << "a a1 a2 b b1 T";
        QTest::newRow("a row new at the top") << "b c"
                                              << "a b c"
                                              << "a b c";
        // Every id is in both lists, so the old order has no say.
        QTest::newRow("reordered rows follow the new order") << "a b c"
                                                             << "c a b"
                                                             << "c a b";
        QTest::newRow("nothing in common: leaving first") << "a b"
                                                          << "c d"
                                                          << "a b c d";
        QTest::newRow("from nothing") << ""
                                      << "a b"
                                      << "a b";
        QTest::newRow("to nothing") << "a b"
                                    << ""
                                    << "a b";
    }

    void merge()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, merged);
        const QList<Item> out = RowMorph::merge(items(old, u'o'), items(fresh, u'n'));
        QCOMPARE(ids(out), merged);
        // A row in both lists is drawn with its new content.
        const QStringList freshIds = fresh.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // For "a a1 a2 b T" against "a b T", only a1 and a2 keep 'o'.
        for (const Item &item : out)
            QCOMPARE(item.side, freshIds.contains(item.key) ? u'n' : u'o');
    }

    void showWithoutAnimationReplacesTheRows()
    {
        RowMorph morph([this] { return m_now; });
        morph.show(lines("a b T"), true); // nothing drawn yet: nothing to animate from
        QCOMPARE(shownIds(morph), QStringLiteral("a b T"));
        QVERIFY(!morph.ticking());
        morph.show(lines("a a1 b T"), false);
        QCOMPARE(shownIds(morph), QStringLiteral("a a1 b T"));
        // Settled rows have no entry in fractions(), so an empty map means nothing is partly open.
        QVERIFY(morph.fractions().isEmpty());
        QVERIFY(!morph.ticking());
        QCOMPARE(m_announced, 0);
    }

    // A parent opens, and before its children have grown in it closes while another opens: the first
    // children shrink from where they got to, in place, and are dropped at the end.
    void remergeWhileRunning()
    {
        RowMorph morph([this] { return m_now; });
        morph.show(lines("a b T"), false);
        morph.show(lines("a a1 a2 b T"), true);
        QCOMPARE(m_announced, 1);
        QVERIFY(morph.ticking());
        QCOMPARE(shownIds(morph), QStringLiteral("a a1 a2 b T"));
        QCOMPARE(morph.fraction(QStringLiteral("a1")), 0.0);
        QCOMPARE(morph.fraction(QStringLiteral("b")), 1.0);

        // The easing curve passes 0.5 at half time, so a1 going from 0 to 1 stands at 0.5 here.
        m_now += MorphStep::duration / 2;
        morph.step();
        QCOMPARE(morph.fraction(QStringLiteral("a1")), 0.5);

        // The new rows merge with the rows on screen, which still include a1 and a2.
        morph.show(lines("a b b1 T"), true);
        QCOMPARE(m_announced, 2);
        QCOMPARE(shownIds(morph), QStringLiteral("a a1 a2 b b1 T"));
        QCOMPARE(morph.fraction(QStringLiteral("a1")), 0.5); // from where it got to, not from 1
        QCOMPARE(morph.fraction(QStringLiteral("b1")), 0.0);

        m_now += MorphStep::duration / 2;
        morph.step();
        // Half way from 0.5 to 0 gives 0.25, while b1, which started at 0, has reached 0.5.
        QCOMPARE(morph.fraction(QStringLiteral("a1")), 0.25);
        QCOMPARE(morph.fraction(QStringLiteral("b1")), 0.5);
        QCOMPARE(shownIds(morph), QStringLiteral("a a1 a2 b b1 T"));

        // This is one and a half durations into the second run, so the step lands past the end,
        // and only then do a1 and a2 leave the list.
        m_now += MorphStep::duration;
        morph.step();
        QCOMPARE(shownIds(morph), QStringLiteral("a b b1 T"));
        QVERIFY(morph.fractions().isEmpty());
        QVERIFY(!morph.ticking());
    }

    // The same rows again while nothing moves start nothing; while rows move they restart from where
    // they are.
    void sameRows()
    {
        RowMorph morph([this] { return m_now; });
        morph.show(lines("a b T"), false);
        morph.show(lines("a b T"), true);
        QVERIFY(!morph.ticking());
        QCOMPARE(m_announced, 0);

        morph.show(lines("a a1 b T"), true);
        m_now += MorphStep::duration / 2;
        morph.step();
        // The run is only half done, so it must go on ticking, and a1 must not jump back to 0 or
        // on to 1.
        morph.show(lines("a a1 b T"), true);
        QVERIFY(morph.ticking());
        QCOMPARE(morph.fraction(QStringLiteral("a1")), 0.5);
    }

    // The timer drives the steps by itself and stops once the rows have settled.
    void timerStopsWhenSettled()
    {
        RowMorph morph([this] { return m_now; });
        morph.show(lines("a T"), false);
        morph.show(lines("a a1 T"), true);
        QVERIFY(morph.ticking());
        // The clock moves before the event loop runs, so the first timer tick already finds the
        // animation over.
        m_now += 2 * MorphStep::duration;
        QTRY_VERIFY(!morph.ticking());
        QCOMPARE(shownIds(morph), QStringLiteral("a a1 T"));
        QVERIFY(morph.fractions().isEmpty());
    }
};

// The timer needs an event loop but no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_RowMorph)
#include "tst_RowMorph.moc"
