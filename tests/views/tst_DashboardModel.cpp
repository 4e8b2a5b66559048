/*
 * Checks what the dashboard model works out from the store: which loading state the page is in,
 * how many placeholders the skeleton draws, the title, and the organisation menu. Each test builds
 * a model over a fresh store, changes the store through its setters and reads the model's getters,
 * so the model has to follow changes made after it was built. Time comes from a clock moved by
 * hand, which lets a load count as quick or slow without waiting.
 */
#include "../support/ManualClock.h"
#include "../support/TestPaths.h"
#include "FreshStore.h"
#include "records/Payload.h"
#include "views/DashboardModel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The fixture's payload, for the period "last_7" of the organisation "Acme Co".
Payload fixturePayload(bool withDashboard = true)
{
    QFile file(fixturePath(QStringLiteral("records/payload.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("payload fixture missing");
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    // Without this key the payload still parses but has no dashboard, which is the case where the
    // title has no organisation name to show.
    if (!withDashboard) json.remove(QStringLiteral("dashboard"));
    return Payload::fromJson(QJsonDocument(json).toJson());
}

Workspace workspace(const QString &id, const QString &name)
{
    return {id, name, QStringLiteral("owner"), {}};
}

} // namespace

// What the dashboard page derives from the Store: a Store of its own on a private settings file, and a
// clock the test moves.
class tst_DashboardModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStore> m_fresh;
    // Points into m_fresh, which owns the store, so it is valid only between init() and cleanup().
    Store *m_store = nullptr;
    ManualClock m_clock{ManualClock::noonOfOneDay()};

private slots:
    void init()
    {
        m_fresh = std::make_unique<FreshStore>();
        m_store = &m_fresh->store;
        // The store restores its saved state in the background; waiting for the end keeps that
        // restore from mixing with the state a test sets.
        QTRY_VERIFY(!m_store->restoring());
    }

    void cleanup() { m_fresh.reset(); }

    void loadingStates_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("slow"); // the load has run for 0.4 s
        QTest::addColumn<bool>("payload");
        QTest::addColumn<QString>("timeframe"); // the selected period key; empty for none
        QTest::addColumn<bool>("scopeChanging");
        QTest::addColumn<bool>("switchingWorkspace");
        QTest::addColumn<bool>("sourcesLoading");

        QTest::addColumn<bool>("switching");
        QTest::addColumn<bool>("reloading");
        QTest::addColumn<bool>("showsSkeleton");
        QTest::addColumn<bool>("sourcesSkeleton");
        QTest::addColumn<double>("controlsOpacity");
        QTest::addColumn<double>("contentOpacity");

        //                                  loading slow  payload period scope  switchWs sources | switching
        //                                  reloading skeleton sourcesSk controls content
        QTest::newRow("idle with figures") << false << false << true << "last_7" << false << false << false
                                           << false << false << false << false << 1.0 << 1.0;
        // The load has run for 0.1 s here and for 0.4 s in the slow rows. The controls dim to 0.6
        // and the reload pulse starts only in slow rows, so a short refresh does not flicker.
        QTest::newRow("quick refresh: nothing dims yet")
            << true << false << true << "last_7" << false << false << false << false << false << false
            << false << 1.0 << 1.0;
        QTest::newRow("slow refresh of the same period pulses and dims the controls")
            << true << true << true << "last_7" << false << false << false << false << true << false << false
            << 0.6 << 1.0;
        QTest::newRow("another period loading: switching, the skeleton shows")
            << true << true << true << "last_30" << false << false << false << true << false << true << false
            << 0.6 << 1.0;
        QTest::newRow("scope changing while loading: switching")
            << true << false << true << "last_7" << true << false << false << true << false << true << false
            << 1.0 << 1.0;
        QTest::newRow("scope changing without a load is not switching")
            << false << false << true << "last_7" << true << false << false << false << false << false
            << false << 1.0 << 1.0;
        // Without figures there is nothing to pulse, so even a slow load leaves reloading false;
        // the skeleton stands in for the page while the controls dim as usual.
        QTest::newRow("first load without figures: skeleton, no pulse")
            << true << true << false << "last_7" << false << false << false << true << false << true << false
            << 0.6 << 1.0;
        // An empty period cannot differ from the payload's, so the load counts as a refresh of
        // what is on screen.
        QTest::newRow("no period selected yet: not switching")
            << true << true << true << "" << false << false << false << false << true << false << false << 0.6
            << 1.0;
        // The organisation switch takes precedence over the pulse: the load is slow and the period
        // unchanged, yet reloading stays false and the content fades to 0.5.
        QTest::newRow("organisation switch: content half see-through, no pulse")
            << true << true << true << "last_7" << false << true << false << false << false << false << false
            << 0.6 << 0.5;
        QTest::newRow("organisation switch without figures stays opaque")
            << false << false << false << "" << false << true << false << false << false << false << false
            << 1.0 << 1.0;
        QTest::newRow("sources table loading under the figures")
            << false << false << true << "last_7" << false << false << true << false << false << false << true
            << 1.0 << 1.0;
        // The page skeleton already covers the place of the sources table, so the table's own
        // skeleton must stay off or two would be drawn.
        QTest::newRow("sources loading while switching shows the page skeleton instead")
            << true << false << true << "last_30" << false << false << true << true << false << true << false
            << 1.0 << 1.0;
    }

    void loadingStates()
    {
        QFETCH(bool, loading);
        QFETCH(bool, slow);
        QFETCH(bool, payload);
        QFETCH(QString, timeframe);
        QFETCH(bool, scopeChanging);
        QFETCH(bool, switchingWorkspace);
        QFETCH(bool, sourcesLoading);

        DashboardModel model(*m_store, m_clock, QLocale(QStringLiteral("en_US")));
        Payload figures = fixturePayload();
        // The fixture brings a sources table of its own. It is taken out here, and cleared in the
        // store below, so that sourcesSkeleton depends on the loading flags and not on a table
        // already there.
        figures.dashboard->sourcesTable.reset();
        if (payload) m_store->setPayload(figures);
        m_store->setSourcesTable(std::nullopt);
        if (!timeframe.isEmpty()) m_store->setTimeframe(timeframe);
        m_store->setScopeChanging(scopeChanging);
        m_store->setSwitchingWorkspace(switchingWorkspace);
        m_store->setSourcesLoading(sourcesLoading);
        m_store->setLoading(loading);
        // Moved after setLoading(), because the time counts from the start of the load: 400 ms is
        // a slow load, 100 ms a quick one.
        m_clock.advance(slow ? 400ms : 100ms);

        // QTEST compares with the column of that name in the current data row, so these expected
        // values need no QFETCH.
        QTEST(model.switching(), "switching");
        QTEST(model.reloading(), "reloading");
        QTEST(model.showsSkeleton(), "showsSkeleton");
        QTEST(model.sourcesSkeleton(), "sourcesSkeleton");
        QTEST(model.controlsOpacity(), "controlsOpacity");
        QTEST(model.contentOpacity(), "contentOpacity");
    }

    void skeletonCountsFollowTheDashboard()
    {
        DashboardModel model(*m_store, m_clock, QLocale(QStringLiteral("en_US")));
        // With no payload there is nothing to count, and the skeleton falls back to four tiles and
        // four rows.
        QCOMPARE(model.skeletonTiles(), 4);
        QCOMPARE(model.skeletonRows(), 4);
        const Payload figures = fixturePayload();
        m_store->setPayload(figures);
        QCOMPARE(model.skeletonTiles(), int(figures.dashboard->tiles.size()));
        QCOMPARE(model.skeletonRows(), int(figures.dashboard->rows.size()));
    }

    void titleFallsBackToTheProductName()
    {
        DashboardModel model(*m_store, m_clock, QLocale(QStringLiteral("en_US")));
        QCOMPARE(model.title(), QStringLiteral("Marlowfin"));
        // A payload alone is not enough for a title: without its dashboard the product name stays.
        m_store->setPayload(fixturePayload(false));
        QCOMPARE(model.title(), QStringLiteral("Marlowfin"));
        m_store->setPayload(fixturePayload());
        QCOMPARE(model.title(), QStringLiteral("Acme Co"));
    }

    void organisationMenu_data()
    {
        QTest::addColumn<QList<Workspace>>("workspaces");
        QTest::addColumn<bool>("canSwitch");
        QTest::addColumn<QVariantList>("menu");
        // Builds a menu entry with exactly the keys the model hands out, as QVariantMap comparison
        // fails on a missing or an extra key.
        const auto entry = [](const char *id, const char *name, bool active) {
            return QVariantMap{{"id", id}, {"name", name}, {"active", active}};
        };
        QTest::newRow("one organisation: no menu")
            << QList<Workspace>{workspace("w1", "Acme Outdoors")} << false
            << QVariantList{entry("w1", "Acme Outdoors", true)};
        QTest::newRow("two organisations: a menu with the active one checked")
            << QList<Workspace>{workspace("w1", "Acme Outdoors"), workspace("w2", "Borealis")} << true
            << QVariantList{entry("w1", "Acme Outdoors", true), entry("w2", "Borealis", false)};
    }

    void organisationMenu()
    {
        QFETCH(QList<Workspace>, workspaces);
        QFETCH(bool, canSwitch);
        QFETCH(QVariantList, menu);
        DashboardModel model(*m_store, m_clock, QLocale(QStringLiteral("en_US")));
        m_store->setWorkspaces(workspaces);
        m_store->setActiveWorkspaceId(QStringLiteral("w1"));
        QVERIFY(model.hasWorkspace());
        QCOMPARE(model.workspaceName(), QStringLiteral("Acme Outdoors"));
        QCOMPARE(model.canSwitchWorkspace(), canSwitch);
        QCOMPARE(model.workspaces(), menu);

        // A switch on its way keeps the menu closed until it lands.
        m_store->setSwitchingWorkspace(true);
        // Compared with the row's value again after the switch ends, so a single organisation
        // still has no menu then.
        QVERIFY(!model.canSwitchWorkspace());
        m_store->setSwitchingWorkspace(false);
        QCOMPARE(model.canSwitchWorkspace(), canSwitch);
    }
};

QTEST_GUILESS_MAIN(tst_DashboardModel)
#include "tst_DashboardModel.moc"
