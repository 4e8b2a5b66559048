#include "views/ImageCache.h"

#include "backend/CookieJar.h"
#include "backend/LoopbackHost.h"
#include "backend/ReplyLimit.h"
#include "backend/SignalWait.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent>
#include <memory>

namespace {

constexpr int kMaxRedirects = 5;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(a) == defaultPort(b);
}

} // namespace

ImageCache::ImageCache(QNetworkAccessManager *service, QNetworkAccessManager *foreign, ServiceOrigin origin,
                       Limits limits, Decode decode, QObject *parent)
    : QObject(parent), m_service(service), m_foreign(foreign), m_origin(std::move(origin)), m_limits(limits),
      m_decode(std::move(decode))
{}

ImageCache &ImageCache::shared()
{
    static ImageCache *instance = [] {
        auto *service = new QNetworkAccessManager;
        CookieJar::shared()->attach(service);
        return new ImageCache(
            service, new QNetworkAccessManager, [] { return AppState::shared().store().baseURL(); },
            Limits{});
    }();
    return *instance;
}

ImageCache::Route ImageCache::route(const QUrl &url, const QUrl &service)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return Route::Refused;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return Route::Refused;
    if (sameOrigin(url, service)) return Route::Service;
    // Plain http reaches this computer only while the service is here too: a test service's logos.
    if (scheme == QLatin1String("https") ||
        (LoopbackHost::isLiteral(url.host()) && LoopbackHost::isLiteral(service.host())))
        return Route::Foreign;
    return Route::Refused;
}

std::optional<QImage> ImageCache::cached(const QUrl &url)
{
    const auto found = m_images.constFind(url);
    if (found == m_images.constEnd()) return std::nullopt;
    m_order.removeOne(url);
    m_order.append(url);
    return *found;
}

QCoro::Task<std::optional<QImage>> ImageCache::load(QUrl url)
{
    if (const auto image = cached(url)) co_return image;

    QPointer<ImageCache> self(this);
    if (m_loading.contains(url)) {
        // Another view's load of this URL is under way: its outcome is ours.
        while (m_loading.contains(url)) {
            SignalWait loaded(this, &ImageCache::finished);
            co_await loaded;
            if (!self) co_return std::nullopt;
        }
        co_return cached(url);
    }

    m_loading.insert(url);
    std::optional<QByteArray> body;
    const QUrl service = m_origin();
    QUrl next = url;
    for (int hop = 0; hop <= kMaxRedirects && !body; ++hop) {
        const Route way = route(next, service);
        if (way == Route::Refused) {
            qWarning("Not loading the image at %s: only https, or this computer, for hosts other than "
                     "the service's",
                     qPrintable(next.toDisplayString()));
            break;
        }
        QNetworkRequest request(next);
        // Redirects are followed here, so each hop goes through the network its host calls for.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (way == Route::Foreign) {
            request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
            request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        }
        auto downloading = download(way == Route::Service ? m_service : m_foreign, request);
        Answer answer = co_await downloading;
        if (!self) co_return std::nullopt;
        body = std::move(answer.body);
        if (!answer.redirect.isValid()) break;
        next = next.resolved(answer.redirect);
    }

    std::optional<QImage> image;
    if (body) {
        QFuture<std::optional<QImage>> decoding = QtConcurrent::run(m_decode, *body);
        image = co_await decoding;
        if (!self) co_return std::nullopt;
    }
    m_loading.remove(url);
    if (image && !image->isNull())
        keep(url, *image);
    else
        image.reset();
    emit finished(url);
    co_return image;
}

QCoro::Task<ImageCache::Answer> ImageCache::download(QNetworkAccessManager *network, QNetworkRequest request)
{
    // The coroutine resumes inside the reply's finished(), where Qt forbids deleting the reply.
    const auto deleteLater = [](QNetworkReply *reply) { reply->deleteLater(); };
    std::unique_ptr<QNetworkReply, decltype(deleteLater)> reply(network->get(request), deleteLater);
    const QString address = request.url().toDisplayString();
    const qint64 maxBody = m_limits.maxBody;
    QNetworkReply *raw = reply.get();
    const ReplyLimit *limit = ReplyLimit::watch(raw, m_limits.timeout, maxBody);

    co_await raw;
    if (limit->cut() == ReplyLimit::Cut::Size) {
        qWarning("Dropped the image at %s: larger than %lld bytes", qPrintable(address), maxBody);
        co_return Answer{};
    }
    if (limit->cut() == ReplyLimit::Cut::Deadline) {
        qWarning("Dropped the image at %s: no answer within %lld ms", qPrintable(address),
                 qlonglong(m_limits.timeout.count()));
        co_return Answer{};
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400 && raw->hasRawHeader("Location"))
        co_return Answer{std::nullopt, QUrl::fromEncoded(raw->rawHeader("Location"))};
    if (raw->error() != QNetworkReply::NoError) co_return Answer{};
    co_return Answer{raw->readAll(), {}};
}

void ImageCache::keep(const QUrl &url, const QImage &image)
{
    const qint64 size = image.sizeInBytes();
    if (size > m_limits.maxBytes || m_limits.maxEntries <= 0) return;
    if (const auto found = m_images.constFind(url); found != m_images.constEnd()) {
        m_bytes -= found->sizeInBytes();
        m_order.removeOne(url);
    }
    while (!m_order.isEmpty() &&
           (m_order.size() >= m_limits.maxEntries || m_bytes + size > m_limits.maxBytes)) {
        const QUrl oldest = m_order.takeFirst();
        m_bytes -= m_images.take(oldest).sizeInBytes();
    }
    m_images.insert(url, image);
    m_order.append(url);
    m_bytes += size;
}
