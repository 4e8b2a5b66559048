/*
 * Runs the sign-in service in a sandbox process and talks to it over HTTP as a browser and a
 * native app would. The sign-in page is opened with a challenge and a state, its form is posted
 * back, and the redirect carries a code; exchange() trades that code and the matching verifier for
 * a session cookie, which later requests present. Cases about the exchange or about sessions skip
 * the browser part by minting a code or a session directly. Each case has its own process, so
 * spent codes, a moved clock and revoked sessions do not carry over.
 */
#include "SandboxProcess.h"
#include "SignInPage.h"
#include "records/MeResponse.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

namespace {
// The worked example of RFC 7636, appendix B.
const QString rfcVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// The unpadded base64url form of the verifier's SHA-256 hash. The service is given this first and
// can later check the verifier against it, so the two constants must be changed together.
const QString rfcChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

QByteArray exchangeBody(const QString &code, const QString &verifier)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"verifier", verifier}}).toJson(QJsonDocument::Compact);
}

// Keeps what stands before the first semicolon, the name=value part a client sends back, and drops
// attributes such as HttpOnly. A response without the header gives an empty string.
QString cookieOf(const SandboxProcess::Response &response)
{
    return QString::fromUtf8(response.header("Set-Cookie")).section(';', 0, 0);
}

// The challenge is the same for each link built here, so rfcVerifier redeems a code from any of
// these pages. Only the state varies, which tells one sign-in from another.
QString signInQuery(const QString &state)
{
    QUrlQuery query;
    query.addQueryItem("redirect_uri", "marlowfin-menubar://auth");
    query.addQueryItem("challenge", rfcChallenge);
    query.addQueryItem("state", state);
    return query.toString(QUrl::FullyEncoded);
}

const QList<QPair<QByteArray, QByteArray>> formHeaders{{"Content-Type", "application/x-www-form-urlencoded"}};
} // namespace

class tst_AuthService : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;

    // Sends the code and verifier to the current case's process and returns the whole response,
    // since callers look at the status, the cookie header and the body.
    SandboxProcess::Response exchange(const QString &code, const QString &verifier)
    {
        return sandbox->request("POST", "api/auth/native/token", exchangeBody(code, verifier));
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so even two rows
    // of one table do not share a process.
    void init()
    {
        sandbox = new SandboxProcess;
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void cleanup()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    // The whole browser road: page, button, redirect with code and state, exchange, cookie, "me", logout.
    void browserSignInAndOut()
    {
        auto page =
            sandbox->request("GET", "native-auth?" + signInQuery("4a1f0c1e-2f7e-4a55-9a43-5cf2b9f6c0de"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith("text/html"));
        // No other site may frame the page and have its button clicked.
        QCOMPARE(page.header("Content-Security-Policy"), QByteArray("frame-ancestors 'none'"));
        QVERIFY(page.body.contains("demo@marlowfin.test"));
        QVERIFY(page.body.contains("<button"));

        auto approved = sandbox->request("POST", "native-auth/approve",
                                         signInApproval(QString::fromUtf8(page.body)), formHeaders);
        QCOMPARE(approved.status, 302);
        // The redirect leads to the app's own URL scheme and not to a web page, so the code and
        // state are read from its query.
        QUrl back(QString::fromUtf8(approved.header("Location")));
        QCOMPARE(back.scheme(), "marlowfin-menubar");
        QUrlQuery backQuery(back);
        // The state has to come back unchanged, as this is what lets the app match the answer to
        // the sign-in it started.
        QCOMPARE(backQuery.queryItemValue("state"), "4a1f0c1e-2f7e-4a55-9a43-5cf2b9f6c0de");
        QString code = backQuery.queryItemValue("code");
        QVERIFY(!code.isEmpty());

        auto signedIn = exchange(code, rfcVerifier);
        QCOMPARE(signedIn.status, 200);
        QVERIFY(signedIn.header("Set-Cookie").contains("HttpOnly"));
        User user = MeResponse::fromJson(signedIn.body).resolvedUser();
        QCOMPARE(user.email, "demo@marlowfin.test");
        QCOMPARE(user.analyticsAudience, std::optional<QString>("customer"));

        QString cookie = cookieOf(signedIn);
        auto me = sandbox->request("GET", "api/auth/me", {}, {}, cookie);
        QCOMPARE(me.status, 200);
        // The exchange and the later "me" request must describe the same person, compared as whole
        // users and not just by address.
        QCOMPARE(MeResponse::fromJson(me.body).resolvedUser(), user);

        QCOMPARE(sandbox->request("POST", "api/auth/logout", "{}", {}, cookie).status, 200);
        // The cookie that worked a moment ago is now refused by the plain endpoint and, below, by
        // the RPC one, so logout ends the session on the server and not only in the browser.
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 401);
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 401);
    }

    // The page's second button signs in the second person, who sees only their own organisation.
    void secondPersonSignsIn()
    {
        auto page =
            sandbox->request("GET", "native-auth?" + signInQuery("6b7c1d2e-0000-4a55-9a43-5cf2b9f6c0de"));
        QVERIFY(page.body.contains("Continue as Sam Sample"));
        // The extra user field stands for pressing the second button; the rest of the form is what
        // the page itself supplied.
        auto approved =
            sandbox->request("POST", "native-auth/approve",
                             signInApproval(QString::fromUtf8(page.body)) + "&user=usr_sam", formHeaders);
        QCOMPARE(approved.status, 302);
        const QString code =
            QUrlQuery(QUrl(QString::fromUtf8(approved.header("Location")))).queryItemValue("code");
        auto signedIn = exchange(code, rfcVerifier);
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(MeResponse::fromJson(signedIn.body).resolvedUser().email, "sam@marlowfin.test");

        const QJsonArray organisations = sandbox->state()["organisations"].toArray();
        const QJsonValue listed = sandbox->rpc(cookieOf(signedIn), "workspaces.list").data();
        QCOMPARE(listed["workspaces"].toArray().size(), 1);
        QCOMPARE(listed["currentWorkspaceId"], organisations.last()["id"]);
        const QString other = organisations.first()["id"].toString();
        // The organisation exists and the login is valid, but this person does not belong to it,
        // so the answer is 403 and not the 401 that a missing login gets.
        QCOMPARE(sandbox->rpc(cookieOf(signedIn), "workspaces.select", {{"workspaceId", other}}).status, 403);
    }

    // The approve form carries a hidden token of its page, so a page elsewhere cannot sign the user in by
    // posting the form in their browser.
    void approveNeedsThePageToken_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // empty: the field is left out
        QTest::addColumn<int>("status");
        // With no field named, the form goes out untouched. This row shows that the refusals below
        // come from the change made and not from the form as such.
        QTest::newRow("page's own form") << QString() << QString() << 302;
        QTest::newRow("no token") << "form_token" << QString() << 403;
        QTest::newRow("made-up token") << "form_token" << QString(43, 'A') << 403;
        // "other page" is a marker and not a token: the real value exists only once a second page
        // has been served, so the test body replaces it.
        QTest::newRow("another sign-in's token") << "form_token"
                                                 << "other page" << 403;
        // The token is the page's own and only the state differs, so a refusal means that the
        // token is tied to the values it was issued with. The next row does the same for the
        // redirect.
        QTest::newRow("state changed") << "state"
                                       << "forged-state" << 403;
        QTest::newRow("redirect changed") << "redirect_uri"
                                          << "http://127.0.0.1:9/cb" << 403;
    }

    void approveNeedsThePageToken()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, status);
        auto page = sandbox->request("GET", "native-auth?" + signInQuery("state-one"));
        QCOMPARE(page.status, 200);
        QUrlQuery form(QString::fromUtf8(signInApproval(QString::fromUtf8(page.body))));
        // Pins the form to four fields, so that the single change made below is the only
        // difference from what the page would send.
        QCOMPARE(form.queryItems().size(), 4);
        QVERIFY(!form.queryItemValue("form_token").isEmpty());
        if (value == "other page") {
            auto other = sandbox->request("GET", "native-auth?" + signInQuery("state-two"));
            value = QUrlQuery(QString::fromUtf8(signInApproval(QString::fromUtf8(other.body))))
                        .queryItemValue("form_token", QUrl::FullyDecoded);
            // Without this check the row could pass for the wrong reason or fail confusingly, as
            // equal tokens would make the swap no change.
            QVERIFY(value != form.queryItemValue("form_token", QUrl::FullyDecoded));
        }
        // Removing and adding again replaces the field, and an empty value leaves it out. The
        // value is percent-encoded by hand because QUrlQuery passes a plus sign through, which
        // form decoding would read as a space.
        if (!field.isEmpty()) {
            form.removeAllQueryItems(field);
            if (!value.isEmpty())
                form.addQueryItem(field, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }

        auto answer = sandbox->request("POST", "native-auth/approve",
                                       form.toString(QUrl::FullyEncoded).toUtf8(), formHeaders);
        QCOMPARE(answer.status, status);
        if (status == 302) {
            QUrlQuery back{QUrl(QString::fromUtf8(answer.header("Location")))};
            // A redirect alone is not enough: its code must also be redeemable with the matching
            // verifier.
            QCOMPARE(exchange(back.queryItemValue("code"), rfcVerifier).status, 200);
        } else {
            // A refused form must not lead back to the app, so there is no Location from which a
            // code could be read.
            QVERIFY(answer.header("Location").isEmpty());
            QVERIFY(answer.header("Content-Type").startsWith("text/html"));
            QVERIFY(answer.body.contains("did not come from the sign-in page"));
        }
    }

    void exchangeRefusals_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<qint64>("waitMs");
        QTest::addColumn<bool>("useTwice");
        // Swaps the first character, d, for e, which keeps the length and leaves a verifier that
        // no longer hashes to the challenge.
        QTest::newRow("wrong verifier") << QString(rfcVerifier).replace(0, 1, "e") << qint64(0) << false;
        // The challenge travels in the page's link, so knowing it must not be enough to redeem the
        // code.
        QTest::newRow("verifier is the challenge") << rfcChallenge << qint64(0) << false;
        QTest::newRow("short verifier") << "abc" << qint64(0) << false;
        // Five minutes is 300000 ms. The sandbox clock is moved forward by that amount, so the row
        // does not really wait, and a code of that age must already be refused.
        QTest::newRow("expired code") << rfcVerifier << qint64(5 * 60 * 1000) << false;
        QTest::newRow("used code") << rfcVerifier << qint64(0) << true;
    }

    void exchangeRefusals()
    {
        QFETCH(QString, verifier);
        QFETCH(qint64, waitMs);
        QFETCH(bool, useTwice);
        QString code = sandbox->mintCode(rfcChallenge);
        QVERIFY(!code.isEmpty());
        if (waitMs) sandbox->advanceClock(waitMs);
        // The first exchange has to succeed; otherwise the refusal that follows would not show
        // that reuse was the cause.
        if (useTwice) QCOMPARE(exchange(code, verifier).status, 200);
        auto refused = exchange(code, verifier);
        QCOMPARE(refused.status, 400);
        QVERIFY(refused.json()["message"].isString());
        // A refused exchange must not hand out a session along with its error.
        QVERIFY(refused.header("Set-Cookie").isEmpty());
    }

    // A failed attempt uses the code up, so it cannot be retried with guessed verifiers.
    void failedAttemptUsesTheCode()
    {
        QString code = sandbox->mintCode(rfcChallenge);
        // As long as the real verifier, so the refusal is about its content and not its length.
        // The right verifier then fails as well, because the code is already spent.
        QCOMPARE(exchange(code, QString(43, 'x')).status, 400);
        QCOMPARE(exchange(code, rfcVerifier).status, 400);
    }

    void malformedExchangeBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("code=1");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no verifier") << QByteArray(R"({"code":"abc"})");
        // Well-formed JSON with both fields present, but the code is a number. It has to be
        // refused as malformed and not turned into the text "1".
        QTest::newRow("numeric code") << QByteArray(R"({"code":1,"verifier":"x"})");
    }

    void malformedExchangeBodies()
    {
        QFETCH(QByteArray, body);
        auto response = sandbox->request("POST", "api/auth/native/token", body);
        QCOMPARE(response.status, 400);
        QVERIFY(response.json()["message"].isString());
    }

    void signInPageRefusesBadLinks_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("challenge");
        QTest::addColumn<QString>("state");
        QTest::newRow("foreign site") << "https://evil.example/cb" << rfcChallenge << "s";
        // The empty string still sends the challenge field, only without a value, so this covers
        // an empty field and not an absent one. The state row below works the same way.
        QTest::newRow("no challenge") << "marlowfin-menubar://auth"
                                      << ""
                                      << "s";
        QTest::newRow("no state") << "marlowfin-menubar://auth" << rfcChallenge << "";
    }

    void signInPageRefusesBadLinks()
    {
        QFETCH(QString, redirect);
        QFETCH(QString, challenge);
        QFETCH(QString, state);
        // Built by hand because signInQuery() fixes the redirect and the challenge, two of the
        // three values varied here.
        QUrlQuery query;
        query.addQueryItem("redirect_uri", redirect);
        query.addQueryItem("challenge", challenge);
        query.addQueryItem("state", state);
        const auto page = sandbox->request("GET", "native-auth?" + query.toString(QUrl::FullyEncoded));
        QCOMPARE(page.status, 400);
        QCOMPARE(page.header("Content-Security-Policy"), QByteArray("frame-ancestors 'none'"));
        // Posts the same bad values straight to the approve step without going through the page.
        // They carry no form token, which on its own would give 403, so the 400 shows that the
        // values themselves are what is refused.
        QCOMPARE(sandbox
                     ->request("POST", "native-auth/approve", query.toString(QUrl::FullyEncoded).toUtf8(),
                               formHeaders)
                     .status,
                 400);
    }

    void meWithoutValidLogin_data()
    {
        QTest::addColumn<QString>("cookie");
        // An empty cookie, a session the service never issued and a cookie of another name all
        // have to end in the same 401 with a message.
        QTest::newRow("no cookie") << QString();
        QTest::newRow("unknown session") << "marlowfin_session=forged";
        QTest::newRow("other cookie") << "something=else";
    }

    void meWithoutValidLogin()
    {
        QFETCH(QString, cookie);
        auto response = sandbox->request("GET", "api/auth/me", {}, {}, cookie);
        QCOMPARE(response.status, 401);
        QVERIFY(response.json()["message"].isString());
    }

    void revokedSessionIsSignedOut()
    {
        QString kept = sandbox->mintSession();
        QString revoked = sandbox->mintSession();
        // The return value counts the sessions ended. The two checks that follow show that the
        // revoked one is refused while the other still works.
        QCOMPARE(sandbox->revokeSession(revoked), 1);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, revoked).status, 401);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, kept).status, 200);
        // One and not two, because the user's other session was already revoked above. After this
        // the kept session has to be refused as well.
        QCOMPARE(sandbox->revokeUser("usr_demo"), 1);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, kept).status, 401);
    }
};

QTEST_GUILESS_MAIN(tst_AuthService)
#include "tst_AuthService.moc"
