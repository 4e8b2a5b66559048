/*
 * Passes QML's reads and calls on to one Store and turns the Store's change signals into the
 * property signals QML binds to. Nothing is cached: each getter asks the Store again, so a binding
 * that re-reads after a signal gets the current value. Missing values are flattened on the way
 * out, to an empty string or an invalid date.
 */
#include "views/AppState.h"

#include "state/Store.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>

namespace {

AppState *g_shared = nullptr;

} // namespace

AppState::AppState(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    // One signal covers both `connected` and `userEmail`, since both follow from the Store's user.
    connect(&store, &Store::userChanged, this, &AppState::connectedChanged);
    connect(&store, &Store::restoringChanged, this, &AppState::restoringChanged);
    connect(&store, &Store::loadingChanged, this, &AppState::loadingChanged);
    connect(&store, &Store::titleChanged, this, &AppState::titleChanged);
    connect(&store, &Store::errorChanged, this, &AppState::errorChanged);
    connect(&store, &Store::signInLinkChanged, this, &AppState::signInLinkChanged);
    connect(&store, &Store::payloadChanged, this, &AppState::linesChanged);
    connect(&store, &Store::hideDataChanged, this, &AppState::hideDataChanged);
    connect(&store, &Store::updatedAtChanged, this, &AppState::updatedAtChanged);
}

AppState &AppState::shared()
{
    // Built on first use. If setShared() has installed an instance before that, Store::shared() is
    // not called from here.
    if (!g_shared) g_shared = new AppState(Store::shared());
    return *g_shared;
}

void AppState::setShared(AppState *state)
{
    // Takes no ownership: the previous instance is not deleted, and null makes the next shared()
    // build a new one.
    g_shared = state;
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    AppState *state = &shared();
    // The engine would otherwise own the singleton it gets from create() and delete it on
    // shutdown, leaving g_shared dangling.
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
QString AppState::signInLink() const
{
    return m_store.signInLink().toString(QUrl::FullyEncoded);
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
    m_store.signIn();
}

void AppState::copySignInLink()
{
    if (auto *clipboard = QGuiApplication::clipboard()) clipboard->setText(signInLink());
}

void AppState::signOut()
{
    m_store.disconnect();
}

void AppState::refresh()
{
    m_store.refresh(true);
}

void AppState::quit()
{
    QCoreApplication::quit();
}

// The URL is taken by value because a suspended coroutine can outlive its caller's argument.
QCoro::Task<void> AppState::handleCallback(QUrl url)
{
    auto handling = m_store.handleCallback(std::move(url));
    co_await handling;
}

QCoro::Task<void> AppState::refreshIfStale()
{
    co_await m_store.refreshIfStale();
}

void AppState::prefetch()
{
    m_store.prefetch();
}
