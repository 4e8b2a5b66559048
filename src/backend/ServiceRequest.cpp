#include "backend/ServiceRequest.h"

#include "backend/CookieJar.h"
#include "backend/InteractionIdSource.h"
#include "backend/Perf.h"
#include "backend/ReplyLimit.h"
#include "records/CancellationError.h"
#include "records/TransportError.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <coroutine>

namespace {

// Awaits the end of a reply: true when it finished, false when it was deleted unfinished (its network
// manager went). QCoro's own awaiter waits only for `finished`, so such a request, and every
// coroutine awaiting it, would never complete. Resumes directly: no event loop may run after the end.
class ReplyEnd {
public:
    explicit ReplyEnd(QNetworkReply *reply) : m_reply(reply) {}

    bool await_ready() const noexcept { return m_reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, [this, waiter] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_gone);
            waiter.resume();
        });
        m_gone = QObject::connect(m_reply, &QObject::destroyed, [this, waiter] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_gone);
            waiter.resume();
        });
    }

    bool await_resume() const noexcept { return !m_reply.isNull(); }

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_gone;
};

} // namespace

QUrl ServiceRequest::url(const QUrl &base, const QString &relativePath)
{
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + relativePath);
    return url;
}

QNetworkRequest ServiceRequest::make(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("x-marlowfin-client", "macos");
    if (auto *source = InteractionIdSource::installed()) {
        if (auto id = source->currentInteractionId())
            request.setRawHeader("x-marlowfin-interaction", id->toUtf8());
    }
    return request;
}

QCoro::Task<ServiceRequest::Response> ServiceRequest::perform(QNetworkAccessManager *network,
                                                              QNetworkRequest request, QByteArray verb,
                                                              QByteArray body, const char *intervalName,
                                                              Limits limits)
{
    auto *jar = qobject_cast<CookieJar *>(network->cookieJar());
    if (jar) co_await jar->ensureRestored();
    const bool withoutLogin = jar && jar->loginUnknown();
    const bool noCookie = network->cookieJar() && network->cookieJar()->cookiesForUrl(request.url()).isEmpty();

    // Qt follows redirects to any host by default, which would hand the body (a sign-in code and its
    // verifier) to whatever address the answer names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(int(limits.silence.count()));

    Perf::Interval interval(intervalName, request.url().path());
    const QPointer<QNetworkReply> reply(body.isNull() && verb == "GET" ? network->get(request)
                                                                       : network->sendCustomRequest(request, verb, body));
    const auto release = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });

    const QPointer<ReplyLimit> limit = ReplyLimit::watch(reply, limits.deadline, limits.maxBodyBytes);
    ReplyEnd end(reply);
    const bool ended = co_await end;
    if (!ended) throw CancellationError();
    const ReplyLimit::Cut cut = limit ? limit->cut() : ReplyLimit::Cut::None;
    if (cut == ReplyLimit::Cut::Deadline) throw TransportError(tooSlow, QNetworkReply::TimeoutError);
    if (cut == ReplyLimit::Cut::Size) throw TransportError(tooLarge, QNetworkReply::UnknownContentError);

    // Network and proxy failures mean no complete answer, even when a status line came before the
    // connection broke. Qt reports some statuses as protocol errors (400 as an invalid operation),
    // so those are answers whenever a status arrived.
    const QNetworkReply::NetworkError error = reply->error();
    const bool transportFailure =
        error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (transportFailure || (!status.isValid() && error != QNetworkReply::NoError)) {
        if (error == QNetworkReply::InsecureRedirectError) throw TransportError(redirectedAway, error);
        // Apart from the cuts above only the transfer timeout aborts requests.
        const bool timedOut =
            error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
        throw TransportError(timedOut ? QStringLiteral("The request timed out.") : reply->errorString(),
                             error);
    }

    Response response;
    response.status = status.isValid() ? status.toInt() : 0;
    // Sent without the saved login (keyring locked or slow), the service cannot know who asks; its 401
    // must not sign the user out.
    if (response.status == 401 && withoutLogin)
        throw TransportError(loginUnread, QNetworkReply::AuthenticationRequiredError);
    response.sentNoCookie = noCookie;
    response.body = reply->readAll();
    if (reply->hasRawHeader("ETag")) response.etag = reply->rawHeader("ETag");
    co_return response;
}
