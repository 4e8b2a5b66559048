/*
 * Checks the size the popup asks for. The static Popover::mainWidth is tested first, as a pure sum
 * over sign-in state, table groups and animation progress. The other tests build a live Popover on
 * a Store, an AppState and a SectionMorph, feed it measured heights and read target(), which stays
 * invalid until the visible page has reported its height. Those objects are declared in the order
 * they depend on each other, so they are destroyed in reverse, and their settings live in a
 * temporary directory.
 */
#include "app/Popover.h"
#include "state/Store.h"
#include "views/AppState.h"
#include "views/SectionMorph.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Group = SourcesTablePayload::Group;
using Column = SourcesTablePayload::Column;
using Progress = QHash<QString, qreal>;

namespace {
// Builds a group whose columns use their key as the second field too. The collapsed list names the
// columns that stay visible while the group is shut.
Group group(const QString &key, const QStringList &columns, const QStringList &collapsed)
{
    Group g;
    g.key = key;
    for (const QString &column : columns)
        g.columns.append(Column{column, column});
    g.collapsed = collapsed;
    return g;
}

SourcesTablePayload table(const QList<Group> &groups)
{
    SourcesTablePayload t;
    t.groups = groups;
    return t;
}
} // namespace

class tst_Popover : public QObject {
    Q_OBJECT

private slots:
    void mainWidth_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<std::optional<SourcesTablePayload>>("sources");
        // Progress by group key, from 0 for shut to 1 for open. A group missing from the map
        // counts as open, which is why the empty map gives full widths below.
        QTest::addColumn<Progress>("open");
        QTest::addColumn<qreal>("width");

        const Progress none;
        QTest::newRow("signed out") << false << std::optional(table({})) << none << qreal(360);
        QTest::newRow("signed in without a table")
            << true << std::optional<SourcesTablePayload>() << none << qreal(600);
        // 294 plus a single column falls well short of 600, so the minimum for a signed-in user
        // decides.
        QTest::newRow("narrow groups still give 600")
            << true << std::optional(table({group("ads", {"spend"}, {"spend"})})) << none << qreal(600);

        // fe: key columns fe_revenue (76) and fe_roas (44), plus fe_sales (44) and cac (54) when open.
        const Group fe = group("fe", {"fe_revenue", "fe_roas", "fe_sales", "cac"}, {"fe_revenue", "fe_roas"});
        // be: shut (as many collapsed columns as columns): fixed widths whatever the progress.
        const Group be = group("be", {"ascension", "be_revenue"}, {"ascension", "be_revenue"});
        // With no collapsed columns, a shut ov shrinks to 48 and not to nothing. It is in the
        // table twice, and both copies take their progress from the one key.
        const Group ov = group("ov", {"x", "y", "z", "w"}, {});
        const auto wide = std::optional(table({fe, be, ov, ov}));
        const qreal feOpen = 76 + 44 + 44 + 54, beShut = 66 + 76, ovOpen = 4 * 54;
        QTest::newRow("open groups") << true << wide << none
                                     << qreal(294 + (2 + feOpen) + (2 + beShut) + 2 * (2 + ovOpen));
        // fe keeps its key columns and has half of the other 98: 2 + 76 + 44 + 49 = 171. With 144
        // for be and 50 for each ov, the sum is 294 + 171 + 144 + 100 = 709.
        QTest::newRow("groups mid-animation")
            << true << wide << Progress{{"fe", 0.5}, {"be", 0}, {"ov", 0}}
            << qreal(294 + (2 + 76 + 44 + (44 + 54) * 0.5) + (2 + beShut) + 2 * (2 + 48));
    }

    void mainWidth()
    {
        QFETCH(bool, connected);
        QFETCH(std::optional<SourcesTablePayload>, sources);
        QFETCH(Progress, open);
        QFETCH(qreal, width);
        QCOMPARE(Popover::mainWidth(connected, sources, open), width);
    }

    void targetFollowsTheVisiblePage()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Store store({&settings});
        AppState state(store);
        SectionMorph morph({});
        Popover popover(state, morph);
        QVERIFY(!popover.target().isValid()); // nothing measured yet
        popover.setDashboardHeight(180);
        // The target is 32 taller than the page: 180 gives 212 here, and 300 gives 332 for the
        // settings page.
        QCOMPARE(popover.target(), QSizeF(360, 212));

        popover.toggleSettings();
        QVERIFY(popover.settingsBuilt());
        QVERIFY(!popover.target().isValid()); // the settings page has not reported its height
        popover.setSettingsHeight(300);
        QCOMPARE(popover.target(), QSizeF(520, 332));

        // Going back needs no new measurement, as the dashboard's 180 is still known. Signing in
        // then widens the page from 360 to 600, the width without a table.
        popover.toggleSettings();
        store.setUser(User{QStringLiteral("u"), QStringLiteral("e@x.y"), QStringLiteral("owner"), {}});
        QCOMPARE(popover.target(), QSizeF(600, 212));
    }

    // An open popover reaching below the page makes the popup taller, never narrower or shorter.
    void popoverGrowsThePopup_data()
    {
        QTest::addColumn<qreal>("popoverBottom");
        QTest::addColumn<qreal>("height");
        QTest::newRow("none open") << qreal(0) << qreal(212);
        QTest::newRow("fits on the page") << qreal(150) << qreal(212);
        // The bottom edge is compared with the full 212, not with the page's 180, and the larger
        // one wins without another 32 on top.
        QTest::newRow("reaches below") << qreal(496) << qreal(496);
    }

    void popoverGrowsThePopup()
    {
        QFETCH(qreal, popoverBottom);
        QFETCH(qreal, height);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Store store({&settings});
        AppState state(store);
        SectionMorph morph({});
        Popover popover(state, morph);
        popover.setPopoverBottom(popoverBottom);
        QVERIFY(!popover.target().isValid()); // still nothing measured
        popover.setDashboardHeight(180);
        QCOMPARE(popover.target(), QSizeF(360, height));
        // The popover's bottom edge counts on either page, so with the same page height only the
        // width changes.
        popover.toggleSettings();
        popover.setSettingsHeight(180);
        QCOMPARE(popover.target(), QSizeF(520, height));
    }

    // The width follows every frame of the table's section animation, from the sections the user keeps
    // collapsed.
    void widthFollowsTheSectionMorph()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Store store({&settings});
        AppState state(store);
        double now = 10;
        // The morph reads this clock by reference, so the test sets the animation's progress by
        // moving now. It starts with fe collapsed.
        SectionMorph morph({QStringLiteral("fe")}, [&] { return now; });
        Popover popover(state, morph);
        store.setUser(User{QStringLiteral("u"), QStringLiteral("e@x.y"), QStringLiteral("owner"), {}});
        // fe: key column fe_revenue (76), plus cac (54) and ov's two (2 × 54) when open.
        store.setSourcesTable(table({group("fe", {"fe_revenue", "cac"}, {"fe_revenue"}),
                                     group("ov", {"x", "y", "z", "w", "v"}, {})}));
        // 294 + 78 + 272 = 644. That is above the minimum of 600, which would otherwise hide part
        // of the change in width.
        const qreal shut = 294 + (2 + 76) + (2 + 5 * 54);
        QCOMPARE(popover.mainWidth(), shut);

        QSignalSpy retargeted(&popover, &Popover::targetChanged);
        morph.animate({});
        // The easing is symmetric, so half the time is also half the way: 27 of cac's 54, giving
        // 671.
        now += MorphStep::duration / 2;
        morph.step();
        QCOMPARE(retargeted.count(), 1);
        QCOMPARE(popover.mainWidth(), shut + 54 * 0.5);
        // One and a half durations have now passed; progress stops at 1, so the width ends at
        // exactly 698.
        now += MorphStep::duration;
        morph.step();
        QCOMPARE(retargeted.count(), 2);
        QCOMPARE(popover.mainWidth(), shut + 54);
    }
};

QTEST_GUILESS_MAIN(tst_Popover)
#include "tst_Popover.moc"
