/*
 * Checks how tiles are arranged in lines. A Line holds a column count and indexes into the tile
 * list, taken in payload order on a grid of four or from the layout of the selected template. The
 * helpers build tiles that carry just a key, and templates whose rows are as wide as their number
 * of items.
 */
#include "views/TileLayout.h"

#include <QTest>

using Line = TileLayout::Line;

class tst_TileLayout : public QObject {
    Q_OBJECT

    static QList<Payload::Tile> tiles(const QStringList &keys)
    {
        QList<Payload::Tile> out;
        for (const QString &key : keys) {
            Payload::Tile tile;
            tile.key = key;
            out.append(tile);
        }
        return out;
    }

    static DashboardTemplate withLayout(const QList<QStringList> &rows)
    {
        DashboardTemplate t;
        t.id = QStringLiteral("t1");
        QList<DashboardTemplate::LayoutRow> layout;
        for (const QStringList &items : rows)
            layout.append({int(items.size()), items});
        t.layout = layout;
        return t;
    }

private slots:
    void lines_data()
    {
        QTest::addColumn<QStringList>("tileKeys");
        QTest::addColumn<std::optional<DashboardTemplate>>("selected");
        QTest::addColumn<QList<Line>>("lines");

        const QStringList six{"a", "b", "c", "d", "e", "f"};
        const std::optional<DashboardTemplate> none;

        // The last line keeps four columns though it holds two tiles, unlike the wrapped template
        // row below, whose rest gets two columns.
        QTest::newRow("grid of four, payload order")
            << six << none << QList<Line>{{4, {0, 1, 2, 3}}, {4, {4, 5}}};
        QTest::newRow("no tiles") << QStringList{} << none << QList<Line>{};
        DashboardTemplate noLayout;
        QTest::newRow("template without layout uses the grid")
            << QStringList{"a", "b"} << std::optional(noLayout) << QList<Line>{{4, {0, 1}}};
        // Keys without a tile do not count as columns: sources goes, so 2 columns remain, not 3,
        // with spend at index 1 and roas at 0.
        QTest::newRow("sections dropped, tiles side by side")
            << QStringList{"roas", "spend"} << std::optional(withLayout({{"spend", "sources", "roas"}}))
            << QList<Line>{{2, {1, 0}}};
        QTest::newRow("six keys wrap into four and two")
            << six << std::optional(withLayout({six})) << QList<Line>{{4, {0, 1, 2, 3}}, {2, {4, 5}}};
        QTest::newRow("rows of sections only or unknown keys vanish")
            << QStringList{"a"} << std::optional(withLayout({{"chart"}, {"campaigns", "zzz"}, {}, {"a"}}))
            << QList<Line>{{1, {0}}};
        // Here b is at index 2, and a resolves to 0, not to its repeat at 1.
        QTest::newRow("first tile wins for a repeated key")
            << QStringList{"a", "a", "b"} << std::optional(withLayout({{"b", "a"}}))
            << QList<Line>{{2, {2, 0}}};
        QTest::newRow("a key listed twice shows twice")
            << QStringList{"a"} << std::optional(withLayout({{"a", "a"}})) << QList<Line>{{2, {0, 0}}};
    }
    void lines()
    {
        QFETCH(QStringList, tileKeys);
        QFETCH(std::optional<DashboardTemplate>, selected);
        QFETCH(QList<Line>, lines);
        QCOMPARE(TileLayout::lines(tiles(tileKeys), selected), lines);
    }

    void selected()
    {
        // The two templates differ in layout but share an id, and the first in the list is
        // returned.
        DashboardTemplate first = withLayout({{"a"}});
        DashboardTemplate second = withLayout({{"b"}});
        first.id = second.id = QStringLiteral("x");
        QCOMPARE(TileLayout::selected({first, second}, QStringLiteral("x")), std::optional(first));
        QCOMPARE(TileLayout::selected({first}, QStringLiteral("web")), std::nullopt);
    }

    void columnWidth()
    {
        // Three gaps of 8 come off first: (488 - 24) / 4 = 116. One column has no gap, and a width
        // of 10 would give a negative result, so it is held at 0.
        QCOMPARE(TileLayout::columnWidth(488, 4), 116.0);
        QCOMPARE(TileLayout::columnWidth(488, 1), 488.0);
        QCOMPARE(TileLayout::columnWidth(10, 4), 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_TileLayout)
#include "tst_TileLayout.moc"
