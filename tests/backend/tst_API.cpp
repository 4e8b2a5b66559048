/*
 * Runs the API client against a sandbox service process and checks both sides of a call: the
 * decoded result or thrown exception, and the request the sandbox recorded. One process serves the
 * whole run, apart from a test that stops its own, while each test builds a new BackendFixture
 * with an empty cookie jar and cache folder. Faults are injected before the call they should hit,
 * and the last recorded request is read before another call to the same path replaces it.
 * Coroutine tasks are driven by wait, or by thrown where an exception is expected.
 */
#include "BackendFixture.h"
#include "backend/InteractionIdSource.h"
#include "backend/SnapshotError.h"
#include "records/CancellationError.h"
#include "records/DecodeError.h"
#include "records/TransportError.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkCookie>

namespace {

// Hashes the verifier's UTF-8 bytes with SHA-256 and writes them as unpadded base64url, the S256
// challenge of PKCE. The 32 hash bytes become 43 characters, where padding would add a final "=".
QString challengeFor(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The sandbox records a body as text inside its own JSON, so it is parsed a second time here. A
// missing body, invalid JSON or a top-level array gives an empty object, not an error.
QJsonObject bodyOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// Lets a test change the id between requests through the public member; nullopt stands for no
// current interaction.
class FixedInteraction : public InteractionIdSource {
public:
    std::optional<QString> id;
    std::optional<QString> currentInteractionId() const override { return id; }
};

// The RPC operations share this one path and differ by "op" in the body, so lastRequest on it
// returns the latest operation of whatever kind.
const QString rpcPath = QStringLiteral("/api/native/rpc");
const QString snapshotPath = QStringLiteral("/api/snapshot/widget.line");

} // namespace

// The client against a running sandbox service.
class tst_API : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

    // Usable only once initTestCase has created the process.
    QUrl base() const { return m_sandbox->baseUrl(); }

private slots:
    // Qt Test runs this once, before the tests. If the check fails, no test function is executed,
    // so the tests may rely on m_sandbox.
    void initTestCase()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->isRunning(), qPrintable(m_sandbox->errorString()));
    }

    // Qt Test calls this before each test function and each data row. Without it a leftover fault
    // could hit the next test, and request counts would include earlier calls. The process itself
    // keeps running.
    void init()
    {
        m_sandbox->clearFaults();
        m_sandbox->clearRequests();
    }

    void signInWithACodeAndAskWhoIsSignedIn()
    {
        BackendFixture f;
        const QString verifier = QStringLiteral("verifier-0123456789-0123456789-0123456789-abc");
        // The service gets only the hash at this point; the verifier itself goes out with the
        // exchange.
        const QString code = m_sandbox->mintCode(challengeFor(verifier));

        const User user = wait(f.api->exchange(base(), code, verifier));
        QVERIFY(!user.id.isEmpty());
        // The exchange leaves its session in the jar as a cookie, and the me call below depends on
        // it.
        QCOMPARE(f.jar->cookiesForUrl(base()).size(), 1);

        const QJsonObject exchange = lastRequest(*m_sandbox, QStringLiteral("/api/auth/native/token"));
        QCOMPARE(exchange.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(bodyOf(exchange),
                 (QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("verifier"), verifier}}));
        const QJsonObject headers = exchange.value(QStringLiteral("headers")).toObject();
        QCOMPARE(headers.value(QStringLiteral("content-type")).toString(),
                 QStringLiteral("application/json"));
        QCOMPARE(headers.value(QStringLiteral("x-marlowfin-client")).toString(), QStringLiteral("macos"));

        QCOMPARE(wait(f.api->me(base())), user);
        const QJsonObject me = lastRequest(*m_sandbox, QStringLiteral("/api/auth/me"));
        QCOMPARE(me.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
        // A GET has no body, so it must not announce a content type either.
        QVERIFY(me.value(QStringLiteral("body")).toString().isEmpty());
        QVERIFY(!me.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("content-type")));
    }

    // The code is minted for another verifier's challenge, so the hashes cannot match and the
    // exchange has to fail.
    void aWrongVerifierIsRefusedWithTheServiceMessage()
    {
        BackendFixture f;
        const QString code =
            m_sandbox->mintCode(challengeFor(QStringLiteral("the-right-verifier-0123456789-0123456789")));
        const auto error =
            thrown<APIError>(f.api->exchange(base(), code, QStringLiteral("a-wrong-verifier")));
        QVERIFY(error);
        QCOMPARE(error->status, 400);
        // "Request failed" begins the client's substitute text, as in "Request failed (500)" in
        // the failures table. Its absence shows that the message came from the answer.
        QVERIFY(!error->message.startsWith(QLatin1String("Request failed")));
        // A refused exchange must leave no session cookie behind.
        QVERIFY(f.jar->cookiesForUrl(base()).isEmpty());
    }

    // The fixture never calls signIn, so both requests go out with an empty jar.
    void notSignedIn()
    {
        BackendFixture f;
        const auto me = thrown<APIError>(f.api->me(base()));
        QVERIFY(me);
        QCOMPARE(me->status, 401);
        QVERIFY(me->isUnauthorized());

        // The snapshot endpoint's 401 reads the same everywhere.
        const auto payload = thrown<APIError>(f.api->payload(base(), QStringLiteral("today"), {}, {}, {}));
        QVERIFY(payload);
        QCOMPARE(payload->message, QStringLiteral("Not signed in"));
        QCOMPARE(payload->status, 401);
    }

    // A wait call without a comparison is a check too: it rethrows what the task threw, so a
    // result that fails to decode fails the test.
    void everyOperationDecodes()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        const WorkspaceList workspaces = wait(f.api->workspaces(base()));
        QVERIFY(!workspaces.workspaces.isEmpty());
        const QString other = workspaces.workspaces.last().workspaceId;
        QCOMPARE(wait(f.api->selectWorkspace(base(), other)).currentWorkspaceId, std::optional(other));
        // Pins the RPC envelope: the operation's name in "op" and its parameters in a nested
        // "args" object.
        QCOMPARE(
            bodyOf(lastRequest(*m_sandbox, rpcPath)),
            (QJsonObject{{QStringLiteral("op"), QStringLiteral("workspaces.select")},
                         {QStringLiteral("args"), QJsonObject{{QStringLiteral("workspaceId"), other}}}}));

        const AdAccountList accounts = wait(f.api->accounts(base()));
        QVERIFY(!accounts.accounts.isEmpty());
        const DashboardTemplateList templates = wait(f.api->templates(base()));
        QVERIFY(!templates.templates.isEmpty());
        // Called without the optional arguments, the operation must send no parameters; the call
        // after it passes both and must send both.
        wait(f.api->templateSync(base()));
        QCOMPARE(bodyOf(lastRequest(*m_sandbox, rpcPath)).value(QStringLiteral("args")).toObject(),
                 QJsonObject());
        QCOMPARE(wait(f.api->templateSync(base(), true, templates.templates.first().id)).enabled, true);
        QCOMPARE(bodyOf(lastRequest(*m_sandbox, rpcPath)).value(QStringLiteral("args")).toObject(),
                 (QJsonObject{{QStringLiteral("enabled"), true},
                              {QStringLiteral("templateId"), templates.templates.first().id}}));
        QCOMPARE(wait(f.api->budgetProgress(base(), false)).enabled, false);
        wait(f.api->budgetProgress(base()));

        const QString accountId = accounts.accounts.first().id;
        QVERIFY(wait(f.api->sourcesTable(base(), QStringLiteral("last_7"), accountId)));
        QCOMPARE(bodyOf(lastRequest(*m_sandbox, rpcPath)).value(QStringLiteral("args")).toObject(),
                 (QJsonObject{{QStringLiteral("preset"), QStringLiteral("last_7")},
                              {QStringLiteral("accounts"), accountId}}));
        wait(f.api->chart(base(), QStringLiteral("last_30"), {}));

        // The two nullopt arguments must be left out of "args" altogether, not sent as null, so
        // only the chart part appears.
        wait(f.api->setFields(base(), std::nullopt, std::nullopt,
                              QJsonObject{{QStringLiteral("smooth"), true}}));
        QCOMPARE(bodyOf(lastRequest(*m_sandbox, rpcPath)).value(QStringLiteral("args")).toObject(),
                 (QJsonObject{{QStringLiteral("chart"), QJsonObject{{QStringLiteral("smooth"), true}}}}));

        const NotificationPreferences preferences = wait(f.api->notificationPreferences(base()));
        QVERIFY(!preferences.topics.isEmpty() && !preferences.channels.isEmpty());
        const QString topic = preferences.topics.first().key;
        const QString channel = preferences.channels.first().key;
        // Reads the present value and then sets its opposite, so the test holds whichever state
        // the service starts in, including one left by an earlier run.
        const bool on = preferences.isOn(topic, channel);
        QCOMPARE(wait(f.api->setNotificationPreference(base(), topic, channel, !on)).isOn(topic, channel),
                 !on);

        const qint64 cursor = 1741966200123; // milliseconds, sent as an integer
        wait(f.api->desktopNotifications(base(), cursor));
        // Compares the raw text because parsing would hide the number's notation: 1741966200123
        // and an exponent form give the same JSON number. The value also exceeds 32 bits, so a
        // narrower type would change it.
        QVERIFY(lastRequest(*m_sandbox, rpcPath)
                    .value(QStringLiteral("body"))
                    .toString()
                    .contains(QStringLiteral("\"after\":1741966200123")));
    }

    // One "custom:from:to" string must be split into three fields on both routes. The RPC names
    // the first "preset", the snapshot query "timeframe".
    void customPeriodsSendFromAndTo()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        wait(f.api->chart(base(), QStringLiteral("custom:2025-03-01:2025-03-10"), {}));
        QCOMPARE(bodyOf(lastRequest(*m_sandbox, rpcPath)).value(QStringLiteral("args")).toObject(),
                 (QJsonObject{{QStringLiteral("preset"), QStringLiteral("custom")},
                              {QStringLiteral("from"), QStringLiteral("2025-03-01")},
                              {QStringLiteral("to"), QStringLiteral("2025-03-10")}}));

        wait(f.api->payload(base(), QStringLiteral("custom:2025-03-01:2025-03-10"), {}, {}, {}));
        const QJsonObject query =
            lastRequest(*m_sandbox, snapshotPath).value(QStringLiteral("query")).toObject();
        // The parameter is itself JSON and is compared as text, so key order counts: from,
        // include, timeframe, to, the sorted order in which QJsonObject writes its keys.
        QCOMPARE(query.value(QStringLiteral("p")).toString(),
                 QStringLiteral(
                     R"({"from":"2025-03-01","include":"table","timeframe":"custom","to":"2025-03-10"})"));
    }

    // Each row pairs a fault with the exception it must cause. "kind" picks the exception type in
    // failures(), and an empty description means that the text is not compared.
    void failures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("description");

        // Works on a copy of the spec and adds the path, so every row hits the RPC endpoint.
        const auto fault = [](QJsonObject faultSpec) {
            faultSpec.insert(QStringLiteral("path"), rpcPath);
            return faultSpec;
        };
        // The HTML holds no JSON message, so the text is built from the status.
        QTest::newRow("500 with an HTML body")
            << fault({{"status", 500}, {"body", "<html><body>Internal error</body></html>"}}) << "api"
            << "Request failed (500)";
        QTest::newRow("the service's own message")
            << fault({{"status", 403}, {"body", R"({"message":"No access here"})"}}) << "api"
            << "No access here";
        QTest::newRow("401 with only an error member")
            << fault({{"status", 401}, {"body", R"({"error":"Session expired"})"}}) << "api"
            << "Session expired";
        // Status 200 alone is not success: an answer without "data" counts as a decoding failure.
        QTest::newRow("a body without data")
            << fault({{"status", 200}, {"body", R"({"ok":true})"}}) << "decode"
            << "data: is missing";
        // The account has an id but no name, and the error must give the full path to the gap,
        // index included.
        QTest::newRow("data that is not the record")
            << fault({{"status", 200}, {"body", R"({"data":{"accounts":[{"id":"a"}]}})"}}) << "decode"
            << "data.accounts[0].name: is missing";
        QTest::newRow("not JSON") << fault({{"mode", "malformed"}}) << "decode"
                                  << "";
        QTest::newRow("connection dropped") << fault({{"mode", "drop"}}) << "transport"
                                            << "";
    }

    void failures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, kind);
        QFETCH(QString, description);
        BackendFixture f;
        f.signIn(*m_sandbox);
        // The fault must be in place before the call, or accounts would simply succeed.
        QVERIFY(m_sandbox->injectFault(fault) > 0);

        if (kind == QLatin1String("api")) {
            const auto error = thrown<APIError>(f.api->accounts(base()));
            QVERIFY(error);
            QCOMPARE(error->description(), description);
            QCOMPARE(error->status, fault.value(QStringLiteral("status")).toInt());
        } else if (kind == QLatin1String("decode")) {
            const auto error = thrown<DecodeError>(f.api->accounts(base()));
            QVERIFY(error);
            if (!description.isEmpty()) QCOMPARE(error->description(), description);
        } else {
            QVERIFY(thrown<TransportError>(f.api->accounts(base())));
        }
    }

    // This caller has no use for setFields' result, yet a 200 answer of "{}" must still throw, so
    // a write is not taken as done without "data".
    void anIgnoredResultStillNeedsData()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        m_sandbox->injectFault({{"path", rpcPath}, {"status", 200}, {"body", "{}"}});
        QVERIFY(thrown<DecodeError>(f.api->setFields(base(), QStringList{QStringLiteral("spend")}, {}, {})));
    }

    // Relies on nothing listening on loopback port 1, so the connection fails before any HTTP
    // status exists.
    void noServiceIsATransportError()
    {
        BackendFixture f;
        const auto error = thrown<TransportError>(f.api->me(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
        QVERIFY(error);
        QVERIFY(!error->description().isEmpty());
    }

    // A request cut off by the end of its network manager ends as cancelled, instead of waiting for an
    // answer that can no longer come (and keeping every coroutine that awaits it).
    void aRequestEndsWithItsNetwork()
    {
        BackendFixture f;
        // Holds the answer back, so the request is still open when its network manager is
        // destroyed.
        m_sandbox->injectFault({{"path", rpcPath}, {"mode", "delay"}, {"held", true}});
        auto network = std::make_unique<QNetworkAccessManager>();
        // A separate API on its own manager lets the test destroy that manager while the fixture's
        // stays alive.
        API api(network.get(), f.snapshots.get());
        auto task = api.accounts(base());
        // Runs the event loop until the request has reached the sandbox; otherwise the manager
        // could go before anything was sent.
        QTRY_COMPARE(m_sandbox->requests(rpcPath).size(), 1);
        network.reset();
        // No event loop runs between the reset and this check, so destroying the manager must
        // itself finish the task.
        QVERIFY(task.isReady());
        QVERIFY(thrown<CancellationError>(std::move(task)));
        m_sandbox->releaseHeld();
    }

    void payloadComesFromTheSnapshotThenTheCache()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        const Payload payload =
            wait(f.api->payload(base(), QStringLiteral("today"), {}, QString(), QStringLiteral("")));
        QVERIFY(!payload.lines.isEmpty());
        // The snapshot endpoint answered, so the RPC fallback must not have been used.
        QCOMPARE(m_sandbox->requests(rpcPath).size(), 0);
        const QJsonObject query =
            lastRequest(*m_sandbox, snapshotPath).value(QStringLiteral("query")).toObject();
        // Null arguments leave no key in the parameter.
        QCOMPARE(query.value(QStringLiteral("p")).toString(),
                 QStringLiteral(R"({"include":"table","template":"","timeframe":"today"})"));

        // The count is compared again after the cache lookups, which must send nothing.
        const qsizetype seen = m_sandbox->requests().size();
        const auto cached = f.api->cachedPayload(QStringLiteral("today"), {}, QString(), QStringLiteral(""));
        QVERIFY(cached);
        QCOMPARE(cached->payload, payload);
        QVERIFY(cached->computedAt.isValid());
        // The cached time is the service's publishing time in milliseconds, not the time of
        // arrival. JSON numbers are doubles, which hold such values exactly.
        QCOMPARE(cached->computedAt.toMSecsSinceEpoch(),
                 qint64(m_sandbox->state().value("publishedAt").toDouble()));
        // The period is part of the cache key, so another period finds nothing.
        QVERIFY(!f.api->cachedPayload(QStringLiteral("yesterday"), {}, QString(), {}));
        QCOMPARE(m_sandbox->requests().size(), seen);

        // At the next launch the saved scope finds the disk cache before any request.
        BackendFixture next;
        // Uses the first fixture's folder and settings, as a restart would. The assignment
        // destroys the client that next.api was built on, so the API is rebuilt before its next
        // use.
        next.snapshots =
            std::make_unique<SnapshotClient>(&next.network, f.snapshots->directory(), &f.settings);
        next.api = std::make_unique<API>(&next.network, next.snapshots.get());
        // Has to come before the lookup, because cachedPayload is what restores the saved scope.
        QVERIFY(!next.snapshots->scope());
        const auto restored =
            next.api->cachedPayload(QStringLiteral("today"), {}, QString(), QStringLiteral(""));
        QVERIFY(restored);
        QCOMPARE(restored->payload, payload);
        QCOMPARE(next.snapshots->scope(), std::optional<QString>(QStringLiteral("u1:w1")));
        QCOMPARE(m_sandbox->requests().size(), seen);
    }

    void aCachedPayloadThatNoLongerDecodesIsNothing()
    {
        BackendFixture f;
        // Built from the same arguments as the lookup below, so the lookup reaches this file and
        // does not miss merely because of a different key.
        const QString key = *f.snapshots->key(QStringLiteral("widget.line"),
                                              API::lineArgs(QStringLiteral("today"), {}, {}, {}));
        QDir().mkpath(f.snapshots->directory());
        QFile file(QDir(f.snapshots->directory()).filePath(SnapshotClient::fileName(key)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The stored entry has the right key and valid JSON, but "lines" is a string where a list
        // belongs, so only decoding the payload can fail.
        file.write(
            SnapshotClient::Stored{key, 1, QStringLiteral("b"), 0, R"({"lines":"not a list"})"}.toFile());
        file.close();
        QVERIFY(!f.api->cachedPayload(QStringLiteral("today"), {}, {}, {}));
    }

    // A 404 makes payload ask the RPC with the same line arguments. Another failure, here 503,
    // must reach the caller as a SnapshotError with its status.
    void payloadFallsBackToTheRpcOnlyOn404()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        m_sandbox->injectFault({{"path", snapshotPath}, {"status", 404}});
        const Payload payload = wait(f.api->payload(base(), QStringLiteral("last_7"), {}, {}, {}));
        QVERIFY(!payload.lines.isEmpty());
        QCOMPARE(
            bodyOf(lastRequest(*m_sandbox, rpcPath)),
            (QJsonObject{{QStringLiteral("op"), QStringLiteral("widget.line")},
                         {QStringLiteral("args"), API::lineArgs(QStringLiteral("last_7"), {}, {}, {})}}));

        m_sandbox->injectFault({{"path", snapshotPath}, {"status", 503}});
        const auto error =
            thrown<SnapshotError>(f.api->payload(base(), QStringLiteral("last_7"), {}, {}, {}));
        QVERIFY(error);
        QCOMPARE(error->kind, SnapshotError::Kind::Http);
        QCOMPARE(error->status, 503);
    }

    void aScopeChangeCancelsThePayloadInFlight()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        m_sandbox->injectFault({{"path", snapshotPath}, {"mode", "delay"}, {"delayMs", 400}});
        // The task starts at once, and no event loop runs before the scope changes, so the delayed
        // answer cannot arrive first.
        auto task = f.api->payload(base(), QStringLiteral("today"), {}, {}, {});
        f.snapshots->setScope(QStringLiteral("u1:w2"));
        QVERIFY(thrown<CancellationError>(std::move(task)));
        // Returns to the scope the request began under. A lookup under u1:w2 would miss anyway and
        // could not show that the cancelled payload was not stored.
        f.snapshots->setScope(QStringLiteral("u1:w1"));
        QVERIFY(!f.api->cachedPayload(QStringLiteral("today"), {}, {}, {}));
    }

    // Loads a payload first so that there is a cache folder to remove.
    void logoutEndsTheSessionAndForgetsTheCache()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        wait(f.api->payload(base(), QStringLiteral("today"), {}, {}, {}));
        QVERIFY(QDir(f.snapshots->directory()).exists());
        // Copied before logout empties the jar, to be presented again at the end.
        const QNetworkCookie login = f.jar->cookiesForUrl(base()).first();

        wait(f.api->logout(base()));
        QVERIFY(f.jar->cookiesForUrl(base()).isEmpty());
        QVERIFY(!f.snapshots->scope());
        QVERIFY(!QDir(f.snapshots->directory()).exists());
        QCOMPARE(lastRequest(*m_sandbox, QStringLiteral("/api/auth/logout"))
                     .value(QStringLiteral("body"))
                     .toString(),
                 QStringLiteral("{}"));

        // The service ended the session too.
        BackendFixture other;
        // Presents the old cookie from a new client. A 401 shows that the session ended in the
        // service and was not just dropped from the first jar.
        other.jar->insertCookie(login);
        QCOMPARE(thrown<APIError>(other.api->me(base()))->status, 401);
    }

    void logoutWithTheServiceGone()
    {
        // Uses its own process, because stopping the shared one would break the other tests.
        SandboxProcess sandbox;
        QVERIFY(sandbox.isRunning());
        BackendFixture f;
        f.signIn(sandbox);
        wait(f.api->payload(sandbox.baseUrl(), QStringLiteral("today"), {}, {}, {}));
        QVERIFY(sandbox.stop());

        // Must finish without throwing although the service is gone, and still clear the cookies,
        // the cache folder and the saved scope.
        wait(f.api->logout(sandbox.baseUrl()));
        QVERIFY(f.jar->cookiesForUrl(sandbox.baseUrl()).isEmpty());
        QVERIFY(!QDir(f.snapshots->directory()).exists());
        QVERIFY(!f.settings.contains(SnapshotClient::scopeKey));
    }

    void interactionHeaderOnlyWhileThereIsOne()
    {
        BackendFixture f;
        f.signIn(*m_sandbox);
        FixedInteraction interaction;
        InteractionIdSource::install(&interaction);
        // Set after install, so the id has to be read when a request is made, not when the source
        // is installed.
        interaction.id = QStringLiteral("ia-42");
        wait(f.api->accounts(base()));
        wait(f.api->payload(base(), QStringLiteral("today"), {}, {}, {}));
        QCOMPARE(lastRequest(*m_sandbox, rpcPath)
                     .value("headers")
                     .toObject()
                     .value("x-marlowfin-interaction")
                     .toString(),
                 QStringLiteral("ia-42"));
        QCOMPARE(lastRequest(*m_sandbox, snapshotPath)
                     .value("headers")
                     .toObject()
                     .value("x-marlowfin-interaction")
                     .toString(),
                 QStringLiteral("ia-42"));

        // The source stays installed but now returns nullopt, and the header must then be absent,
        // not empty.
        interaction.id.reset();
        wait(f.api->accounts(base()));
        QVERIFY(!lastRequest(*m_sandbox, rpcPath)
                     .value("headers")
                     .toObject()
                     .contains("x-marlowfin-interaction"));
        // The installed pointer refers to a local object, so it is removed before that object goes
        // out of scope.
        InteractionIdSource::install(nullptr);
    }
};

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(tst_API)
#include "tst_API.moc"
