#include "views/AppState.h"

#include "state/Store.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <concepts>

namespace {

AppState *g_shared = nullptr;

// The Store's session and refresh operations are arriving one by one; each call below turns itself on
// as soon as the operation exists, so the shell builds against either version of the Store.
template <typename S> void callSignIn(S &store)
{
    if constexpr (requires { store.signIn(); }) store.signIn();
}

template <typename S> QCoro::Task<void> callHandleCallback(S &store, QUrl url)
{
    if constexpr (requires {
                      {
                          store.handleCallback(url)
                          } -> std::same_as<QCoro::Task<void>>;
                  })
        co_await store.handleCallback(url);
}

// QObject::disconnect() also matches a bare call, hence the check of the result type.
template <typename S> QCoro::Task<void> callDisconnect(S &store)
{
    if constexpr (requires {
                      {
                          store.disconnect()
                          } -> std::same_as<QCoro::Task<void>>;
                  })
        co_await store.disconnect();
}

template <typename S> QCoro::Task<void> callRefresh(S &store, bool lists)
{
    if constexpr (requires {
                      {
                          store.refresh(lists)
                          } -> std::same_as<QCoro::Task<void>>;
                  })
        co_await store.refresh(lists);
}

template <typename S> QCoro::Task<void> callRefreshIfStale(S &store)
{
    if constexpr (requires {
                      {
                          store.refreshIfStale()
                          } -> std::same_as<QCoro::Task<void>>;
                  })
        co_await store.refreshIfStale();
}

template <typename S> void callPrefetch(S &store)
{
    if constexpr (requires { store.prefetch(); }) store.prefetch();
}

} // namespace

AppState::AppState(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&store, &Store::userChanged, this, &AppState::connectedChanged);
    connect(&store, &Store::restoringChanged, this, &AppState::restoringChanged);
    connect(&store, &Store::loadingChanged, this, &AppState::loadingChanged);
    connect(&store, &Store::titleChanged, this, &AppState::titleChanged);
    connect(&store, &Store::errorChanged, this, &AppState::errorChanged);
    connect(&store, &Store::payloadChanged, this, &AppState::linesChanged);
    connect(&store, &Store::hideDataChanged, this, &AppState::hideDataChanged);
    connect(&store, &Store::updatedAtChanged, this, &AppState::updatedAtChanged);
}

AppState &AppState::shared()
{
    if (!g_shared) g_shared = new AppState(Store::shared());
    return *g_shared;
}

void AppState::setShared(AppState *state)
{
    g_shared = state;
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    AppState *state = &shared();
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

bool AppState::connected() const
{
    return m_store.connected();
}
bool AppState::restoring() const
{
    return m_store.restoring();
}
bool AppState::loading() const
{
    return m_store.loading();
}
QString AppState::title() const
{
    return m_store.title();
}
QString AppState::error() const
{
    return m_store.error().value_or(QString());
}
QStringList AppState::lines() const
{
    return m_store.lines();
}
QString AppState::userEmail() const
{
    return m_store.user() ? m_store.user()->email : QString();
}
bool AppState::hideData() const
{
    return m_store.hideData();
}
void AppState::setHideData(bool hide)
{
    m_store.setHideData(hide);
}
QDateTime AppState::updatedAt() const
{
    return m_store.updatedAt().value_or(QDateTime());
}

void AppState::signIn()
{
    callSignIn(m_store);
}

void AppState::signOut()
{
    callDisconnect(m_store);
}

void AppState::refresh()
{
    callRefresh(m_store, true);
}

void AppState::quit()
{
    QCoreApplication::quit();
}

QCoro::Task<void> AppState::handleCallback(QUrl url)
{
    co_await callHandleCallback(m_store, std::move(url));
}

QCoro::Task<void> AppState::refreshIfStale()
{
    co_await callRefreshIfStale(m_store);
}

void AppState::prefetch()
{
    callPrefetch(m_store);
}
