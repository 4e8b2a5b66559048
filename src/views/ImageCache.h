#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Logos and organisation icons fetched once per address and kept for the life of the process.
// Concurrent loads of one address share a single download.
class ImageCache : public QObject {
    Q_OBJECT

public:
    using Decode = std::function<std::optional<QImage>(const QByteArray &)>;

    // `network` is not owned.
    explicit ImageCache(QNetworkAccessManager *network, Decode decode = defaultDecode,
                        QObject *parent = nullptr);

    // On the app's shared cookie jar, so logos behind the login load too.
    static ImageCache &shared();

    std::optional<QImage> cached(const QUrl &url) const;
    // None when the download or the decoding fails; a failure is not remembered, so a later view retries.
    QCoro::Task<std::optional<QImage>> load(QUrl url);

    // PNG, JPEG and the like, and SVG drawn sharp at `svgSize` on its longer side.
    static std::optional<QImage> defaultDecode(const QByteArray &bytes);
    static constexpr int svgSize = 128;

signals:
    void finished(const QUrl &url);

private:
    QNetworkAccessManager *m_network;
    Decode m_decode;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_loading;
};
