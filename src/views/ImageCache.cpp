#include "views/ImageCache.h"

#include "backend/CookieJar.h"
#include "backend/SignalWait.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

namespace {

bool looksLikeSvg(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(1024).trimmed();
    return head.startsWith('<') && (head.contains("<svg") || head.startsWith("<?xml"));
}

} // namespace

ImageCache::ImageCache(QNetworkAccessManager *network, Decode decode, QObject *parent)
    : QObject(parent), m_network(network), m_decode(std::move(decode))
{}

ImageCache &ImageCache::shared()
{
    static ImageCache *instance = [] {
        auto *network = new QNetworkAccessManager;
        CookieJar::shared()->attach(network);
        return new ImageCache(network);
    }();
    return *instance;
}

std::optional<QImage> ImageCache::cached(const QUrl &url) const
{
    const auto found = m_images.constFind(url);
    if (found == m_images.constEnd()) return std::nullopt;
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
    // The coroutine resumes inside the reply's finished(), where Qt forbids deleting the reply.
    const auto deleteLater = [](QNetworkReply *reply) { reply->deleteLater(); };
    std::unique_ptr<QNetworkReply, decltype(deleteLater)> reply(m_network->get(QNetworkRequest(url)),
                                                                deleteLater);
    co_await reply.get();
    if (!self) co_return std::nullopt;

    std::optional<QImage> image;
    if (reply->error() == QNetworkReply::NoError) image = m_decode(reply->readAll());
    m_loading.remove(url);
    if (image && !image->isNull())
        m_images.insert(url, *image);
    else
        image.reset();
    emit finished(url);
    co_return image;
}

std::optional<QImage> ImageCache::defaultDecode(const QByteArray &bytes)
{
    if (looksLikeSvg(bytes)) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid()) return std::nullopt;
        QSizeF size = renderer.defaultSize();
        if (size.isEmpty()) size = QSizeF(svgSize, svgSize);
        size.scale(svgSize, svgSize, Qt::KeepAspectRatio);
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    return image;
}
