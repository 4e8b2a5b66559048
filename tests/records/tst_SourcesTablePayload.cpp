/*
 * Decodes a table of nested source rows and checks the small amount of logic its types carry. As
 * with the payload, a fixture parsed once in initTestCase() feeds the cases that edit it and
 * compare the reported fault. Further cases ask rows and column groups whether they can expand,
 * build a row tree hundreds of levels deep to exercise decoding, comparing and copying, and add up
 * metrics whose last two members are optional.
 */
#include "DecodeCheck.h"
#include "records/SourcesTablePayload.h"

#include <QTest>

using Table = SourcesTablePayload;

class tst_SourcesTablePayload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeTableDecodes();
    void edits_data();
    void edits();
    void nullTableIsNotATable();
    void rowExpandability();
    void groupKeyColumns_data();
    void groupKeyColumns();
    void rowsNestToAnyDepth();
    void metricsAdd_data();
    void metricsAdd();

private:
    // Shared by the cases that decode or edit the table; it must stay as parsed, since each edited
    // row is described relative to it.
    QJsonValue m_fixture;
};

void tst_SourcesTablePayload::initTestCase()
{
    m_fixture = JsonReader::parse(readFixture(QStringLiteral("sources-table.json")));
}

void tst_SourcesTablePayload::wholeTableDecodes()
{
    const Table table = Table::fromJson(readFixture(QStringLiteral("sources-table.json")));
    QCOMPARE(table.fromDay, QStringLiteral("2024-06-01"));
    QCOMPARE(table.spendFreshnessUnavailable, false);
    QCOMPARE(table.funnel, (Table::Funnel{true, true}));
    QCOMPARE(table.groups.size(), 3);
    QCOMPARE(table.groups[1].short_, QStringLiteral("FE"));
    QCOMPARE(table.groups[1].stage, QStringLiteral("frontEnd"));
    QCOMPARE(table.groups[0].short_, std::nullopt);

    const Table::Row &meta = table.rows[0];
    QCOMPARE(meta.cells.value("funnel_fe_roas"), (Table::Cell{"2.50x", "success", 2.5}));
    // A column without a cell entry is simply absent from the map.
    QVERIFY(!meta.cells.contains("ctr"));
    QCOMPARE(meta.metrics->addToCarts, 40.0);
    // An optional metric missing from the document is empty and not zero, even though its sibling
    // above has a value.
    QCOMPARE(meta.metrics->dms, std::nullopt);

    const Table::Row &account = (*(*meta.children)[0].children)[0];
    QCOMPARE(account.id, QStringLiteral("meta/campaign-1/act_1"));
    QCOMPARE(account.kind, QStringLiteral("account"));
    QCOMPARE(account.logoUrl, QStringLiteral("/logos/meta.png"));
    QCOMPARE(account.metrics->dms, 4.0);
    QCOMPARE((*meta.children)[1].cells.value("spend").tone, std::nullopt);

    QCOMPARE(table.totals.cells.value("funnel_blended_roas").tone, QStringLiteral("warning"));

    // A table repeats every column key in each row and a few tones throughout: each is held once.
    const auto key = [](const Table::Row &row, const char *column) {
        // Returns the key object held inside the map. isSharedWith() asks whether two strings use
        // the same buffer, so a key built afresh from the column name would fail even with equal
        // text.
        return row.cells.constFind(column).key();
    };
    QVERIFY(key(meta, "spend").isSharedWith(key(table.totals, "spend")));
    // Sharing has to reach across nesting levels too: meta is a top row, and account sits two
    // levels below it.
    QVERIFY(key(meta, "spend").isSharedWith(key(account, "spend")));
    // The dereference needs a column that has both a cell and a tone. Returning the string by
    // value does no harm here, because a QString copy keeps using the same buffer.
    const auto tone = [&](const char *column) { return *meta.cells.value(column).tone; };
    QVERIFY(tone("funnel_fe_roas").isSharedWith(tone("funnel_blended_roas")));
    QCOMPARE(table.columnOptions->size(), 9);
    QCOMPARE(table.picked->first(), QStringLiteral("spend"));
}

void tst_SourcesTablePayload::edits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("error"); // empty when it decodes

    const auto row = [](const char *name, QStringList edits, QString error) {
        QTest::newRow(name) << edits << error;
    };
    row("no maturing", {"-maturing"}, "maturing: is missing");
    row("fromDay as a number", {"fromDay=20240601"}, "fromDay: expected a string");
    row("no totals", {"-totals"}, "totals: is missing");
    row("totals without cells", {"-totals.cells"}, "totals.cells: is missing");
    // The funnel may be null as a whole, but once it is present both of its flags are required, as
    // the next row shows.
    row("funnel null", {"funnel=null"}, {});
    row("funnel half missing", {"-funnel.backEndAvailable"}, "funnel.backEndAvailable: is missing");
    row("short given as a number", {"groups[0].short=3"}, "groups[0].short: expected a string");
    row("group without collapsed", {"-groups[2].collapsed"}, "groups[2].collapsed: is missing");
    row("column label missing", {"-groups[1].columns[2].label"}, "groups[1].columns[2].label: is missing");
    // Stage is kept as plain text, so a word the program does not know still decodes. The tone and
    // row kind further down behave the same way.
    row("unknown stage", {R"(groups[1].stage="middle")"}, {});
    row("cell given as text", {R"(rows[0].cells.cpc="$0.80")"}, "rows[0].cells.cpc: expected an object");
    row("deep cell value as text", {R"(rows[0].children[0].children[1].cells.spend.value="400")"},
        "rows[0].children[0].children[1].cells.spend.value: expected a number");
    row("deep cell without text", {"-rows[0].children[0].children[0].cells.spend.text"},
        "rows[0].children[0].children[0].cells.spend.text: is missing");
    // Both edits apply to the same document, so one decode covers an unknown tone and an unknown
    // kind together.
    row("unknown tone and kind", {R"(rows[1].cells.spend.tone="loud")", R"(rows[1].kind="affiliate")"}, {});
    row("row kind null", {"rows[0].children[0].children[0].kind=null"},
        "rows[0].children[0].children[0].kind: expected a string");
    row("children not an array", {R"(rows[1].children={})"}, "rows[1].children: expected an array");
    row("metrics without customers", {"-rows[0].metrics.customers"}, "rows[0].metrics.customers: is missing");
    row("metrics optional as text", {R"(rows[0].metrics.addToCarts="40")"},
        "rows[0].metrics.addToCarts: expected a number");
    row("option without group", {"-columnOptions[3].group"}, "columnOptions[3].group: is missing");
    row("picked null", {"picked=null", "columnOptions=null"}, {});
    row("picked holds a number", {"picked[2]=1"}, "picked[2]: expected a string");
}

void tst_SourcesTablePayload::edits()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, error);
    QCOMPARE(decodeFailure<Table>(editJson(m_fixture, edits)), error);
}

void tst_SourcesTablePayload::nullTableIsNotATable()
{
    // The fault is at the root, where the path is empty, so the description is the bare problem
    // without a name or colon in front.
    QCOMPARE(decodeFailure<Table>(QByteArray("null")), QStringLiteral("expected an object"));
    // The same null is acceptable when the caller asks for an optional table. Only a plain table
    // insists on an object.
    QCOMPARE(JsonReader::read<std::optional<Table>>(JsonReader::parse("null"), {}), std::nullopt);
}

void tst_SourcesTablePayload::rowExpandability()
{
    const Table table = Table::fromJson(m_fixture);
    const Table::Row &meta = table.rows[0];
    QVERIFY(meta.isExpandable());
    const Table::Row &campaign = (*meta.children)[0];
    QVERIFY(campaign.isExpandable());
    // A children list that is present but empty counts the same as no list: there is nothing to
    // open. The next line covers the missing list.
    QVERIFY2(!(*campaign.children)[1].isExpandable(), "empty children");
    QVERIFY2(!(*meta.children)[1].isExpandable(), "no children");
    QVERIFY(!table.totals.isExpandable());
}

void tst_SourcesTablePayload::groupKeyColumns_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("collapsed");
    QTest::addColumn<bool>("expandable");
    QTest::addColumn<QStringList>("keyColumns");

    // One of three columns is a key column, so collapsing would hide the other two and the section
    // can expand.
    QTest::newRow("some key columns")
        << QStringList{"a", "b", "c"} << QStringList{"b"} << true << QStringList{"b"};
    // The key list is given as b, a but the expected answer is a, b, because the test walks the
    // columns in their own order and asks about each one.
    QTest::newRow("all key columns") << QStringList{"a", "b"} << QStringList{"b", "a"} << false
                                     << QStringList{"a", "b"};
    // With an empty key list the section is expandable although no column counts as a key column.
    QTest::newRow("none collapsed") << QStringList{"a", "b"} << QStringList{} << true << QStringList{};
    // A key list as long as the columns never narrows the section, even if it names other keys.
    QTest::newRow("same length, other keys")
        << QStringList{"a", "b"} << QStringList{"x", "y"} << false << QStringList{"a", "b"};
    // Zero columns and zero keys have equal length, so this falls under the same rule as the row
    // above and is not expandable.
    QTest::newRow("empty section") << QStringList{} << QStringList{} << false << QStringList{};
}

void tst_SourcesTablePayload::groupKeyColumns()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, collapsed);
    QFETCH(bool, expandable);
    QFETCH(QStringList, keyColumns);

    // The members are filled by position: the key list comes last, and the columns are left empty
    // here and appended below. Inserting or moving a member of the group means adjusting this
    // line.
    Table::Group group{"g", "G", {}, {}, {}, collapsed};
    for (const QString &key : columns)
        group.columns.append({key, key.toUpper()});
    QCOMPARE(group.isExpandable(), expandable);
    QStringList actual;
    for (const Table::Column &column : group.columns)
        if (group.isKeyColumn(column.key)) actual.append(column.key);
    QCOMPARE(actual, keyColumns);
}

void tst_SourcesTablePayload::rowsNestToAnyDepth()
{
    // Qt's parser stops at 1024 levels of nesting; each row takes two (object and children array).
    constexpr int depth = 400;
    // Writes 400 rows that each stop inside an open children array, then one leaf, then 400
    // closings. The rows take 800 levels, and the leaf with its cells and its one cell adds three,
    // so 803 stays under the limit of 1024.
    QByteArray json;
    for (int i = 0; i < depth; ++i)
        json += R"({"id": "r)" + QByteArray::number(i) +
                R"(", "name": "n", "kind": "k", "cells": {}, "children": [)";
    // The leaf's text is deliberately the number 1, so that decoding has to descend the whole way
    // before it finds a fault.
    json += R"({"id": "leaf", "name": "n", "kind": "account", "cells": {"spend": {"text": 1}}})";
    for (int i = 0; i < depth; ++i)
        json += "]}";

    QString expectedPath;
    for (int i = 0; i < depth; ++i)
        expectedPath += "children[0].";
    // Drops the dot after the last "children[0]", because the suffix appended in the comparison
    // brings its own.
    expectedPath.chop(1);
    QCOMPARE(decodeFailure<Table::Row>(JsonReader::parse(json)),
             expectedPath + ".cells.spend.text: expected a string");

    // Turns the number into a string, which makes the same deep document valid for the second half
    // of the case.
    json.replace(R"({"text": 1})", R"({"text": "1"})");
    Table::Row row = Table::Row::fromJson(JsonReader::parse(json));
    // Taken before the write at the end, so it can show whether a copy keeps its own children.
    const Table::Row copy = row;
    int levels = 0;
    const Table::Row *node = &row;
    // Walks down through first children until a row has none, counting steps; the leaf must be
    // reached after exactly 400.
    while (node->isExpandable()) {
        node = &node->children->first();
        ++levels;
    }
    QCOMPARE(levels, depth);
    QCOMPARE(node->id, QStringLiteral("leaf"));
    QCOMPARE(copy, row);
    (*(*row.children)[0].children)[0].name = "changed";
    // If the copy shared its nested rows with the original, the new name would show in both and
    // the two would still compare equal.
    QVERIFY(copy != row);
}

void tst_SourcesTablePayload::metricsAdd_data()
{
    QTest::addColumn<SourceMetrics>("a");
    QTest::addColumn<SourceMetrics>("b");
    QTest::addColumn<SourceMetrics>("sum");

    const SourceMetrics one{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, std::nullopt, std::nullopt};
    // The fractions 0.5 and 80.25 are exact in binary, so sums such as 8 + 80.25 = 88.25 can be
    // compared without a tolerance.
    const SourceMetrics two{0.5, 20,  30,  40,  50,  60,           70,          80.25,
                            90,  100, 110, 120, 130, std::nullopt, std::nullopt};
    // When both sides lack an optional metric the sum holds 0.0 and not an empty value, so a total
    // differs from its inputs in this respect.
    QTest::newRow("neither has the optional ones")
        << one << two << SourceMetrics{1.5, 22, 33, 44, 55, 66, 77, 88.25, 99, 110, 121, 132, 143, 0.0, 0.0};

    SourceMetrics withCarts = one;
    withCarts.addToCarts = 5;
    SourceMetrics withDms = two;
    withDms.dms = 3;
    // A value present on one side only is carried over: carts are 5 plus nothing, which gives 5,
    // and dms nothing plus 3, which gives 3.
    QTest::newRow("each side has one")
        << withCarts << withDms
        << SourceMetrics{1.5, 22, 33, 44, 55, 66, 77, 88.25, 99, 110, 121, 132, 143, 5.0, 3.0};

    SourceMetrics both = withCarts;
    both.dms = 1;
    // Here the optional values really add: 5 + 5 gives 10 and 1 + 1 gives 2.
    QTest::newRow("present on both sides")
        << both << both << SourceMetrics{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 10.0, 2.0};
}

void tst_SourcesTablePayload::metricsAdd()
{
    QFETCH(SourceMetrics, a);
    QFETCH(SourceMetrics, b);
    QFETCH(SourceMetrics, sum);
    QCOMPARE(a + b, sum);
    // Swapping the operands matters most for the row where each side has a different optional
    // value.
    QCOMPARE(b + a, sum);
}

QTEST_GUILESS_MAIN(tst_SourcesTablePayload)
#include "tst_SourcesTablePayload.moc"
