#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// What the service's sign-in page sends back to the app: marlowfin-menubar://auth?code=...&state=...
struct AuthCallback {
    QString code;
    QString state;

    bool operator==(const AuthCallback &) const = default;

    // The first code and state of the link's query, decoded; nothing when the link is not
    // marlowfin-menubar://auth or when either is missing or empty (a cancelled sign-in comes back with
    // only an error and the state).
    static std::optional<AuthCallback> fromUrl(const QUrl &url);
};
