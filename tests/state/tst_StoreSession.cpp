/*
 * Runs a Store against a sandbox service process and checks the life of a session: signing in
 * through a browser link, restoring at launch, refreshing, caching, expiry and signing out. The
 * sandbox lives as long as the test class, while the data directory is new for each test and each
 * data row, so two rigs launched in one test stand for two runs of the app on the same disk. A
 * typical test signs in, clears the sandbox's request log, acts, and counts the logged requests to
 * tell cached answers from fetched ones. Time moves through the rig's clock, and trouble is
 * injected into the sandbox or a fake keyring. Asynchronous calls are awaited with QCoro::waitFor,
 * or left running while QTRY macros spin the event loop.
 */
#include "SandboxProcess.h"
#include "StoreRig.h"
#include "backend/API.h"
#include "backend/ServiceRequest.h"
#include "backend/SnapshotClient.h"
#include "state/BrowserOpener.h"
#include "state/Clock.h"
#include "state/PowerEvents.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Builds the link that ends a sign-in without a browser: it copies the state out of the page the
// Store opened and adds the given code. The state has to come from that very page, because
// handleCallback() compares it with the pending one.
QUrl callbackFor(const QUrl &page, const QString &code)
{
    const QUrlQuery query(page);
    QUrl callback(Store::callbackURL);
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the code
    // cannot be taken for the next placeholder.
    callback.setQuery(
        QStringLiteral("code=%1&state=%2").arg(code, query.queryItemValue(QStringLiteral("state"))));
    return callback;
}

} // namespace

class tst_StoreSession : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    // Replaced in init(), which deletes the previous directory with what was saved in it. Rigs
    // launched within one test get the same path, which is how a second launch finds what the
    // first one left.
    std::unique_ptr<QTemporaryDir> dir;

    // Starts one run of the app on the current directory. An empty server means the shared
    // sandbox. A network passed in carries its cookies, and so the login, from one launch to the
    // next, and must be declared before the rigs so that it outlives them; without one the login
    // ends with the rig.
    std::unique_ptr<Rig> launch(QNetworkAccessManager *network = nullptr, QUrl server = {})
    {
        auto rig =
            std::make_unique<Rig>(dir->path(), server.isEmpty() ? sandbox->baseUrl() : server, network);
        return rig;
    }

    bool signIn(Rig &rig) { return signInThrough(*sandbox, rig); }

private slots:
    // A failure here makes Qt Test skip all test functions, so none of them runs against a service
    // that did not start.
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    // Qt Test calls this before each test function and again before each data row. The sandbox
    // process is shared, so a fault or logged request left by one test would otherwise upset the
    // counts of the next.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        sandbox->clearFaults();
        sandbox->clearRequests();
    }

    void signInOpensTheServicePage()
    {
        auto rig = launch();
        QVERIFY(rig->restored());
        rig->store->signIn();
        QCOMPARE(rig->browser.opened.size(), 1);
        const QUrl page = rig->browser.opened.first();
        QCOMPARE(page.path(), QStringLiteral("/native-auth"));
        const QUrlQuery query(page);
        const auto items = query.queryItems();
        // Redirect, challenge and state, and nothing else: the verifier stays in pending() and has
        // no item in the address handed to the browser.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0],
                 qMakePair(QStringLiteral("redirect_uri"), QStringLiteral("marlowfin-menubar://auth")));
        QCOMPARE(items[1].first, QStringLiteral("challenge"));
        QCOMPARE(items[2].first, QStringLiteral("state"));
        QCOMPARE(items[1].second.size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$"))
                    .match(rig->store->pending()->verifier)
                    .hasMatch());
        // A callback is accepted only if it brings this state back, so the kept one and the one in
        // the page must be the same.
        QCOMPARE(rig->store->pending()->state, items[2].second);
    }

    // The next launch shows the last line before it has read its cached dashboard; after signing out it
    // shows none.
    void lastLineAtTheNextLaunch()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        // The line is read once nothing is loading, so that a late answer cannot change it between
        // this read and the next launch.
        QTRY_VERIFY(!rig->store->loading());
        const QString line = rig->store->title();
        QVERIFY(!line.isEmpty());
        // `rig` is still alive when the next launch reads the same directory, so its settings are
        // written out now rather than on destruction.
        rig->settings.sync();
        {
            auto next = launch(); // its restore has not run yet
            QVERIFY(next->store->restoring());
            QCOMPARE(next->store->title(), line);
        }

        QCoro::waitFor(rig->store->disconnect());
        rig->settings.sync();
        auto after = launch();
        // The title has three stages at launch: the saved line, an empty text when no line was
        // saved, and the product name once the restore has found nobody signed in.
        QCOMPARE(after->store->title(), QString());
        QVERIFY(after->restored());
        QCOMPARE(after->store->title(), Store::productName);
    }

    void signInCompletesOnce()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        QCOMPARE(rig->store->user()->email, QStringLiteral("demo@marlowfin.test"));
        QVERIFY(!rig->store->lines().isEmpty());
        // The title is the first line cut to maxLength() characters; a shorter line is shown
        // whole.
        QCOMPARE(rig->store->title(), rig->store->lines().first().left(rig->store->maxLength()));
        QVERIFY(!rig->store->workspaces().isEmpty());
        QVERIFY(rig->store->activeWorkspaceId());
        QVERIFY(!rig->store->accounts().isEmpty());
        QVERIFY(rig->settings.contains(QStringLiteral("lastUser")));

        // The browser may deliver the same link twice; only the first one signs in.
        const QUrl page = rig->browser.opened.last();
        const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"));
        QUrl again(Store::callbackURL);
        // The repeated link carries the state that was already accepted, so what stops it is that
        // no sign-in is pending any more. Its code would be refused by the service, so a second
        // exchange would show up both as a second token request and as an error.
        again.setQuery(QStringLiteral("code=used&state=") + state);
        QCoro::waitFor(rig->store->handleCallback(again));
        QCOMPARE(sandbox->requests(QStringLiteral("/api/auth/native/token")).size(), 1);
        QVERIFY(!rig->store->error());
    }

    void callbackIsChecked_data()
    {
        QTest::addColumn<QString>("query"); // %1 is the pending state, %2 a valid code
        QTest::addColumn<bool>("accepted");

        QTest::newRow("code before state") << "code=%2&state=%1" << true;
        QTest::newRow("first state wins") << "state=%1&state=wrong&code=%2" << true;
        QTest::newRow("first state wrong") << "state=wrong&state=%1&code=%2" << false;
        QTest::newRow("wrong state") << "state=wrong&code=%2" << false;
        QTest::newRow("empty state") << "state=&code=%2" << false;
        // These two rows match the pending state, so it is the missing or empty code alone that
        // has them refused.
        QTest::newRow("no code") << "state=%1" << false;
        QTest::newRow("empty code") << "state=%1&code=" << false;
    }

    // Each row turns its template into a link by filling in the real state and a code minted for
    // the real challenge. An accepted link must go through a full exchange; a refused one must be
    // stopped before the service hears of it.
    void callbackIsChecked()
    {
        QFETCH(QString, query);
        QFETCH(bool, accepted);

        auto rig = launch();
        QVERIFY(rig->restored());
        rig->store->signIn();
        const QUrl page = rig->browser.opened.last();
        const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"));
        const QString code = sandbox->mintCode(QUrlQuery(page).queryItemValue(QStringLiteral("challenge")));
        QUrl callback(QStringLiteral("marlowfin-menubar://auth"));
        // arg() would not do here: it fills the lowest placeholder present, so in the row
        // "state=wrong&code=%2" it would put the state where the code belongs.
        callback.setQuery(
            QString(query).replace(QStringLiteral("%1"), state).replace(QStringLiteral("%2"), code));
        QCoro::waitFor(rig->store->handleCallback(callback));

        QCOMPARE(rig->store->connected(), accepted);
        // A refused link leaves the sign-in pending, so a stray or forged link cannot keep the
        // right one from finishing it afterwards.
        QCOMPARE(rig->store->pending().has_value(), !accepted);
        QCOMPARE(sandbox->requests(QStringLiteral("/api/auth/native/token")).size(), accepted ? 1 : 0);
    }

    // A sign-in left open is not finished by a link that turns up much later.
    void lateCallbackIsRefused_data()
    {
        QTest::addColumn<qint64>("elapsed"); // seconds between opening the sign-in page and the link
        QTest::addColumn<bool>("accepted");

        // The limit is inclusive: a link after exactly signInLifetimeSeconds still signs in, one
        // second more is too late. The casts are needed because a value streamed into a row must
        // have the type of its column.
        QTest::newRow("at ten minutes") << qint64(Store::signInLifetimeSeconds) << true;
        QTest::newRow("just after ten minutes") << qint64(Store::signInLifetimeSeconds + 1) << false;
        QTest::newRow("a day later") << qint64(24 * 3600) << false;
    }

    void lateCallbackIsRefused()
    {
        QFETCH(qint64, elapsed);
        QFETCH(bool, accepted);

        auto rig = launch();
        QVERIFY(rig->restored());
        rig->store->signIn();
        const QUrl page = rig->browser.opened.last();
        const QString code = sandbox->mintCode(QUrlQuery(page).queryItemValue(QStringLiteral("challenge")));
        // Only the Store's clock moves, between opening the page and delivering the link. State
        // and code are both good, so the age of the sign-in is the one thing that can have the
        // link refused.
        rig->clock.advance(std::chrono::seconds(elapsed));
        QCoro::waitFor(rig->store->handleCallback(callbackFor(page, code)));

        QCOMPARE(rig->store->connected(), accepted);
        QCOMPARE(rig->store->error(), accepted ? std::nullopt : std::optional(Store::signInExpired));
        // Nothing stays pending in either case: success uses the sign-in up, and lateness drops
        // it. This differs from a link with a wrong state, which leaves the sign-in waiting.
        QVERIFY(!rig->store->pending());
        QCOMPARE(sandbox->requests(QStringLiteral("/api/auth/native/token")).size(), accepted ? 1 : 0);
        if (accepted) return;

        // Signing in again works as it always does.
        QVERIFY(signIn(*rig));
        QVERIFY(!rig->store->error());
    }

    // The state is right and the code is not empty, so the link passes the Store's own checks and
    // the exchange is sent. The refusal comes from the service, and has to leave a text that can
    // be shown.
    void refusedExchangeShowsTheServiceMessage()
    {
        auto rig = launch();
        QVERIFY(rig->restored());
        rig->store->signIn();
        QCoro::waitFor(
            rig->store->handleCallback(callbackFor(rig->browser.opened.last(), QStringLiteral("bogus"))));
        QVERIFY(!rig->store->connected());
        QVERIFY(rig->store->error());
        QVERIFY(!rig->store->error()->isEmpty());
    }

    void signingInAgainShowsTheFigures_data()
    {
        QTest::addColumn<QString>("next"); // who signs in the second time; empty for the same user
        QTest::addColumn<bool>("expired"); // the first login ends with a 401 rather than a sign-out

        QTest::newRow("same user after signing out") << QString() << false;
        QTest::newRow("another user after signing out") << QStringLiteral("usr_sam") << false;
        QTest::newRow("same user after expiry") << QString() << true;
        QTest::newRow("another user after expiry") << QStringLiteral("usr_sam") << true;
    }

    // Signs in, loses the login by sign-out or by revocation, and signs in again in the same run,
    // then relaunches on the same network. Both the running Store and the relaunched one must show
    // the second user's figures, with nothing left over from the first login.
    void signingInAgainShowsTheFigures()
    {
        QFETCH(QString, next);
        QFETCH(bool, expired);
        const QString userId = next.isEmpty() ? QStringLiteral("usr_demo") : next;

        // Both shown dashboards must be the service's figures for that user, cached under that user.
        const auto showsFiguresOf = [&](Rig &rig) {
            QVERIFY(rig.store->connected());
            QCOMPARE(rig.store->user()->id, userId);
            QVERIFY2(!rig.store->error(), qPrintable(rig.store->error().value_or(QString())));
            QVERIFY(rig.store->activeWorkspaceId());
            // The snapshot cache is tied to a user and an organisation joined by a colon, such as
            // "usr_sam:" followed by the workspace id. With a scope left from the first user, the
            // next launch could show one user the other's figures.
            QCOMPARE(rig.snapshots.scope(),
                     std::optional<QString>(userId + QLatin1Char(':') + *rig.store->activeWorkspaceId()));
            QVERIFY(rig.store->payload());
            // The reference is asked of the service directly through the rig's API, with the
            // Store's own period and templates and no account filter, so a stale payload in the
            // Store cannot confirm itself.
            const Payload served =
                QCoro::waitFor(rig.api.payload(rig.store->baseURL(), rig.store->period(), QString(),
                                               rig.store->lineTemplateValue(), rig.store->templateCards()));
            QCOMPARE(rig.store->payload()->lines, served.lines);
        };

        QNetworkAccessManager network; // one cookie store for both launches
        {
            auto rig = launch(&network);
            QVERIFY(signIn(*rig));
            if (expired) {
                // The count must be above zero: if no login had been revoked, the refresh would
                // succeed and the test would not be about expiry.
                QVERIFY(sandbox->revokeUser(rig->store->user()->id) > 0);
                QCoro::waitFor(rig->store->refresh(false));
                QVERIFY(!rig->store->connected());
            } else {
                QCoro::waitFor(rig->store->disconnect());
            }
            QVERIFY(signInThrough(*sandbox, *rig, next));
            showsFiguresOf(*rig);
            // A QVERIFY that fails inside the lambda returns from the lambda only, so the failure
            // has to be looked for here before going on.
            if (QTest::currentTestFailed()) return;
            // Work begun by the sign-in is allowed to finish, so that what the relaunch reads no
            // longer changes.
            QTRY_VERIFY(!rig->store->loading());
            rig->settings.sync();
        }
        auto relaunched = launch(&network);
        QVERIFY(relaunched->restored());
        showsFiguresOf(*relaunched);
    }

    // Whatever goes wrong while signing out, the next launch is signed out.
    void signOutHolds_data()
    {
        QTest::addColumn<QString>("trouble");

        QTest::newRow("service unreachable") << "offline";
        QTest::newRow("quit before the service answers") << "quit";
        QTest::newRow("keyring failed once before") << "keyring failed";
        QTest::newRow("keyring slow when quitting") << "keyring slow";
    }

    // Brings one kind of trouble into a sign-out, lets the jar finish as a quitting app would, and
    // launches again on the same directory and keyring. The second launch must find neither a
    // user, nor a cached dashboard, nor a stored login.
    void signOutHolds()
    {
        QFETCH(QString, trouble);
        // Declared before both rigs, which are given its address, and thus outlives them. It hands
        // the stored login from the first run to the second.
        FakeSecretStore keyring;
        const QUrl base = sandbox->baseUrl();
        Rig rig(dir->path(), base, nullptr, &keyring);
        QVERIFY(signIn(rig));
        // The service may also set cookies on other paths.
        QNetworkCookie api("marlowfin_pref", "1");
        api.setPath(QStringLiteral("/api/"));
        QVERIFY(rig.jar.setCookiesFromUrl({api}, base.resolved(QUrl(QStringLiteral("api/native/rpc")))));
        QVERIFY(rig.jar.settle());
        // A login has to be in the keyring at this point, or its absence at the end would prove
        // nothing.
        QVERIFY(keyring.items.contains(CookieJar::account));

        if (trouble == QLatin1String("keyring failed")) {
            // The new cookie makes the jar write to the keyring, and that one write fails. Waiting
            // for the counter to fall from 1 to 0 makes sure the failure lies behind the sign-out,
            // which must still manage to remove the login.
            keyring.failingWrites = 1;
            QVERIFY(rig.jar.setCookiesFromUrl({QNetworkCookie("theme", "dark")}, base));
            QTRY_COMPARE(keyring.failingWrites, 0);
        } else if (trouble == QLatin1String("keyring slow")) {
            keyring.hold();
        } else {
            // The logout never reaches the service, so the login would still work there.
            QJsonObject fault{{"path", "/api/auth/logout"}, {"mode", "drop"}};
            // The delay keeps the logout request unanswered while the jar settles and the next
            // launch begins. Without it the drop could be noticed first, and the row would repeat
            // the unreachable one.
            if (trouble == QLatin1String("quit")) fault.insert("delayMs", 1000);
            sandbox->injectFault(fault);
        }

        // Not awaited on purpose: the Store must count as signed out as soon as disconnect()
        // returns its task, before the service or the keyring has answered.
        auto signingOut = rig.store->disconnect();
        QVERIFY(!rig.store->connected());
        // The keyring is let go only after the sign-out has begun, so removing the login has to
        // pass through the held keyring, and settle() below must see it through.
        if (trouble == QLatin1String("keyring slow")) keyring.release(100);
        QVERIFY(rig.jar.settle()); // as when the app quits
        rig.settings.sync();

        Rig next(dir->path(), base, nullptr, &keyring);
        QVERIFY(next.restored());
        QVERIFY(!next.store->connected());
        QVERIFY(!next.store->payload());
        QVERIFY(!next.settings.contains(QStringLiteral("lastUser")));
        QVERIFY(!next.settings.contains(SnapshotClient::scopeKey));
        QCOMPARE(next.store->title(), QStringLiteral("Marlowfin"));
        QVERIFY(!keyring.items.contains(CookieJar::account));
        // The task works on the first rig's Store, so it is brought to its end before that rig is
        // destroyed.
        QCoro::waitFor(signingOut);
    }

    // A launch whose login cannot be read from the keyring stays signed in on the cached dashboard,
    // and reads the login again.
    void unreadableLoginKeepsTheUser_data()
    {
        QTest::addColumn<bool>("slow"); // answers only after requests stopped waiting; else locked

        QTest::newRow("keyring answers late") << true;
        QTest::newRow("keyring locked") << false;
    }

    // Signs in and saves, then launches again with a keyring that is either held or locked. An
    // unread login is treated as unknown, not as missing: user and dashboard stay and an error
    // says so, until a later refresh gets through with the login.
    void unreadableLoginKeepsTheUser()
    {
        QFETCH(bool, slow);
        FakeSecretStore keyring;
        std::optional<Payload> shown;
        {
            Rig first(dir->path(), sandbox->baseUrl(), nullptr, &keyring);
            QVERIFY(signIn(first));
            shown = first.store->payload();
            QVERIFY(first.jar.settle());
            first.settings.sync();
        }
        if (slow)
            keyring.hold();
        else
            keyring.locked = true;

        // Requests wait 100 ms for the keyring here; a keyring answering after 10 s is as late as this.
        Rig next(dir->path(), sandbox->baseUrl(), nullptr, &keyring, std::chrono::milliseconds(100));
        QVERIFY(next.restored());
        QVERIFY(next.store->connected());
        QCOMPARE(next.store->user()->id, QStringLiteral("usr_demo"));
        QVERIFY(next.settings.contains(QStringLiteral("lastUser")));
        QCOMPARE(next.store->payload(), shown);
        QCOMPARE(next.store->error(), std::optional<QString>(ServiceRequest::loginUnread));

        // The held keyring still owes its answer to the jar, so that answer is waited for. In the
        // locked case there is no such wait, and the refresh below has to get the login read
        // again.
        if (slow) {
            keyring.release();
            QTRY_VERIFY(!next.jar.loginUnknown());
        } else {
            keyring.locked = false;
        }
        QCoro::waitFor(next.store->refresh(false));
        QVERIFY(next.store->connected());
        QVERIFY2(!next.store->error(), qPrintable(next.store->error().value_or(QString())));
        QVERIFY(next.store->payload());
    }

    void launchOfflineShowsTheCachedDashboard()
    {
        std::optional<Payload> shown;
        {
            auto first = launch();
            QVERIFY(signIn(*first));
            shown = first->store->payload();
            first->settings.sync();
        }
        // Nothing listens on port 9: the service is unreachable.
        auto second = launch(nullptr, QUrl(QStringLiteral("http://127.0.0.1:9")));
        QVERIFY(second->restored());
        // connected() tells whether a user is signed in, not whether the service can be reached.
        // The cookies went with the first rig, but with no service to refuse the login, the saved
        // user and dashboard stand.
        QVERIFY(second->store->connected());
        QCOMPARE(second->store->payload(), shown);
        QVERIFY(second->store->updatedAt());
        QCOMPARE(second->store->title(), shown->lines.first().left(second->store->maxLength()));
    }

    // The shared network carries the cookies into the second launch, so the service is shown a
    // login it has since revoked. Its refusal must clear the user, the cached payload and the
    // saved record, unlike a service that cannot be reached.
    void revokedLoginEndsSignedOutAtLaunch()
    {
        QNetworkAccessManager network;
        QString userId;
        {
            auto first = launch(&network);
            QVERIFY(signIn(*first));
            userId = first->store->user()->id;
            first->settings.sync();
        }
        QVERIFY(sandbox->revokeUser(userId) > 0);
        auto second = launch(&network);
        QVERIFY(second->restored());
        QVERIFY(!second->store->connected());
        QVERIFY(!second->store->payload());
        QVERIFY(!second->settings.contains(QStringLiteral("lastUser")));
        QCOMPARE(second->store->title(), QStringLiteral("Marlowfin"));
    }

    // A login kept in memory only (the demo's) ends with the run: the next launch is signed out, not
    // expired.
    void loginGoneWithTheLastRunIsNoExpiry()
    {
        {
            auto first = launch();
            QVERIFY(signIn(*first));
            first->settings.sync();
        }
        // The service's word on the user comes after the first refresh's answer, as it may.
        QVERIFY(sandbox->injectFault({{"path", "/api/auth/me"}, {"mode", "delay"}, {"held", true}}) > 0);
        sandbox->clearRequests();
        auto second = launch();
        // The order matters here. The request about the user must be on its way and held, and the
        // Store must then sign out on another answer; only after that is the held one released.
        // Arriving last, it must neither bring the user back nor leave an error.
        QTRY_VERIFY(!sandbox->requests(QStringLiteral("/api/auth/me")).isEmpty());
        QTRY_VERIFY(!second->store->connected());
        sandbox->releaseHeld();
        QVERIFY(second->restored());
        QTRY_VERIFY(!second->store->loading());
        QVERIFY(!second->store->connected());
        QCOMPARE(second->store->error(), std::nullopt);
        QCOMPARE(second->store->title(), QStringLiteral("Marlowfin"));
    }

    // The login has worked in this run, so losing it is an expiry and the user is told. In
    // loginGoneWithTheLastRunIsNoExpiry() the login never worked in the second run, and no error
    // is shown.
    void expiredLoginDuringRefresh()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        QVERIFY(sandbox->revokeUser(rig->store->user()->id) > 0);
        QCoro::waitFor(rig->store->refresh(false));
        QVERIFY(!rig->store->connected());
        QVERIFY(!rig->store->payload());
        QCOMPARE(rig->store->error(),
                 std::optional<QString>(QStringLiteral("Session expired. Sign in again.")));
    }

    void serverErrorKeepsTheDashboard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("lists");
        QTest::addColumn<QString>("expected");

        // Both rows inject the same error body. A failed snapshot is reported by its status alone,
        // a failed rpc call by the message in the body. The second row needs `lists` set, because
        // a plain refresh does not ask for workspaces.list.
        QTest::newRow("snapshot answers 500") << "/api/snapshot/*"
                                              << "" << false << "Request failed (500)";
        QTest::newRow("organisation list answers 500")
            << "/api/native/rpc"
            << "workspaces.list" << true << "The numbers are resting";
    }

    void serverErrorKeepsTheDashboard()
    {
        QFETCH(QString, path);
        QFETCH(QString, op);
        QFETCH(bool, lists);
        QFETCH(QString, expected);

        auto rig = launch();
        QVERIFY(signIn(*rig));
        const auto before = rig->store->payload();
        QJsonObject fault{{"path", path},
                          {"mode", "status"},
                          {"status", 500},
                          {"body", "{\"message\":\"The numbers are resting\"}"}};
        if (!op.isEmpty()) fault.insert("op", op);
        sandbox->injectFault(fault);
        QCoro::waitFor(rig->store->refresh(lists));
        QCOMPARE(rig->store->payload(), before);
        QCOMPARE(rig->store->error(), std::optional<QString>(expected));
        QVERIFY(!rig->store->loading());

        // The fault is not cleared: one request has used it up. This refresh therefore succeeds,
        // and has to take the error away.
        QCoro::waitFor(rig->store->refresh(false));
        QVERIFY(!rig->store->error());
    }

    void refreshRequestsFoldIntoOneMore()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        sandbox->clearRequests();
        // Left running so that the next two calls meet a refresh under way. Three calls then make
        // two snapshot fetches: this one, and a single further run standing for the other two.
        auto first = rig->store->refresh(false);
        QVERIFY(rig->store->loading());
        QCoro::waitFor(rig->store->refresh(false));
        QCoro::waitFor(rig->store->refresh(true));
        // The first task covers the extra run as well, which is why loading() must be false as
        // soon as it ends.
        QCoro::waitFor(first);
        QVERIFY(!rig->store->loading());
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 2);
        // The one more run loads the lists, as one of the requests folded into it asked.
        QCOMPARE(rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc")))
                     .count(QStringLiteral("workspaces.list")),
                 1);
    }

    // The payload for one account is cut from the all-accounts one already held. Neither a
    // snapshot nor the two rpc operations named below may be requested; other operations, such as
    // the chart, are left open.
    void accountSubsetIsDerivedWithoutTheNetwork()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        const QString account = rig->store->accounts().first().id;
        sandbox->clearRequests();

        rig->store->setAccountIds(account);
        QCoro::waitFor(rig->store->pickChanged(false));
        QVERIFY(rig->store->payload());
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 0);
        const QStringList ops = rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc")));
        QVERIFY2(!ops.contains(QStringLiteral("widget.line")) &&
                     !ops.contains(QStringLiteral("dashboard.sourcesTable")),
                 qPrintable(ops.join(',')));

        // The service computes the same subset from the same numbers.
        const Payload served =
            QCoro::waitFor(rig->api.payload(rig->store->baseURL(), rig->store->period(), account,
                                            rig->store->lineTemplateValue(), rig->store->templateCards()));
        QCOMPARE(rig->store->payload()->lines, served.lines);
    }

    void refreshIfStale_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("fetches");

        // The limit lies between the rows, and the exact boundary second is not pinned down. The
        // rig's clock is advanced, so no real time passes.
        QTest::newRow("29 s is fresh") << 29 << 0;
        QTest::newRow("31 s is stale") << 31 << 1;
    }

    void refreshIfStale()
    {
        QFETCH(int, seconds);
        QFETCH(int, fetches);

        auto rig = launch();
        QVERIFY(signIn(*rig));
        sandbox->clearRequests();
        rig->clock.advance(std::chrono::seconds(seconds));
        QCoro::waitFor(rig->store->refreshIfStale());
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), fetches);
    }

    // Ten minutes would make the figures stale for any of the other checks, yet a tick fetches
    // nothing while the displays sleep.
    void ticksSkipWhileDisplaysSleep()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        sandbox->clearRequests();
        emit rig->power.displaysSlept();
        rig->clock.advance(600s);
        QCoro::waitFor(rig->store->tick());
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 0);

        emit rig->power.displaysWoke();
        // Waking fetches by itself, without another tick. The signal gives no task to await, so
        // the request log is polled, and the refresh is then allowed to finish before the rig
        // goes.
        QTRY_COMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 1);
        QTRY_VERIFY(!rig->store->loading());
    }

    void cacheEntriesExpireAfterAnHour_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("shown");

        // An entry must be younger than an hour: at 3599 s it is shown, at exactly 3600 s no
        // longer.
        QTest::newRow("3599 s") << 3599 << true;
        QTest::newRow("3600 s") << 3600 << false;
    }

    void cacheEntriesExpireAfterAnHour()
    {
        QFETCH(int, seconds);
        QFETCH(bool, shown);

        auto rig = launch();
        QVERIFY(signIn(*rig));
        rig->snapshots.clear(); // only the Store's own cache may answer
        // The shown payload is removed first, so that it can only come back through showCached().
        rig->store->setPayload(std::nullopt);
        rig->clock.advance(std::chrono::seconds(seconds));
        QCOMPARE(rig->store->showCached().has_value(), shown);
        QCOMPARE(rig->store->payload().has_value(), shown);
    }

    void prefetchWarmsTheOtherPeriods()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        QTRY_VERIFY(!rig->store->loading());
        sandbox->clearRequests();
        // The spy is connected before prefetch() starts, so no early signal can be missed.
        QSignalSpy settled(rig->store.get(), &Store::fetchesSettled);
        rig->store->prefetch();
        // The fetches run in the background and may outlast the usual five seconds of QTRY macros,
        // hence the longer wait. The current period, "today", is not among the six, as it is
        // already loaded.
        QTRY_COMPARE_WITH_TIMEOUT(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 6,
                                  15000);
        QCOMPARE(
            snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/")), QStringLiteral("today")), 0);
        // Once for the whole pass, at its end.
        QTRY_COMPARE(settled.count(), 1);

        // Every period now answers from memory.
        sandbox->clearRequests();
        rig->store->setPeriod(QStringLiteral("last_7"));
        QCoro::waitFor(rig->store->pickChanged(false));
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 0);

        // The table fetched beside the payload is the one inside it: each period keeps a single copy.
        const auto &table = rig->store->sourcesTable();
        const auto &embedded = rig->store->payload()->dashboard->sourcesTable;
        QVERIFY(table && embedded);
        // isSharedWith() asks whether both lists use the same memory. Two equal but separate
        // copies would pass a comparison and still double what each cached period costs.
        QVERIFY(table->rows.isSharedWith(embedded->rows));
    }

    // A Store that goes with prefetches in flight: their answers, arriving later on the network that
    // outlives it, end its fetches without touching it.
    void prefetchesEndWithTheStore()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        QTRY_VERIFY(!rig->store->loading());
        sandbox->injectFault({{"path", "/api/snapshot/*"}, {"mode", "delay"}, {"held", true}});
        sandbox->clearRequests();
        rig->store->prefetch();
        // At least one fetch must be waiting on the held fault before the Store is destroyed, or
        // there would be nothing to outlive it.
        QTRY_VERIFY(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))) >= 1);

        rig->store.reset();
        sandbox->releaseHeld();
        // Replies are children of their network manager, so an empty list means that each fetch
        // has ended and its reply has been deleted, though the Store that asked is gone.
        QTRY_VERIFY(rig->network->findChildren<QNetworkReply *>().isEmpty());
    }

    // The organisation an earlier version had chosen is selected once the list is known.
    void legacyWorkspaceIsSelectedOnce_data()
    {
        QTest::addColumn<QString>("legacy"); // "other": the second organisation
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("adopted");
        QTest::addColumn<bool>("forgotten");

        QTest::newRow("another organisation") << "other" << false << true << true;
        // A refused selection keeps the old choice, so it can be tried again later; an
        // organisation that is no longer listed is forgotten, since no retry could select it. Both
        // leave the first organisation active.
        QTest::newRow("select refused") << "other" << true << false << false;
        QTest::newRow("not in the list") << "org_gone" << false << false << true;
    }

    void legacyWorkspaceIsSelectedOnce()
    {
        QFETCH(QString, legacy);
        QFETCH(bool, refused);
        QFETCH(bool, adopted);
        QFETCH(bool, forgotten);

        const QJsonArray organisations = sandbox->state()[QStringLiteral("organisations")].toArray();
        const QString first = organisations.first()[QStringLiteral("id")].toString();
        if (legacy == QLatin1String("other")) legacy = organisations.last()[QStringLiteral("id")].toString();
        auto rig = launch();
        // Set before signing in, because the list that the old choice is looked up in arrives
        // during the sign-in.
        rig->store->setLegacyWorkspaceId(legacy);
        if (refused)
            sandbox->injectFault({{"path", "/api/native/rpc"},
                                  {"op", "workspaces.select"},
                                  {"mode", "status"},
                                  {"status", 500}});
        QVERIFY(signIn(*rig));
        QCOMPARE(rig->store->activeWorkspaceId(), std::optional<QString>(adopted ? legacy : first));
        QCOMPARE(rig->store->legacyWorkspaceId(), forgotten ? QString() : legacy);
        // The dashboard must belong to the organisation that ended up active, so it may not be
        // left over from before the selection. A refused selection is not reported as an error
        // either.
        QCOMPARE(rig->store->payload()->dashboard->workspaceName, rig->store->currentWorkspace()->name);
        QVERIFY(!rig->store->error());
    }

    // A scope change shows cached data at once, and refreshes only data older than one interval.
    void pickChangedRefreshesOnlyStaleData_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("fetches");

        // Figures two minutes old are already stale for refreshIfStale(), which fetches after 31
        // s. A changed pick is more lenient and accepts them.
        QTest::newRow("2 minutes old") << 120 << 0;
        QTest::newRow("6 minutes old") << 360 << 1;
    }

    void pickChangedRefreshesOnlyStaleData()
    {
        QFETCH(int, seconds);
        QFETCH(int, fetches);

        auto rig = launch();
        QVERIFY(signIn(*rig));
        const auto shown = rig->store->payload();
        QTRY_VERIFY(!rig->store->loading());
        rig->store->setPayload(std::nullopt);
        sandbox->clearRequests();
        rig->clock.advance(std::chrono::seconds(seconds));
        // Not awaited yet: the cached payload has to be back when the call returns its task,
        // before the event loop could deliver an answer.
        auto picking = rig->store->pickChanged(false);
        QCOMPARE(rig->store->payload(), shown); // before any answer
        QCoro::waitFor(picking);
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), fetches);
    }

    void chartFetches()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        Store &store = *rig->store;
        QTRY_VERIFY(store.chart());
        QTRY_VERIFY(!store.loading());
        const auto chart = store.chart();
        const auto chartRequests = [&] {
            return rpcOps(sandbox->requests(QStringLiteral("/api/native/rpc")))
                .count(QStringLiteral("dashboard.chart"));
        };

        // The same chart is not asked for twice at once.
        sandbox->clearRequests();
        // Both calls are made before either is awaited, so the second meets the first still in
        // flight and must not send a request of its own.
        auto first = store.fetchChart(store.period());
        auto second = store.fetchChart(store.period());
        QCoro::waitFor(second);
        QCoro::waitFor(first);
        QCOMPARE(chartRequests(), 1);

        // A failure keeps the chart that was there.
        sandbox->injectFault(
            {{"path", "/api/native/rpc"}, {"op", "dashboard.chart"}, {"mode", "status"}, {"status", 500}});
        QCoro::waitFor(store.fetchChart(store.period()));
        QCOMPARE(store.chart(), chart);

        // Without one, nothing is shown, and the next load asks again.
        store.setPeriod(QStringLiteral("last_14"));
        sandbox->clearRequests();
        sandbox->injectFault(
            {{"path", "/api/native/rpc"}, {"op", "dashboard.chart"}, {"mode", "status"}, {"status", 500}});
        QCoro::waitFor(store.fetchChart(store.period()));
        QVERIFY(!store.chart());
        QCoro::waitFor(store.loadChart(false));
        // One request is the failed fetch, the other comes from loadChart(). A failure must not be
        // remembered as an answer, or the period would stay without a chart.
        QCOMPARE(chartRequests(), 2);
        QVERIFY(store.chart());
    }

    // At launch a cached all-accounts dashboard is narrowed to the picked accounts before any request.
    void launchNarrowsTheCachedDashboard_data()
    {
        QTest::addColumn<bool>("platformPicked");
        QTest::newRow("accounts picked") << false;
        QTest::newRow("a platform picked too") << true;
    }

    // The first run saves a pick without loading it, and takes the matching figures from the
    // service as a reference. The second run can reach no service, so whatever it shows was worked
    // out from the cache.
    void launchNarrowsTheCachedDashboard()
    {
        QFETCH(bool, platformPicked);
        Payload served;
        {
            auto first = launch();
            QVERIFY(signIn(*first));
            const QString account = first->store->accounts().first().id;
            first->store->setAccountIds(account);
            if (platformPicked) first->store->setPlatformIds(first->store->accounts().last().platform);
            served = QCoro::waitFor(first->api.payload(
                first->store->baseURL(), first->store->period(), first->store->effectiveAccounts(),
                first->store->lineTemplateValue(), first->store->templateCards()));
            QTRY_VERIFY(!first->store->loading());
            first->settings.sync();
        }
        // Nothing listens on port 9: only the cache can answer.
        auto second = launch(nullptr, QUrl(QStringLiteral("http://127.0.0.1:9")));
        QVERIFY(second->restored());
        // With a platform picked as well, nothing is shown at launch, rather than figures for a
        // wider choice of accounts than the one picked.
        if (platformPicked) {
            QVERIFY(!second->store->payload());
        } else {
            QVERIFY(second->store->payload());
            QCOMPARE(second->store->payload()->lines, served.lines);
        }
    }

    // Data that arrives after the scope changed is cached for that scope, not shown.
    void scopeChangeDuringAFetchCachesTheAnswer()
    {
        auto rig = launch();
        QVERIFY(signIn(*rig));
        Store &store = *rig->store;
        QTRY_VERIFY(!store.loading());
        const auto before = store.payload();
        // Without changed figures the late answer could equal the old payload, and the checks
        // below could not tell whether it was kept.
        sandbox->advanceClock(3'600'000); // new figures
        sandbox->injectFault({{"path", "/api/snapshot/*"}, {"mode", "delay"}, {"held", true}});
        sandbox->clearRequests();

        auto refreshing = store.refresh(false);
        // Waits until the request for today has reached the sandbox, so that the period surely
        // changes between the question and its answer.
        QTRY_COMPARE(
            snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/")), QStringLiteral("today")), 1);
        store.setPeriod(QStringLiteral("yesterday"));
        sandbox->releaseHeld();
        QCoro::waitFor(refreshing);
        QCOMPARE(store.payload(), before);

        store.setPeriod(QStringLiteral("today"));
        sandbox->clearRequests();
        QVERIFY(store.showCached());
        // Back on today, the cache holds the newer figures: the answer was filed under the period
        // it was asked for, not the one chosen when it arrived.
        QVERIFY(store.payload() != before);
        QCOMPARE(snapshotFetches(sandbox->requests(QStringLiteral("/api/snapshot/"))), 0);
    }

    // Uses a sandbox of its own because the service is stopped halfway, and the shared one has to
    // go on serving the other tests.
    void signOutOfflineForgetsEverything()
    {
        SandboxProcess own;
        QVERIFY2(own.isRunning(), qPrintable(own.errorString()));
        auto rig = std::make_unique<Rig>(dir->path(), own.baseUrl());
        QVERIFY(rig->restored());
        rig->store->signIn();
        const QUrl page = rig->browser.opened.last();
        const QString code = own.mintCode(QUrlQuery(page).queryItemValue(QStringLiteral("challenge")));
        QCoro::waitFor(rig->store->handleCallback(callbackFor(page, code)));
        QVERIFY(rig->store->payload());
        // Read before signing out, since the id is needed afterwards to look for the
        // organisation's saved lists.
        const QString workspace = *rig->store->activeWorkspaceId();
        QVERIFY(rig->settings.contains(QStringLiteral("orgLists:") + workspace));
        QVERIFY(!rig->network->cookieJar()->cookiesForUrl(own.baseUrl()).isEmpty());

        QVERIFY(own.stop());
        QCoro::waitFor(rig->store->disconnect());
        QVERIFY(!rig->store->connected());
        QVERIFY(!rig->store->payload());
        QVERIFY(rig->store->workspaces().isEmpty());
        QVERIFY(rig->store->accounts().isEmpty());
        QVERIFY(!rig->settings.contains(QStringLiteral("lastUser")));
        QVERIFY(!rig->settings.contains(QStringLiteral("orgLists:") + workspace));
        QVERIFY(rig->network->cookieJar()->cookiesForUrl(own.baseUrl()).isEmpty());
        QVERIFY(QDir(dir->path() + QStringLiteral("/snapshots")).entryList(QDir::Files).isEmpty());
        QCOMPARE(rig->store->title(), QStringLiteral("Marlowfin"));
    }
};

// Runs on a QCoreApplication, which provides the event loop that the network and QCoro::waitFor
// need without requiring a display.
QTEST_GUILESS_MAIN(tst_StoreSession)
#include "tst_StoreSession.moc"
