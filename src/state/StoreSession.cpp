#include "state/Store.h"

#include "backend/API.h"
#include "backend/ServiceRequest.h"
#include "records/APIError.h"
#include "state/AlertPoller.h"
#include "state/AuthCallback.h"
#include "state/BrowserOpener.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrlQuery>
#include <QUuid>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

void Store::signIn()
{
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const QString verifier = base64Url(random);
    const QString state = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_pending = Pending{verifier, state, now()};

    QUrl page = ServiceRequest::url(baseURL(), QStringLiteral("native-auth"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect_uri"), callbackURL);
    query.addQueryItem(QStringLiteral("challenge"),
                       base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
    query.addQueryItem(QStringLiteral("state"), state);
    page.setQuery(query);

    setError(std::nullopt);
    if (m_services.browser)
        m_services.browser->open(page);
}

QCoro::Task<void> Store::handleCallback(QUrl url)
{
    const std::optional<AuthCallback> callback = AuthCallback::fromUrl(url);
    if (!m_pending || !m_services.api)
        co_return;
    // A link with another state belongs to another sign-in (the demo's, say): not ours to answer.
    if (!callback || callback->state != m_pending->state)
        co_return;
    // A code that turns up long after is as likely someone else's doing as the user's.
    if (m_pending->started.secsTo(now()) > signInLifetimeSeconds) {
        m_pending.reset();
        setError(signInExpired);
        co_return;
    }
    const QString verifier = m_pending->verifier;
    m_pending.reset();

    User user;
    try {
        auto exchangeTask = m_services.api->exchange(baseURL(), callback->code, verifier);
        User answer = co_await exchangeTask;
        user = std::move(answer);
    } catch (const Failure &failure) {
        setError(failure.description());
        co_return;
    } catch (const std::exception &failure) {
        setError(QString::fromUtf8(failure.what()));
        co_return;
    }
    setUser(user);
    syncTelemetry();
    rememberUser();
    setError(std::nullopt);
    startAlerts();
    co_await refresh(true);
    schedule();
}

QCoro::Task<void> Store::disconnect()
{
    // Saved lists and picks of every organisation go, also of those not opened in this run.
    const QStringList keys = m_services.settings->allKeys();
    for (const QString &key : keys)
        if (key.startsWith(QLatin1String("orgLists:")) || key.startsWith(QLatin1String("accountPicks:")))
            m_services.settings->remove(key);
    setTimeframe(std::nullopt);
    setAccounts({});
    setSourcesTable(std::nullopt);
    m_cache.clear();
    m_orgLists.clear();
    m_listsLoaded.clear();
    m_chartCache.clear();

    // Everything local goes before the network is asked: "lastUser" now, the login cookies and the
    // snapshot cache in the first, synchronous part of `logout`. A sign-out made offline, or just
    // before quitting, then still holds at the next launch.
    const bool signedIn = m_user.has_value();
    setUser(std::nullopt);
    syncTelemetry();
    rememberUser();
    std::optional<QCoro::Task<void>> logout;
    if (signedIn && m_services.api)
        logout = m_services.api->logout(baseURL());

    setWorkspaces({});
    saveWorkspaces();
    setTemplates({});
    setChart(std::nullopt);
    setPayload(std::nullopt);
    setUpdatedAt(std::nullopt);
    setError(std::nullopt);

    schedule();
    alerts().stop(false);

    if (logout)
        co_await *logout;
}

QCoro::Task<Store::UserCheck> Store::checkUser()
{
    try {
        auto meTask = m_services.api->me(baseURL());
        User user = co_await meTask;
        co_return UserCheck{UserCheck::SignedIn, std::move(user)};
    } catch (const APIError &error) {
        co_return UserCheck{error.isUnauthorized() ? UserCheck::Nobody : UserCheck::Undecided, std::nullopt};
    } catch (...) {
        co_return UserCheck{UserCheck::Undecided, std::nullopt};
    }
}

void Store::startAlerts()
{
    if (m_user)
        alerts().start(baseURL(), m_user->id);
}

void Store::expireSession()
{
    setUser(std::nullopt);
    syncTelemetry();
    rememberUser();
    setPayload(std::nullopt);
    setError(sessionExpired);
    schedule();
    alerts().stop(false);
}
