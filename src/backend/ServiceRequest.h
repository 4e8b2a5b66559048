#pragma once

#include <QNetworkRequest>
#include <QUrl>

// What every request to the service has in common: the address under the caller's base URL, the
// client headers and the timeout.
class ServiceRequest {
public:
    static constexpr int timeoutMs = 60'000;

    // The base URL with a relative path appended as path components ("api/native/rpc").
    static QUrl url(const QUrl &base, const QString &relativePath);

    // A request for the URL carrying "x-marlowfin-client" and, when an interaction is current,
    // "x-marlowfin-interaction".
    static QNetworkRequest make(const QUrl &url);
};
