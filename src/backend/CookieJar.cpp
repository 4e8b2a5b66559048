#include "backend/CookieJar.h"

#include "backend/SecretStore.h"
#include "backend/SignalWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QTimer>

namespace {

// Whether the cookie is sent to the host: set by it, or for a domain it belongs to.
bool belongsTo(const QNetworkCookie &cookie, const QString &host)
{
    const QString domain = cookie.domain();
    if (!domain.startsWith(QLatin1Char('.'))) return domain.compare(host, Qt::CaseInsensitive) == 0;
    return host.compare(domain.mid(1), Qt::CaseInsensitive) == 0 ||
           host.endsWith(domain, Qt::CaseInsensitive);
}

} // namespace

CookieJar *CookieJar::shared()
{
    static CookieJar *instance = new CookieJar(SecretStore::installed());
    return instance;
}

CookieJar::CookieJar(SecretStore *store, QObject *parent, std::chrono::milliseconds patience)
    : QNetworkCookieJar(parent), m_store(store), m_patience(patience)
{
    if (!m_store) {
        m_persistence = Persistence::SessionOnly;
        m_restored = true;
        return;
    }
    // A sign-out deletes the saved login in the background; quitting must not cut that short.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { settle(); });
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
    if (!m_restoring) {
        m_waited = false;
        readSaved();
        if (!m_restoring) co_return; // answered at once
    }
    // A keyring waiting for an unlock prompt may answer much later; requests go on without the
    // login meanwhile, and only the first ones of each attempt wait.
    if (m_waited) co_return;
    SignalWait read(this, &CookieJar::readFinished, m_patience);
    const bool answered = co_await read;
    if (!answered) m_waited = true;
}

QCoro::Task<void> CookieJar::readSaved()
{
    m_restoring = true;
    auto readTask = m_store->read(account);
    const SecretStore::ReadResult result = co_await readTask;
    switch (result.status) {
    case SecretStore::Status::Found: {
        // Cookies the service set meanwhile are newer than the saved ones, and a sign-out made
        // meanwhile holds.
        const QList<QNetworkCookie> current = allCookies();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QNetworkCookie &cookie : deserialize(result.value)) {
            const bool known = std::any_of(current.cbegin(), current.cend(), [&](const QNetworkCookie &c) {
                return c.hasSameIdentifier(cookie);
            });
            if (!known && !forgotten(cookie) && (cookie.isSessionCookie() || cookie.expirationDate() > now))
                QNetworkCookieJar::insertCookie(cookie);
        }
        if (!m_forgottenHosts.isEmpty()) {
            m_forgottenHosts.clear();
            m_dirty = true; // the saved copy still holds what was signed out of
        }
        setPersistence(Persistence::Keyring);
        m_restored = true;
        break;
    }
    case SecretStore::Status::NotFound:
        m_forgottenHosts.clear();
        setPersistence(Persistence::Keyring);
        m_restored = true;
        break;
    case SecretStore::Status::Unavailable:
        // Locked, slow or absent: read again on the next request.
        setPersistence(Persistence::SessionOnly);
        break;
    }
    m_restoring = false;
    emit readFinished();
    if (m_restored) {
        emit restoredChanged();
        if (m_dirty && !m_saving) saveLoop();
    }
}

QCoro::Task<void> CookieJar::flushed()
{
    while (m_saving) {
        SignalWait saved(this, &CookieJar::savedChanged);
        co_await saved;
    }
}

QCoro::Task<void> CookieJar::stored()
{
    while (m_store && (!m_restored || m_dirty || m_saving)) {
        // A read or a write that failed is tried again by the next request or change; each ends a save.
        SignalWait saved(this, &CookieJar::savedChanged);
        if (!co_await saved)
            co_return; // the jar is gone
    }
}

bool CookieJar::settle(std::chrono::milliseconds bound)
{
    if (!m_store) return true;
    const QDeadlineTimer deadline(bound);
    bool retried = false;
    while (m_saving || m_dirty) {
        if (!m_saving) {
            // Unsaved after a failure, or waiting for the saved cookies to be read: one more try.
            if (retried) break;
            retried = true;
            saveLoop();
            if (!m_saving && !m_restoring) break;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &CookieJar::savedChanged, &loop, &QEventLoop::quit);
        connect(this, &CookieJar::readFinished, &loop, &QEventLoop::quit);
        timer.start(int(remaining));
        loop.exec();
        if (deadline.hasExpired()) break;
    }
    return !m_saving && !m_dirty;
}

QList<QNetworkCookie> CookieJar::removeCookiesFor(const QUrl &url)
{
    const QString host = url.host();
    if (!m_restored) {
        // The saved copy, once read, is written back without them.
        m_forgottenHosts.insert(host);
        changed();
    }
    QList<QNetworkCookie> removed;
    for (const QNetworkCookie &cookie : allCookies()) {
        if (belongsTo(cookie, host) && deleteCookie(cookie)) removed.append(cookie);
    }
    return removed;
}

bool CookieJar::forgotten(const QNetworkCookie &cookie) const
{
    return std::any_of(m_forgottenHosts.cbegin(), m_forgottenHosts.cend(),
                       [&](const QString &host) { return belongsTo(cookie, host); });
}

bool CookieJar::insertCookie(const QNetworkCookie &cookie)
{
    const bool done = QNetworkCookieJar::insertCookie(cookie);
    if (done) {
        m_loginSet = true;
        changed();
    }
    return done;
}

bool CookieJar::updateCookie(const QNetworkCookie &cookie)
{
    const bool done = QNetworkCookieJar::updateCookie(cookie);
    if (done) {
        m_loginSet = true;
        changed();
    }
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
    if (!m_store) return;
    m_dirty = true;
    if (!m_saving) saveLoop();
}

QCoro::Task<void> CookieJar::saveLoop()
{
    m_saving = true;
    // Until the saved cookies are read, a write would replace cookies nobody has seen; the read
    // saves the changes when it answers.
    if (!m_restored) {
        auto restoring = ensureRestored();
        co_await restoring;
    }
    while (m_restored && m_dirty) {
        m_dirty = false;
        const QList<QNetworkCookie> kept = keptCookies();
        auto storing = kept.isEmpty() ? m_store->remove(account) : m_store->write(account, serialize(kept));
        const bool stored = co_await storing;
        if (!stored) {
            // Kept for the next change, or for quitting, to try again.
            m_dirty = true;
            setPersistence(Persistence::SessionOnly);
            break;
        }
        setPersistence(Persistence::Keyring);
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
