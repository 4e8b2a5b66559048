#include "backend/CookieJar.h"

#include "backend/SecretStore.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>

CookieJar *CookieJar::shared()
{
    static CookieJar *instance = new CookieJar(SecretStore::installed());
    return instance;
}

CookieJar::CookieJar(SecretStore *store, QObject *parent) : QNetworkCookieJar(parent), m_store(store)
{
    if (!m_store) {
        m_persistence = Persistence::SessionOnly;
        m_restored = true;
    }
}

void CookieJar::attach(QNetworkAccessManager *network)
{
    QObject *owner = parent();
    network->setCookieJar(this);
    setParent(owner);
}

QCoro::Task<void> CookieJar::ensureRestored()
{
    if (m_restored) co_return;
    if (m_restoring) {
        co_await qCoro(this, &CookieJar::restoredChanged);
        co_return;
    }
    m_restoring = true;
    auto readTask = m_store->read(account);
    const SecretStore::ReadResult result = co_await readTask;
    switch (result.status) {
    case SecretStore::Status::Found: {
        // Cookies the service set meanwhile are newer than the saved ones.
        const QList<QNetworkCookie> current = allCookies();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QNetworkCookie &cookie : deserialize(result.value)) {
            const bool known = std::any_of(current.cbegin(), current.cend(), [&](const QNetworkCookie &c) {
                return c.hasSameIdentifier(cookie);
            });
            if (!known && (cookie.isSessionCookie() || cookie.expirationDate() > now))
                QNetworkCookieJar::insertCookie(cookie);
        }
        setPersistence(Persistence::Keyring);
        break;
    }
    case SecretStore::Status::NotFound:
        setPersistence(Persistence::Keyring);
        break;
    case SecretStore::Status::Unavailable:
        setPersistence(Persistence::SessionOnly);
        break;
    }
    m_restoring = false;
    m_restored = true;
    emit restoredChanged();
}

QCoro::Task<void> CookieJar::flushed()
{
    while (m_saving)
        co_await qCoro(this, &CookieJar::savedChanged);
}

void CookieJar::removeCookiesFor(const QUrl &url)
{
    for (const QNetworkCookie &cookie : cookiesForUrl(url))
        deleteCookie(cookie);
}

bool CookieJar::insertCookie(const QNetworkCookie &cookie)
{
    const bool done = QNetworkCookieJar::insertCookie(cookie);
    if (done) changed();
    return done;
}

bool CookieJar::updateCookie(const QNetworkCookie &cookie)
{
    const bool done = QNetworkCookieJar::updateCookie(cookie);
    if (done) changed();
    return done;
}

bool CookieJar::deleteCookie(const QNetworkCookie &cookie)
{
    const bool done = QNetworkCookieJar::deleteCookie(cookie);
    if (done) changed();
    return done;
}

void CookieJar::changed()
{
    if (!m_store || m_persistence == Persistence::SessionOnly) return;
    m_dirty = true;
    if (!m_saving) saveLoop();
}

QCoro::Task<void> CookieJar::saveLoop()
{
    m_saving = true;
    // Loading first keeps a write from replacing saved cookies that were never read.
    co_await ensureRestored();
    while (m_dirty && m_persistence != Persistence::SessionOnly) {
        m_dirty = false;
        const QList<QNetworkCookie> kept = keptCookies();
        auto storing = kept.isEmpty() ? m_store->remove(account) : m_store->write(account, serialize(kept));
        const bool stored = co_await storing;
        if (!stored) setPersistence(Persistence::SessionOnly);
    }
    m_saving = false;
    emit savedChanged();
}

void CookieJar::setPersistence(Persistence persistence)
{
    if (m_persistence == persistence) return;
    m_persistence = persistence;
    emit persistenceChanged();
}

QList<QNetworkCookie> CookieJar::keptCookies() const
{
    // Session cookies are kept too: the service's login may be one, and a tray app's "session" is
    // the user's login, not the process.
    QList<QNetworkCookie> kept;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QNetworkCookie &cookie : allCookies()) {
        if (cookie.isSessionCookie() || cookie.expirationDate() > now) kept.append(cookie);
    }
    return kept;
}

QByteArray CookieJar::serialize(const QList<QNetworkCookie> &cookies)
{
    QJsonArray array;
    for (const QNetworkCookie &cookie : cookies) {
        QJsonObject object{
            {QStringLiteral("name"), QString::fromLatin1(cookie.name().toBase64())},
            {QStringLiteral("value"), QString::fromLatin1(cookie.value().toBase64())},
            {QStringLiteral("domain"), cookie.domain()},
            {QStringLiteral("path"), cookie.path()},
            {QStringLiteral("secure"), cookie.isSecure()},
            {QStringLiteral("httpOnly"), cookie.isHttpOnly()},
        };
        if (!cookie.isSessionCookie())
            object.insert(QStringLiteral("expires"), cookie.expirationDate().toMSecsSinceEpoch());
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<QNetworkCookie> CookieJar::deserialize(const QByteArray &bytes)
{
    QList<QNetworkCookie> cookies;
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    for (const QJsonValue &entry : array) {
        const QJsonObject object = entry.toObject();
        const auto name =
            QByteArray::fromBase64Encoding(object.value(QStringLiteral("name")).toString().toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        const auto value =
            QByteArray::fromBase64Encoding(object.value(QStringLiteral("value")).toString().toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        const QString domain = object.value(QStringLiteral("domain")).toString();
        if (!name || !value || name.decoded.isEmpty() || domain.isEmpty()) continue;
        QNetworkCookie cookie(name.decoded, value.decoded);
        cookie.setDomain(domain);
        cookie.setPath(object.value(QStringLiteral("path")).toString());
        cookie.setSecure(object.value(QStringLiteral("secure")).toBool());
        cookie.setHttpOnly(object.value(QStringLiteral("httpOnly")).toBool());
        const QJsonValue expires = object.value(QStringLiteral("expires"));
        if (expires.isDouble())
            cookie.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expires.toInteger(), Qt::UTC));
        cookies.append(cookie);
    }
    return cookies;
}
