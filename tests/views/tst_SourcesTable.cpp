/*
 * Checks three static functions of SourcesTable: flattening a tree of rows into visible lines, and
 * picking a symbol and a tint for a channel. The lines test feeds in a small fixed tree with a
 * list of expanded ids and compares a short text form of the result. Symbol and tint are checked
 * one data row at a time and share no state. A dash in their data is turned into nullopt before
 * the call.
 */
#include "views/SourcesTable.h"
#include "views/Symbols.h"
#include "views/Theme.h"

#include <QTest>

using Row = SourcesTable::Row;
using Line = SourcesTable::Line;
using Ids = QStringList;

// Takes both name and value from the id, so a line that carries another row's values is noticed:
// c1 gets the value c1$. Leaving children out means null, which is not the same as an empty list,
// and the tests need both.
static Row row(const QString &id, std::optional<QList<Row>> children = std::nullopt)
{
    Row r;
    r.id = id;
    r.name = id;
    r.values = {id + QStringLiteral("$")};
    r.children = std::move(children);
    return r;
}

// meta > (c1 > (act1, act2), c2); google with an empty child list; organic without one.
static QList<Row> tree()
{
    // google has an empty list and organic has null, yet shape() must print both without the plus.
    return {row("meta", QList<Row>{row("c1", QList<Row>{row("act1"), row("act2")}), row("c2")}),
            row("google", QList<Row>{}), row("organic")};
}

// "id@depth", with a trailing "+" on lines that can expand.
static Ids shape(const QList<Line> &lines)
{
    // Puts depth and expandability into one string, so one comparison covers order, nesting and
    // the plus together. c1 under meta becomes c1@1+ and act1 becomes act1@2.
    Ids out;
    for (const Line &line : lines)
        out << line.id() + QLatin1Char('@') + QString::number(line.depth) + (line.expandable() ? "+" : "");
    return out;
}

class tst_SourcesTable : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<Ids>("expanded");
        QTest::addColumn<Ids>("lines");
        QTest::newRow("nothing expanded") << Ids{} << Ids{"meta@0+", "google@0", "organic@0"};
        QTest::newRow("one level") << Ids{"meta"} << Ids{"meta@0+", "c1@1+", "c2@1", "google@0", "organic@0"};
        // Lines come out depth first: the children of c1 stand between c1 and its sibling c2, and
        // google follows once meta's subtree is done.
        QTest::newRow("two levels") << Ids{"meta", "c1"} << Ids{"meta@0+", "c1@1+",    "act1@2",   "act2@2",
                                                                "c2@1",    "google@0", "organic@0"};
        // An expanded child stays hidden while its parent is collapsed.
        QTest::newRow("child of a collapsed parent") << Ids{"c1"} << Ids{"meta@0+", "google@0", "organic@0"};
        // An expanded id has no effect when its row has no children to show, or when no row has
        // that id, as with unknown.
        QTest::newRow("empty children and leaves add nothing")
            << Ids{"google", "organic", "unknown"} << Ids{"meta@0+", "google@0", "organic@0"};
    }
    void lines()
    {
        QFETCH(Ids, expanded);
        QFETCH(Ids, lines);
        // The tree is a temporary that is gone by the time the loop below reads line.row, so the
        // lines have to keep their rows alive by themselves.
        const QList<Line> found = SourcesTable::lines(tree(), {expanded.cbegin(), expanded.cend()});
        QCOMPARE(shape(found), lines);
        // Each line carries its own row's values.
        for (const Line &line : found)
            QCOMPARE(line.row.values, QList<QString>{line.id() + QStringLiteral("$")});
    }

    void symbol_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("channel"); // "-" for none
        QTest::addColumn<QString>("symbol");
        QTest::newRow("organic row") << "organic"
                                     << "-"
                                     << "leaf.fill";
        // The row id is decisive here: with another id, facebook gives f.square.fill, as the next
        // row shows.
        QTest::newRow("organic row wins over its channel") << "organic"
                                                           << "facebook"
                                                           << "leaf.fill";
        QTest::newRow("facebook") << "r"
                                  << "facebook"
                                  << "f.square.fill";
        QTest::newRow("google_ads") << "r"
                                    << "google_ads"
                                    << "g.circle.fill";
        QTest::newRow("tiktok_ads") << "r"
                                    << "tiktok_ads"
                                    << "t.square.fill";
        QTest::newRow("reddit_ads") << "r"
                                    << "reddit_ads"
                                    << "r.circle.fill";
        // These paid channels share one symbol, and the channel key doubles as the tag of its data
        // row.
        for (const char *paid :
             {"linkedin_ads", "microsoft_ads", "x_ads", "pinterest_ads", "snapchat_ads", "other_paid"})
            QTest::newRow(paid) << "r" << paid << "megaphone.fill";
        QTest::newRow("ai") << "r"
                            << "ai"
                            << "sparkles";
        QTest::newRow("organic_search") << "r"
                                        << "organic_search"
                                        << "magnifyingglass";
        QTest::newRow("organic_social") << "r"
                                        << "organic_social"
                                        << "person.2.fill";
        QTest::newRow("partner") << "r"
                                 << "partner"
                                 << "person.crop.circle.badge.checkmark";
        QTest::newRow("affiliate") << "r"
                                   << "affiliate"
                                   << "percent";
        QTest::newRow("email") << "r"
                               << "email"
                               << "envelope.fill";
        QTest::newRow("referral") << "r"
                                  << "referral"
                                  << "link";
        QTest::newRow("direct") << "r"
                                << "direct"
                                << "cursorarrow.rays";
        QTest::newRow("offline") << "r"
                                 << "offline"
                                 << "tray.full.fill";
        QTest::newRow("untracked") << "r"
                                   << "untracked"
                                   << "questionmark.circle";
        // An unlisted channel and a missing one both end at globe, even when the name looks like a
        // paid channel.
        QTest::newRow("unknown channel") << "r"
                                         << "paid_social"
                                         << "globe";
        QTest::newRow("no channel") << "r"
                                    << "-"
                                    << "globe";
    }
    void symbol()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, channel);
        QFETCH(QString, symbol);
        const std::optional<QString> given =
            channel == QLatin1String("-") ? std::nullopt : std::optional<QString>(channel);
        QCOMPARE(SourcesTable::symbol(rowId, given), symbol);
        // The expected name must also have a glyph in Symbols, or there would be nothing to draw.
        // The message names the symbol that has none.
        QVERIFY2(!Symbols::glyph(symbol).isEmpty(), qPrintable(symbol));
    }

    void tint_data()
    {
        QTest::addColumn<QString>("channel"); // "-" for none
        QTest::addColumn<QColor>("tint");
        QTest::newRow("facebook") << "facebook" << QColor::fromRgbF(0.09f, 0.47f, 0.95f);
        QTest::newRow("google_ads") << "google_ads" << QColor::fromRgbF(0.98f, 0.74f, 0.02f);
        QTest::newRow("reddit_ads") << "reddit_ads" << QColor::fromRgbF(1, 0.27f, 0);
        QTest::newRow("ai") << "ai" << Theme::accent;
        // tiktok_ads and email have symbols of their own but no tint, so the two lookups do not
        // cover the same channels.
        QTest::newRow("tiktok_ads has no colour of its own") << "tiktok_ads" << Theme::muted;
        QTest::newRow("unknown") << "email" << Theme::muted;
        QTest::newRow("none") << "-" << Theme::muted;
    }
    void tint()
    {
        QFETCH(QString, channel);
        QFETCH(QColor, tint);
        const std::optional<QString> given =
            channel == QLatin1String("-") ? std::nullopt : std::optional<QString>(channel);
        QCOMPARE(SourcesTable::tint(given), tint);
    }
};

QTEST_MAIN(tst_SourcesTable)
#include "tst_SourcesTable.moc"
