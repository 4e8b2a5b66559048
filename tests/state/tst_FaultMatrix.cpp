/*
 * Injects one fault into one route of the sandbox service per row and checks the app before,
 * during and after it. A row normally signs in, records what is shown and saved, adds the fault,
 * triggers the exchange that uses the route, and then clears the fault and expects fresh figures.
 * Sign-in, sign-out and the login check at launch have branches of their own, because an ordinary
 * refresh does not exercise them. The sandbox lives for the whole run, while the profile folder
 * and the network manager are new for each row, so launches within a row share files and cookies.
 */
#include "RecordingBrowser.h"
#include "SandboxProcess.h"
#include "StoreRig.h"
#include "alerts/NotificationCenter.h"
#include "alerts/Notifier.h"
#include "backend/API.h"
#include "backend/SnapshotClient.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Short enough that a stalled answer times out within a test, long enough for the sandbox to answer.
constexpr auto timeout = 1500ms;
// Appended to Notifier::cursorPrefix to form the settings key of this user's alert cursor.
const QString demoUser = QStringLiteral("usr_demo");

// A desktop that takes every alert and notes its title.
class RecordingCenter : public NotificationCenter {
public:
    QCoro::Task<Authorization> authorization() override { co_return Authorization::Allowed; }
    QCoro::Task<bool> post(Content content) override
    {
        // Titles are kept in the order of posting, and the answer is always success, so a missing
        // title means that the notifier never posted the alert.
        posted.append(content.title);
        co_return true;
    }
    bool canOpenSettings() const override { return false; }
    bool openSettings() override { return false; }

    QStringList posted;
};

// One launch of the app with its alert poller, on a network that keeps the cookies across launches.
struct App {
    // Wires the services to one settings file and one snapshot folder, so a second App on the same
    // folder acts as the next launch. The same silence limit goes to snapshots and API, which lets
    // a stalled answer fail on either path after 1500 ms.
    App(const QString &folder, const QUrl &server, QNetworkAccessManager *network)
        : settings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat),
          snapshots(network, folder + QStringLiteral("/snapshots"), &settings, ServiceRequest::Limits{.silence = timeout}),
          api(network, &snapshots, ServiceRequest::Limits{.silence = timeout}),
          notifier({.settings = &settings, .api = &api, .center = &center, .browser = &browser, .clock = &clock})
    {
        // The address is written before the store is built, so the store never exists without it.
        settings.setValue(QStringLiteral("serverURL"), server.toString());
        store = std::make_unique<Store>(
            Store::Services{&settings, nullptr, &api, &snapshots, &browser, &power, &notifier, nullptr, &clock});
    }

    bool restored()
    {
        // Waits while events keep running, for at most 15 seconds, and gives false if the store is
        // still restoring by then.
        return QTest::qWaitFor([this] { return !store->restoring(); }, 15000);
    }

    // The order of these members matters. The constructor hands out pointers to earlier members,
    // and destruction runs backwards, so the store goes first and then the notifier, while the
    // services they point to still exist.
    QSettings settings;
    SnapshotClient snapshots;
    API api;
    HeldClock clock;
    RecordingBrowser browser;
    PowerEvents power;
    RecordingCenter center;
    Notifier notifier;
    std::unique_ptr<Store> store;
};

// Choices the user made in the settings; every fault must leave them as they are.
const QList<QPair<QString, QVariant>> choices = {
    {QStringLiteral("maxLength"), 33},
    {QStringLiteral("refreshMinutes"), 7},
    {QStringLiteral("showIcon"), false},
    {QStringLiteral("settingsTab"), QStringLiteral("Alerts")},
    {QStringLiteral("sourcesCollapsedGroups"), QStringLiteral("ads")},
};

// The error shown matches the row's pattern; no pattern, no error.
bool showsError(const Store &store, const QString &pattern)
{
    // An empty pattern is a demand in itself: a quiet route must show no error at all.
    if (pattern.isEmpty()) return !store.error();
    // The pattern is anchored, so the whole message has to match. "Connection closed" would not
    // accept a longer text that contains it.
    return store.error() &&
           QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(*store.error()).hasMatch();
}

// Describes an answer with a given status and body; the test adds the path, and where needed the
// operation, before injecting it.
QJsonObject statusFault(int status, const QString &body)
{
    return {{"mode", "status"}, {"status", status}, {"body", body}};
}

} // namespace

// Every path the app reads from the service against every way an answer can go wrong: what was shown
// stays, the app says what went wrong (or stays quiet where it always does), nothing saved is lost, and
// the next exchange after the fault recovers.
class tst_FaultMatrix : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<QTemporaryDir> dir;
    // Holds the cookies, so it must outlive a single App: a relaunch within a row finds the login
    // through it.
    std::unique_ptr<QNetworkAccessManager> network;

    std::unique_ptr<App> launch() { return std::make_unique<App>(dir->path(), sandbox->baseUrl(), network.get()); }

    bool signIn(App &app) { return signInThrough(*sandbox, app); }

    // What the dashboard shown was asked for: a signed-out store no longer knows its organisation's templates.
    struct Asked {
        std::optional<QString> line;
        std::optional<QString> cards;
    };
    // Call this while the app is signed in and keep the result. The cache has to be looked up with
    // the same values after a sign-out.
    static Asked asked(App &app) { return {app.store->lineTemplateValue(), app.store->templateCards()}; }

    // The dashboard the next launch would read from the disk cache before any request.
    std::optional<Payload> cachedAtNextLaunch(App &app, const Asked &scope)
    {
        // The settings go to disk first, because the lookup opens the same file through a second
        // QSettings and builds its own snapshot client and API on the app's folder.
        app.settings.sync();
        QSettings settings(app.settings.fileName(), QSettings::IniFormat);
        SnapshotClient snapshots(network.get(), app.snapshots.directory(), &settings);
        API api(network.get(), &snapshots);
        const auto cached = api.cachedPayload(app.store->period(), QString(), scope.line, scope.cards);
        // No cached entry becomes an empty optional, which lets a row compare "nothing cached"
        // before and after the fault like any other value.
        return cached ? std::optional<Payload>(cached->payload) : std::nullopt;
    }

    // The service's own figures for what the app shows.
    QStringList servedLines(App &app)
    {
        // A separate settings file and snapshot folder keep this request away from the app's
        // cache, so the comparison cannot be answered from the app's own copy or alter it.
        QSettings settings(dir->filePath(QStringLiteral("served.ini")), QSettings::IniFormat);
        SnapshotClient snapshots(network.get(), dir->filePath(QStringLiteral("served")), &settings);
        // Takes over the app's scope, so the service is asked on behalf of the same user and
        // organisation.
        snapshots.setScope(app.snapshots.scope());
        API api(network.get(), &snapshots);
        return QCoro::waitFor(api.payload(app.store->baseURL(), app.store->period(), QString(),
                                          app.store->lineTemplateValue(), app.store->templateCards()))
            .lines;
    }

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void init()
    {
        // Replacing both objects gives the row an empty profile and no cookies, so it starts
        // signed out.
        dir = std::make_unique<QTemporaryDir>();
        network = std::make_unique<QNetworkAccessManager>();
        // The sandbox is shared by the rows, so faults and recorded requests from an earlier one
        // would otherwise leak into this one.
        sandbox->clearFaults();
        sandbox->clearRequests();
    }

    void cleanup()
    {
        // Runs also when a row stops early at a failed check, where the test did not reach its own
        // clearing.
        sandbox->clearFaults();
    }

    void faults_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("shown"); // a pattern of the error the app shows; empty for none

        // Sent as the message of the 500 answer. Routes whose expected text is this string show
        // the service's own words, while the snapshot route shows just the status.
        const QString resting = QStringLiteral("The numbers are resting");
        const QString badGateway = QStringLiteral("<html><body><h1>502 Bad Gateway</h1></body></html>");
        const QString notFound = QStringLiteral("<html><body><h1>404 Not Found</h1></body></html>");
        // The parser names what it tripped over, which depends on where the body ends.
        const QString malformed = QStringLiteral("invalid JSON: .+");
        const QString truncated = malformed;
        const QString dropped = QStringLiteral("Connection closed");
        const QString timedOut = QStringLiteral("The request timed out\\.");

        struct Fault {
            const char *name;
            QJsonObject injected;
        };
        // The position in this list ties a fault to its expected message, so a new fault needs a
        // new entry at the same place in each route. The last one waits 4 × 1500 = 6000 ms, well
        // past the 1500 ms silence limit.
        const QList<Fault> faults = {
            {"500", statusFault(500, QStringLiteral("{\"message\":\"%1\"}").arg(resting))},
            {"502", statusFault(502, badGateway)},
            {"401", statusFault(401, QStringLiteral("{\"error\":\"unauthorized\",\"message\":\"Login required\"}"))},
            {"404", statusFault(404, notFound)},
            {"malformed body", {{"mode", "malformed"}}},
            {"truncated body", {{"mode", "truncated"}}},
            {"dropped connection", {{"mode", "drop"}}},
            {"no answer in time", {{"mode", "delay"}, {"delayMs", 4 * int(timeout.count())}}},
        };

        // What the app shows per route, in the order of `faults`.
        struct Route {
            const char *name;
            QStringList shown;
        };
        // The message is used as a regular expression, so its punctuation has to be escaped to
        // match literally.
        const QString expired = QRegularExpression::escape(Store::sessionExpired);
        const QStringList quiet(faults.size(), QString());
        // The fourth entry of the snapshot route is empty because a 404 there is no error: the
        // dashboard then comes through the RPC.
        const QList<Route> routes = {
            {"widget.line snapshot",
             {QStringLiteral("Request failed \\(500\\)"), QStringLiteral("Request failed \\(502\\)"), expired,
              QString(), malformed, truncated, dropped, timedOut}},
            {"widget.line rpc",
             {resting, QStringLiteral("Request failed \\(502\\)"), expired,
              QStringLiteral("Request failed \\(404\\)"), malformed, truncated, dropped, timedOut}},
            {"workspaces.list",
             {resting, QStringLiteral("Request failed \\(502\\)"), expired,
              QStringLiteral("Request failed \\(404\\)"), malformed, truncated, dropped, timedOut}},
            // The table and the chart fall back to what the dashboard holds, without a word.
            {"dashboard.sourcesTable", quiet},
            {"dashboard.chart", quiet},
            // The next poll asks again from the same cursor.
            {"alert poll", quiet},
            // At launch an undecided check keeps the remembered user; a 401 signs out.
            {"auth me", quiet},
            {"auth token",
             {resting, QStringLiteral("Request failed \\(502\\)"), QStringLiteral("Login required"),
              QStringLiteral("Request failed \\(404\\)"), malformed, truncated, dropped, timedOut}},
            // Signing out holds whatever the service says.
            {"auth logout", quiet},
        };
        // Crosses 9 routes with 8 faults into 72 rows, each named after both, for example "auth
        // me, 401".
        for (const Route &route : routes)
            for (qsizetype i = 0; i < faults.size(); ++i)
                QTest::addRow("%s, %s", route.name, faults[i].name)
                    << QString::fromLatin1(route.name) << faults[i].injected << route.shown[i];
    }

    // Sets up the route's fault, then follows one of four paths: sign-in, sign-out and the login
    // check each run to their own return, and the remaining routes share the code at the end. Each
    // path checks the state under the fault and then the recovery.
    void faults()
    {
        QFETCH(QString, route);
        QFETCH(QJsonObject, fault);
        QFETCH(QString, shown);
        // Faults without a status, such as a dropped connection, read as 0 here and so count as
        // not unauthorized.
        const bool unauthorized = fault.value("status").toInt() == 401;

        // Where the fault goes.
        const QString rpcPath = QStringLiteral("/api/native/rpc");
        // The RPC operations share one path, so the second value names the operation to hit. It
        // stays empty where the path alone identifies the route.
        const QHash<QString, QPair<QString, QString>> targets = {
            {"widget.line snapshot", {"/api/snapshot/*", {}}},
            {"widget.line rpc", {rpcPath, "widget.line"}},
            {"workspaces.list", {rpcPath, "workspaces.list"}},
            {"dashboard.sourcesTable", {rpcPath, "dashboard.sourcesTable"}},
            {"dashboard.chart", {rpcPath, "dashboard.chart"}},
            {"alert poll", {rpcPath, "notifications.desktop"}},
            {"auth me", {"/api/auth/me", {}}},
            {"auth token", {"/api/auth/native/token", {}}},
            {"auth logout", {"/api/auth/logout", {}}},
        };
        fault.insert("path", targets.value(route).first);
        if (!targets.value(route).second.isEmpty()) fault.insert("op", targets.value(route).second);
        // The fault stays in force until it is cleared, so a repeated request cannot slip past it.
        fault.insert("once", false);
        // The service has no snapshots: the dashboard comes through the RPC.
        const auto withoutSnapshots = [&] {
            // This needs repeating after each clearFaults, which removes it along with the fault
            // under test.
            if (route == QLatin1String("widget.line rpc"))
                QVERIFY(sandbox->injectFault({{"path", "/api/snapshot/*"}, {"status", 404}, {"once", false}}) > 0);
        };
        withoutSnapshots();

        auto app = launch();
        for (const auto &[key, value] : choices)
            app->settings.setValue(key, value);
        // Alerts after this moment post, as if this computer had polled before.
        app->settings.setValue(Notifier::cursorPrefix + demoUser, sandbox->state()["now"].toInteger() - 1);

        // This fault strikes the sign-in itself, so the row has to branch off before the common
        // sign-in below, which would fail.
        if (route == QLatin1String("auth token")) {
            QVERIFY(sandbox->injectFault(fault) > 0);
            QVERIFY(!signIn(*app));
            QVERIFY(!app->store->connected());
            QVERIFY2(showsError(*app->store, shown), qPrintable(app->store->error().value_or(QString())));
            QCOMPARE(app->store->title(), Store::productName);
            // Compared as text, because values read from an INI file come back as strings: 33 and
            // "33" then agree, and false becomes "false".
            for (const auto &[key, value] : choices)
                QCOMPARE(app->settings.value(key).toString(), value.toString());

            sandbox->clearFaults();
            QVERIFY(signIn(*app));
            QVERIFY2(!app->store->error(), qPrintable(app->store->error().value_or(QString())));
            QCOMPARE(app->store->payload()->lines, servedLines(*app));
            return;
        }

        QVERIFY(signIn(*app));
        // These waits let the dashboard, the chart and the first poll finish. Work still running
        // could change the values recorded next, or run into the fault before the row means it to.
        QTRY_VERIFY(!app->store->loading());
        QTRY_VERIFY(app->store->chart());
        QTRY_VERIFY(!app->notifier.polling());
        // From here to the cached dashboard, the row records what the fault must leave unchanged.
        const std::optional<Payload> before = app->store->payload();
        const auto table = app->store->sourcesTable();
        const auto chart = app->store->chart();
        const QString title = app->store->title();
        const qint64 cursor = app->settings.value(Notifier::cursorPrefix + demoUser).toLongLong();
        // Through the RPC nothing is cached on disk.
        const Asked scope = asked(*app);
        const std::optional<Payload> cached = cachedAtNextLaunch(*app, scope);
        // The row without snapshots thereby also proves that its dashboard really came through the
        // RPC.
        QCOMPARE(cached.has_value(), route != QLatin1String("widget.line rpc"));

        if (route == QLatin1String("auth logout")) {
            QVERIFY(sandbox->injectFault(fault) > 0);
            // The sign-out must complete locally even though the service's answer is faulty: no
            // dashboard, no error and no remembered user, with the choices kept.
            QCoro::waitFor(app->store->disconnect());
            QVERIFY(!app->store->connected());
            QVERIFY(!app->store->payload());
            QVERIFY(!app->store->error());
            QVERIFY(!app->settings.contains(QStringLiteral("lastUser")));
            for (const auto &[key, value] : choices)
                QCOMPARE(app->settings.value(key).toString(), value.toString());

            sandbox->clearFaults();
            QVERIFY(signIn(*app));
            QCOMPARE(app->store->payload()->lines, servedLines(*app));
            return;
        }

        // The login check belongs to a launch, so this branch ends the first App and starts
        // another one under the fault. Quick faults are delayed by 1500 × 2 / 3 = 1000 ms, which
        // stays below the 1500 ms limit; the stalled one keeps its own 6000 ms.
        if (route == QLatin1String("auth me")) {
            // The check of the login answers once the launch's refresh has its dashboard, and before its table.
            if (!fault.contains("delayMs")) fault.insert("delayMs", int(timeout.count()) * 2 / 3);
            QVERIFY(sandbox->injectFault(fault) > 0);
            app->settings.sync();
            // The first launch has to be gone before the second opens the same settings file and
            // snapshot folder.
            app.reset();
            // Holding the table's answer keeps the launch's refresh unfinished until releaseHeld,
            // so the login check is answered in the middle of it.
            QVERIFY(sandbox->injectFault({{"path", rpcPath},
                                          {"op", "dashboard.sourcesTable"},
                                          {"mode", "delay"},
                                          {"held", true}}) > 0);
            // Dropping the first launch's requests makes the counts of 1 below apply to the second
            // launch alone.
            sandbox->clearRequests();
            auto next = launch();
            QTRY_COMPARE(sandbox->requests(QStringLiteral("/api/auth/me")).size(), 1);
            QTRY_COMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 1);
            // For a 401 the sign-out must happen while the table is still held, so the late table
            // answer arrives at a store that is already signed out.
            if (unauthorized) QTRY_VERIFY(!next->store->connected());
            sandbox->releaseHeld();
            QVERIFY(next->restored());
            QVERIFY2(showsError(*next->store, shown), qPrintable(next->store->error().value_or(QString())));
            if (unauthorized) {
                QVERIFY(!next->store->connected());
                QVERIFY(!next->store->payload());
                QCOMPARE(next->store->title(), Store::productName);
                QVERIFY(!next->settings.contains(QStringLiteral("lastUser")));
                // Signing out clears the screen but not the disk: the cached dashboard is still
                // found with the scope recorded before the fault.
                QVERIFY(cachedAtNextLaunch(*next, scope));
            } else {
                QVERIFY(next->store->connected());
                QCOMPARE(next->store->payload(), before);
                QCOMPARE(next->store->title(), title);
            }
            for (const auto &[key, value] : choices)
                QCOMPARE(next->settings.value(key).toString(), value.toString());

            sandbox->clearFaults();
            next->settings.sync();
            next.reset();
            auto recovered = launch();
            // After a 401 the remembered user is gone, so only a new sign-in recovers; otherwise
            // the next launch must reconnect by itself.
            if (unauthorized) {
                QVERIFY(signIn(*recovered));
            } else {
                QVERIFY(recovered->restored());
                QVERIFY(recovered->store->connected());
            }
            QVERIFY2(!recovered->store->error(), qPrintable(recovered->store->error().value_or(QString())));
            QCOMPARE(recovered->store->payload()->lines, servedLines(*recovered));
            return;
        }

        Store &store = *app->store;
        // A new version: the snapshot sends a body rather than "not modified", with the same figures.
        sandbox->publishVersion();
        // Titles from the first poll would otherwise be mistaken for alerts posted during the
        // fault.
        app->center.posted.clear();
        QVERIFY(sandbox->injectFault(fault) > 0);
        if (route == QLatin1String("alert poll")) {
            // The alert exists on the service while the poll fails, so there is something to lose
            // if the cursor moved anyway.
            QVERIFY(!sandbox->injectAlert({{"title", "Spend is up"}}).isEmpty());
            QCoro::waitFor(app->notifier.poll());
            QVERIFY(app->center.posted.isEmpty());
            // An unchanged cursor is what lets the later poll still find this alert.
            QCOMPARE(app->settings.value(Notifier::cursorPrefix + demoUser).toLongLong(), cursor);
        } else if (route == QLatin1String("dashboard.chart")) {
            QCoro::waitFor(store.loadChart(true));
            QCOMPARE(store.chart(), chart);
        } else {
            QCoro::waitFor(store.refresh(true));
        }

        QVERIFY2(showsError(store, shown), qPrintable(store.error().value_or(QString())));
        QVERIFY(!store.loading());
        // A 401 signs out only on routes whose expected text is the expired session. On the table,
        // the chart and the alert poll the pattern is empty, and the user must stay signed in with
        // the old figures.
        if (unauthorized && shown == QRegularExpression::escape(Store::sessionExpired)) {
            QVERIFY(!store.connected());
            QVERIFY(!store.payload());
            QCOMPARE(store.title(), Store::productName);
            QVERIFY(!app->settings.contains(QStringLiteral("lastUser")));
        } else {
            QVERIFY(store.connected());
            QCOMPARE(store.payload(), before);
            QCOMPARE(store.sourcesTable(), table);
            QCOMPARE(store.title(), title);
        }
        for (const auto &[key, value] : choices)
            QCOMPARE(app->settings.value(key).toString(), value.toString());
        // The disk cache must match the earlier copy even after a sign-out, and for the RPC route
        // both sides are empty.
        QCOMPARE(cachedAtNextLaunch(*app, scope), cached);

        // New figures, and the fault gone: the next exchange shows them.
        sandbox->clearFaults();
        withoutSnapshots();
        // Moving the sandbox's clock makes it serve different figures, which the comparison with
        // the old dashboard below depends on.
        sandbox->advanceClock(3'600'000);
        if (!store.connected()) {
            QVERIFY(signIn(*app));
        } else if (route == QLatin1String("alert poll")) {
            QCoro::waitFor(app->notifier.poll());
            // This is the alert injected during the fault: it arrives one poll late instead of
            // being lost, and the cursor then moves past it.
            QVERIFY2(app->center.posted.contains(QStringLiteral("Spend is up")), qPrintable(app->center.posted.join(',')));
            QVERIFY(app->settings.value(Notifier::cursorPrefix + demoUser).toLongLong() > cursor);
            return;
        } else {
            QCoro::waitFor(store.refresh(true));
        }
        QVERIFY2(!store.error(), qPrintable(store.error().value_or(QString())));
        // Different figures prove that this dashboard is new and not the one kept during the
        // fault; the next check compares them with the service's own.
        QVERIFY(store.payload() != before);
        QCOMPARE(store.payload()->lines, servedLines(*app));
        QVERIFY(store.sourcesTable());
        QTRY_VERIFY(!store.loading());
        // The chart is requested explicitly, so its recovery is checked for each route that gets
        // here and not only for the chart's own rows.
        QCoro::waitFor(store.loadChart(true));
        QVERIFY(store.chart());
    }
};

QTEST_GUILESS_MAIN(tst_FaultMatrix)
#include "tst_FaultMatrix.moc"
