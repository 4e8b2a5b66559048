#include "backend/ServiceRequest.h"

#include "backend/InteractionIdSource.h"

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
    request.setTransferTimeout(timeoutMs);
    return request;
}
