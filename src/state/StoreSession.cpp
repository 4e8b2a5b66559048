#include "backend/API.h"
#include "backend/ServiceRequest.h"
#include "records/APIError.h"
#include "state/AlertPoller.h"
#include "state/AuthCallback.h"
#include "state/BrowserOpener.h"
#include "state/Store.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrlQuery>
#include <QUuid>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Whose organisations, lists and picks the settings file holds.
const QString kSavedListsUser = QStringLiteral("savedListsUser");
// The address of a sign-out whose deletion of the saved login is not confirmed yet.
const QString kSignedOutOf = QStringLiteral("signedOutOf");

} // namespace

void Store::signIn()
{
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const QString verifier = base64Url(random);
    const QString state = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_pending = Pending{verifier, state, now(), baseURL()};

    QUrl page = ServiceRequest::url(m_pending->server, QStringLiteral("native-auth"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect_uri"), callbackURL);
    query.addQueryItem(QStringLiteral("challenge"),
                       base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
    query.addQueryItem(QStringLiteral("state"), state);
    page.setQuery(query);

    setError(std::nullopt);
    setSignInLink(QUrl());
    if (!m_services.browser) return;
    const QPointer<Store> self(this);
    m_services.browser->open(page, [self, state, page] {
        // Only while this sign-in is still the one waiting.
        if (self && self->m_pending && self->m_pending->state == state) self->setSignInLink(page);
    });
}

QCoro::Task<void> Store::handleCallback(QUrl url)
{
    const std::optional<AuthCallback> callback = AuthCallback::fromUrl(url);
    if (!m_pending || !m_services.api) co_return;
    // A link with another state belongs to another sign-in (the demo's, say): not ours to answer.
    if (!callback || callback->state != m_pending->state) co_return;
    // A code that turns up long after is as likely someone else's doing as the user's.
    setSignInLink(QUrl());
    if (m_pending->started.secsTo(now()) > signInLifetimeSeconds) {
        m_pending.reset();
        setError(signInExpired);
        co_return;
    }
    const Pending pending = *m_pending;
    m_pending.reset();
    // The code and the verifier go only to the server the sign-in was started on.
    if (pending.server != baseURL()) {
        setError(signInServerChanged);
        co_return;
    }

    const QPointer<Store> self(this);
    const int session = m_session;
    User user;
    QString failure;
    try {
        auto exchangeTask = m_services.api->exchange(pending.server, callback->code, pending.verifier);
        User answer = co_await exchangeTask;
        user = std::move(answer);
    } catch (const Failure &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Signed in another way, or the server changed, meanwhile: this answer belongs to neither.
    if (!self || m_session != session) co_return;
    if (!failure.isNull()) {
        setError(failure);
        co_return;
    }
    adoptUser(user);
    setError(std::nullopt);
    startAlerts();
    co_await refresh(true);
    if (self) schedule();
}

void Store::adoptUser(const User &user)
{
    QSettings &settings = *m_services.settings;
    settings.remove(kSignedOutOf);
    if (!m_user || m_user->id != user.id) {
        beginSession();
        if (m_user || settings.value(kSavedListsUser).toString() != user.id) {
            // Nothing of another user's organisations is shown, fetched under or kept.
            forgetOrganisations();
            forgetSavedOrganisations();
            // Picks name another user's accounts and templates.
            setAccountIds(QString());
            setPlatformIds(QString());
            forgetDashboardTemplate();
            setPayload(std::nullopt);
            setSourcesTable(std::nullopt);
            setChart(std::nullopt);
            setUpdatedAt(std::nullopt);
        }
        settings.setValue(kSavedListsUser, user.id);
    }
    setUser(user);
    syncTelemetry();
    rememberUser();
}

void Store::beginSession()
{
    ++m_session;
    // Organisation results check the switch count: a new session voids them too.
    ++m_switches;
    m_selecting = false;
    m_chartSaving = 0;
    setSwitchingWorkspace(false);
    setScopeChanging(false);
}

void Store::endSession()
{
    beginSession();
    // The user first: the snapshot cache keeps the scope it was last given for the next launch.
    setUser(std::nullopt);
    syncTelemetry();
    rememberUser();
    forgetOrganisations();
    setPayload(std::nullopt);
    setSourcesTable(std::nullopt);
    setChart(std::nullopt);
    setUpdatedAt(std::nullopt);
    schedule();
    alerts().stop(false);
}

void Store::forgetOrganisations()
{
    m_cache.clear();
    m_chartCache.clear();
    m_orgLists.clear();
    m_listsLoaded.clear();
    m_listsAt.reset();
    setWorkspaces({});
    setActiveWorkspaceId(std::nullopt);
    setAccounts({});
    setTemplates({});
    updateTemplateSync(std::nullopt);
    updateBudgetProgress(true);
    setStageMarks(QStringLiteral("bars"));
    setRoasBaselines(std::nullopt);
}

void Store::forgetSavedOrganisations()
{
    // Saved lists and picks of every organisation go, also of those not opened in this run.
    QSettings &settings = *m_services.settings;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        if (key.startsWith(QLatin1String("orgLists:")) || key.startsWith(QLatin1String("accountPicks:")))
            settings.remove(key);
    settings.remove(QStringLiteral("workspaceList"));
}

bool Store::signOutPending() const
{
    return m_services.settings->contains(kSignedOutOf);
}

void Store::resumeSignOut()
{
    const QUrl base(m_services.settings->value(kSignedOutOf).toString());
    if (!m_services.api) return;
    m_services.api->forgetLogin(base);
    confirmSignOut(base);
}

// The lists on disk are shown at launch only to the user they belong to. An older version kept no
// owner: they are the remembered user's.
bool Store::ownsSavedLists(const User &user)
{
    QSettings &settings = *m_services.settings;
    if (!settings.contains(kSavedListsUser)) settings.setValue(kSavedListsUser, user.id);
    return settings.value(kSavedListsUser).toString() == user.id;
}

// Clears the sign-out mark once the keyring no longer holds the login; a sign-in meanwhile clears it
// itself.
QCoro::Task<void> Store::confirmSignOut(QUrl base)
{
    const QPointer<Store> self(this);
    const int session = m_session;
    auto forgetting = m_services.api->loginForgotten();
    co_await forgetting;
    if (self && m_session == session && !m_user &&
        m_services.settings->value(kSignedOutOf).toString() == base.toString())
        m_services.settings->remove(kSignedOutOf);
}

QCoro::Task<void> Store::disconnect()
{
    auto signingOut = signOutOf(baseURL());
    co_await signingOut;
}

QCoro::Task<void> Store::signOutOf(QUrl base)
{
    // Everything local goes before the network is asked: the mark and "lastUser" now, the login
    // cookies and the snapshot cache in the first, synchronous part of `logout`. A sign-out made
    // offline, before the keyring answered, or just before quitting, then still holds at the next
    // launch.
    const QPointer<Store> self(this);
    const bool signedIn = m_user.has_value();
    if (signedIn && m_services.api) m_services.settings->setValue(kSignedOutOf, base.toString());
    forgetSavedOrganisations();
    setTimeframe(std::nullopt);
    endSession();
    setError(std::nullopt);
    if (!signedIn || !m_services.api) co_return;
    auto logout = m_services.api->logout(base);
    co_await logout;
    // Not awaited: a keyring waiting on an unlock prompt may take any time to confirm.
    if (self) confirmSignOut(base);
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
    if (m_user) alerts().start(baseURL(), m_user->id);
}

// The login is gone on the service: the organisations stay saved for the same user signing in again,
// but nothing of them stays on screen or in memory for whoever does.
void Store::expireSession()
{
    endSession();
    setError(sessionExpired);
}
