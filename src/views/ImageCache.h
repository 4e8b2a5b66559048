#pragma once

#include "views/LogoDecoder.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Logos and organisation icons fetched once per address and kept in memory, the least recently used
// dropped first once the cache is full. Concurrent loads of one address share a single download.
// The addresses come from the service and are not trusted: a logo on another host goes through a
// network without the login cookie and only over https (or to this computer), and every download
// is bounded in time and size.
class ImageCache : public QObject {
    Q_OBJECT

public:
    using Decode = std::function<std::optional<QImage>(const QByteArray &)>;
    // Where the service is; logos there are fetched with its login.
    using ServiceOrigin = std::function<QUrl()>;

    struct Limits {
        // With no byte arriving for this long, the download is dropped.
        std::chrono::milliseconds timeout{15000};
        qint64 maxBody = 1024 * 1024;
        int maxEntries = 200;
        // Decoded bytes held in memory.
        qint64 maxBytes = 32 * 1024 * 1024;
    };

    // Neither network is owned. `foreign` fetches logos from other hosts, neither sending nor keeping
    // cookies.
    ImageCache(QNetworkAccessManager *service, QNetworkAccessManager *foreign, ServiceOrigin origin,
               Limits limits, Decode decode = LogoDecoder::decode, QObject *parent = nullptr);

    // On the app's shared cookie jar for the service's own logos.
    static ImageCache &shared();

    std::optional<QImage> cached(const QUrl &url);
    // None when the address is refused, or the download or the decoding fails; a failure is not
    // remembered, so a later view retries.
    QCoro::Task<std::optional<QImage>> load(QUrl url);

    // Whether `url` may be fetched at all, and whether with the service's login.
    enum class Route { Refused, Service, Foreign };
    Q_ENUM(Route)
    static Route route(const QUrl &url, const QUrl &service);

    qsizetype size() const { return m_images.size(); }
    qint64 bytes() const { return m_bytes; }

signals:
    void finished(const QUrl &url);

private:
    // A body, or where the host sends the client instead, or neither after a failure.
    struct Answer {
        std::optional<QByteArray> body;
        QUrl redirect;
    };
    QCoro::Task<Answer> download(QNetworkAccessManager *network, QNetworkRequest request);
    void keep(const QUrl &url, const QImage &image);

    QNetworkAccessManager *m_service;
    QNetworkAccessManager *m_foreign;
    ServiceOrigin m_origin;
    Limits m_limits;
    Decode m_decode;
    QHash<QUrl, QImage> m_images;
    QList<QUrl> m_order; // least recently used first
    qint64 m_bytes = 0;
    QSet<QUrl> m_loading;
};
