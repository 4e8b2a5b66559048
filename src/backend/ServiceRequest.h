#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

// What every exchange with the service has in common: the address under the caller's base URL, the
// client headers, the timeout, the performance interval and the mapping of transport failures.
class ServiceRequest {
public:
    static constexpr int timeoutMs = 60'000;
    // The managers' own default, for requests made without a ServiceRequest.
    static constexpr int sessionTimeoutMs = 45'000;
    static inline const QString loginUnread =
        QStringLiteral("The login could not be read from the keyring. Unlock the keyring, or sign in again.");

    struct Response {
        int status = 0; // 0 when the answer was not HTTP
        QByteArray body;
        std::optional<QByteArray> etag;
    };

    // The base URL with a relative path appended as path components ("api/native/rpc").
    static QUrl url(const QUrl &base, const QString &relativePath);

    // A request for the URL carrying "x-marlowfin-client" and, when an interaction is current,
    // "x-marlowfin-interaction".
    static QNetworkRequest make(const QUrl &url);

    // Sends the request once the saved login is loaded and waits for the answer, inside a Perf
    // interval of the given name. Throws TransportError when no HTTP answer arrives, and when the
    // service answers 401 while the saved login is still unread.
    static QCoro::Task<Response> perform(QNetworkAccessManager *network, QNetworkRequest request,
                                         QByteArray verb, QByteArray body, const char *intervalName);
};
