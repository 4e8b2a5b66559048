/*
 * Tests the arithmetic behind the sources table with plain values: which rows show and which are
 * striped, what is expanded or collapsed, and how wide each part is and where it sits. The data
 * comes from a small fixed tree of rows and three sections, each standing for one kind of
 * collapsing. Fractions run from 0 for a collapsed section to 1 for an open one, and a section
 * without an entry counts as open. Later tests build on the same widths: section widths add up to
 * the table's, and places are laid out from those.
 */
#include "views/SourcesFunnelTable.h"

#include <QTest>

using Row = SourcesTablePayload::Row;
using Group = SourcesTablePayload::Group;
using Line = SourcesFunnelTable::Line;
using Fractions = SourcesFunnelTable::Fractions;
using Ids = QStringList;

// The id also serves as the name. Without a second argument the row has no child list at all,
// which is different from having an empty one; the tree below contains both.
static Row row(const QString &id, std::optional<QList<Row>> children = std::nullopt)
{
    Row r;
    r.id = id;
    r.name = id;
    r.kind = QStringLiteral("source");
    r.children = std::move(children);
    return r;
}

// fb > (fbc1 > (acc1, acc2), fbc2); google with an empty child list; organic without one.
static QList<Row> tree()
{
    return {row("fb", QList<Row>{row("fbc1", QList<Row>{row("acc1"), row("acc2")}), row("fbc2")}),
            row("google", QList<Row>{}), row("organic")};
}

static SourcesTablePayload table(const QList<Group> &groups = {})
{
    SourcesTablePayload t;
    t.rows = tree();
    t.totals = row("total");
    t.groups = groups;
    return t;
}

// Drops order and duplicates, so tests that compare sets do not depend on the order of their
// lists.
static QSet<QString> set(const Ids &ids)
{
    return {ids.cbegin(), ids.cend()};
}

// "id@depth", and a trailing "=" on the totals line.
static Ids shape(const QList<Line> &lines)
{
    Ids out;
    for (const Line &line : lines)
        out << line.id() + QLatin1Char('@') + QString::number(line.depth) + (line.total ? "=" : "");
    return out;
}

// The third argument names the columns that remain when the section is collapsed; the others
// shrink away.
static Group group(const QString &key, const Ids &columns, const Ids &collapsed)
{
    Group g;
    g.key = key;
    g.label = key;
    for (const QString &column : columns)
        g.columns.append({column, column});
    g.collapsed = collapsed;
    return g;
}

// ads narrows to its revenue column; leads is the same whether collapsed or not; tiny is one narrow
// column that may vanish.
static Group ads()
{
    return group("ads", {"cpc", "fe_revenue", "ad_roas"}, {"fe_revenue"});
}
// Its collapsed list names both of its columns, so there is nothing to hide and the section is not
// expandable.
static Group leads()
{
    return group("leads", {"leads", "fe_sales"}, {"leads", "fe_sales"});
}
// An empty collapsed list still makes it expandable: its single column is the one that goes.
static Group tiny()
{
    return group("tiny", {"x_roas"}, {});
}

class tst_SourcesFunnelTable : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<Ids>("expanded");
        QTest::addColumn<Ids>("lines");

        const Ids top{"fb@0", "google@0", "organic@0", "total@0="};
        QTest::newRow("nothing expanded") << Ids{} << top;
        // Children follow their parent directly and one level deeper, ahead of the next top-level
        // row.
        QTest::newRow("one level") << Ids{"fb"}
                                   << Ids{"fb@0", "fbc1@1", "fbc2@1", "google@0", "organic@0", "total@0="};
        QTest::newRow("two levels") << Ids{"fb", "fbc1"}
                                    << Ids{"fb@0",   "fbc1@1",   "acc1@2",    "acc2@2",
                                           "fbc2@1", "google@0", "organic@0", "total@0="};
        // A child stays hidden while its parent is collapsed, even when it is itself expanded.
        QTest::newRow("expanded under a collapsed parent") << Ids{"fbc1"} << top;
        // None of these changes the picture: google's list is empty, organic has none, and acc1 is
        // a leaf under collapsed parents.
        QTest::newRow("empty or no children") << Ids{"google", "organic", "acc1"} << top;
        QTest::newRow("unknown id") << Ids{"gone"} << top;
    }

    void lines()
    {
        QFETCH(Ids, expanded);
        QFETCH(Ids, lines);
        const QList<Line> all = SourcesFunnelTable::allLines(table(), set(expanded));
        QCOMPARE(shape(all), lines);
        // lines() is the same list without the totals, which allLines() puts last; first(size - 1)
        // cuts that one off.
        QCOMPARE(SourcesFunnelTable::lines(tree(), set(expanded)), all.first(all.size() - 1));
        // The line carries the whole row, children included, for the name cell's chevron.
        QCOMPARE(all.first().row, tree().first());
    }

    void striped_data()
    {
        QTest::addColumn<Ids>("expanded");
        QTest::addColumn<Ids>("striped");

        // The totals line sits at an odd position here and is still not striped.
        QTest::newRow("top level") << Ids{} << Ids{"google"};
        QTest::newRow("one level") << Ids{"fb"} << Ids{"fbc1", "google"};
        // The lines are fb, fbc1, acc1, acc2, fbc2, google, organic and the totals. Positions 1, 3
        // and 5 are striped whatever their depth, and 7 is the totals line, which is left out.
        QTest::newRow("two levels") << Ids{"fb", "fbc1"} << Ids{"fbc1", "acc2", "google"};
    }

    void striped()
    {
        QFETCH(Ids, expanded);
        QFETCH(Ids, striped);
        QCOMPARE(SourcesFunnelTable::striped(SourcesFunnelTable::allLines(table(), set(expanded))),
                 set(striped));
    }

    void ancestors_data()
    {
        QTest::addColumn<QString>("id");
        // Optional, because two answers must stay apart: an empty list for a top-level row and no
        // value for an id that is not in the tree.
        QTest::addColumn<std::optional<Ids>>("ancestors");

        QTest::newRow("top level") << "organic" << std::optional<Ids>(Ids{});
        QTest::newRow("child") << "fbc2" << std::optional<Ids>(Ids{"fb"});
        // The path runs from the outermost row inwards and leaves out the row itself.
        QTest::newRow("grandchild") << "acc2" << std::optional<Ids>(Ids{"fb", "fbc1"});
        QTest::newRow("unknown") << "gone" << std::optional<Ids>();
        QTest::newRow("totals are not a row") << "total" << std::optional<Ids>();
    }

    void ancestors()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<Ids>, ancestors);
        QCOMPARE(SourcesFunnelTable::ancestors(tree(), id), ancestors);
    }

    void focused_data()
    {
        QTest::addColumn<Ids>("expanded");
        QTest::addColumn<std::optional<QString>>("focus");
        QTest::addColumn<Ids>("focused");

        QTest::newRow("no focus") << Ids{"fb"} << std::optional<QString>() << Ids{"fb"};
        // Opens the path and the focused row too, even though acc2 has no children to show.
        QTest::newRow("two levels deep")
            << Ids{} << std::optional<QString>("acc2") << Ids{"fb", "fbc1", "acc2"};
        // Focus only adds: google stays, and fb is opened because fbc2 lies beneath it.
        QTest::newRow("keeps what was expanded")
            << Ids{"google"} << std::optional<QString>("fbc2") << Ids{"google", "fb", "fbc2"};
        QTest::newRow("top level") << Ids{} << std::optional<QString>("organic") << Ids{"organic"};
        // An id that is not in the tree leaves the expanded set as it was.
        QTest::newRow("unknown focus") << Ids{"fb"} << std::optional<QString>("gone") << Ids{"fb"};
    }

    void focused()
    {
        QFETCH(Ids, expanded);
        QFETCH(std::optional<QString>, focus);
        QFETCH(Ids, focused);
        const QSet<QString> result = SourcesFunnelTable::focused(tree(), set(expanded), focus);
        QCOMPARE(result, set(focused));
        // The focused row is on screen.
        if (focus && SourcesFunnelTable::ancestors(tree(), *focus))
            QVERIFY(shape(SourcesFunnelTable::lines(tree(), result)).join(',').contains(*focus + '@'));
    }

    void toggles_data()
    {
        QTest::addColumn<Ids>("collapsed");
        QTest::addColumn<bool>("allCollapsed");
        QTest::addColumn<Ids>("afterButton");

        // ads and tiny are expandable; leads is not and keeps its place in the set.
        QTest::newRow("all open") << Ids{} << false << Ids{"ads", "tiny"};
        // The button opens only when all expandable sections are collapsed; with tiny still open
        // it collapses the rest.
        QTest::newRow("some collapsed") << Ids{"ads"} << false << Ids{"ads", "tiny"};
        QTest::newRow("only a fixed section collapsed")
            << Ids{"leads"} << false << Ids{"leads", "ads", "tiny"};
        QTest::newRow("all collapsed") << Ids{"ads", "tiny"} << true << Ids{};
        // Opening takes out just the expandable keys: {ads, tiny, leads, zz} without {ads, tiny}
        // leaves leads and the unknown zz in the set.
        QTest::newRow("all collapsed and more")
            << Ids{"ads", "tiny", "leads", "zz"} << true << Ids{"leads", "zz"};
    }

    void toggles()
    {
        QFETCH(Ids, collapsed);
        QFETCH(bool, allCollapsed);
        QFETCH(Ids, afterButton);

        const Ids keys = SourcesFunnelTable::expandableKeys({ads(), leads(), tiny()});
        // The keys keep the order of the sections they come from, and leads is passed over.
        QCOMPARE(keys, (Ids{"ads", "tiny"}));
        QCOMPARE(SourcesFunnelTable::allCollapsed(set(collapsed), keys), allCollapsed);
        QCOMPARE(SourcesFunnelTable::toggledAll(set(collapsed), keys), set(afterButton));

        // A section header flips its own key only, and twice is back where it was.
        const QSet<QString> once = SourcesFunnelTable::toggled(set(collapsed), "ads");
        QCOMPARE(once.contains("ads"), !collapsed.contains("ads"));
        // With "ads" taken out on both sides the rest has to be equal, so the flip touched no
        // other key.
        QCOMPARE(once - QSet<QString>{"ads"}, set(collapsed) - QSet<QString>{"ads"});
        QCOMPARE(SourcesFunnelTable::toggled(once, "ads"), set(collapsed));
    }

    void noExpandableSection()
    {
        // A table with only fixed sections gives no keys, just like a table without sections.
        QVERIFY(SourcesFunnelTable::expandableKeys({leads()}).isEmpty());
        QVERIFY(SourcesFunnelTable::expandableKeys({}).isEmpty());
    }

    void groupWidth_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<Fractions>("fractions");
        QTest::addColumn<double>("width");

        // cpc 54 + fe_revenue 76 (key column) + ad_roas 44.
        QTest::newRow("open by default") << ads() << Fractions{} << 174.0;
        QTest::newRow("open") << ads() << Fractions{{"ads", 1}} << 174.0;
        // Only the key column is left: 76.
        QTest::newRow("collapsed") << ads() << Fractions{{"ads", 0}} << 76.0;
        // Halfway between the two ends: 76 + 0.5 × (174 - 76) = 125.
        QTest::newRow("halfway") << ads() << Fractions{{"ads", 0.5}} << 125.0;
        QTest::newRow("other section's fraction") << ads() << Fractions{{"leads", 0}} << 174.0;
        // A fraction has no effect on a section that cannot collapse, so leads keeps its full 98.
        QTest::newRow("not expandable") << leads() << Fractions{{"leads", 0}} << 98.0;
        QTest::newRow("narrow open") << tiny() << Fractions{} << 48.0;
        QTest::newRow("narrow collapsed") << tiny() << Fractions{{"tiny", 0}} << 48.0;
        // 48 is the least a section takes up, even with nothing in it; a collapsed tiny stops
        // there too.
        QTest::newRow("no columns") << group("none", {}, {}) << Fractions{} << 48.0;
    }

    void groupWidth()
    {
        QFETCH(Group, group);
        QFETCH(Fractions, fractions);
        QFETCH(double, width);
        QCOMPARE(SourcesFunnelTable::groupWidth(group, fractions, SourcesTableMetrics::mac()), width);
    }

    void naturalWidth_data()
    {
        QTest::addColumn<QList<Group>>("groups");
        QTest::addColumn<Fractions>("fractions");
        QTest::addColumn<double>("natural");
        QTest::addColumn<double>("nameColumn"); // for a table at least 542 wide

        // name 172 + spend 64, then 2 + each section.
        QTest::newRow("no sections") << QList<Group>{} << Fractions{} << 236.0 << 478.0;
        // 236 + (2 + 76) + (2 + 98) = 414. The 128 missing to 542 go to the name column: 172 + 128
        // = 300.
        QTest::newRow("collapsed") << QList<Group>{ads(), leads()} << Fractions{{"ads", 0}} << 414.0 << 300.0;
        // With ads open, 236 + 176 + 100 = 512 leaves 30 to spare, so the name column gets 202.
        QTest::newRow("open") << QList<Group>{ads(), leads()} << Fractions{} << 512.0 << 202.0;
        // The third section adds 2 + 48, which makes 562. That is over 542, so nothing is left to
        // hand out and the name column keeps its own 172.
        QTest::newRow("wider than the minimum")
            << QList<Group>{ads(), leads(), tiny()} << Fractions{} << 562.0 << 172.0;
    }

    void naturalWidth()
    {
        QFETCH(QList<Group>, groups);
        QFETCH(Fractions, fractions);
        QFETCH(double, natural);
        QFETCH(double, nameColumn);
        const SourcesTableMetrics &metrics = SourcesTableMetrics::mac();
        const double width = SourcesFunnelTable::naturalWidth(table(groups), fractions, metrics);
        QCOMPARE(width, natural);
        QCOMPARE(SourcesFunnelTable::nameColumnWidth(width, 542, metrics), nameColumn);
    }

    // Other metrics measure columns their own way.
    void customMetrics()
    {
        // mac() gives a reference, so this copy is needed to change the values for this test
        // alone.
        SourcesTableMetrics metrics = SourcesTableMetrics::mac();
        metrics.width = [](const QString &) { return 10.0; };
        metrics.nameWidth = 100;
        metrics.spendWidth = 50;
        // One column of 10 is raised to the least width of 48. Open, the three columns come to 30
        // and are raised as well, which gives the 48 in the next line.
        QCOMPARE(SourcesFunnelTable::groupWidth(ads(), {{"ads", 0}}, metrics), 48.0);
        QCOMPARE(SourcesFunnelTable::naturalWidth(table({ads()}), {}, metrics), 150.0 + 2 + 48);
    }

    // Where the cells of every section sit across the table, with columns 30 wide after 150 of name and
    // spend: a section's columns sit against its right edge, or centred when it is down to one.
    void places_data()
    {
        QTest::addColumn<Fractions>("fractions");
        QTest::addColumn<Ids>("collapsed");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<double>("leadsAt");

        // ads starts at 150 + 2 = 152 and takes 3 × 30, up to 242; after a gap of 2, leads starts
        // at 244.
        QTest::newRow("open") << Fractions{} << Ids{} << QList<double>{152, 182, 212, 244, 274}
                              << QList<double>{30, 30, 30, 30, 30} << false << 244.0;
        // The section is 48 wide, from 152 to 200, and its one column of 30 is centred at 152 +
        // (48 - 30) / 2 = 161. Hidden columns keep a place of width 0 at its edges, 161 and 191,
        // and leads follows at 202.
        QTest::newRow("collapsed to its key column, centred in the narrowest section")
            << Fractions{{"ads", 0}} << Ids{"ads"} << QList<double>{161, 161, 191, 202, 232}
            << QList<double>{0, 30, 0, 30, 30} << true << 202.0;
        // The two outer columns are at half their width: 15 + 30 + 15 = 60. That is above the
        // least width, so they fill the section from 152 to 212 and leads starts at 214.
        QTest::newRow("half way") << Fractions{{"ads", 0.5}} << Ids{"ads"}
                                  << QList<double>{152, 167, 197, 214, 244}
                                  << QList<double>{15, 30, 15, 30, 30} << true << 214.0;
    }

    void places()
    {
        QFETCH(Fractions, fractions);
        QFETCH(Ids, collapsed);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, widths);
        QFETCH(bool, centred);
        QFETCH(double, leadsAt);
        SourcesTableMetrics metrics = SourcesTableMetrics::mac();
        metrics.width = [](const QString &) { return 30.0; };
        metrics.spendWidth = 50;
        const SourcesTablePayload t = table({ads(), leads()});
        const QSet<QString> shut(collapsed.cbegin(), collapsed.cend());

        // There is one place for each column in table order, hidden ones included, so the indexes
        // stay the same at every fraction. The 100 is the name column, which with 50 for spend
        // gives the 150 on the left.
        const QList<SourcesFunnelTable::Place> places =
            SourcesFunnelTable::places(t, fractions, metrics, 100, shut);
        QCOMPARE(places.size(), xs.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            QCOMPARE(places[i].span.x, xs[i]);
            QCOMPARE(places[i].span.width, widths[i]);
            // The natural width stays at 30 while the span shrinks to 15 or 0.
            QCOMPARE(places[i].natural, 30.0);
            // Places 0 to 2 belong to ads and share one answer; leads is never centred, as it is
            // not collapsed in any row.
            QCOMPARE(places[i].centred, i < 3 && centred);
        }
        QCOMPARE(places[3].key, QStringLiteral("leads"));

        // The stripes cover the pinned columns and each section, and leave the gaps between them.
        const QList<SourcesFunnelTable::Span> spans = SourcesFunnelTable::spans(t, fractions, metrics, 100);
        // Name and spend share the first span, and each of the two sections adds one.
        QCOMPARE(spans.size(), 3);
        QCOMPARE(spans[0], (SourcesFunnelTable::Span{0, 150}));
        QCOMPARE(spans[1].x, 152.0);
        // Unlike the width of ads, the 60 of leads holds at each fraction; only its start shifts
        // as ads narrows.
        QCOMPARE(spans[2], (SourcesFunnelTable::Span{leadsAt, 60}));
    }
};

// No application object is created, so tests added here must not rely on an event loop or on
// fonts.
QTEST_APPLESS_MAIN(tst_SourcesFunnelTable)
#include "tst_SourcesFunnelTable.moc"
