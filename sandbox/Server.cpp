/*
 * Accepts HTTP requests on the loopback address and passes them to the parts that answer them.
 * Each request first goes through `admit`, then through the route table to `serve`, which logs it,
 * applies an injected fault if one matches, and runs the handler under the state's mutex. Handlers
 * return a Reply, and `send` copies it into the library's response. The routes are set up in the
 * constructor; `bind` must come before `run`, since it also fixes the port that the Host check
 * compares with.
 */
#include "Server.h"

#include "ControlApi.h"
#include "RpcHandler.h"
#include "SnapshotEndpoint.h"
#include "WebPages.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>
#include <chrono>
#include <thread>

namespace {

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// Keeps an absent parameter apart from one given with an empty value.
std::optional<QString> param(const httplib::Request &request, const char *name)
{
    if (!request.has_param(name)) return std::nullopt;
    return text(request.get_param_value(name));
}

// Form bodies encode spaces as "+", which QUrlQuery leaves alone.
QUrlQuery formOf(const std::string &body)
{
    QString encoded = text(body);
    // Only separators are touched: a literal plus arrives as %2B, so "a+b%2Bc" becomes "a%20b%2Bc"
    // and decodes to "a b+c".
    encoded.replace('+', "%20");
    return QUrlQuery(encoded);
}

// Repeated names stay as separate items here, while `logEntry` keeps one value per name.
QUrlQuery queryOf(const httplib::Request &request)
{
    QUrlQuery query;
    for (const auto &[name, value] : request.params)
        query.addQueryItem(text(name), text(value));
    return query;
}

// Builds the entry the request log stores; the log itself reads "path" and "body" back, so those
// keys must keep their names. Header names are lowercased because HTTP ignores their case, which
// gives tests one spelling to look up.
QJsonObject logEntry(const httplib::Request &request, qint64 nowMs)
{
    QJsonObject query, headers;
    for (const auto &[name, value] : request.params)
        query.insert(text(name), text(value));
    for (const auto &[name, value] : request.headers)
        headers.insert(text(name).toLower(), text(value));
    return QJsonObject{{"method", text(request.method)},
                       {"path", text(request.path)},
                       {"query", query},
                       {"headers", headers},
                       {"body", QString::fromUtf8(request.body.data(), qsizetype(request.body.size()))},
                       {"at", nowMs}};
}

} // namespace

Server::Server(const SandboxOptions &options) : m_state(options)
{
    // Idle connections are closed soon, so a stop never waits long for a client that keeps one open.
    m_http.set_keep_alive_timeout(2);
    // The head and body of an answer go out in separate writes; without this the body waits for the
    // client's delayed acknowledgement of the head.
    m_http.set_tcp_nodelay(true);
    m_http.set_payload_max_length(maxBodyBytes);
    // Runs before routing, so a refused request reaches neither the log nor a handler. "Handled"
    // tells the library that the response is already complete.
    m_http.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        return admit(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                        : httplib::Server::HandlerResponse::Handled;
    });
    // Answers the library makes itself (a body over the limit, an unreadable request) get a message too.
    m_http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &,
                                                                     httplib::Response &response) {
        // Error replies from our own handlers also pass through here. They already have a body and
        // must be left as they are.
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const int status = response.status;
        send(Reply::error(status, status == 413 ? QString("The request body is too large: at most %1 bytes, "
                                                          "or 8192 for a form.")
                                                      .arg(maxBodyBytes)
                                                : QString("The request could not be read.")),
             response);
        return httplib::Server::HandlerResponse::Handled;
    }));
    routes();
}

// Port 0 asks the system for a free port. Returns the port in use, or -1 when binding fails. The
// result is kept because `servesHost` needs the real number, not the requested one.
int Server::bind(int port)
{
    m_port = port == 0 ? m_http.bind_to_any_port("127.0.0.1")
                       : (m_http.bind_to_port("127.0.0.1", port) ? port : -1);
    return m_port;
}

bool Server::servesHost(const QString &host, int port)
{
    // A web page can make its own name resolve to 127.0.0.1 (DNS rebinding) and so read our answers as
    // its own origin; the Host header it sends still carries its name, and that is what is refused here.
    const QString name = host.toLower();
    const QString suffix = ":" + QString::number(port);
    for (const char *loopback : {"127.0.0.1", "localhost"})
        if (name == loopback + suffix || (port == 80 && name == loopback)) return true;
    return false;
}

// Decides from the headers alone whether a request may go on. Returns false with the refusal
// already written to `response`.
bool Server::admit(const httplib::Request &request, httplib::Response &response) const
{
    if (!servesHost(text(request.get_header_value("Host")), m_port)) {
        send(Reply::error(421, "This service answers only to 127.0.0.1 and localhost on its own port."),
             response);
    } else if (request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos) {
        // The body limit is checked against Content-Length, which a chunked request does not have.
        send(Reply::error(411, "Send the request body with a Content-Length."), response);
    } else {
        return true;
    }
    // The body was not read, so the connection cannot carry another request.
    response.set_header("Connection", "close");
    return false;
}

// Blocks while the server is listening, so `stop` has to be called from another thread.
bool Server::run()
{
    return m_http.listen_after_bind();
}

void Server::stop()
{
    m_http.stop();
}

// A 304 must not carry a body, so just its status and headers are written.
void Server::send(const Reply &reply, httplib::Response &response)
{
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (reply.status != 304) response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

// Finds the signed-in session from the Cookie header, or returns null. The header can hold several
// cookies of the same name, so a value without a live session does not end the search. The pointer
// refers to shared state and is to be used while the mutex is held.
Session *Server::session(const httplib::Request &request)
{
    const QString cookies = text(request.get_header_value("Cookie"));
    const QString name = QString(AuthService::cookieName) + "=";
    for (const QString &part : cookies.split(';')) {
        QString cookie = part.trimmed();
        if (cookie.startsWith(name))
            if (Session *s = m_state.auth.session(cookie.mid(name.size()))) return s;
    }
    return nullptr;
}

// Wraps the handler so that each route goes through `serve`. The wrapper holds its own copy of the
// handler, because it outlives this call. A method not named below registers nothing.
void Server::route(const char *method, const char *pattern, Handler handler)
{
    auto wrapped = [this, handler](const httplib::Request &request, httplib::Response &response) {
        serve(request, response, handler);
    };
    std::string m = method;
    if (m == "GET")
        m_http.Get(pattern, wrapped);
    else if (m == "POST")
        m_http.Post(pattern, wrapped);
    else if (m == "PUT")
        m_http.Put(pattern, wrapped);
    else if (m == "PATCH")
        m_http.Patch(pattern, wrapped);
    else if (m == "DELETE")
        m_http.Delete(pattern, wrapped);
}

// Control requests skip the log and the faults, so a test can inspect and steer the service
// without disturbing what it measures. The mutex is taken in separate short blocks and is free
// during delays.
void Server::serve(const httplib::Request &request, httplib::Response &response, const Handler &handler)
{
    const QString path = text(request.path);
    const bool control = path.startsWith(ControlApi::prefix);
    std::optional<Fault> fault;
    int heldUnder = 0; // a release after the request is logged lets it go
    if (!control) {
        std::lock_guard lock(m_state.mutex);
        m_state.requests.record(logEntry(request, m_state.clock.now()));
        QString op =
            path == "/api/native/rpc" ? RpcHandler::opOf(QByteArray::fromStdString(request.body)) : QString();
        fault = m_state.faults.take(path, op);
        // Read under the same lock that logs the request. A test that sees the request in the log
        // and then releases it therefore changes the count after this reading, and the release
        // cannot be missed.
        heldUnder = m_state.releases;
    }
    // Sleeps without the mutex, so other requests are answered meanwhile.
    if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault && fault->held) {
        std::unique_lock lock(m_state.mutex);
        // Waiting gives the mutex up, which lets the control request that releases this one get
        // in. The predicate also covers a release that came before the wait began. After two
        // minutes the request goes on regardless.
        m_state.released.wait_for(lock, std::chrono::minutes(2),
                                  [&] { return m_state.releases != heldUnder; });
    }

    if (fault && fault->mode == Fault::Mode::Status) {
        // A fault's own body is sent exactly as given, even if it is not JSON; the empty object is
        // just a placeholder that it replaces.
        Reply reply = fault->body.isEmpty() ? Reply::error(fault->status, "Injected failure")
                                            : Reply::json(fault->status, QJsonObject());
        if (!fault->body.isEmpty()) reply.body = fault->body.toUtf8();
        send(reply, response);
        return;
    }
    if (fault && fault->mode == Fault::Mode::Malformed) {
        // The status says success while the JSON breaks off inside a string, so the client fails
        // at parsing and not at the status check.
        response.status = 200;
        response.set_content("{\"data\": {\"lines\": [\"unfinished", "application/json");
        return;
    }
    if (fault && fault->mode == Fault::Mode::Drop) {
        // Announce a body and close the connection without sending it.
        response.set_content_provider(1024, "application/json",
                                      [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }

    Reply reply;
    {
        std::lock_guard lock(m_state.mutex);
        reply = handler(request);
    }
    // The handler has run in full, so its changes to the state remain. Cutting before `send` makes
    // the announced length match the shortened body: 101 bytes become 50, and the client sees a
    // complete response with broken JSON.
    if (fault && fault->mode == Fault::Mode::Truncated) reply.body.truncate(reply.body.size() / 2);
    send(reply, response);
}

// The library tries patterns of one method in the order they were registered, so a specific path
// must come before a pattern that also covers it.
void Server::routes()
{
    route("GET", "/", [this](const httplib::Request &) { return WebPages(m_state).index(); });
    route("GET", UpdateFeed::feedPath, [this](const httplib::Request &request) {
        // Uses the address the client itself called, which includes the port. `admit` has already
        // limited it to the loopback names.
        return m_updates.appcast(QStringLiteral("http://") + text(request.get_header_value("Host")));
    });
    route("GET", UpdateFeed::downloadPath, [this](const httplib::Request &) { return m_updates.downloadReply(); });
    route("GET", "/native-auth",
          [this](const httplib::Request &request) { return WebPages(m_state).signInPage(queryOf(request)); });
    route("POST", "/native-auth/approve", [this](const httplib::Request &request) {
        return WebPages(m_state).approve(formOf(request.body));
    });
    route("GET", "/dashboard",
          [this](const httplib::Request &request) { return WebPages(m_state).dashboard(session(request)); });
    auto logo = [](const httplib::Request &request) {
        return WebPages::logo(text(request.path)).value_or(Reply::error(404, "Not found"));
    };
    route("GET", "/integrations/logos/.+", logo);
    route("GET", "/static/.+", logo);

    route("POST", "/api/auth/native/token", [this](const httplib::Request &request) {
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
        QJsonObject body = doc.object();
        if (!doc.isObject() || !body.value("code").isString() || !body.value("verifier").isString())
            return Reply::json(
                400, QJsonObject{{"error", "invalid_request"},
                                 {"message", "The body must be {\"code\": ..., \"verifier\": ...}"}});
        QString error;
        auto s = m_state.auth.exchange(body.value("code").toString(), body.value("verifier").toString(),
                                       m_state.clock.now(), QString(), &error);
        if (!s) return Reply::json(400, QJsonObject{{"error", "invalid_grant"}, {"message", error}});
        s->workspaceId = m_state.defaultWorkspace(s->userId);
        // Later requests find their session by this token, so the workspace has to be set on the
        // session found that way too.
        m_state.auth.session(s->token)->workspaceId = s->workspaceId;
        Reply reply = Reply::json(200, m_state.auth.user(s->userId)->meResponse());
        reply.addHeader("Set-Cookie", QString("%1=%2; Path=/; HttpOnly; SameSite=Lax; Max-Age=2592000")
                                          .arg(AuthService::cookieName, s->token)
                                          .toUtf8());
        return reply;
    });
    route("GET", "/api/auth/me", [this](const httplib::Request &request) {
        Session *s = session(request);
        if (!s) return Reply::error(401, "Not signed in");
        return Reply::json(200, m_state.auth.user(s->userId)->meResponse());
    });
    route("POST", "/api/auth/logout", [this](const httplib::Request &request) {
        // Signing out without a session succeeds as well, and the cookie is cleared in either
        // case. Max-Age=0 makes the browser drop it at once.
        if (Session *s = session(request)) m_state.auth.end(s->token);
        Reply reply = Reply::json(200, QJsonObject{{"ok", true}});
        reply.addHeader(
            "Set-Cookie",
            QString("%1=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0").arg(AuthService::cookieName).toUtf8());
        return reply;
    });

    route("POST", "/api/native/rpc", [this](const httplib::Request &request) {
        Session *s = session(request);
        if (!s) return Reply::error(401, "Not signed in");
        return RpcHandler(m_state).handle(*s, QByteArray::fromStdString(request.body));
    });
    route("GET", R"(/api/snapshot/([^/]+))", [this](const httplib::Request &request) {
        Session *s = session(request);
        if (!s) return Reply::error(401, "Not signed in");
        return SnapshotEndpoint(m_state).handle(*s, text(request.matches[1]), param(request, "p"),
                                                param(request, "have"), param(request, "workspace"));
    });

    // Records the raw body under its path and answers with success without looking at the content.
    auto ingest = [this](const httplib::Request &request) {
        m_state.ingested.record(text(request.path), QByteArray::fromStdString(request.body));
        return Reply::json(200, QJsonObject{{"status", 1}});
    };
    route("POST", "/ingest", ingest);
    route("POST", "/ingest/.*", ingest);

    // Makes one handler per method, since `ControlApi` is given the method by name.
    auto control = [this](const char *method) {
        return [this, method](const httplib::Request &request) {
            // The header only: a token in the address ends up in histories and logs.
            const QString token = text(request.get_header_value(ControlApi::tokenHeader));
            ControlApi api(m_state);
            // A wrong token gets the same answer as an unknown path, so the reply does not reveal
            // that the control address exists.
            if (!api.authorised(token)) return Reply::error(404, "Not found");
            return api.handle(method, text(request.matches[1]), QByteArray::fromStdString(request.body),
                              queryOf(request));
        };
    };
    for (const char *method : {"GET", "POST", "DELETE"})
        route(method, "/_control/(.+)", control(method));

    // Must stay last, because ".*" matches every path. Going through `route` means that requests
    // for unknown paths are logged and can be given faults too.
    auto notFound = [](const httplib::Request &) { return Reply::error(404, "Not found"); };
    for (const char *method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        route(method, ".*", notFound);
}
