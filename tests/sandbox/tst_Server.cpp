#include "SandboxProcess.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

class tst_Server : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;
    QString cookie;

private slots:
    void init()
    {
        sandbox = new SandboxProcess;
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
        cookie = sandbox->mintSession();
    }

    void cleanup()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    void startsOnLoopbackAndStopsCleanly()
    {
        QVERIFY(QRegularExpression(R"(^http://127\.0\.0\.1:\d+/$)")
                    .match(sandbox->baseUrl().toString())
                    .hasMatch());
        QVERIFY(sandbox->token().size() >= 24);
        QVERIFY(sandbox->stop());
    }

    void twoSandboxesGetTheirOwnPortsAndTokens()
    {
        SandboxProcess other;
        QVERIFY(other.isRunning());
        QVERIFY(other.baseUrl() != sandbox->baseUrl());
        QVERIFY(other.token() != sandbox->token());
    }

    void badOptionsAreRefused()
    {
        SandboxProcess broken({"--clock", "yesterday-ish"});
        QVERIFY(!broken.isRunning());
    }

    void controlNeedsTheToken_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("wrong") << QByteArray("0123456789abcdef0123456789abcdef");
    }

    void controlNeedsTheToken()
    {
        QFETCH(QByteArray, token);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty()) headers.append({"x-control-token", token});
        QCOMPARE(sandbox->request("GET", "_control/state", {}, headers).status, 404);
        QCOMPARE(sandbox->request("POST", "_control/session", "{}", headers).status, 404);
    }

    void faults_data()
    {
        QTest::addColumn<QJsonObject>("faultSpec");
        QTest::addColumn<int>("status"); // -1: no complete answer to check
        QTest::addColumn<bool>("jsonBody");
        QTest::addColumn<bool>("transportError");
        QTest::newRow("status") << QJsonObject{{"path", "/api/native/rpc"}, {"status", 503}} << 503 << true
                                << false;
        QTest::newRow("html body") << QJsonObject{{"path", "/api/native/rpc"},
                                                  {"status", 500},
                                                  {"body", "<html>oops"}}
                                   << 500 << false << false;
        QTest::newRow("malformed") << QJsonObject{{"path", "/api/native/rpc"}, {"mode", "malformed"}} << 200
                                   << false << false;
        QTest::newRow("truncated") << QJsonObject{{"path", "/api/*"}, {"mode", "truncated"}} << 200 << false
                                   << false;
        QTest::newRow("dropped") << QJsonObject{{"path", "/api/native/rpc"}, {"mode", "drop"}} << -1 << false
                                 << true;
        QTest::newRow("only that op")
            << QJsonObject{{"path", "/api/native/rpc"}, {"op", "workspaces.list"}, {"status", 502}} << 502
            << true << false;
    }

    void faults()
    {
        QFETCH(QJsonObject, faultSpec);
        QFETCH(int, status);
        QFETCH(bool, jsonBody);
        QFETCH(bool, transportError);
        QVERIFY(sandbox->injectFault(faultSpec) > 0);
        if (faultSpec.contains("op")) QCOMPARE(sandbox->rpc(cookie, "widget.accounts").status, 200);
        auto spoiled = sandbox->rpc(cookie, "workspaces.list");
        if (status >= 0) QCOMPARE(spoiled.status, status);
        QCOMPARE(spoiled.error != QNetworkReply::NoError &&
                     spoiled.error < QNetworkReply::ContentAccessDenied,
                 transportError);
        QCOMPARE(!spoiled.json().isUndefined(), jsonBody);
        // Once, by default: the next call is answered normally.
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 200);
    }

    void faultUntilCleared()
    {
        sandbox->injectFault({{"path", "/api/auth/me"}, {"status", 500}, {"once", false}});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 500);
        sandbox->clearFaults();
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 200);
    }

    void faultWithDelayStillAnswers()
    {
        sandbox->injectFault({{"path", "/api/auth/me"}, {"mode", "delay"}, {"delayMs", 200}});
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 200);
    }

    void requestsAreRecorded()
    {
        sandbox->clearRequests();
        QByteArray body = R"({"op":"workspaces.list","args":{}})";
        sandbox->request("POST", "api/native/rpc", body,
                         {{"x-marlowfin-client", "macos"}, {"x-marlowfin-interaction", "abc123"}}, cookie);
        sandbox->request("GET", "api/snapshot/widget.line?p=%7B%7D&have=3", {}, {}, cookie);
        QJsonArray rpc = sandbox->requests("/api/native/rpc");
        QCOMPARE(rpc.size(), 1);
        QJsonObject entry = rpc[0].toObject();
        QCOMPARE(entry["method"].toString(), "POST");
        QCOMPARE(entry["body"].toString().toUtf8(), body);
        QCOMPARE(entry["headers"].toObject()["x-marlowfin-client"].toString(), "macos");
        QCOMPARE(entry["headers"].toObject()["x-marlowfin-interaction"].toString(), "abc123");
        QJsonObject snapshot = sandbox->requests("/api/snapshot/")[0].toObject();
        QCOMPARE(snapshot["query"].toObject()["p"].toString(), "{}");
        QCOMPARE(snapshot["query"].toObject()["have"].toString(), "3");
        // Control calls are not part of the record.
        QVERIFY(sandbox->requests("/_control").isEmpty());
    }

    void pagesAndLogos_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("dashboard") << "dashboard" << QByteArray("text/html")
                                   << QByteArray("Northquay Outfitters");
        QTest::newRow("index") << "" << QByteArray("text/html") << QByteArray("dashboard");
        QTest::newRow("facebook") << "integrations/logos/facebook.svg" << QByteArray("image/svg+xml")
                                  << QByteArray("<svg");
        QTest::newRow("google") << "integrations/logos/google-ads.svg" << QByteArray("image/svg+xml")
                                << QByteArray("<svg");
        QTest::newRow("tiktok") << "integrations/logos/tiktok.svg" << QByteArray("image/svg+xml")
                                << QByteArray("<svg");
    }

    void pagesAndLogos()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, contains);
        auto response = sandbox->request("GET", path);
        QCOMPARE(response.status, 200);
        QVERIFY(response.header("Content-Type").startsWith(type));
        QVERIFY(response.body.contains(contains));
    }

    void unknownPathsAnswer404Json()
    {
        auto response = sandbox->request("GET", "api/nothing/here");
        QCOMPARE(response.status, 404);
        QVERIFY(response.json()["message"].isString());
        QCOMPARE(sandbox->request("GET", "integrations/logos/myspace.svg").status, 404);
    }

    void analyticsBatchesAreKept()
    {
        QByteArray batch =
            R"({"api_key":"k","batch":[{"event":"app_started","properties":{"platform":"macos"}}]})";
        QCOMPARE(sandbox->request("POST", "ingest/batch/", batch).status, 200);
        QJsonArray kept = sandbox->ingested();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].toObject()["batch"].toObject()["batch"].toArray()[0].toObject()["event"].toString(),
                 "app_started");
    }

    void manyAccountsAnswerQuickly()
    {
        // Timing belongs to the benchmark; here only that a large organisation still answers and decodes.
        QCOMPARE(sandbox->control("POST", "accounts", {{"count", 300}})["organisations"][0]["accounts"]
                     .toArray()
                     .size(),
                 300);
        auto response = sandbox->rpc(cookie, "widget.line", {{"timeframe", "last_30"}, {"include", "table"}});
        QCOMPARE(response.status, 200);
        QCOMPARE(response.data()["dashboard"]["byAccount"].toArray().size(), 300);
    }
};

QTEST_GUILESS_MAIN(tst_Server)
#include "tst_Server.moc"
