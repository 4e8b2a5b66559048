#include "state/AuthCallback.h"

#include <QUrlQuery>

namespace {

// Percent-decoded as UTF-8. QUrl's own full decoding leaves some characters encoded (non-characters
// such as U+FFFF), which would change a code or state that carries them.
QString decoded(const QString &encoded)
{
    return QUrl::fromPercentEncoding(encoded.toLatin1());
}

// The first value of a query item, decoded; nothing when absent.
std::optional<QString> firstItem(const QList<QPair<QString, QString>> &items, const QString &name)
{
    for (const auto &[key, value] : items)
        if (decoded(key) == name) return decoded(value);
    return std::nullopt;
}

} // namespace

std::optional<AuthCallback> AuthCallback::fromUrl(const QUrl &url)
{
    // The desktop hands over any link it was given; only the sign-in's own address carries a code.
    if (url.scheme().compare(QLatin1String("marlowfin-menubar"), Qt::CaseInsensitive) != 0 ||
        url.host() != QLatin1String("auth") || !url.userInfo().isEmpty() || url.port() != -1 ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return std::nullopt;
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyEncoded);
    const std::optional<QString> state = firstItem(items, QStringLiteral("state"));
    const std::optional<QString> code = firstItem(items, QStringLiteral("code"));
    if (!state || state->isEmpty() || !code || code->isEmpty()) return std::nullopt;
    return AuthCallback{*code, *state};
}
