#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

// What every exchange with the service has in common: the address under the caller's base URL, the
// client headers, the timeouts and size limit, the redirect policy, the performance interval and the
// mapping of transport failures.
class ServiceRequest {
public:
    static constexpr int timeoutMs = 60'000;
    // The managers' own default, for requests made without a ServiceRequest.
    static constexpr int sessionTimeoutMs = 45'000;
    // However slowly the service answers, a request ends after this long.
    static constexpr std::chrono::milliseconds deadline = std::chrono::seconds(90);
    // No answer of the service is near this large; a body past it is cut off.
    static constexpr qint64 maxBodyBytes = 8 * 1024 * 1024;

    // What one request may cost at most; the defaults are the above.
    struct Limits {
        std::chrono::milliseconds deadline = ServiceRequest::deadline;
        qint64 maxBodyBytes = ServiceRequest::maxBodyBytes;
        // No data for this long fails the request as timed out.
        std::chrono::milliseconds silence = std::chrono::milliseconds(ServiceRequest::timeoutMs);
    };

    static inline const QString loginUnread =
        QStringLiteral("The login could not be read from the keyring. Unlock the keyring, or sign in again.");
    static inline const QString tooSlow = QStringLiteral("The service took too long to answer.");
    static inline const QString tooLarge = QStringLiteral("The service sent an answer too large to read.");
    static inline const QString redirectedAway =
        QStringLiteral("The service redirected the request to another address, which is not followed.");

    struct Response {
        int status = 0; // 0 when the answer was not HTTP
        QByteArray body;
        std::optional<QByteArray> etag;
        bool sentNoCookie = false; // the request carried no cookie of the service: a 401 means nobody signed in
    };

    // The base URL with a relative path appended as path components ("api/native/rpc").
    static QUrl url(const QUrl &base, const QString &relativePath);

    // A request for the URL carrying "x-marlowfin-client" and, when an interaction is current,
    // "x-marlowfin-interaction".
    static QNetworkRequest make(const QUrl &url);

    // Sends the request once the saved login is loaded and waits for the answer, inside a Perf
    // interval of the given name. Redirects are followed only within the request's origin. Throws
    // TransportError when no complete HTTP answer arrives within the limits, and when the service
    // answers 401 while the saved login is still unread.
    static QCoro::Task<Response> perform(QNetworkAccessManager *network, QNetworkRequest request,
                                         QByteArray verb, QByteArray body, const char *intervalName,
                                         Limits limits);
};
