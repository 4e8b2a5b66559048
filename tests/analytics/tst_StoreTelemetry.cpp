/*
 * Takes one user action, picking a timeframe, through a signed-in Store and checks both of its
 * traces in the sandbox: the event that was ingested and the API requests that were made. The
 * interaction id ties them together, as the same value must be in the event's properties and in a
 * header of each request. The key and the sharing setting are in place before the telemetry is
 * built, the telemetry is installed as id source before the Store exists, and it is started after
 * the Store.
 */
#include "../support/ManualClock.h"
#include "RecordingBrowser.h"
#include "SandboxProcess.h"
#include "analytics/UsageTelemetry.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"
#include "state/PowerEvents.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

// The Store reporting to usage telemetry as the app wires them, against the sandbox: what the user does
// reaches the ingestion path as sanitised events, and the requests it causes carry their interaction.
class tst_StoreTelemetry : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;
    // Holds the settings file and the snapshots, and is deleted with the test object, so nothing
    // is left for a later run.
    QTemporaryDir m_dir;
    QByteArray m_savedKey;

    // Joins the batches into one list in the order they were taken, so last() is the newest event
    // however the events were split.
    QJsonArray received()
    {
        QJsonArray events;
        for (const QJsonValue &batch : m_sandbox.ingested())
            for (const QJsonValue &event : batch["batch"]["batch"].toArray())
                events.append(event);
        return events;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString()));
        // Read before the next line overwrites it, so that cleanupTestCase() can put it back.
        m_savedKey = qgetenv(qPrintable(UsageTelemetry::keyVariable));
        qputenv(qPrintable(UsageTelemetry::keyVariable), "phc_sandbox");
    }

    void cleanupTestCase()
    {
        // A null value means the variable was not set, so it is removed again rather than left
        // behind empty.
        if (m_savedKey.isNull())
            qunsetenv(qPrintable(UsageTelemetry::keyVariable));
        else
            qputenv(qPrintable(UsageTelemetry::keyVariable), m_savedKey);
    }

    void choicesArriveAsEventsWithTheirInteraction()
    {
        QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("serverURL"), m_sandbox.baseUrl().toString());
        settings.setValue(UsageTelemetry::shareSetting, true);
        QNetworkAccessManager network;
        CookieJar jar(nullptr);
        jar.attach(&network);
        SnapshotClient snapshots(&network, m_dir.filePath(QStringLiteral("snapshots")), &settings);
        API api(&network, &snapshots);
        RecordingBrowser browser;
        PowerEvents power;
        ManualClock clock;
        // Separate from the manager the cookie jar is attached to, so event uploads do not use the
        // session's cookies.
        QNetworkAccessManager analyticsNetwork;
        UsageTelemetry telemetry({.settings = &settings, .network = &analyticsNetwork, .clock = &clock});
        InteractionIdSource::install(&telemetry);
        // Declared after the objects it points to, so it is destroyed before them.
        Store store({.settings = &settings,
                     .api = &api,
                     .snapshots = &snapshots,
                     .browser = &browser,
                     .power = &power,
                     .telemetry = &telemetry});
        telemetry.start(store.baseURL()); // the launch step after the Store's
        QTRY_VERIFY_WITH_TIMEOUT(!store.restoring(), 15000);

        store.signIn();
        // The test plays the browser: it takes the challenge and state from the page that signIn()
        // opened, has the sandbox mint a code for that challenge, and returns the code with the
        // same state.
        const QUrlQuery page(browser.opened.last());
        QUrl callback(Store::callbackURL);
        callback.setQuery(QStringLiteral("code=%1&state=%2")
                              .arg(m_sandbox.mintCode(page.queryItemValue(QStringLiteral("challenge"))),
                                   page.queryItemValue(QStringLiteral("state"))));
        // Runs the event loop until the coroutine is done, so the network replies it depends on
        // can arrive.
        QCoro::waitFor(store.handleCallback(callback));
        // Must come before the dereference below, since the workspace id is optional; a failed
        // check leaves the function here.
        QVERIFY(store.connected() && store.activeWorkspaceId());
        const QString workspace = *store.activeWorkspaceId();

        telemetry.setActive(true); // the popup is open
        // Forgets the requests made by restoring and signing in, so that those found below come
        // from the pick.
        m_sandbox.clearRequests();
        QCoro::waitFor(store.selectTimeframe(QStringLiteral("last_14")));
        const std::optional<QString> interaction = telemetry.currentInteractionId();
        QVERIFY(interaction);
        // The manual clock does not move by itself, so waiting events are sent explicitly.
        telemetry.flush();
        // Waits for the pick's own event to be last, not just for any event, because the
        // introductions may arrive in an earlier batch.
        QTRY_VERIFY_WITH_TIMEOUT(!received().isEmpty() && received().last()["event"].toString() ==
                                                              QLatin1String("date_range_changed"),
                                 10000);

        // The user and their organisation are introduced first; nothing else went out.
        const QJsonArray events = received();
        QStringList names;
        for (const QJsonValue &event : events)
            names.append(event["event"].toString());
        QCOMPARE(names.first(), QStringLiteral("$identify"));
        // The pattern keeps names that do not start with "$": "$identify" is left out and
        // "date_range_changed" stays. Comparing the whole list also rules out a second such event.
        QCOMPARE(names.filter(QRegularExpression(QStringLiteral("^[^$]"))),
                 QStringList{"date_range_changed"});
        QVERIFY(names.contains(QStringLiteral("$groupidentify")));
        const QJsonObject picked = events.last()["properties"].toObject();
        QCOMPARE(events.last()["distinct_id"].toString(), store.user()->id);
        QCOMPARE(picked["$groups"].toObject(), (QJsonObject{{"workspace", workspace}}));
        QCOMPARE(picked["range_preset"].toString(), QStringLiteral("last_14"));
        // The preset is reported as a number of days too: "last_14" gives 14.
        QCOMPARE(picked["range_days"].toInt(), 14);
        QCOMPARE(picked["traffic_type"].toString(), QStringLiteral("customer"));
        QCOMPARE(picked["interaction_id"].toString(), *interaction);

        // The fetches the pick caused tell the service which interaction they belong to.
        const QJsonArray requests = m_sandbox.requests(QStringLiteral("/api/"));
        // Without this check the loop below would pass when no request was made at all.
        QVERIFY(!requests.isEmpty());
        for (const QJsonValue &request : requests)
            QCOMPARE(request["headers"]["x-marlowfin-interaction"].toString(), *interaction);
        // The telemetry is local to this function, so it is uninstalled before it is destroyed.
        InteractionIdSource::install(nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_StoreTelemetry)
#include "tst_StoreTelemetry.moc"
