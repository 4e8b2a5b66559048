/*
 * Talks to the dashboard service, turning typed calls into HTTP requests and JSON answers into
 * record types, and throwing when a status, the envelope or a field does not fit. The typed calls
 * mostly go through rpcAs, which decodes the "data" value that rpc takes out of the answer; rpc
 * posts through send, where a status outside 200 to 299 becomes an APIError. Sign-in and sign-out
 * use send directly. The main dashboard document goes through the snapshot store instead: payload
 * revalidates it there and falls back to rpcAs, while cachedPayload loads it without awaiting
 * anything.
 */
#include "backend/API.h"

#include "backend/CookieJar.h"
#include "backend/ServiceRequest.h"
#include "backend/SnapshotClient.h"
#include "backend/SnapshotError.h"
#include "records/JsonReader.h"
#include "records/MeResponse.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QtConcurrent>
#include <variant>

namespace {

// Both the kind under which snapshots are keyed and the operation name of the fallback in payload,
// so a change here affects stored documents as well as requests.
const QString lineKind = QStringLiteral("widget.line");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QNetworkRequest jsonRequest(const QUrl &base, const QString &path)
{
    QNetworkRequest request = ServiceRequest::make(ServiceRequest::url(base, path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

} // namespace

// The lambda runs once, on the first call, even if several callers arrive together. Qt ties the
// network manager to the thread that creates it, so the first call has to come from the thread
// that will send the requests.
API *API::shared()
{
    static API *instance = [] {
        auto *network = new QNetworkAccessManager;
        network->setTransferTimeout(ServiceRequest::sessionTimeoutMs);
        CookieJar::shared()->attach(network);
        return new API(network, SnapshotClient::shared());
    }();
    return instance;
}

// Neither pointer is owned or checked for null here: both objects must outlive this one and its
// running tasks.
API::API(QNetworkAccessManager *network, SnapshotClient *snapshots, ServiceRequest::Limits limits,
         QObject *parent)
    : QObject(parent), m_network(network), m_snapshots(snapshots), m_limits(limits)
{}

// Splits a custom range and passes any other period on as it is. With key "preset",
// "custom:2024-01-01:2024-01-31" gives preset "custom", from "2024-01-01" and to "2024-01-31",
// while "custom::2024-01-31" has only two non-empty pieces and is sent whole as the preset. The
// dates themselves are not checked.
QJsonObject API::periodArgs(const QString &period, const QString &key)
{
    const QStringList pieces = period.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() == 3 && pieces.at(0) == QLatin1String("custom")) {
        return {{key, QStringLiteral("custom")},
                {QStringLiteral("from"), pieces.at(1)},
                {QStringLiteral("to"), pieces.at(2)}};
    }
    return {{key, period}};
}

// Card operations name the period "preset", where lineArgs names it "timeframe". An empty account
// filter is left out instead of being sent as an empty string.
QJsonObject API::cardArgs(const QString &period, const QString &accounts)
{
    QJsonObject args = periodArgs(period, QStringLiteral("preset"));
    if (!accounts.isEmpty()) args.insert(QStringLiteral("accounts"), accounts);
    return args;
}

// The result is also what the snapshot key is made from, so payload and cachedPayload must both
// build their arguments here to find the same document. An empty template is still sent if one is
// given, whereas empty cards count as absent.
QJsonObject API::lineArgs(const QString &timeframe, const QString &accounts,
                          const std::optional<QString> &template_, const std::optional<QString> &cards)
{
    QJsonObject args = periodArgs(timeframe, QStringLiteral("timeframe"));
    args.insert(QStringLiteral("include"), QStringLiteral("table"));
    if (!accounts.isEmpty()) args.insert(QStringLiteral("accounts"), accounts);
    if (template_) args.insert(QStringLiteral("template"), *template_);
    if (cards && !cards->isEmpty()) args.insert(QStringLiteral("cards"), *cards);
    return args;
}

// A body that is not a JSON object parses to an empty one, so status 502 with an HTML page gives
// "Request failed (502)". The choice between the two members goes by presence: "error" is read
// only when there is no "message" at all.
APIError API::errorFor(int status, const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QJsonValue message;
    if (object.contains(QStringLiteral("message")))
        message = object.value(QStringLiteral("message"));
    else if (object.contains(QStringLiteral("error")))
        message = object.value(QStringLiteral("error"));
    if (message.isString()) return APIError(message.toString(), status);
    return APIError(QStringLiteral("Request failed (%1)").arg(status), status);
}

// The parameters are copies because the coroutine may still be suspended when the caller's own
// values are gone; the other coroutines here take theirs by value for the same reason.
QCoro::Task<QByteArray> API::send(QNetworkRequest request, QByteArray verb, QByteArray body)
{
    auto performTask = ServiceRequest::perform(m_network, request, verb, body, "request", m_limits);
    const ServiceRequest::Response response = co_await performTask;
    if (response.status < 200 || response.status > 299) {
        APIError error = errorFor(response.status, response.body);
        // Copied onto the error because the response is lost to the caller once this throws.
        error.sentNoCookie = response.sentNoCookie;
        throw error;
    }
    co_return response.body;
}

// Each operation is posted to the same path, with its name and arguments in the body, for example
// {"args":{},"op":"workspaces.list"}.
QCoro::Task<QJsonValue> API::rpc(QUrl base, QString op, QJsonObject args)
{
    const QByteArray body = compact({{QStringLiteral("op"), op}, {QStringLiteral("args"), args}});
    auto sendTask = send(jsonRequest(base, QStringLiteral("api/native/rpc")), "POST", body);
    const QByteArray answer = co_await sendTask;
    const JsonReader envelope(JsonReader::parse(answer), QString());
    const QJsonValue data = envelope.object().value(QStringLiteral("data"));
    // Only a missing member is an error. An explicit null passes, and sourcesTable depends on
    // that.
    if (data.isUndefined()) throw DecodeError(QStringLiteral("data"), QStringLiteral("is missing"));
    co_return data;
}

// T must have a static fromJson that takes the value and the name "data". The template is defined
// in this source file, so it can be instantiated only where this definition is visible.
template <typename T> QCoro::Task<T> API::rpcAs(QUrl base, QString op, QJsonObject args)
{
    auto rpcTask = rpc(base, op, args);
    const QJsonValue data = co_await rpcTask;
    co_return T::fromJson(data, QStringLiteral("data"));
}

QCoro::Task<User> API::exchange(QUrl base, QString code, QString verifier)
{
    const QByteArray body = compact({{QStringLiteral("code"), code}, {QStringLiteral("verifier"), verifier}});
    auto sendTask = send(jsonRequest(base, QStringLiteral("api/auth/native/token")), "POST", body);
    const QByteArray answer = co_await sendTask;
    // The same decoder reads this answer and that of me, so both have to keep a shape it accepts.
    co_return MeResponse::fromJson(answer).resolvedUser();
}

QCoro::Task<User> API::me(QUrl base)
{
    const QNetworkRequest request =
        ServiceRequest::make(ServiceRequest::url(base, QStringLiteral("api/auth/me")));
    auto sendTask = send(request, "GET", QByteArray());
    const QByteArray answer = co_await sendTask;
    co_return MeResponse::fromJson(answer).resolvedUser();
}

// Hands back the removed cookies, since logout still needs them to identify the session it is
// ending.
QList<QNetworkCookie> API::forgetLogin(const QUrl &base)
{
    QList<QNetworkCookie> login;
    QNetworkCookieJar *jar = m_network->cookieJar();
    if (auto *own = qobject_cast<CookieJar *>(jar)) {
        login = own->removeCookiesFor(base);
    } else {
        // A plain Qt jar has no removal by site, so cookies are looked up by URL and deleted one
        // at a time. The lookup returns a copy, which lets the jar change during the loop, and a
        // cookie found under both URLs is listed once because its second deletion fails.
        QUrl root = base;
        root.setPath(QStringLiteral("/"));
        for (const QUrl &url : {base, root})
            for (const QNetworkCookie &cookie : jar->cookiesForUrl(url))
                if (jar->deleteCookie(cookie)) login.append(cookie);
    }
    // Held documents go with the login, whichever kind of jar was in use.
    m_snapshots->clear();
    return login;
}

// Lets a caller wait for the jar's storing task, for instance before quitting. With any other kind
// of jar there is nothing to await and the task completes at once.
QCoro::Task<void> API::loginForgotten()
{
    if (auto *own = qobject_cast<CookieJar *>(m_network->cookieJar())) {
        auto storing = own->stored();
        co_await storing;
    }
}

// A QCoro task starts running when it is called, so everything up to the first co_await is done
// before the caller gets the task back, even if it never awaits it.
QCoro::Task<void> API::logout(QUrl base)
{
    // Everything local goes before the first suspension, so that the sign-out holds whatever the
    // network does and however soon the application quits. The request carries the login itself, and
    // leaves the jar alone: the service's answer expires the login cookie, which would delete a new
    // login made while the request was on its way.
    const QList<QNetworkCookie> login = forgetLogin(base);
    QNetworkRequest request = jsonRequest(base, QStringLiteral("api/auth/logout"));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // With no cookies removed, the request still goes out, just without this header.
    if (!login.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(login));
    try {
        auto sendTask = send(request, "POST", QByteArrayLiteral("{}"));
        co_await sendTask;
    } catch (const std::exception &) {
        // The login is gone here already; the service forgets it when it expires.
    }
}

// Makes at most two passes through the snapshot store. A pass ends by returning the decoded
// document, by throwing, by leaving for the plain request below, or, once only, by dropping the
// document and starting again.
QCoro::Task<Payload> API::payload(QUrl base, QString timeframe, QString accounts,
                                  std::optional<QString> template_, std::optional<QString> cards)
{
    const QJsonObject args = lineArgs(timeframe, accounts, template_, cards);
    // A held document that no longer decodes (left by an older version, or damaged on disk) would be
    // confirmed as current forever: it is dropped and the whole document fetched once more.
    for (bool retried = false;; retried = true) {
        // Taken before the suspension, because the scope may change while the request is running;
        // the comparison after decoding detects that.
        const std::optional<QString> key = m_snapshots->key(lineKind, args);
        std::optional<QByteArray> document;
        try {
            auto revalidateTask = m_snapshots->revalidate(base, lineKind, args);
            document = co_await revalidateTask;
        } catch (const SnapshotError &error) {
            // NotFound leaves the document empty, which leads to the fallback; any other kind goes
            // to the caller.
            if (error.kind != SnapshotError::Kind::NotFound) throw;
        }
        if (!document) break;
        // Decoding a large dashboard is pure work on a copy: off the main thread.
        // (The future is named: GCC 12 destroys temporaries of a co_await expression twice.)
        QFuture<std::variant<Payload, DecodeError>> decoding =
            QtConcurrent::run([bytes = *document]() -> std::variant<Payload, DecodeError> {
                // The error returns as a value, so its type survives the change of thread whatever
                // it derives from.
                try {
                    return Payload::fromJson(bytes);
                } catch (const DecodeError &error) {
                    return error;
                }
            });
        std::variant<Payload, DecodeError> decoded = co_await decoding;
        // On the first pass, a failure under an unchanged key leads to a refetch. On the second
        // pass, or when the key is absent or different, the decode error is thrown and nothing is
        // forgotten.
        if (auto *error = std::get_if<DecodeError>(&decoded)) {
            // Under another scope by now, the document was someone else's.
            if (retried || !key || m_snapshots->key(lineKind, args) != key) throw *error;
            m_snapshots->forget(*key);
            continue;
        }
        co_return std::get<Payload>(std::move(decoded));
    }
    // Same operation and arguments, but decoded in rpcAs without the worker thread and not put
    // into the store here.
    auto fallback = rpcAs<Payload>(base, lineKind, args);
    Payload payload = co_await fallback;
    co_return payload;
}

// No key, no stored document and an undecodable one all look the same to the caller. The
// undecodable one stays in the store, as dropping it is left to payload. Decoding runs on the
// calling thread.
std::optional<API::CachedPayload> API::cachedPayload(const QString &timeframe, const QString &accounts,
                                                     const std::optional<QString> &template_,
                                                     const std::optional<QString> &cards)
{
    // The saved scope is restored only when none is set, so one chosen during this run is not
    // overwritten.
    if (!m_snapshots->scope()) m_snapshots->setScope(m_snapshots->savedScope());
    const auto key = m_snapshots->key(lineKind, lineArgs(timeframe, accounts, template_, cards));
    if (!key) return std::nullopt;
    const auto stored = m_snapshots->load(*key);
    if (!stored) return std::nullopt;
    try {
        // The stored time counts milliseconds since 1970 in UTC: 1700000000000 becomes 2023-11-14
        // 22:13:20.
        return CachedPayload{Payload::fromJson(stored->data),
                             QDateTime::fromMSecsSinceEpoch(qint64(stored->computedAt), Qt::UTC)};
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

QCoro::Task<AdAccountList> API::accounts(QUrl base)
{
    // Not a coroutine itself: it passes on the task of rpcAs, which holds its own copies of the
    // arguments. The other one-line calls below work the same way.
    return rpcAs<AdAccountList>(base, QStringLiteral("widget.accounts"), {});
}

QCoro::Task<WorkspaceList> API::workspaces(QUrl base)
{
    return rpcAs<WorkspaceList>(base, QStringLiteral("workspaces.list"), {});
}

// Neither the snapshot scope nor the held documents are changed here.
QCoro::Task<WorkspaceList> API::selectWorkspace(QUrl base, QString workspaceId)
{
    return rpcAs<WorkspaceList>(base, QStringLiteral("workspaces.select"),
                                {{QStringLiteral("workspaceId"), workspaceId}});
}

QCoro::Task<DashboardTemplateList> API::templates(QUrl base)
{
    return rpcAs<DashboardTemplateList>(base, QStringLiteral("dashboard.templates"), {});
}

QCoro::Task<TemplateSyncSetting> API::templateSync(QUrl base, std::optional<bool> enabled,
                                                   std::optional<QString> templateId)
{
    QJsonObject args;
    // Tests whether a value was given, not whether it is true, so false is sent as false. With
    // neither option set the arguments stay empty.
    if (enabled) args.insert(QStringLiteral("enabled"), *enabled);
    if (templateId) args.insert(QStringLiteral("templateId"), *templateId);
    return rpcAs<TemplateSyncSetting>(base, QStringLiteral("dashboard.templateSync"), args);
}

QCoro::Task<BudgetProgressSetting> API::budgetProgress(QUrl base, std::optional<bool> enabled)
{
    QJsonObject args;
    if (enabled) args.insert(QStringLiteral("enabled"), *enabled);
    return rpcAs<BudgetProgressSetting>(base, QStringLiteral("dashboard.budgetProgress"), args);
}

QCoro::Task<void> API::setFields(QUrl base, std::optional<QStringList> chartSeries,
                                 std::optional<QStringList> sourceColumns, std::optional<QJsonObject> chart)
{
    QJsonObject args;
    // An absent list is left out, while an empty one is sent as [], so the two remain distinct in
    // the request.
    if (chartSeries) args.insert(QStringLiteral("chartSeries"), QJsonArray::fromStringList(*chartSeries));
    if (sourceColumns)
        args.insert(QStringLiteral("sourceColumns"), QJsonArray::fromStringList(*sourceColumns));
    if (chart) args.insert(QStringLiteral("chart"), *chart);
    // The result is ignored, but an answer without "data" still fails.
    auto rpcTask = rpc(base, QStringLiteral("dashboard.setFields"), args);
    co_await rpcTask;
}

QCoro::Task<std::optional<SourcesTablePayload>> API::sourcesTable(QUrl base, QString period, QString accounts)
{
    auto rpcTask = rpc(base, QStringLiteral("dashboard.sourcesTable"), cardArgs(period, accounts));
    const QJsonValue data = co_await rpcTask;
    // A null answer means there is no table. It has to be caught before decoding, which is why
    // this call uses rpc and not rpcAs.
    if (data.isNull()) co_return std::nullopt;
    co_return SourcesTablePayload::fromJson(data, QStringLiteral("data"));
}

QCoro::Task<DashboardChart> API::chart(QUrl base, QString period, QString accounts)
{
    return rpcAs<DashboardChart>(base, QStringLiteral("dashboard.chart"), cardArgs(period, accounts));
}

QCoro::Task<DesktopNotificationBatch> API::desktopNotifications(QUrl base, qint64 after)
{
    return rpcAs<DesktopNotificationBatch>(base, QStringLiteral("notifications.desktop"),
                                           {{QStringLiteral("after"), after}});
}

QCoro::Task<NotificationPreferences> API::notificationPreferences(QUrl base)
{
    return rpcAs<NotificationPreferences>(base, QStringLiteral("notifications.preferences"), {});
}

// Sends one topic and channel pair per call; the answer is decoded into the same type that
// notificationPreferences returns.
QCoro::Task<NotificationPreferences> API::setNotificationPreference(QUrl base, QString topic, QString channel,
                                                                    bool enabled)
{
    return rpcAs<NotificationPreferences>(base, QStringLiteral("notifications.setPreference"),
                                          {{QStringLiteral("topic"), topic},
                                           {QStringLiteral("channel"), channel},
                                           {QStringLiteral("enabled"), enabled}});
}
