#include "SandboxProcess.h"
#include "records/MeResponse.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

namespace {
// The worked example of RFC 7636, appendix B.
const QString rfcVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const QString rfcChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

QByteArray exchangeBody(const QString &code, const QString &verifier)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"verifier", verifier}}).toJson(QJsonDocument::Compact);
}

QString cookieOf(const SandboxProcess::Response &response)
{
    return QString::fromUtf8(response.header("Set-Cookie")).section(';', 0, 0);
}
} // namespace

class tst_AuthService : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;

    SandboxProcess::Response exchange(const QString &code, const QString &verifier)
    {
        return sandbox->request("POST", "api/auth/native/token", exchangeBody(code, verifier));
    }

private slots:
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
        QUrlQuery query;
        query.addQueryItem("redirect_uri", "marlowfin-menubar://auth");
        query.addQueryItem("challenge", rfcChallenge);
        query.addQueryItem("state", "4a1f0c1e-2f7e-4a55-9a43-5cf2b9f6c0de");
        auto page = sandbox->request("GET", "native-auth?" + query.toString(QUrl::FullyEncoded));
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith("text/html"));
        QVERIFY(page.body.contains("demo@marlowfin.test"));
        QVERIFY(page.body.contains("<button"));

        QUrlQuery form;
        form.addQueryItem("redirect_uri", "marlowfin-menubar://auth");
        form.addQueryItem("challenge", rfcChallenge);
        form.addQueryItem("state", "4a1f0c1e-2f7e-4a55-9a43-5cf2b9f6c0de");
        auto approved =
            sandbox->request("POST", "native-auth/approve", form.toString(QUrl::FullyEncoded).toUtf8(),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(approved.status, 302);
        QUrl back(QString::fromUtf8(approved.header("Location")));
        QCOMPARE(back.scheme(), "marlowfin-menubar");
        QUrlQuery backQuery(back);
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
        QCOMPARE(MeResponse::fromJson(me.body).resolvedUser(), user);

        QCOMPARE(sandbox->request("POST", "api/auth/logout", "{}", {}, cookie).status, 200);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 401);
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 401);
    }

    void exchangeRefusals_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<qint64>("waitMs");
        QTest::addColumn<bool>("useTwice");
        QTest::newRow("wrong verifier") << QString(rfcVerifier).replace(0, 1, "e") << qint64(0) << false;
        QTest::newRow("verifier is the challenge") << rfcChallenge << qint64(0) << false;
        QTest::newRow("short verifier") << "abc" << qint64(0) << false;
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
        if (useTwice) QCOMPARE(exchange(code, verifier).status, 200);
        auto refused = exchange(code, verifier);
        QCOMPARE(refused.status, 400);
        QVERIFY(refused.json()["message"].isString());
        QVERIFY(refused.header("Set-Cookie").isEmpty());
    }

    // A failed attempt uses the code up, so it cannot be retried with guessed verifiers.
    void failedAttemptUsesTheCode()
    {
        QString code = sandbox->mintCode(rfcChallenge);
        QCOMPARE(exchange(code, QString(43, 'x')).status, 400);
        QCOMPARE(exchange(code, rfcVerifier).status, 400);
    }

    void malformedExchangeBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("code=1");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no verifier") << QByteArray(R"({"code":"abc"})");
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
        QUrlQuery query;
        query.addQueryItem("redirect_uri", redirect);
        query.addQueryItem("challenge", challenge);
        query.addQueryItem("state", state);
        QCOMPARE(sandbox->request("GET", "native-auth?" + query.toString(QUrl::FullyEncoded)).status, 400);
        QCOMPARE(sandbox
                     ->request("POST", "native-auth/approve", query.toString(QUrl::FullyEncoded).toUtf8(),
                               {{"Content-Type", "application/x-www-form-urlencoded"}})
                     .status,
                 400);
    }

    void meWithoutValidLogin_data()
    {
        QTest::addColumn<QString>("cookie");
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
        QCOMPARE(sandbox->revokeSession(revoked), 1);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, revoked).status, 401);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, kept).status, 200);
        QCOMPARE(sandbox->revokeUser("usr_demo"), 1);
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, kept).status, 401);
    }
};

QTEST_GUILESS_MAIN(tst_AuthService)
#include "tst_AuthService.moc"
