/*
 * Checks the model behind the simple sources table: when it offers itself, and how its lines grow
 * and shrink as rows are toggled. Each test gets a fresh Store from init(), and those that need
 * data fill it with a payload cut from one JSON fixture. Labels, totals and lines are then read
 * back from the model. A model may be built after the payload is in, but it must also follow a
 * payload that arrives later.
 */
#include "../support/TestPaths.h"
#include "FreshStore.h"
#include "records/Payload.h"
#include "views/SourcesTableModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject fixture()
{
    QFile file(fixturePath(QStringLiteral("records/payload.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("payload fixture missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The fixture's dashboard with its simple table, and its funnel table only when asked.
Payload payload(bool sourceRows, bool funnelTable)
{
    // value() returns copies, so an edit to sources or dashboard has no effect until the object is
    // inserted back into its parent, innermost first.
    QJsonObject json = fixture();
    QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
    if (!sourceRows) {
        QJsonObject sources = dashboard.value(QStringLiteral("sources")).toObject();
        // Empties the rows but leaves the rest of sources in place, so the test covers missing
        // rows and not a missing object.
        sources.insert(QStringLiteral("rows"), QJsonArray());
        dashboard.insert(QStringLiteral("sources"), sources);
    }
    if (!funnelTable) dashboard.remove(QStringLiteral("sourcesTable"));
    json.insert(QStringLiteral("dashboard"), dashboard);
    return Payload::fromJson(QJsonDocument(json).toJson());
}

QStringList names(const QVariantList &lines)
{
    QStringList out;
    for (const QVariant &line : lines)
        out << line.toMap().value(QStringLiteral("name")).toString();
    return out;
}

} // namespace

class tst_SourcesTableModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStore> m_fresh;
    // Borrowed from m_fresh, valid from init() until cleanup() resets it. The models in the tests
    // are locals, so they are gone before their Store is.
    Store *m_store = nullptr;

private slots:
    void init()
    {
        m_fresh = std::make_unique<FreshStore>();
        m_store = &m_fresh->store;
        // Keeps the event loop running until the Store has finished restoring, so that a test puts
        // its own payload into a settled Store.
        QTRY_VERIFY(!m_store->restoring());
    }

    void cleanup() { m_fresh.reset(); }

    // The simple table stands in only when no funnel table is shown or coming.
    void available_data()
    {
        QTest::addColumn<bool>("sourceRows");
        QTest::addColumn<bool>("funnelTable");
        QTest::addColumn<bool>("sourcesLoading");
        QTest::addColumn<bool>("available");
        QTest::newRow("only simple sources") << true << false << false << true;
        QTest::newRow("a funnel table") << true << true << false << false;
        // The loading flag alone hides the simple table, even though its rows are there.
        QTest::newRow("a funnel table on its way") << true << false << true << false;
        QTest::newRow("no source rows") << false << false << false << false;
    }
    void available()
    {
        QFETCH(bool, sourceRows);
        QFETCH(bool, funnelTable);
        QFETCH(bool, sourcesLoading);
        QFETCH(bool, available);
        const Payload p = payload(sourceRows, funnelTable);
        m_store->setPayload(p);
        // The funnel table is handed to the Store in a call of its own; it is null when payload()
        // has removed it.
        m_store->setSourcesTable(p.dashboard->sourcesTable);
        m_store->setSourcesLoading(sourcesLoading);
        SourcesTableModel model(*m_store);
        QCOMPARE(model.available(), available);
    }

    void nothingWithoutADashboard()
    {
        SourcesTableModel model(*m_store);
        QVERIFY(!model.available());
        QVERIFY(model.lines().isEmpty());
        QVERIFY(model.labels().isEmpty());
        QVERIFY(model.totals().isEmpty());
    }

    // Expanding reveals the children in place, and the rows stay expanded across a new payload.
    void expandsRows()
    {
        m_store->setPayload(payload(true, false));
        SourcesTableModel model(*m_store);
        QCOMPARE(model.labels(), (QStringList{"Spend", "ROAS"}));
        QCOMPARE(model.totals(), (QStringList{"$1,200", "2.50x"}));
        QCOMPARE(names(model.lines()), QStringList{"Meta"});
        const QVariantMap meta = model.lines().first().toMap();
        QCOMPARE(meta.value("expandable").toBool(), true);
        QCOMPARE(meta.value("expanded").toBool(), false);
        QCOMPARE(meta.value("values").toStringList(), (QStringList{"$1,200", "2.50x"}));

        // Created after the model, so it counts the signal of the toggle alone.
        QSignalSpy changed(&model, &SourcesTableModel::changed);
        model.toggle(QStringLiteral("meta"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(names(model.lines()), (QStringList{"Meta", "Spring sale", "Other"}));
        const QVariantMap rest = model.lines().last().toMap();
        QCOMPARE(rest.value("depth").toInt(), 1);
        QCOMPARE(rest.value("rest").toBool(), true);
        QCOMPARE(rest.value("expandable").toBool(), false); // its children are null

        Payload again = payload(true, false);
        // Makes the second payload differ from the first while its sources stay the same.
        again.dashboard->tiles.clear();
        m_store->setPayload(again);
        QCOMPARE(names(model.lines()), (QStringList{"Meta", "Spring sale", "Other"}));

        model.toggle(QStringLiteral("meta"));
        QCOMPARE(names(model.lines()), QStringList{"Meta"});
    }
};

QTEST_MAIN(tst_SourcesTableModel)
#include "tst_SourcesTableModel.moc"
