#include "FakeSecretStore.h"
#include "SandboxProcess.h"
#include "StoreRig.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

// Answers that land after the user signed out, expired, signed in as someone else or switched
// organisation: each is held by the sandbox while the user acts, then let go.
class tst_SessionRaces : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<QTemporaryDir> dir;
    QString first;  // the demo user's first organisation, where a sign-in opens
    QString second; // the other one, the only one of the second user
    static inline const QByteArray loginCookie = QByteArrayLiteral("marlowfin_session");

    static QJsonObject heldRpc(const QString &op, int status = 0)
    {
        QJsonObject fault{{"path", "/api/native/rpc"}, {"op", op}, {"held", true}};
        if (status) {
            fault.insert("mode", "status");
            fault.insert("status", status);
        } else {
            fault.insert("mode", "delay");
        }
        return fault;
    }

    // The service keeps the login when the sign-out's own request fails, so held answers still carry
    // the signed-out user's data.
    void failNextLogout()
    {
        sandbox->injectFault({{"path", "/api/auth/logout"}, {"mode", "status"}, {"status", 503}});
    }

    int requestsFor(const QString &op)
    {
        return int(rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc"))).count(op));
    }

    // Lets the held answers go and waits until the rig has taken them in.
    static void releaseInto(SandboxProcess &service, Rig &rig)
    {
        service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(rig.network->findChildren<QNetworkReply *>().isEmpty(), 15000);
        QTRY_VERIFY(!rig.store->loading());
    }

    // The browser sign-in, with the refresh it starts left running.
    void signInWithoutWaiting(Rig &rig, const QString &userId = {})
    {
        rig.store->signIn();
        const QUrlQuery query(rig.browser.opened.last());
        const QString code = sandbox->mintCode(query.queryItemValue(QStringLiteral("challenge")), userId);
        QUrl callback(Store::callbackURL);
        callback.setQuery(
            QStringLiteral("code=%1&state=%2").arg(code, query.queryItemValue(QStringLiteral("state"))));
        rig.store->handleCallback(callback);
    }

    static QStringList workspaceIds(const Store &store)
    {
        QStringList ids;
        for (const auto &workspace : store.workspaces())
            ids.append(workspace.workspaceId);
        return ids;
    }

    // Nothing of a signed-out user stays in memory or in the settings file.
    static void holdsNothingOfTheOldSession(Rig &rig)
    {
        const Store &store = *rig.store;
        QVERIFY(!store.connected());
        QCOMPARE(store.workspaces().size(), 0);
        QCOMPARE(store.activeWorkspaceId(), std::nullopt);
        QCOMPARE(store.accounts().size(), 0);
        QCOMPARE(store.templates().size(), 0);
        QVERIFY(!store.payload());
        QVERIFY(!store.sourcesTable());
        QVERIFY(!store.chart());
        QVERIFY(!store.templateSync());
        rig.settings.sync();
        const QStringList keys = rig.settings.allKeys();
        for (const QString &key : keys) {
            QVERIFY2(!key.startsWith(QLatin1String("orgLists:")) &&
                         !key.startsWith(QLatin1String("accountPicks:")) &&
                         key != QLatin1String("workspaceList") && key != QLatin1String("lastUser"),
                     qPrintable(key));
        }
    }

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
        const QJsonArray organisations = sandbox->state()[QStringLiteral("organisations")].toArray();
        QVERIFY(organisations.size() >= 2);
        first = organisations.first()[QStringLiteral("id")].toString();
        second = organisations.last()[QStringLiteral("id")].toString();
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        sandbox->clearFaults();
        sandbox->releaseHeld();
        sandbox->clearRequests();
    }

    void signOutWhileAnAnswerIsOnItsWay_data()
    {
        QTest::addColumn<QString>("held"); // the operation whose answer lands after the sign-out
        QTest::addColumn<QString>("work"); // what the user started before signing out

        QTest::newRow("organisation list") << "workspaces.list"
                                           << "refresh with lists";
        QTest::newRow("organisation's accounts") << "widget.accounts"
                                                 << "refresh with lists";
        QTest::newRow("figures") << "snapshot"
                                 << "refresh";
        QTest::newRow("chart") << "dashboard.chart"
                               << "chart";
        QTest::newRow("switch") << "workspaces.select"
                                << "switch";
    }

    void signOutWhileAnAnswerIsOnItsWay()
    {
        QFETCH(QString, held);
        QFETCH(QString, work);
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        rig.store->setShowChart(true);
        QTRY_VERIFY(rig.store->chart());

        if (held == QLatin1String("snapshot"))
            sandbox->injectFault({{"path", "/api/snapshot/*"}, {"mode", "delay"}, {"held", true}});
        else
            sandbox->injectFault(heldRpc(held));
        sandbox->clearRequests();
        if (work == QLatin1String("refresh with lists"))
            rig.store->refresh(true);
        else if (work == QLatin1String("refresh"))
            rig.store->refresh(false);
        else if (work == QLatin1String("chart"))
            rig.store->loadChart(true);
        else
            rig.store->selectWorkspace(second);
        if (held == QLatin1String("snapshot"))
            QTRY_VERIFY(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))) > 0);
        else
            QTRY_VERIFY(requestsFor(held) > 0);

        failNextLogout();
        QCoro::waitFor(rig.store->disconnect());
        releaseInto(*sandbox, rig);
        holdsNothingOfTheOldSession(rig);
    }

    // An expired login leaves nothing for whoever signs in next, and the next user sees only their
    // own organisations at every step.
    void anotherUserAfterExpiry()
    {
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        QCOMPARE(workspaceIds(*rig.store), (QStringList{first, second}));

        const QList<DashboardTemplate> templates = rig.store->templates();
        const auto own = std::find_if(templates.begin(), templates.end(),
                                      [&](const DashboardTemplate &t) { return t.id.startsWith(first); });
        QVERIFY(own != templates.end());
        QCoro::waitFor(rig.store->selectTemplate(own->id));

        QVERIFY(sandbox->revokeUser(QStringLiteral("usr_demo")) > 0);
        QCoro::waitFor(rig.store->refresh(false));
        QCOMPARE(rig.store->error(), std::optional<QString>(Store::sessionExpired));
        QCOMPARE(rig.store->workspaces().size(), 0);
        QCOMPARE(rig.store->activeWorkspaceId(), std::nullopt);
        QCOMPARE(rig.store->accounts().size(), 0);
        QVERIFY(!rig.store->sourcesTable());

        QStringList seen;
        const auto note = [&] {
            seen += workspaceIds(*rig.store);
            if (rig.store->activeWorkspaceId()) seen.append(*rig.store->activeWorkspaceId());
        };
        connect(rig.store.get(), &Store::workspacesChanged, this, note);
        connect(rig.store.get(), &Store::activeWorkspaceIdChanged, this, note);
        QVERIFY(signInThrough(*sandbox, rig, QStringLiteral("usr_sam")));
        QTRY_VERIFY(!rig.store->loading());
        QCOMPARE(workspaceIds(*rig.store), QStringList{second});
        seen.removeDuplicates();
        QCOMPARE(seen, QStringList{second});
        QCOMPARE(rig.snapshots.scope(), std::optional<QString>(QStringLiteral("usr_sam:") + second));
        // No pick of the user before names their templates.
        QVERIFY(!rig.store->dashboardTemplate().startsWith(first));
    }

    // A sign-in while the last user's refresh is still running gets the new user's lists from the
    // refresh that follows it.
    void signInDuringTheLastUsersRefresh()
    {
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        sandbox->injectFault({{"path", "/api/snapshot/*"}, {"mode", "delay"}, {"held", true}});
        sandbox->clearRequests();
        rig.store->refresh(false);
        QTRY_VERIFY(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))) > 0);
        QCoro::waitFor(rig.store->disconnect());

        signInWithoutWaiting(rig, QStringLiteral("usr_sam"));
        QTRY_VERIFY(rig.store->connected());
        releaseInto(*sandbox, rig);

        QTRY_COMPARE(workspaceIds(*rig.store), QStringList{second});
        QCOMPARE(rig.store->activeWorkspaceId(), std::optional<QString>(second));
        QTRY_VERIFY(rig.store->payload());
        QVERIFY(!rig.store->error());
    }

    // A second switch while one is on its way is refused, and the store ends on the organisation the
    // service holds.
    void secondSwitchWhileOneIsPending_data()
    {
        QTest::addColumn<int>("status"); // of the first switch's answer; 0 for success
        QTest::newRow("first fails") << 500;
        QTest::newRow("first succeeds") << 0;
    }

    void secondSwitchWhileOneIsPending()
    {
        QFETCH(int, status);
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        QCOMPARE(rig.store->activeWorkspaceId(), std::optional<QString>(first));

        sandbox->injectFault(heldRpc(QStringLiteral("workspaces.select"), status));
        sandbox->injectFault(
            {{"path", "/api/native/rpc"}, {"op", "workspaces.select"}, {"mode", "status"}, {"status", 500}});
        sandbox->clearRequests();
        rig.store->selectWorkspace(second);
        QTRY_COMPARE(requestsFor(QStringLiteral("workspaces.select")), 1);
        QVERIFY(rig.store->switchingWorkspace());
        QCoro::waitFor(rig.store->selectWorkspace(first));
        releaseInto(*sandbox, rig);
        QTRY_VERIFY(!rig.store->switchingWorkspace());

        QCOMPARE(requestsFor(QStringLiteral("workspaces.select")), 1);
        const WorkspaceList held = QCoro::waitFor(rig.api.workspaces(rig.store->baseURL()));
        QCOMPARE(rig.store->activeWorkspaceId(), held.currentWorkspaceId);
        QCOMPARE(rig.store->activeWorkspaceId(), std::optional<QString>(status ? first : second));
    }

    // The budget bar and template sync are settings of one organisation: answers and rollbacks of a
    // change made in the organisation before do not land in the one switched to, which shows its own.
    void organisationSettingsAcrossASwitch()
    {
        const QString cookie = sandbox->mintSession(second);
        const bool secondBudget =
            sandbox->rpc(cookie, QStringLiteral("dashboard.budgetProgress"), {{"enabled", false}})
                .data()["enabled"]
                .toBool(true);
        QCOMPARE(secondBudget, false);
        const QJsonValue secondSync = sandbox->rpc(cookie, QStringLiteral("dashboard.templateSync")).data();

        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        QVERIFY(rig.store->budgetProgress());

        // Both saves fail, after the switch.
        sandbox->injectFault(heldRpc(QStringLiteral("dashboard.budgetProgress"), 500));
        sandbox->injectFault(heldRpc(QStringLiteral("dashboard.templateSync"), 500));
        rig.store->setBudgetProgress(false);
        rig.store->setTemplateSync(!rig.store->templateSync().value_or(TemplateSyncSetting{}).enabled);
        QTRY_VERIFY(requestsFor(QStringLiteral("dashboard.budgetProgress")) > 0 &&
                    requestsFor(QStringLiteral("dashboard.templateSync")) > 0);
        QCoro::waitFor(rig.store->selectWorkspace(second));
        QTRY_VERIFY(!rig.store->switchingWorkspace());
        // The organisation switched to shows its own budget setting.
        QTRY_COMPARE(rig.store->budgetProgress(), false);

        releaseInto(*sandbox, rig);
        QCOMPARE(rig.store->budgetProgress(), false);
        QVERIFY(rig.store->templateSync());
        QCOMPARE(rig.store->templateSync()->enabled, secondSync["enabled"].toBool());
        sandbox->rpc(cookie, QStringLiteral("dashboard.budgetProgress"), {{"enabled", true}});
    }

    // The login check at launch counts only for the user the launch started with.
    void slowLaunchCheck_data()
    {
        QTest::addColumn<bool>("signOut"); // the remembered user signs out; else a new user signs in
        QTest::newRow("sign-out meanwhile") << true;
        QTest::newRow("sign-in meanwhile") << false;
    }

    void slowLaunchCheck()
    {
        QFETCH(bool, signOut);
        QNetworkAccessManager network; // the login carries over to the next launch
        if (signOut) {
            auto before = std::make_unique<Rig>(dir->path(), sandbox->baseUrl(), &network);
            QVERIFY(signInThrough(*sandbox, *before));
            QTRY_VERIFY(!before->store->loading());
            before->settings.sync();
        }
        sandbox->injectFault({{"path", "/api/auth/me"}, {"mode", "delay"}, {"held", true}});
        sandbox->clearRequests();
        Rig rig(dir->path(), sandbox->baseUrl(), &network);
        QTRY_VERIFY(!sandbox->requests(QStringLiteral("/api/auth/me")).isEmpty());
        if (signOut) {
            QVERIFY(rig.store->connected());
            failNextLogout();
            QCoro::waitFor(rig.store->disconnect());
            releaseInto(*sandbox, rig);
            QVERIFY(rig.restored());
            QVERIFY(!rig.store->connected());
            rig.settings.sync();
            QVERIFY(!rig.settings.contains(QStringLiteral("lastUser")));
        } else {
            QVERIFY(!rig.store->connected());
            signInWithoutWaiting(rig);
            QTRY_VERIFY(rig.store->connected());
            releaseInto(*sandbox, rig);
            QVERIFY(rig.restored());
            QVERIFY(rig.store->connected());
            QTRY_VERIFY(rig.store->payload());
        }
    }

    // The service's answer to a sign-out expires the login cookie; a login made while it was on its
    // way stays.
    void slowSignOutThenSignIn()
    {
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        sandbox->injectFault({{"path", "/api/auth/logout"}, {"mode", "delay"}, {"held", true}});
        auto signingOut = rig.store->disconnect();
        QTRY_VERIFY(!sandbox->requests(QStringLiteral("/api/auth/logout")).isEmpty());
        QVERIFY(signInThrough(*sandbox, rig));
        releaseInto(*sandbox, rig);
        QCoro::waitFor(signingOut);

        QCoro::waitFor(rig.store->refresh(false));
        QVERIFY(rig.store->connected());
        QVERIFY2(!rig.store->error(), qPrintable(rig.store->error().value_or(QString())));
    }

    // A sign-out before the keyring answered, with the app quitting before it does: the next launch
    // is signed out, and the keyring loses the login once it answers.
    void signOutBeforeTheKeyringAnswered()
    {
        FakeSecretStore keyring;
        {
            Rig rig(dir->path(), sandbox->baseUrl(), nullptr, &keyring);
            QVERIFY(signInThrough(*sandbox, rig));
            QTRY_VERIFY(!rig.store->loading());
            QVERIFY(rig.jar.settle());
            rig.settings.sync();
        }
        QVERIFY(keyring.items.contains(CookieJar::account));

        // The launch that signs out never hears from the keyring before it quits.
        FakeSecretStore unanswered;
        unanswered.items = keyring.items;
        unanswered.locked = true;
        auto quitting = std::make_unique<Rig>(dir->path(), sandbox->baseUrl(), nullptr, &unanswered,
                                              std::chrono::milliseconds(200));
        QTRY_VERIFY(quitting->store->connected()); // the remembered user
        QCoro::waitFor(quitting->store->disconnect());
        QVERIFY(!quitting->jar.settle(std::chrono::milliseconds(100)));
        quitting->settings.sync();
        quitting->store.reset();

        Rig relaunched(dir->path(), sandbox->baseUrl(), nullptr, &keyring);
        QVERIFY(relaunched.restored());
        QVERIFY(!relaunched.store->connected());
        QTRY_VERIFY(!relaunched.store->signOutPending());
        QVERIFY(relaunched.jar.settle());
        for (const QNetworkCookie &cookie : CookieJar::deserialize(keyring.items.value(CookieJar::account)))
            QVERIFY(cookie.name() != loginCookie);
        relaunched.settings.sync();

        Rig again(dir->path(), sandbox->baseUrl(), nullptr, &keyring);
        QVERIFY(again.restored());
        QVERIFY(!again.store->connected());
    }

    // A new server address leaves the old login and any sign-in started against the old address.
    void serverChangeEndsTheLogin()
    {
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        const QUrl old = sandbox->baseUrl();
        QVERIFY(!rig.jar.cookiesForUrl(old).isEmpty());

        rig.store->signIn(); // left open in the browser
        QVERIFY(rig.store->pending());
        const QUrl page = rig.browser.opened.last();
        rig.store->setServerURL(QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(!rig.store->connected());
        QVERIFY(!rig.store->pending());
        QTRY_VERIFY(rig.jar.cookiesForUrl(old).isEmpty());
        holdsNothingOfTheOldSession(rig);

        // The link of the sign-in started before comes back: its code goes nowhere.
        sandbox->clearRequests();
        const QUrlQuery query(page);
        QUrl callback(Store::callbackURL);
        callback.setQuery(QStringLiteral("code=%1&state=%2")
                              .arg(sandbox->mintCode(query.queryItemValue(QStringLiteral("challenge"))),
                                   query.queryItemValue(QStringLiteral("state"))));
        QCoro::waitFor(rig.store->handleCallback(callback));
        QVERIFY(!rig.store->connected());
        QVERIFY(sandbox->requests(QStringLiteral("/api/auth/native/token")).isEmpty());
    }

    // While a chart save is on its way, a reload or a cached view does not bring the chart before it
    // back; the save's own reload shows what the service holds.
    void chartSaveKeepsItsChange()
    {
        Rig rig(dir->path(), sandbox->baseUrl());
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        rig.store->setShowChart(true);
        QTRY_VERIFY(rig.store->chart());
        const DashboardChart before = *rig.store->chart();
        QVERIFY(!before.selected.isEmpty());
        const QString field = before.selected.first();

        sandbox->injectFault(heldRpc(QStringLiteral("dashboard.setFields")));
        auto saving = rig.store->toggleChartField(field);
        QVERIFY(!rig.store->chart()->selected.contains(field));
        QTRY_VERIFY(requestsFor(QStringLiteral("dashboard.setFields")) > 0);
        QCoro::waitFor(rig.store->loadChart(true));
        rig.store->showCached();
        QVERIFY(!rig.store->chart()->selected.contains(field));

        releaseInto(*sandbox, rig);
        QCoro::waitFor(saving);
        QTRY_VERIFY(rig.network->findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(!rig.store->chart()->selected.contains(field));
        QVERIFY(!rig.store->error());
        QCoro::waitFor(rig.store->toggleChartField(field)); // as it was, for the other tests
    }
};

QTEST_GUILESS_MAIN(tst_SessionRaces)
#include "tst_SessionRaces.moc"
