/*
 * Runs the sandbox server as a child process and drives it over HTTP. The constructor starts it by
 * one of two ways, chosen at build time, and takes the base URL, the token and perhaps an update
 * key from its first output lines; when that fails, `m_error` says why and `isRunning` is false.
 * `request` carries all the traffic: `rpc` wraps it for the app's own calls and `control` for the
 * token-protected control calls, on which the small methods at the end rest. Calls block their
 * caller but keep Qt events running.
 */
#include "SandboxProcess.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef SANDBOX_BINARY
// An empty path lets the tests build without the sandbox; the constructor then stops with an error
// text.
#define SANDBOX_BINARY ""
#endif

// ThreadSanitizer (clang 14 to 16) aborts when QProcess starts a child: Qt 6.4 starts it with
// clone(CLONE_VM), which TSan's clone interceptor does not survive. posix_spawn clones inside glibc, out
// of the interceptor's way, so a TSan build starts the sandbox with it.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SANDBOX_SPAWN 1
#endif
#endif
#ifndef SANDBOX_SPAWN
// A number rather than a bare define, so plain `if` can test it and both ways of starting are
// compiled in every build.
#define SANDBOX_SPAWN 0
#endif

extern char **environ;

namespace {
constexpr int startTimeoutMs = 15000;
constexpr int requestTimeoutMs = 30000;

// Waits for the child to end, at most `timeoutMs`; true and its status when it did.
bool waitForExit(pid_t pid, int timeoutMs, int &status)
{
    // A pidfd turns readable when its process ends, which gives a wait with a time limit and needs
    // no SIGCHLD handler.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd pfd{pidfd, POLLIN, 0};
        ::poll(&pfd, 1, timeoutMs);
        ::close(pidfd);
    }
    // WNOHANG returns 0 for a child that still runs, so a timeout gives false. On success this
    // also reaps the child, after which its pid may be reused.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}
} // namespace

bool SandboxProcess::spawn(const QString &binary, const QStringList &arguments, QStringList &lines)
{
    int output[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 puts on its stdout
    // loses the flag and stays open. The parent closes its own write end after the spawn, or it
    // would never see the end of the output.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_error = "cannot make a pipe for " + binary;
        return false;
    }
    QList<QByteArray> words{QFile::encodeName(binary)};
    for (const QString &argument : arguments)
        words << argument.toLocal8Bit();
    // Points into the buffers of `words`, which must stay alive and unchanged until the spawn has
    // returned.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. PATH is not searched, so `binary`
    // has to be a path.
    const int failure = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (failure != 0) {
        ::close(output[0]);
        m_error = "cannot start " + binary + ": " + QString::fromLocal8Bit(::strerror(failure));
        return false;
    }
    // Stored before any line is read, so `stop` can end the child even if its output falls short.
    // The constructor, not this method, checks how many lines came.
    m_spawned = pid;

    // The sandbox prints its lines once, at the start, and nothing after them.
    QDeadlineTimer deadline(startTimeoutMs);
    QByteArray pending;
    // The third line is optional: without it, the wait lasts until the output ends or the deadline
    // passes.
    while (lines.size() < 3 && !deadline.hasExpired()) {
        pollfd pfd{output[0], POLLIN, 0};
        if (::poll(&pfd, 1, int(deadline.remainingTime())) <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, got);
        // A read may stop in the middle of a line. From "ab\ncd" this takes "ab" and leaves "cd"
        // in `pending` until its newline arrives.
        for (qsizetype end = pending.indexOf('\n'); end >= 0 && lines.size() < 3; end = pending.indexOf('\n')) {
            lines << QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
        }
    }
    ::close(output[0]);
    return true;
}

bool SandboxProcess::stopSpawned()
{
    // A repeated stop signals nothing and gives the stored result.
    if (m_spawned <= 0) return m_spawnedExitedCleanly;
    const pid_t pid = pid_t(m_spawned);
    // Cleared before the child is reaped, so a later call cannot signal a pid that by then belongs
    // to another process.
    m_spawned = 0;
    int status = 0;
    ::kill(pid, SIGTERM);
    if (!waitForExit(pid, 10000, status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    // Clean means it handled SIGTERM and exited with 0; a child that the signal itself killed does
    // not count.
    m_spawnedExitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m_spawnedExitedCleanly;
}

SandboxProcess::SandboxProcess(QStringList arguments) : m_network(new QNetworkAccessManager)
{
    if (QByteArrayView(SANDBOX_BINARY).isEmpty()) {
        m_error = "marlowfin-sandbox is not part of this build (MARLOWFIN_BUILD_SANDBOX is OFF)";
        return;
    }
    const QString binary = besideTest(SANDBOX_BINARY);
    // Port 0 by convention lets the system pick a free port, so sandboxes running side by side do
    // not collide. The address then comes from the printed URL.
    if (!arguments.contains("--port"))
        arguments << "--port"
                  << "0";
    QStringList lines;
    if (SANDBOX_SPAWN) {
        if (!spawn(binary, arguments, lines)) return;
    } else {
        // Keeps error output from being taken for the URL or token, and leaves it to be read for
        // the message below.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(binary, arguments);
        if (!m_process.waitForStarted(startTimeoutMs)) {
            m_error = "cannot start " + binary + ": " + m_process.errorString();
            return;
        }
        QDeadlineTimer deadline(startTimeoutMs);
        while (lines.size() < 3 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            // A wait that ends without data goes back to the loop's conditions, which tell a
            // passed deadline or an ended child from a line that is still incomplete.
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime()))) continue;
            while (m_process.canReadLine() && lines.size() < 3)
                lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
    }
    if (lines.size() < 2) {
        m_error = "marlowfin-sandbox did not print its URL and token: " +
                  QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    m_baseUrl = QUrl(lines[0]);
    m_token = lines[1];
    // "update-key " is 11 characters long, so `mid(11)` leaves the base64 text.
    if (lines.size() > 2 && lines[2].startsWith(QLatin1String("update-key ")))
        m_updateKey = QByteArray::fromBase64(lines[2].mid(11).toLatin1());
}

SandboxProcess::~SandboxProcess()
{
    // Before the delete, since stopping still uses `m_network`.
    stop();
    delete m_network;
}

bool SandboxProcess::isRunning() const
{
    const bool running = SANDBOX_SPAWN ? m_spawned > 0 : m_process.state() == QProcess::Running;
    // A child that started but gave no valid URL or no token does not count as running.
    return running && m_baseUrl.isValid() && !m_token.isEmpty();
}

bool SandboxProcess::stop()
{
    if (SANDBOX_SPAWN) {
        // Open keep-alive connections would hold the server's workers until they time out.
        m_network->clearConnectionCache();
        return stopSpawned();
    }
    // Already ended, by an earlier stop or by itself: the answer is how it ended then.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    // Open keep-alive connections would hold the server's workers until they time out.
    m_network->clearConnectionCache();
    // SIGTERM first, so the server can shut down by itself. One that needs more than 10 seconds is
    // killed and reported as not clean.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QUrl SandboxProcess::url(const QString &path) const
{
    // The base URL is expected to end in a slash, so one leading slash is dropped: "/a" and "a"
    // give the same URL. Joining as text keeps a "?" in `path` working as the start of a query.
    QString relative = path.startsWith('/') ? path.mid(1) : path;
    return QUrl(m_baseUrl.toString() + relative);
}

QByteArray SandboxProcess::Response::header(const QByteArray &name) const
{
    // HTTP header names ignore case. The first match wins, and a missing header looks the same as
    // an empty one.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QJsonValue SandboxProcess::Response::json() const
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Undefined marks a body that is not JSON, an empty one included, and so differs from an empty
    // object.
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

SandboxProcess::Response SandboxProcess::request(const QByteArray &method, const QString &pathAndQuery,
                                                 const QByteArray &body,
                                                 const QList<QPair<QByteArray, QByteArray>> &headers,
                                                 const QString &cookie)
{
    QNetworkRequest request(url(pathAndQuery));
    // A redirect comes back as it is, with its 3xx status and headers, instead of being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Aborts a stalled transfer, which also emits `finished` and so ends the loop below.
    request.setTransferTimeout(requestTimeoutMs);
    if (!body.isEmpty() || method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // After the default content type, so a caller's own header of that name replaces it.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!cookie.isEmpty()) request.setRawHeader("Cookie", cookie.toUtf8());
    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Timers and other events of the test run while this waits. A reply that has already finished
    // would not emit the signal again, hence the check.
    if (!reply->isFinished()) loop.exec();
    Response response;
    response.error = reply->error();
    // 0 when no HTTP response arrived; `error` then holds the reason. A 404, say, fills in the
    // status and the body as well as `error`.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return response;
}

SandboxProcess::Response SandboxProcess::rpc(const QString &cookie, const QString &op,
                                             const QJsonObject &args)
{
    QByteArray body = QJsonDocument(QJsonObject{{"op", op}, {"args", args}}).toJson(QJsonDocument::Compact);
    return request("POST", "api/native/rpc", body, {}, cookie);
}

QJsonValue SandboxProcess::control(const QByteArray &method, const QString &action, const QJsonObject &body)
{
    // A GET drops `body`; the other methods send at least "{}".
    QByteArray payload = method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    Response response =
        request(method, "_control/" + action, payload, {{"x-control-token", m_token.toUtf8()}});
    // The callers turn Undefined into an empty object or array, or their default number, so a
    // failed control call reads like an empty answer.
    if (response.status != 200) return QJsonValue(QJsonValue::Undefined);
    return response.json();
}

QJsonObject SandboxProcess::state()
{
    return control("GET", "state").toObject();
}

QJsonObject SandboxProcess::advanceClock(qint64 ms)
{
    return control("POST", "clock", {{"advanceMs", ms}}).toObject();
}

QJsonObject SandboxProcess::freezeClock(bool frozen)
{
    return control("POST", "clock", {{"freeze", frozen}}).toObject();
}

QJsonObject SandboxProcess::publishVersion()
{
    return control("POST", "publish").toObject();
}

QJsonObject SandboxProcess::bumpBuild()
{
    return control("POST", "build").toObject();
}

int SandboxProcess::injectFault(const QJsonObject &faultSpec)
{
    // -1 when the answer holds no numeric id, as after a failed call.
    return control("POST", "fault", faultSpec).toObject().value("id").toInt(-1);
}

void SandboxProcess::releaseHeld()
{
    control("POST", "release");
}

void SandboxProcess::clearFaults()
{
    control("DELETE", "faults");
}

int SandboxProcess::revokeSession(const QString &cookie)
{
    // Takes the whole "name=value" text that `mintSession` returns. All after the first "=" is
    // kept, so "sid=ab=" gives "ab=".
    QString value = cookie.section('=', 1);
    return control("POST", "revoke", {{"session", value}}).toObject().value("revoked").toInt();
}

int SandboxProcess::revokeUser(const QString &userId)
{
    return control("POST", "revoke", {{"user", userId}}).toObject().value("revoked").toInt();
}

QJsonArray SandboxProcess::requests(const QString &pathPrefix)
{
    QString action = "requests";
    // Encoded so that a "&" or "#" in the prefix stays part of it: "/a&b" becomes "%2Fa%26b".
    if (!pathPrefix.isEmpty()) action += "?path=" + QString::fromUtf8(QUrl::toPercentEncoding(pathPrefix));
    return control("GET", action).toArray();
}

void SandboxProcess::clearRequests()
{
    control("DELETE", "requests");
}

QJsonObject SandboxProcess::injectAlert(const QJsonObject &fields)
{
    return control("POST", "alert", fields).toObject();
}

QJsonArray SandboxProcess::ingested()
{
    return control("GET", "ingest").toArray();
}

QString SandboxProcess::mintCode(const QString &challenge, const QString &userId)
{
    QJsonObject body{{"challenge", challenge}};
    // An empty id is left out of the body, not sent as an empty string.
    if (!userId.isEmpty()) body.insert("user", userId);
    return control("POST", "code", body).toObject().value("code").toString();
}

QString SandboxProcess::mintSession(const QString &workspaceId)
{
    QJsonObject body;
    if (!workspaceId.isEmpty()) body.insert("workspace", workspaceId);
    return control("POST", "session", body).toObject().value("cookie").toString();
}

QNetworkCookie SandboxProcess::sessionCookie(const QString &workspaceId)
{
    QString text = mintSession(workspaceId);
    QNetworkCookie cookie(text.section('=', 0, 0).toUtf8(), text.section('=', 1).toUtf8());
    // The minted text holds only name and value, so the scope is added here. Cookies are not bound
    // to a port, so the host alone will do.
    cookie.setDomain(m_baseUrl.host());
    cookie.setPath("/");
    cookie.setHttpOnly(true);
    return cookie;
}
