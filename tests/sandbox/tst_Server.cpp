/*
 * Checks the sandbox service as an HTTP server: who may call it, how large a request may be, how
 * injected faults behave, and what it records. Each test function, and each row of a data-driven
 * one, gets a newly started process and login from init(), which cleanup() ends. Logs and faults
 * therefore start empty, and tests can count entries exactly and run in any order. Requests mostly
 * go through SandboxProcess; rawStatus() writes bytes straight to the socket where a helper would
 * add or correct headers.
 */
#include "../../sandbox/IngestLog.h"
#include "../../sandbox/RequestLog.h"
#include "SandboxProcess.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace {
// The largest request body the service reads.
constexpr int bodyLimit = 4 * 1024 * 1024;

// An ingest batch of exactly `size` bytes that says which one it was.
QByteArray numberedBatch(int n, int size)
{
    // The padding fills what the head and the closing two characters leave. For n = 1 and size =
    // 40 the head takes 14 bytes, so 24 x's and the 2 closing bytes follow. The size must be at
    // least the head plus 2.
    QByteArray head = R"({"n":)" + QByteArray::number(n) + R"(,"pad":")";
    return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
}
} // namespace

class tst_Server : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;
    QString cookie;

    // Writes a request as it stands, for what the HTTP helpers always tidy up, and returns the status.
    int rawStatus(const QByteArray &request)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(sandbox->baseUrl().port()));
        // A result of -1 means no connection was made, and 0 means no status line could be read,
        // so neither can pass for an HTTP status.
        if (!socket.waitForConnected(10000)) return -1;
        socket.write(request);
        // The status line may arrive in pieces, so this waits for a whole line. It gives up when
        // the connection closes or stays silent for ten seconds.
        while (!socket.canReadLine() && socket.waitForReadyRead(10000)) {
        }
        const QList<QByteArray> statusLine = socket.readLine().split(' ');
        return statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    }

private slots:
    // Qt Test calls this before every test function and again before every data row. If the
    // process does not start, the check fails and that test is not run.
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
        // The address must be the literal loopback address with an explicit port, so the service
        // cannot be reached from other machines.
        QVERIFY(QRegularExpression(R"(^http://127\.0\.0\.1:\d+/$)")
                    .match(sandbox->baseUrl().toString())
                    .hasMatch());
        QVERIFY(sandbox->token().size() >= 24);
        // Stopping here rather than in cleanup() lets the test see the result; cleanup() then
        // deletes an object whose process has already ended.
        QVERIFY(sandbox->stop());
    }

    void twoSandboxesGetTheirOwnPortsAndTokens()
    {
        // Started while the first process is still running, so a fixed port would clash. Both use
        // the same address, so different URLs mean different ports.
        SandboxProcess other;
        QVERIFY(other.isRunning());
        QVERIFY(other.baseUrl() != sandbox->baseUrl());
        QVERIFY(other.token() != sandbox->token());
    }

    void badOptionsAreRefused()
    {
        // A clock value that cannot be parsed must keep the service from starting. The constructor
        // still returns, so the refusal is read from isRunning().
        SandboxProcess broken({"--clock", "yesterday-ish"});
        QVERIFY(!broken.isRunning());
    }

    // The wrong tokens are near misses as well as an unrelated one, so a comparison that looks at
    // a prefix, ignores case or skips the last character would fail. Each gets 404, the same
    // status as an unknown path.
    void controlNeedsTheToken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::newRow("right") << "right" << 200;
        QTest::newRow("none") << "none" << 404;
        QTest::newRow("unrelated") << "unrelated" << 404;
        QTest::newRow("first part of it") << "prefix" << 404;
        QTest::newRow("with more after it") << "longer" << 404;
        QTest::newRow("last character changed") << "changed" << 404;
        QTest::newRow("other case") << "case" << 404;
    }

    void controlNeedsTheToken()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        const QString right = sandbox->token();
        // Both "unrelated" and "changed" reach the last branch, which gives a string of the right
        // length; "changed" is then replaced below.
        QString token = how == "right"    ? right
                        : how == "none"   ? QString()
                        : how == "prefix" ? right.chopped(1)
                        : how == "longer" ? right + "A"
                        : how == "case"   ? right.toUpper() == right ? right.toLower() : right.toUpper()
                                          : QString(right.size(), 'Z');
        // Replaces just the last character and makes sure it really differs: a token ending in A
        // gets B, and any other gets A.
        if (how == "changed") token = right.chopped(1) + (right.endsWith('A') ? 'B' : 'A');
        QList<QPair<QByteArray, QByteArray>> headers;
        // For "none" the header is left out altogether, not sent empty.
        if (!token.isEmpty()) headers.append({"x-control-token", token.toUtf8()});
        QCOMPARE(sandbox->request("GET", "_control/state", {}, headers).status, status);
        QCOMPARE(sandbox->request("POST", "_control/session", "{}", headers).status, status);
        // A token in the address is never read: it would end up in histories and logs.
        QUrlQuery query;
        query.addQueryItem("token", QString::fromLatin1(QUrl::toPercentEncoding(token)));
        // Expects 404 in the "right" row too: the correct token does not count when it comes in
        // the query.
        QCOMPARE(sandbox->request("GET", "_control/state?" + query.toString(QUrl::FullyEncoded)).status, 404);
    }

    // Only requests addressed to this service by a loopback name are served: a web page that rebinds its
    // own name to 127.0.0.1 still sends that name.
    void answersOnlyItsOwnHost_data()
    {
        QTest::addColumn<QString>("host"); // %1: the service's port
        QTest::addColumn<bool>("served");
        QTest::newRow("address") << "127.0.0.1:%1" << true;
        QTest::newRow("localhost") << "localhost:%1" << true;
        QTest::newRow("localhost in capitals") << "LOCALHOST:%1" << true;
        QTest::newRow("rebound name") << "rebind.example:%1" << false;
        // Guards against matching the host by its beginning; the next row does the same for the
        // port.
        QTest::newRow("name starting like localhost") << "localhost.rebind.example:%1" << false;
        QTest::newRow("port followed by more") << "127.0.0.1:%1.rebind.example" << false;
        // Puts a 1 before the real port, so 5123 becomes 15123. The port must match as a whole,
        // not by its ending.
        QTest::newRow("another port") << "127.0.0.1:1%1" << false;
        // A Host without a port stands for the default HTTP port, which is not where this service
        // listens.
        QTest::newRow("no port") << "127.0.0.1" << false;
        QTest::newRow("IPv6 loopback, not listened on") << "[::1]:%1" << false;
    }

    void answersOnlyItsOwnHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, served);
        const QByteArray hostHeader = host.arg(sandbox->baseUrl().port()).toUtf8();
        // 421 Misdirected Request tells the caller that the request was meant for another host.
        QCOMPARE(sandbox->request("GET", "", {}, {{"Host", hostHeader}}).status, served ? 200 : 421);
        // Ingest is used for the POST because its handler leaves a trace that can be counted
        // afterwards.
        auto posted = sandbox->request("POST", "ingest", R"({"event":"x"})", {{"Host", hostHeader}});
        QCOMPARE(posted.status, served ? 200 : 421);
        QVERIFY(posted.json()["message"].isString() || served);
        // A refused request reaches no handler.
        QCOMPARE(sandbox->ingested().size(), served ? 1 : 0);
    }

    void requestWithoutHostIsRefused()
    {
        // HTTP/1.0 allows a request without Host, whereas 1.1 requires the header. The second
        // request differs by the Host line alone, which shows that the protocol version is not the
        // cause of the refusal.
        QCOMPARE(rawStatus("GET / HTTP/1.0\r\n\r\n"), 421);
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(sandbox->baseUrl().port());
        QCOMPARE(rawStatus("GET / HTTP/1.0\r\n" + host + "\r\n\r\n"), 200);
    }

    void requestBodiesAreBounded_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        // The limit itself is allowed: 4194304 bytes pass and 4194305 do not.
        QTest::newRow("at the limit") << bodyLimit << 200;
        QTest::newRow("one byte over") << bodyLimit + 1 << 413;
        QTest::newRow("far over") << 8 * bodyLimit << 413;
    }

    void requestBodiesAreBounded()
    {
        QFETCH(int, size);
        QFETCH(int, status);
        // The batch is built to the exact byte, so the rows test the edge of the limit and not
        // somewhere near it.
        auto answer = sandbox->request("POST", "ingest", numberedBatch(1, size));
        QCOMPARE(answer.status, status);
        QVERIFY(answer.json()["message"].isString() || status == 200);
        QCOMPARE(sandbox->ingested().size(), status == 200 ? 1 : 0);
        // The connection's next request is read correctly.
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 200);
    }

    // The limit is checked against Content-Length, so a body sent in chunks without one is refused.
    void chunkedBodyIsRefused()
    {
        const QByteArray head =
            "POST /ingest HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(sandbox->baseUrl().port()) +
            "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        // The body is one chunk of two bytes and the closing empty chunk. It is far below the size
        // limit, so 411 Length Required can only be about the missing length.
        QCOMPARE(rawStatus(head + "2\r\n{}\r\n0\r\n\r\n"), 411);
        QVERIFY(sandbox->ingested().isEmpty());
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
        // The path may end in a wildcard. The status line is sent before the body is cut, so the
        // status is still 200.
        QTest::newRow("truncated") << QJsonObject{{"path", "/api/*"}, {"mode", "truncated"}} << 200 << false
                                   << false;
        QTest::newRow("dropped") << QJsonObject{{"path", "/api/native/rpc"}, {"mode", "drop"}} << -1 << false
                                 << true;
        // Narrows the fault to one op on a path that all ops share.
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
        // Another op on the same path must be answered normally and must not use up the fault
        // meant for workspaces.list.
        if (faultSpec.contains("op")) QCOMPARE(sandbox->rpc(cookie, "widget.accounts").status, 200);
        auto spoiled = sandbox->rpc(cookie, "workspaces.list");
        if (status >= 0) QCOMPARE(spoiled.status, status);
        // Qt numbers network and proxy errors below ContentAccessDenied, and errors derived from
        // an HTTP status from there on. A dropped connection therefore counts as a transport
        // error, while a 503 does not.
        QCOMPARE(spoiled.error != QNetworkReply::NoError &&
                     spoiled.error < QNetworkReply::ContentAccessDenied,
                 transportError);
        QCOMPARE(!spoiled.json().isUndefined(), jsonBody);
        // Once, by default: the next call is answered normally.
        QCOMPARE(sandbox->rpc(cookie, "workspaces.list").status, 200);
    }

    void faultUntilCleared()
    {
        // With once set to false the fault outlives its first use, so all three calls fail until
        // clearFaults() is called.
        sandbox->injectFault({{"path", "/api/auth/me"}, {"status", 500}, {"once", false}});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 500);
        sandbox->clearFaults();
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 200);
    }

    void faultWithDelayStillAnswers()
    {
        // A delay postpones the answer without changing it. The elapsed time is not measured.
        sandbox->injectFault({{"path", "/api/auth/me"}, {"mode", "delay"}, {"delayMs", 200}});
        QCOMPARE(sandbox->request("GET", "api/auth/me", {}, {}, cookie).status, 200);
    }

    void requestsAreRecorded()
    {
        // Starts from an empty record, so the counts below cover only this test's own requests.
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
        // A path ending in a slash selects everything below it, here the widget.line snapshot.
        QJsonObject snapshot = sandbox->requests("/api/snapshot/")[0].toObject();
        // Query values are recorded decoded: %7B%7D was sent and {} is kept.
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
        // Compares the beginning only, since a charset may follow the media type.
        QVERIFY(response.header("Content-Type").startsWith(type));
        QVERIFY(response.body.contains(contains));
    }

    void unknownPathsAnswer404Json()
    {
        auto response = sandbox->request("GET", "api/nothing/here");
        QCOMPARE(response.status, 404);
        QVERIFY(response.json()["message"].isString());
        // A logo that does not exist is 404 as well, even though its directory serves others.
        QCOMPARE(sandbox->request("GET", "integrations/logos/myspace.svg").status, 404);
    }

    void analyticsBatchesAreKept()
    {
        QByteArray batch =
            R"({"api_key":"k","batch":[{"event":"app_started","properties":{"platform":"macos"}}]})";
        QCOMPARE(sandbox->request("POST", "ingest/batch/", batch).status, 200);
        QJsonArray kept = sandbox->ingested();
        QCOMPARE(kept.size(), 1);
        // The first "batch" is the log entry's field holding the posted body; the second is the
        // list inside that body.
        QCOMPARE(kept[0].toObject()["batch"].toObject()["batch"].toArray()[0].toObject()["event"].toString(),
                 "app_started");
    }

    // Kept batches stay within a count and a size, the oldest going first.
    void ingestKeepsTheNewest_data()
    {
        QTest::addColumn<int>("batchSize");
        QTest::addColumn<int>("posted");
        QTest::addColumn<int>("kept");
        // Batches of 40 bytes are small enough for the count limit to be reached first. Three more
        // than it allows are posted, so three must go.
        QTest::newRow("by count") << 40 << int(IngestLog::maxBatches) + 3 << int(IngestLog::maxBatches);
        // Here the total size decides. The integer division gives the number of whole batches that
        // fit, and the ten posted must be more than that.
        QTest::newRow("by size") << 500000 << 10 << int(IngestLog::maxBytes / 500000);
    }

    void ingestKeepsTheNewest()
    {
        QFETCH(int, batchSize);
        QFETCH(int, posted);
        QFETCH(int, kept);
        for (int n = 0; n < posted; ++n)
            QCOMPARE(sandbox->request("POST", "ingest", numberedBatch(n, batchSize)).status, 200);
        QJsonArray batches = sandbox->ingested();
        QCOMPARE(batches.size(), kept);
        // Batches are numbered from 0, so the oldest one left shows how many were dropped. With 10
        // posted and 8 kept, the numbers 0 and 1 are gone and the list runs from 2 to 9.
        QCOMPARE(batches.first()["batch"]["n"].toInt(), posted - kept);
        QCOMPARE(batches.last()["batch"]["n"].toInt(), posted - 1);
    }

    void requestLogIsBoundedBySize()
    {
        const int size = 500000;
        const int posted = int(RequestLog::maxBodyBytes / size) + 3;
        // Nothing handles this path, but the request is logged all the same, so the log can be
        // filled without involving another handler.
        for (int n = 0; n < posted; ++n)
            sandbox->request("POST", "nowhere", numberedBatch(n, size));
        QJsonArray seen = sandbox->requests("/nowhere");
        QCOMPARE(seen.size(), int(RequestLog::maxBodyBytes / size));
        // The log stores the body as text, so it is parsed again to read its number. The newest
        // request must be the one that survives.
        QCOMPARE(QJsonDocument::fromJson(seen.last()["body"].toString().toUtf8())["n"].toInt(), posted - 1);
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
        // The login made in init() sees the enlarged organisation without signing in again, and no
        // account is left out of the answer.
        QCOMPARE(response.data()["dashboard"]["byAccount"].toArray().size(), 300);
    }
};

// No display is needed: the tests use a process and sockets, which a QCoreApplication is enough
// for.
QTEST_GUILESS_MAIN(tst_Server)
#include "tst_Server.moc"
