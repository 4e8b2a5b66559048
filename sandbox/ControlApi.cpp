/*
 * Routes a control call, by method and action, to the parts of the shared service state and
 * answers in JSON. handle() parses the body once and reads the clock once, then tries the branches
 * in turn until one returns; an unmatched pair ends in a 404. It does not check the token itself,
 * so its caller has to ask authorised() first. Calls that change time, publication, build or
 * accounts answer with a fresh status(), so the reply shows the state after the change.
 */
#include "ControlApi.h"

#include <QDateTime>
#include <QJsonDocument>

QJsonObject ControlApi::status() const
{
    QJsonArray orgs;
    for (const auto &org : m_state.dataset.organisations()) {
        QJsonArray accounts;
        for (const auto &account : org.accounts)
            accounts.append(account.id);
        orgs.append(QJsonObject{{"id", org.id}, {"name", org.name}, {"accounts", accounts}});
    }
    // One reading serves both fields below, so the number and the text name the same moment even
    // while the clock runs.
    qint64 now = m_state.clock.now();
    return QJsonObject{
        {"now", now},
        {"nowText", QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(Qt::ISODateWithMs)},
        {"frozen", m_state.clock.frozen()},
        {"version", m_state.publisher.version()},
        {"build", m_state.publisher.build()},
        {"publishedAt", m_state.publisher.publishedAt()},
        {"organisations", orgs},
        {"demoUser", m_state.auth.demoUser().id},
    };
}

bool ControlApi::authorised(const QString &token) const
{
    return AuthService::sameSecret(token, m_state.controlToken);
}

Reply ControlApi::handle(const QString &method, const QString &action, const QByteArray &body,
                         const QUrlQuery &query)
{
    QJsonObject request;
    // A blank body counts as an empty object, so calls without arguments need not send one.
    // Anything else that is not a JSON object, such as an array or broken JSON, gives a 400 before
    // any action runs, for GET as well.
    if (!body.trimmed().isEmpty()) {
        QJsonDocument doc = QJsonDocument::fromJson(body);
        if (!doc.isObject()) return Reply::error(400, "The body must be a JSON object");
        request = doc.object();
    }
    const qint64 now = m_state.clock.now();

    if (method == "GET" && action == "state") return Reply::json(200, status());
    if (method == "POST" && action == "clock") return clock(request);
    if (method == "POST" && action == "publish") {
        m_state.publisher.publish(now);
        return Reply::json(200, status());
    }
    if (method == "POST" && action == "build") {
        m_state.publisher.bumpBuild(now);
        return Reply::json(200, status());
    }
    if (method == "POST" && action == "fault") {
        QString error;
        auto fault = m_state.faults.add(request, &error);
        return fault ? Reply::json(200, fault->toJson()) : Reply::error(400, error);
    }
    if (method == "GET" && action == "faults") return Reply::json(200, m_state.faults.list());
    // The count goes up before the wake-up, so a thread woken here finds it already changed.
    if (method == "POST" && action == "release") {
        ++m_state.releases;
        m_state.released.notify_all();
        return Reply::json(200, QJsonObject{{"ok", true}});
    }
    if (method == "DELETE" && action == "faults") {
        m_state.faults.clear();
        return Reply::json(200, QJsonObject{{"ok", true}});
    }
    // Both fields may be given, and their counts are added. A session that end() does not report
    // as ended adds 0, and the answer is still 200. The check for neither field can come last
    // because nothing has been ended by then.
    if (method == "POST" && action == "revoke") {
        int revoked = 0;
        if (request.contains("session"))
            revoked += m_state.auth.end(request.value("session").toString()) ? 1 : 0;
        if (request.contains("user")) revoked += m_state.auth.endAllOf(request.value("user").toString());
        if (!request.contains("session") && !request.contains("user"))
            return Reply::error(400, "Give \"session\" (a cookie value) or \"user\" (a user id)");
        return Reply::json(200, QJsonObject{{"revoked", revoked}});
    }
    if (method == "GET" && action == "requests")
        return Reply::json(200, m_state.requests.entries(query.queryItemValue("path", QUrl::FullyDecoded)));
    if (method == "DELETE" && action == "requests") {
        m_state.requests.clear();
        return Reply::json(200, QJsonObject{{"ok", true}});
    }
    if (method == "POST" && action == "session") return session(request);
    // The challenge and the user are both checked before a code is issued. A missing or non-string
    // "user" falls back to the demo user.
    if (method == "POST" && action == "code") {
        QString challenge = request.value("challenge").toString();
        if (!AuthService::wellFormedChallenge(challenge))
            return Reply::error(400, "\"challenge\" must be an S256 PKCE challenge (43 characters)");
        QString userId = request.value("user").toString(m_state.auth.demoUser().id);
        if (!m_state.auth.user(userId)) return Reply::error(400, "Unknown user \"" + userId + "\"");
        return Reply::json(200, QJsonObject{{"code", m_state.auth.issueCode(challenge, userId, now)}});
    }
    if (method == "POST" && action == "alert") return Reply::json(200, m_state.alerts.inject(request, now));
    if (method == "GET" && action == "ingest") return Reply::json(200, m_state.ingested.batches());
    // A missing or non-numeric count reads as 0 and is refused by the range check. The dataset is
    // rebuilt from the same seed and anchor day, which drops the old organisations along with
    // pointers into them, and is then published at the current time.
    if (method == "POST" && action == "accounts") {
        int count = request.value("count").toInt(0);
        if (count < 1 || count > 5000) return Reply::error(400, "\"count\" must be 1 to 5000");
        m_state.dataset = Dataset(m_state.seed, m_state.anchorDay, count);
        m_state.publisher.publish(now);
        return Reply::json(200, status());
    }
    return Reply::error(404, "Unknown control call " + method + " " + action);
}

// The steps apply in the order set, advance, freeze, so one request can jump to a time, add to it
// and stop there. Freezing last pins the time already moved; advancing also works on a frozen
// clock, since it raises the base.
Reply ControlApi::clock(const QJsonObject &request)
{
    if (request.contains("set")) {
        // Qt reads a text without a zone or offset as local time, so a UTC time needs its trailing
        // "Z".
        QDateTime at = QDateTime::fromString(request.value("set").toString(), Qt::ISODateWithMs);
        if (!at.isValid()) return Reply::error(400, "\"set\" must be an ISO-8601 time");
        m_state.clock.set(at.toMSecsSinceEpoch());
    }
    // The two units add up: 500 in "advanceMs" with 2 in "advanceSeconds" moves the clock 2500 ms.
    qint64 advance =
        request.value("advanceMs").toInteger(0) + request.value("advanceSeconds").toInteger(0) * 1000;
    if (advance < 0) return Reply::error(400, "The clock only moves forward");
    m_state.clock.advance(advance);
    if (request.contains("freeze")) m_state.clock.freeze(request.value("freeze").toBool());
    // Moving time on means new figures: publish them at once rather than on the next request.
    if (advance > 0 || request.contains("set")) m_state.publisher.publish(m_state.clock.now());
    return Reply::json(200, status());
}

// Creates a session directly for a known user. The workspace defaults to that user's own default
// and must be one that organisationOf() finds for the user, so no session is made for a pair that
// fails the lookup.
Reply ControlApi::session(const QJsonObject &request)
{
    QString userId = request.value("user").toString(m_state.auth.demoUser().id);
    if (!m_state.auth.user(userId)) return Reply::error(400, "Unknown user \"" + userId + "\"");
    QString workspace = request.value("workspace").toString(m_state.defaultWorkspace(userId));
    if (!m_state.organisationOf(userId, workspace))
        return Reply::error(400, "Unknown organisation \"" + workspace + "\"");
    Session s = m_state.auth.createSession(userId, workspace, m_state.clock.now());
    return Reply::json(200, QJsonObject{{"name", AuthService::cookieName},
                                        {"value", s.token},
                                        {"cookie", QString("%1=%2").arg(AuthService::cookieName, s.token)}});
}
