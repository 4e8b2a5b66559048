#include "ScriptedServer.h"
#include "Wait.h"
#include "backend/API.h"
#include "backend/ServiceRequest.h"
#include "backend/SnapshotClient.h"
#include "records/Failure.h"
#include "records/TransportError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Both clients on one manager, bound by the given limits.
struct Clients {
    QTemporaryDir temp;
    QSettings settings{temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QNetworkAccessManager network;
    SnapshotClient snapshots;
    API api;

    explicit Clients(ServiceRequest::Limits limits = {})
        : snapshots(&network, temp.filePath(QStringLiteral("snapshots")), &settings, limits),
          api(&network, &snapshots, limits)
    {
        snapshots.setScope(QStringLiteral("u1:w1"));
    }

    // One request through the API's RPC or through the snapshot client.
    QCoro::Task<void> call(bool rpc, QUrl base)
    {
        if (rpc) {
            auto task = api.setFields(base, std::nullopt, std::nullopt, std::nullopt);
            co_await task;
        } else {
            auto task = snapshots.revalidate(base, QStringLiteral("widget.line"), {});
            co_await task;
        }
    }
};

// What either client takes as a good answer, padded with spaces to `size` bytes.
QByteArray goodBody(bool rpc, qsizetype size)
{
    QByteArray body =
        rpc ? QByteArray(R"({"data":null})") : QByteArray(R"({"version":1,"build":"b","data":{}})");
    body.append(QByteArray(qMax<qsizetype>(0, size - body.size()), ' '));
    return body;
}

// How a call failed: what the user is told, and the network error when it was a TransportError.
struct Failed {
    QString description;
    int networkError = -1;
};

std::optional<Failed> failureOf(QCoro::Task<void> &&task)
{
    try {
        wait(std::move(task));
    } catch (const TransportError &error) {
        return Failed{error.description(), error.networkError};
    } catch (const Failure &error) {
        return Failed{error.description()};
    }
    return std::nullopt;
}

// The same case once through each client.
void addClientRows(const char *name, const auto &...values)
{
    for (const bool rpc : {true, false}) {
        QTestData &row = QTest::addRow("%s, %s", name, rpc ? "rpc" : "snapshot") << rpc;
        ((row << values), ...);
    }
}

const QByteArray meBody = R"({"user":{"id":"usr_1","email":"a@example.com","role":"owner"}})";

} // namespace

// The limits every request to the service runs under, seen from a server that misbehaves.
class tst_ServiceRequest : public QObject {
    Q_OBJECT

private slots:
    void aTricklingAnswerRunsIntoTheDeadline_data()
    {
        QTest::addColumn<bool>("rpc");
        addClientRows("trickle");
    }

    void aTricklingAnswerRunsIntoTheDeadline()
    {
        QFETCH(bool, rpc);
        // A byte at a time keeps the transfer timeout quiet for ever.
        ScriptedServer server([](QTcpSocket *socket, const ScriptedServer::Request &) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
            ScriptedServer::drip(socket, " ", 20);
        });
        Clients clients({.deadline = 300ms});
        const auto error = failureOf(clients.call(rpc, server.baseUrl()));
        QVERIFY(error);
        QCOMPARE(error->description, ServiceRequest::tooSlow);
        QCOMPARE(error->networkError, int(QNetworkReply::TimeoutError));
    }

    void bodySizeCap_data()
    {
        QTest::addColumn<bool>("rpc");
        QTest::addColumn<QByteArray>("head"); // empty: a complete answer of exactly the cap
        QTest::addColumn<bool>("refused");

        addClientRows("announced past the cap", QByteArray("Content-Length: 104857600\r\n"), true);
        addClientRows("streamed past the cap without a length", QByteArray("Connection: close\r\n"), true);
        addClientRows("exactly at the cap", QByteArray(), false);
    }

    void bodySizeCap()
    {
        QFETCH(bool, rpc);
        QFETCH(QByteArray, head);
        QFETCH(bool, refused);
        constexpr qint64 cap = 64 * 1024;
        ScriptedServer server([&](QTcpSocket *socket, const ScriptedServer::Request &) {
            if (head.isEmpty()) {
                ScriptedServer::reply(socket, "200 OK", goodBody(rpc, cap));
                return;
            }
            // A body without end: only the cap stops it.
            socket->write("HTTP/1.1 200 OK\r\n" + head + "\r\n");
            ScriptedServer::drip(socket, QByteArray(16 * 1024, ' '), 1);
        });
        Clients clients({.maxBodyBytes = cap});
        const auto error = failureOf(clients.call(rpc, server.baseUrl()));
        if (!refused) {
            QVERIFY2(!error, error ? qPrintable(error->description) : "");
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->description, ServiceRequest::tooLarge);
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("sameOrigin");

        QTest::newRow("307 to another origin") << QByteArray("307 Temporary Redirect") << false;
        QTest::newRow("308 to another origin") << QByteArray("308 Permanent Redirect") << false;
        QTest::newRow("307 within the origin") << QByteArray("307 Temporary Redirect") << true;
        QTest::newRow("308 within the origin") << QByteArray("308 Permanent Redirect") << true;
    }

    void redirects()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, sameOrigin);
        // The sign-in exchange carries the code and its verifier: they must not reach another host.
        ScriptedServer elsewhere([](QTcpSocket *socket, const ScriptedServer::Request &) {
            ScriptedServer::reply(socket, "200 OK", meBody);
        });
        const QByteArray away = elsewhere.baseUrl().resolved(QUrl("moved/token")).toEncoded();
        ScriptedServer origin([&](QTcpSocket *socket, const ScriptedServer::Request &request) {
            if (request.target.startsWith("/moved/"))
                ScriptedServer::reply(socket, "200 OK", meBody);
            else // closing: Qt 6.4 now and then fails a redirected upload resent on the kept connection
                ScriptedServer::reply(socket, status, {},
                                      "Location: " + (sameOrigin ? QByteArray("/moved/token") : away) +
                                          "\r\nConnection: close\r\n");
        });
        Clients clients;
        auto exchange =
            clients.api.exchange(origin.baseUrl(), QStringLiteral("code-1"), QStringLiteral("verifier-1"));
        if (sameOrigin) {
            QCOMPARE(wait(std::move(exchange)).id, QStringLiteral("usr_1"));
            QCOMPARE(origin.requests().size(), 2);
            QCOMPARE(origin.requests().last().target, QByteArray("/moved/token"));
            QCOMPARE(origin.requests().last().body, origin.requests().first().body);
        } else {
            const auto error = failureOf([&]() -> QCoro::Task<void> { co_await exchange; }());
            QVERIFY(error);
            QCOMPARE(error->description, ServiceRequest::redirectedAway);
            QCOMPARE(origin.requests().size(), 1);
        }
        QVERIFY(elsewhere.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ServiceRequest)
#include "tst_ServiceRequest.moc"
