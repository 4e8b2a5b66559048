/*
 * Runs the funnel sources table model on a fresh Store and checks the headers, widths, lines and
 * toggles it offers to the view. Apart from the palette check, a test builds a Table, fills the
 * Store and reads the model back as variant maps. Changes travel both ways: a toggle on the model
 * writes the collapsed set to the Store, and a new set in the Store moves the sections. Sections
 * and rows animate on one clock that stands still until a test moves it, so half-way states can be
 * compared with exact numbers.
 */
#include "../support/TestPaths.h"
#include "FreshStore.h"
#include "views/FunnelSourcesTable.h"
#include "views/SectionMorph.h"
#include "views/SourcesFunnelTableModel.h"
#include "views/SourcesTableColors.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
// The QVERIFY macros do a bare return on failure and so cannot be used in a function that returns
// a value; a missing file ends the run through qFatal instead. Each call parses the file anew, so
// a test may edit its payload freely.
SourcesTablePayload fixture()
{
    QFile file(fixturePath(QStringLiteral("records/sources-table.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("sources table fixture missing");
    return SourcesTablePayload::fromJson(file.readAll());
}

// Finds a header by key instead of position. An unknown key gives an empty map, whose values then
// read as an empty string, 0 or false.
QVariantMap groupNamed(const SourcesFunnelTableModel &model, const QString &key)
{
    for (const QVariant &group : model.groups()) {
        if (group.toMap().value(QStringLiteral("key")) == key) return group.toMap();
    }
    return {};
}

QStringList lineIds(const SourcesFunnelTableModel &model)
{
    QStringList out;
    for (const QVariant &line : model.lines())
        out.append(line.toMap().value(QStringLiteral("id")).toString());
    return out;
}

// Returns a copy of the line as it is now. A map fetched before a toggle keeps its old values, so
// expandRows fetches meta again after expanding it.
QVariantMap lineNamed(const SourcesFunnelTableModel &model, const QString &id)
{
    for (const QVariant &line : model.lines()) {
        if (line.toMap().value(QStringLiteral("id")) == id) return line.toMap();
    }
    return {};
}
} // namespace

// The table over a Store of its own, its sections and rows moved by a hand-driven clock.
struct Table {
    // Both clock lambdas read this member through the captured this pointer, so raising it moves
    // sections and rows together, and a Table has to stay where it was built. Member order matters
    // too: fresh must exist before the reference to its store, and store and morph before the
    // model that is given both.
    double now = 10;
    FreshStore fresh;
    Store &store = fresh.store;
    SectionMorph morph{allShut(), [this] { return now; }};
    SourcesFunnelTableModel model{store, morph, [this] { return now; }};

    // Starting state for the morph. It holds the same five keys as the Store's default set, which
    // toggleASection shows by removing fe and being left with ads,be,leads,ov. If the two
    // differed, morph and Store would begin a test in disagreement.
    static QSet<QString> allShut()
    {
        return {QStringLiteral("ads"), QStringLiteral("be"), QStringLiteral("fe"), QStringLiteral("leads"),
                QStringLiteral("ov")};
    }

    // Past the end of every animation; their timers take the last step.
    void settle()
    {
        // Moving the clock alone finishes nothing: the timers need an event loop, and QTRY_VERIFY
        // spins one while it polls. Both morphs are waited for, since a test may have set either
        // one going.
        now += 1;
        QTRY_VERIFY(!morph.ticking() && !model.rowMorph().ticking());
    }
};

class tst_SourcesFunnelTableModel : public QObject {
    Q_OBJECT

private slots:
    // The hook is static and outlives a test. toggleASection stores a lambda there that refers to
    // a local counter, so it has to be cleared before another test can trigger it. QTest calls
    // cleanup after each test function, failed ones included.
    void cleanup() { SourcesTableMorph::willAnimate = nullptr; }

    void palette()
    {
        const SourcesTableColors &colors = SourcesTableColors::menuBar();
        QCOMPARE(colors.frontEnd, QColor::fromRgbF(0.376f, 0.647f, 0.98f));
        QCOMPARE(colors.backEnd, QColor::fromRgbF(0.29f, 0.871f, 0.502f));
        QCOMPARE(colors.blended, QColor::fromRgbF(0.655f, 0.545f, 0.98f));
        QCOMPARE(colors.stage(QStringLiteral("frontEnd")), colors.frontEnd);
        QCOMPARE(colors.stage(QStringLiteral("backEnd")), colors.backEnd);
        QCOMPARE(colors.stage(QStringLiteral("anything")), colors.blended);
        QCOMPARE(colors.tone(QStringLiteral("success")), colors.success);
        QCOMPARE(colors.tone(QStringLiteral("destructive")), colors.destructive);
        QCOMPARE(colors.tone(QStringLiteral("warning")), colors.foreground);
        // Pins the number of entries handed out; adding or dropping a colour in toMap means
        // changing this count.
        QCOMPARE(colors.toMap().size(), 12);
    }

    // Section headers by collapsed state and mark style: title, tooltip, screen-reader label, chevron,
    // alignment and tint.
    void sections_data()
    {
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("chevron");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("tinted");

        QTest::newRow("shut with a short name") << "ads,fe,ov"
                                                << "bars"
                                                << "fe"
                                                << "FE"
                                                << "Show all Front End columns"
                                                << "Expand Front End"
                                                << "chevron.right" << false << true;
        QTest::newRow("open: the full label") << "ads"
                                              << "bars"
                                              << "fe"
                                              << "Front End"
                                              << "Collapse Front End"
                                              << "Collapse Front End"
                                              << "chevron.down" << false << true;
        QTest::newRow("shut to its one key column: centred") << "ads"
                                                             << "bars"
                                                             << "ads"
                                                             << "Ads"
                                                             << "Show all Ads columns"
                                                             << "Expand Ads"
                                                             << "chevron.right" << true << false;
        // ov can neither open nor shut, so it gets the short title even though the collapsed set
        // is empty. The screen-reader label is the bare title, with no Expand or Collapse in
        // front.
        QTest::newRow("not expandable, one column: short, centred, no button") << ""
                                                                               << "bars"
                                                                               << "ov"
                                                                               << "ALL"
                                                                               << ""
                                                                               << "ALL"
                                                                               << "" << true << true;
        QTest::newRow("text marks: no tint") << "fe"
                                             << "text"
                                             << "fe"
                                             << "FE"
                                             << "Show all Front End columns"
                                             << "Expand Front End"
                                             << "chevron.right" << false << false;
    }

    void sections()
    {
        QFETCH(QString, collapsed);
        QFETCH(QString, marks);
        QFETCH(QString, key);
        Table t;
        t.store.setStageMarks(marks);
        t.store.setSourcesCollapsedGroups(collapsed);
        t.store.setSourcesTable(fixture());
        const QVariantMap group = groupNamed(t.model, key);
        QTEST(group.value(QStringLiteral("title")).toString(), "title");
        QTEST(group.value(QStringLiteral("toolTip")).toString(), "toolTip");
        QTEST(group.value(QStringLiteral("accessibleName")).toString(), "accessibleName");
        QTEST(group.value(QStringLiteral("chevron")).toString(), "chevron");
        QTEST(group.value(QStringLiteral("centred")).toBool(), "centred");
        QFETCH(bool, tinted);
        const QColor tint = group.value(QStringLiteral("tint")).value<QColor>();
        // An untinted header must carry a fully transparent colour. A default QColor would not
        // pass, because its alpha is 255.
        QCOMPARE(tint.alpha() > 0, tinted);
        // QColor keeps its channels as integers, so an alpha need not come back exactly: 0.04 in 8
        // bits is 10 / 255, about 0.0392, which the tolerance accepts.
        if (tinted) QVERIFY(qAbs(tint.alphaF() - 0.04) < 1e-3);
        QColor fill = group.value(QStringLiteral("fill")).value<QColor>();
        if (tinted) {
            QVERIFY(qAbs(fill.alphaF() - 0.1) < 1e-3);
            // The fill is the stage colour with its alpha lowered to 0.1. With the alpha put back
            // to 1 the two must be equal, which catches a fill taken from another stage.
            fill.setAlphaF(1);
            QCOMPARE(fill, group.value(QStringLiteral("stageColor")).value<QColor>());
        } else {
            QCOMPARE(fill, SourcesTableColors::menuBar().secondary);
        }
    }

    // Before the user opens any section, every one is collapsed.
    void startsWithEverySectionCollapsed()
    {
        Table t;
        QCOMPARE(t.store.sourcesCollapsedGroups(), FunnelSourcesTable::defaultCollapsed());
        t.store.setSourcesTable(fixture());
        QCOMPARE(t.model.toggleAllWord(), QStringLiteral("Expand"));
        for (const QVariant &group : t.model.groups())
            QVERIFY(group.toMap().value(QStringLiteral("shut")).toBool());
    }

    void toggleAllButton_data()
    {
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("after");
        const QString expand = QStringLiteral("arrow.left.and.right");
        const QString collapse = QStringLiteral("arrow.right.and.line.vertical.and.arrow.left");
        // ads and fe are the expandable sections of the fixture. ov is missing from the set but
        // does not count as open, so the word is Expand, and pressing the button empties the set.
        QTest::newRow("every expandable section shut") << "ads,fe"
                                                       << "Expand" << expand << "Show every column"
                                                       << "";
        // One open section is enough to make the button collapse: ads is open, so it joins the
        // set. leads is not a section of this table and stays in the set untouched.
        QTest::newRow("one open") << "fe,leads"
                                  << "Collapse" << collapse << "Keep only each section's key columns"
                                  << "ads,fe,leads";
        QTest::newRow("all open") << ""
                                  << "Collapse" << collapse << "Keep only each section's key columns"
                                  << "ads,fe";
    }

    // The top-left button's face, and the set it persists: sorted, comma-joined, other keys kept.
    void toggleAllButton()
    {
        QFETCH(QString, collapsed);
        Table t;
        t.store.setSourcesCollapsedGroups(collapsed);
        t.store.setSourcesTable(fixture());
        QVERIFY(t.model.showsToggleAll());
        QTEST(t.model.toggleAllWord(), "word");
        QTEST(t.model.toggleAllSymbol(), "symbol");
        QTEST(t.model.toggleAllToolTip(), "toolTip");
        t.model.toggleAll();
        QTEST(t.store.sourcesCollapsedGroups(), "after");
    }

    void noExpandableSectionNoButton()
    {
        Table t;
        SourcesTablePayload table = fixture();
        for (SourcesTablePayload::Group &group : table.groups) {
            // Makes each section keep all of its columns when shut, so opening one would reveal
            // nothing.
            group.collapsed.clear();
            for (const SourcesTablePayload::Column &column : group.columns)
                group.collapsed.append(column.key);
        }
        t.store.setSourcesTable(table);
        QVERIFY(!t.model.showsToggleAll());
    }

    // A header persists the new set and moves the widths with the morph, frame by frame; the popup-wide
    // hook hears of it first.
    void toggleASection()
    {
        Table t;
        int announced = 0;
        SourcesTableMorph::willAnimate = [&](double) { ++announced; };
        t.store.setSourcesTable(fixture());
        // Name 172 + spend 64 + ads (54) + fe (76 + 44) + ov (44), each after a 2-point gap, widened to 542.
        const double shut = 172 + 64 + (2 + 54) + (2 + 120) + (2 + 48);
        QCOMPARE(t.model.width(), 542.0);
        // The sum is 464, which is 78 short of 542. The name column takes up the slack and becomes
        // 172 + 78 = 250 wide.
        QCOMPARE(t.model.nameWidth(), 172 + 542 - shut);

        QSignalSpy widths(&t.model, &SourcesFunnelTableModel::widthsChanged);
        t.model.toggle(QStringLiteral("fe"));
        QCOMPARE(t.store.sourcesCollapsedGroups(), QStringLiteral("ads,be,leads,ov"));
        QCOMPARE(announced, 1);
        // The flag flips on the toggle itself, before the clock has moved.
        QCOMPARE(groupNamed(t.model, QStringLiteral("fe")).value(QStringLiteral("shut")).toBool(), false);

        // Half the duration gives a fraction of 0.5. The step is taken by hand because no event
        // loop runs at this point. fe gains 44 * 0.5 = 22 and stands at 142.
        t.now += MorphStep::duration / 2;
        t.morph.step();
        QVERIFY(widths.count() > 0);
        QCOMPARE(t.model.columnWidths().at(1).toList().at(1).toDouble(), 44 * 0.5); // fe sales, half open
        QCOMPARE(t.model.groupWidths().at(1).toDouble(), 120 + 22.0);
        t.settle();
        // Fully open, fe adds 44 to the sum: 464 + 44 = 508 is still below 542, so the total stays
        // and the name column's share drops from 250 to 206.
        QCOMPARE(t.model.columnWidths().at(1).toList().at(1).toDouble(), 44.0);
        QCOMPARE(t.model.width(), 542.0); // still within the minimum: the name column gives way
        QVERIFY(!t.morph.ticking());
        QCOMPARE(announced, 1); // the Store's change asked the morph for the goal it already had
    }

    // A change to the persisted set from elsewhere (another table, the settings file) moves the sections.
    void persistedChangeAnimates()
    {
        Table t;
        t.store.setSourcesTable(fixture());
        // Written straight to the Store, past the model's own toggle. The other keys leave the
        // default set, so their sections open while fe stays shut.
        t.store.setSourcesCollapsedGroups(QStringLiteral("fe"));
        QVERIFY(t.morph.ticking());
        t.settle();
        QCOMPARE(t.morph.open(QStringLiteral("ads")), 1.0);
        QCOMPARE(t.morph.open(QStringLiteral("fe")), 0.0);
    }

    // Rows with children open on their name two levels deep, striped by drawn position, the totals
    // line last and never striped; rows without children and the totals line do nothing.
    void expandRows()
    {
        Table t;
        t.store.setServerURL(QStringLiteral("https://app.example.com"));
        t.store.setSourcesTable(fixture());
        QCOMPARE(lineIds(t.model), (QStringList{"meta", "tiktok", "totals"}));
        QVariantMap meta = lineNamed(t.model, QStringLiteral("meta"));
        QCOMPARE(meta.value(QStringLiteral("expandable")).toBool(), true);
        QCOMPARE(meta.value(QStringLiteral("accessibleName")).toString(), QStringLiteral("Expand Meta"));
        // Stripes fall on odd drawn positions counted from 0, and tiktok is at 1 here. Once meta
        // is expanded, act_1 sits at 2 and stays plain while act_2 at 3 is striped.
        QCOMPARE(lineNamed(t.model, QStringLiteral("tiktok")).value(QStringLiteral("striped")).toBool(),
                 true);

        t.model.toggleRow(QStringLiteral("tiktok"));
        t.model.toggleRow(QStringLiteral("totals"));
        QVERIFY(t.model.expanded().isEmpty());

        t.model.toggleRow(QStringLiteral("meta"));
        // Row ids are paths from the top row down. This toggle comes while the first is still
        // running, and one settle() finishes both.
        t.model.toggleRow(QStringLiteral("meta/campaign-1"));
        t.settle();
        QCOMPARE(lineIds(t.model), (QStringList{"meta", "meta/campaign-1", "meta/campaign-1/act_1",
                                                "meta/campaign-1/act_2", "meta/rest", "tiktok", "totals"}));
        meta = lineNamed(t.model, QStringLiteral("meta"));
        QCOMPARE(meta.value(QStringLiteral("accessibleName")).toString(), QStringLiteral("Collapse Meta"));
        QCOMPARE(meta.value(QStringLiteral("expanded")).toBool(), true);
        const QVariantMap account = lineNamed(t.model, QStringLiteral("meta/campaign-1/act_1"));
        QCOMPARE(account.value(QStringLiteral("depth")).toInt(), 2);
        QCOMPARE(account.value(QStringLiteral("indent")).toDouble(), 20.0);
        QCOMPARE(account.value(QStringLiteral("striped")).toBool(), false);
        QCOMPARE(account.value(QStringLiteral("logoUrl")).toString(),
                 QStringLiteral("https://app.example.com/logos/meta.png"));
        QCOMPARE(lineNamed(t.model, QStringLiteral("meta/campaign-1/act_2")).value("striped").toBool(), true);
        QCOMPARE(lineNamed(t.model, QStringLiteral("meta/rest")).value("nameColor").value<QColor>(),
                 SourcesTableColors::menuBar().muted);
        const QVariantMap totals = lineNamed(t.model, QStringLiteral("totals"));
        QCOMPARE(totals.value(QStringLiteral("total")).toBool(), true);
        QCOMPARE(totals.value(QStringLiteral("striped")).toBool(), false);
        QCOMPARE(totals.value(QStringLiteral("expandable")).toBool(), false);
        // Cells keep their tone's colour.
        const QVariantMap roas = meta.value(QStringLiteral("cells")).toMap().value("funnel_fe_roas").toMap();
        QCOMPARE(roas.value(QStringLiteral("text")).toString(), QStringLiteral("2.50x"));
        QCOMPARE(roas.value(QStringLiteral("color")).value<QColor>(), SourcesTableColors::menuBar().success);

        // Closing the top row fades its whole subtree out in place before dropping it.
        t.model.toggleRow(QStringLiteral("meta"));
        // The clock has not moved since the toggle, so the closing rows still have a fraction of 1
        // and count as lines: lines() gives what is drawn, not what is open.
        QCOMPARE(lineIds(t.model).size(), 7);
        QCOMPARE(t.model.fraction(QStringLiteral("meta/campaign-1/act_1")), 1.0);
        t.settle();
        QCOMPARE(lineIds(t.model), (QStringList{"meta", "tiktok", "totals"}));
    }

    // A new table animates its rows from the drawn ones; the first one and a table that goes away do not.
    void tableChanges()
    {
        Table t;
        QCOMPARE(t.model.lineCount(), 0);
        t.store.setSourcesTable(fixture());
        QCOMPARE(t.model.lineCount(), 3);
        QVERIFY(!t.model.rowMorph().ticking());
        SourcesTablePayload fewer = fixture();
        // This drops tiktok and not the totals line, which is not among the rows. The count stays
        // 3 while tiktok closes and comes down to 2 after settle().
        fewer.rows.removeLast();
        t.store.setSourcesTable(fewer);
        QVERIFY(t.model.rowMorph().ticking());
        QCOMPARE(t.model.lineCount(), 3); // tiktok shrinks away
        t.settle();
        QCOMPARE(lineIds(t.model), (QStringList{"meta", "totals"}));
        // Losing the table clears the lines at once, with no closing animation to wait for.
        t.store.setSourcesTable(std::nullopt);
        QCOMPARE(t.model.lineCount(), 0);
        QVERIFY(!t.model.rowMorph().ticking());
    }
};

// Runs on a QCoreApplication: the timers need an event loop, but no window is opened. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_SourcesFunnelTableModel)
#include "tst_SourcesFunnelTableModel.moc"
