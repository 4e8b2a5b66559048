/*
 * Decodes a whole payload fixture and then damaged copies of it, to pin down which fields are
 * required, which may be absent or null, and how a fault is named. initTestCase() parses the
 * fixture once into m_fixture; most later cases pass that value to editJson() with a list of small
 * edits and decode the result. Edited documents are expected either to decode or to fail with an
 * exact path and problem, and equality is checked by changing single values deep in the tree.
 */
#include "DecodeCheck.h"
#include "records/Payload.h"

#include <QTest>

class tst_Payload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholePayloadDecodes();
    void edits_data();
    void edits();
    void onlyEmptyLines();
    void dashboardWithoutOptionalPartsDecodes();
    void equalityReachesNestedFields();

private:
    // Set once in initTestCase(), which Qt Test runs before the other cases. The editing cases
    // rely on it staying the undamaged document, so that the edits of one row do not leak into the
    // next.
    QJsonValue m_fixture;
};

void tst_Payload::initTestCase()
{
    m_fixture = JsonReader::parse(readFixture(QStringLiteral("payload.json")));
}

void tst_Payload::wholePayloadDecodes()
{
    const Payload payload = Payload::fromJson(readFixture(QStringLiteral("payload.json")));
    QCOMPARE(payload.lines, (QList<QString>{"$2.4k ($310/8) 3.21x", "$2.4k 3.21x"}));
    QCOMPARE(payload.template_, QStringLiteral("{spend} ({cac}/{sales}) {roas.2}x"));
    QCOMPARE(payload.timeframe, QStringLiteral("last_7"));
    // Stops the case here if the dashboard is absent, before the next statement dereferences it.
    QVERIFY(payload.dashboard);

    const Payload::Dashboard &d = *payload.dashboard;
    QCOMPARE(d.timeframeKey, QStringLiteral("last_7"));
    QCOMPARE(d.timeframes->size(), 4);
    QCOMPARE(d.comparedTo, QStringLiteral("May 25 – May 31"));
    QCOMPARE(d.tiles.size(), 4);
    QCOMPARE(d.tiles[0].delta, (CardDelta{"change", "up", 12.5, "neutral", "$2,144"}));
    QCOMPARE(d.tiles[0].budget, (Payload::BudgetProgress{64, "$2,412", "$1,388"}));
    // A delta may consist of its kind alone; the other four members then stay empty. That differs
    // from the fourth tile below, which has no delta whatsoever.
    QCOMPARE(d.tiles[1].delta, (CardDelta{"new", {}, {}, {}, {}}));
    QCOMPARE(d.tiles[1].caption, QStringLiteral("2 refunds"));
    QCOMPARE(d.tiles[2].delta->percent, -4.2);
    QCOMPARE(d.tiles[3].delta, std::nullopt);
    QCOMPARE(d.rows[1], (Payload::Row{"c2", "Retargeting", false, "$200", "$0", "0.00x"}));

    const Payload::SourceRow &meta = d.sources->rows[0];
    QCOMPARE(meta.children->size(), 2);
    // Follows the first child at each level: the first source row, its first child, and that
    // child's first child, the account. The account has no children of its own, which is kept as
    // nullopt and not as an empty list.
    const Payload::SourceRow &account = (*(*meta.children)[0].children)[0];
    QCOMPARE(account.id, QStringLiteral("meta/c1/act_1"));
    QCOMPARE(account.kind, QStringLiteral("account"));
    QCOMPARE(account.children, std::nullopt);
    QVERIFY((*meta.children)[1].rest);
    QCOMPARE((*meta.children)[1].children, std::nullopt);

    QCOMPARE(d.sourcesTable->rows.size(), 2);
    QCOMPARE(d.byAccount->size(), 2);
    QCOMPARE((*d.byAccount)[0], (Payload::AccountCounts{"act_1", 3, 30, 10, 7}));
    // Counts left out of the document stay empty instead of turning into 0, so "not known" and
    // "none" remain distinct.
    QCOMPARE((*d.byAccount)[1], (Payload::AccountCounts{"act_2", 1, {}, {}, {}}));
}

void tst_Payload::edits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("error"); // empty when it decodes

    // An edit that starts with a minus removes the value at that path; otherwise the text after
    // the equals sign is JSON that replaces it. That is why text values carry their own quotes
    // inside raw strings.
    const auto row = [](const char *name, QStringList edits, QString error) {
        QTest::newRow(name) << edits << error;
    };
    row("no lines, dashboard present", {"-lines"}, "lines: is missing");
    row("lines hold a number", {"lines[1]=2"}, "lines[1]: expected a string");
    row("template of the wrong type", {"template=5"}, "template: expected a string");
    row("no dashboard", {"dashboard=null"}, {});
    row("dashboard without partial", {"-dashboard.partial"}, "dashboard.partial: is missing");
    row("partial as a number", {"dashboard.partial=0"}, "dashboard.partial: expected true or false");
    row("tile percent as text", {R"(dashboard.tiles[2].delta.percent="4.2")"},
        "dashboard.tiles[2].delta.percent: expected a number");
    row("tile percent null", {"dashboard.tiles[2].delta.percent=null"}, {});
    row("delta without kind", {"-dashboard.tiles[1].delta.kind"},
        "dashboard.tiles[1].delta.kind: is missing");
    // Kinds and tones outside the usual set decode without complaint, so a new word from the
    // server does not make the whole payload unreadable. A missing kind, as in the row above, is
    // still an error.
    row("unknown delta kind and tone", {R"(dashboard.tiles[1].delta={"kind": "weird", "tone": "loud"})"}, {});
    row("budget percent fractional", {"dashboard.tiles[0].budget.percent=64.5"},
        "dashboard.tiles[0].budget.percent: expected an integer");
    // 64.0 has a whole value and is accepted as 64, unlike 64.5 in the row above.
    row("budget percent integral", {"dashboard.tiles[0].budget.percent=64.0"}, {});
    // 3000000000 is whole but larger than 2147483647, so the range is reported and not the type.
    row("budget percent beyond int", {"dashboard.tiles[0].budget.percent=3000000000"},
        "dashboard.tiles[0].budget.percent: is out of range");
    row("tile accent as text", {R"(dashboard.tiles[3].accent="false")"},
        "dashboard.tiles[3].accent: expected true or false");
    row("tiles not an array", {"dashboard.tiles={}"}, "dashboard.tiles: expected an array");
    row("campaign without roas", {"-dashboard.rows[1].roas"}, "dashboard.rows[1].roas: is missing");
    row("period as text", {R"(dashboard.timeframes[1]="yesterday")"},
        "dashboard.timeframes[1]: expected an object");
    row("deep source value", {"dashboard.sources.rows[0].children[0].children[0].values[1]=2.5"},
        "dashboard.sources.rows[0].children[0].children[0].values[1]: expected a string");
    row("deep source row without rest", {"-dashboard.sources.rows[0].children[0].children[0].rest"},
        "dashboard.sources.rows[0].children[0].children[0].rest: is missing");
    row("sources without totals", {"-dashboard.sources.totals"}, "dashboard.sources.totals: is missing");
    row("rich table metric as text",
        {R"(dashboard.sourcesTable.rows[0].children[0].children[0].metrics.dms="4")"},
        "dashboard.sourcesTable.rows[0].children[0].children[0].metrics.dms: expected a number");
    row("rich table null", {"dashboard.sourcesTable=null"}, {});
    row("account id null", {"dashboard.byAccount[0].id=null"},
        "dashboard.byAccount[0].id: expected a string");
    row("account count as text", {R"(dashboard.byAccount[1].appts="3")"},
        "dashboard.byAccount[1].appts: expected a number");
    // The first bad field in declaration order is the one named.
    row("two faults", {"-dashboard.asset", "dashboard.tiles[0].value=1"}, "dashboard.asset: is missing");
}

void tst_Payload::edits()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, error);
    // decodeFailure() yields the error's description, or an empty string when decoding succeeds,
    // so one comparison serves both kinds of row. A row fails if the wrong field is named, not
    // just if decoding goes the wrong way.
    QCOMPARE(decodeFailure<Payload>(editJson(m_fixture, edits)), error);
}

void tst_Payload::onlyEmptyLines()
{
    const Payload payload = Payload::fromJson(QByteArray(R"({"lines": []})"));
    // Lines must be present but may be empty. Everything else in this document is missing, so the
    // result has to equal a payload whose five members are all empty.
    QCOMPARE(payload, (Payload{{}, {}, {}, {}, {}}));
}

void tst_Payload::dashboardWithoutOptionalPartsDecodes()
{
    // Removes ten optional parts at once, seven from the dashboard and three from the top level.
    // Decoding must still succeed, and the tiles, which were not touched, must all be there.
    const QJsonValue trimmed =
        editJson(m_fixture, {"-dashboard.compact", "-dashboard.byAccount", "-dashboard.timeframes",
                             "-dashboard.sources", "-dashboard.sourcesTable", "-dashboard.timeframeKey",
                             "-dashboard.comparedTo", "-text", "-template", "-timeframe"});
    const Payload payload = Payload::fromJson(trimmed);
    QVERIFY(payload.dashboard);
    QCOMPARE(payload.dashboard->compact, std::nullopt);
    QCOMPARE(payload.dashboard->byAccount, std::nullopt);
    QCOMPARE(payload.dashboard->timeframes, std::nullopt);
    QCOMPARE(payload.dashboard->sources, std::nullopt);
    QCOMPARE(payload.dashboard->sourcesTable, std::nullopt);
    QCOMPARE(payload.dashboard->tiles.size(), 4);
}

void tst_Payload::equalityReachesNestedFields()
{
    const Payload a = Payload::fromJson(m_fixture);
    // Two decodes of the same document have to be equal first; otherwise the inequalities below
    // would prove nothing about the edits.
    QCOMPARE(Payload::fromJson(m_fixture), a);

    // Each entry alters one value, such as 12.5 to 12.6 in the first. If a comparison skipped that
    // member, the edited payload would still equal the first one, and the failure message would
    // show the edit concerned.
    const QStringList changes = {
        "dashboard.tiles[0].delta.percent=12.6",
        "dashboard.sources.rows[0].children[0].children[0].values[0]=\"$601\"",
        "dashboard.sourcesTable.rows[0].children[0].children[0].cells.spend.value=601",
        "dashboard.byAccount[1].leads=0",
        "dashboard.timeframes[3].label=\"Last 30\"",
    };
    for (const QString &change : changes)
        QVERIFY2(Payload::fromJson(editJson(m_fixture, {change})) != a, qPrintable(change));
}

QTEST_GUILESS_MAIN(tst_Payload)
#include "tst_Payload.moc"
