#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

// Starts the built marlowfin-sandbox on a free loopback port, reads its base URL and control token, and
// stops it (SIGTERM) when destroyed. Offers blocking HTTP helpers and the control API calls tests need.
//
//     SandboxProcess sandbox;                      // frozen clock at a fixed time, fixed seed
//     QVERIFY2(sandbox.isRunning(), qPrintable(sandbox.errorString()));
//     jar->insertCookie(sandbox.sessionCookie()); // a signed-in demo user for client tests
class SandboxProcess {
public:
    // The fixed start of the service clock the default arguments use.
    static constexpr const char *defaultClock = "2025-03-14T15:30:00Z";

    // Default arguments: a frozen clock at `defaultClock`. "--port 0" is always added unless given.
    explicit SandboxProcess(QStringList arguments = {"--frozen", "--clock", defaultClock});
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess &) = delete;
    SandboxProcess &operator=(const SandboxProcess &) = delete;

    bool isRunning() const;
    QString errorString() const { return m_error; }
    QUrl baseUrl() const { return m_baseUrl; }
    QString token() const { return m_token; }
    // The Ed25519 public key of this run's signed test update.
    QByteArray updateKey() const { return m_updateKey; }
    QUrl url(const QString &path) const;
    // Sends SIGTERM and waits; true when the process ended by itself with exit code 0.
    bool stop();

    struct Response {
        int status = 0; // 0 when no HTTP answer arrived
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;

        QByteArray header(const QByteArray &name) const;
        QJsonValue json() const;                           // the parsed body (undefined when not JSON)
        QJsonValue data() const { return json()["data"]; } // the RPC envelope's "data"
    };

    // One blocking exchange. `cookie` is a "name=value" Cookie header; redirects are not followed.
    Response request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                     const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QString &cookie = {});
    // POST "api/native/rpc" with {"op", "args"}.
    Response rpc(const QString &cookie, const QString &op, const QJsonObject &args = {});

    // Control API; each returns the parsed answer, or an undefined value when the call failed.
    QJsonValue control(const QByteArray &method, const QString &action, const QJsonObject &body = {});
    QJsonObject state();
    QJsonObject advanceClock(qint64 ms);
    QJsonObject freezeClock(bool frozen);
    QJsonObject publishVersion();
    QJsonObject bumpBuild();
    // Fault faultSpec: "path" (a prefix when ending in "*"), optional "op", "mode" (status, malformed,
    // truncated, drop, delay), "status", "body", "delayMs", "held" (the answer waits for releaseHeld), "once"
    // (default true) or "count".
    int injectFault(const QJsonObject &faultSpec);
    void clearFaults();
    // Lets answers held by faults with "held" true go.
    void releaseHeld();
    int revokeSession(const QString &cookie);
    int revokeUser(const QString &userId);
    QJsonArray requests(const QString &pathPrefix = {});
    void clearRequests();
    QJsonObject injectAlert(const QJsonObject &fields = {});
    QJsonArray ingested();
    // A one-time sign-in code bound to an S256 challenge, as the sign-in page makes; for the demo user
    // unless another user id ("usr_sam") is given.
    QString mintCode(const QString &challenge, const QString &userId = {});

    // A fresh signed-in session of the demo user: the "name=value" cookie text, and the same as a cookie
    // for a client's cookie jar.
    QString mintSession(const QString &workspaceId = {});
    QNetworkCookie sessionCookie(const QString &workspaceId = {});

private:
    bool spawn(const QString &binary, const QStringList &arguments, QStringList &lines);
    bool stopSpawned();

    QProcess m_process;
    qint64 m_spawned = 0; // the child's pid when started without QProcess (see SandboxProcess.cpp)
    bool m_spawnedExitedCleanly = false;
    QNetworkAccessManager *m_network = nullptr;
    QUrl m_baseUrl;
    QString m_token;
    QByteArray m_updateKey;
    QString m_error;
};
