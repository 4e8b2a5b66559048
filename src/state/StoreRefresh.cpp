/*
 * Brings the dashboard's figures to the screen at launch, on a timer and after a changed pick, and
 * fetches other periods ahead of time. New figures come through fetchPick, which fills m_cache,
 * while showCached answers from that cache without waiting. Only one refresh runs at a time;
 * requests made meanwhile set a flag and lead to one more run. Heavy derivations work on copies in
 * the thread pool. Before results are kept or shown, the code checks that the Store still exists
 * and that no switch or new session has overtaken them.
 */
#include "state/Store.h"

#include "backend/API.h"
#include "backend/Keychain.h"
#include "records/APIError.h"
#include "records/CancellationError.h"
#include "state/AlertPoller.h"
#include "state/LocalScope.h"
#include "state/OrNone.h"
#include "state/Telemetry.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Pure work on copies goes to the thread pool so the main thread stays responsive.
template <typename F> auto inBackground(F work) { return QtConcurrent::run(std::move(work)); }

// Negative when the first time lies in the future, which the comparisons here treat as fresh.
qint64 ageSeconds(const QDateTime &at, const QDateTime &now) { return at.secsTo(now); }

} // namespace

// Puts a separately held table back into its payload so that both can be scoped together. Without
// a table or a dashboard the payload is returned unchanged.
Payload Store::withTable(Payload payload, const std::optional<SourcesTablePayload> &table)
{
    if (table && payload.dashboard)
        payload.dashboard->sourcesTable = table;
    return payload;
}

std::optional<SourcesTablePayload> Store::embeddedTable(const Payload &payload) const
{
    if (!payload.dashboard || !payload.dashboard->sourcesTable)
        return std::nullopt;
    return LocalScope::recolor(*payload.dashboard->sourcesTable, m_roasBaselines);
}

// The launch first shows what is known locally, the remembered user's lists and the cached
// figures, and then lets the login check and the first refresh settle what is true. Timer and
// prefetch come last because both return at once while the Store isn't connected.
QCoro::Task<void> Store::restore()
{
    QPointer<Store> self(this);
    QElapsedTimer started;
    started.start();

    if (!embedLink().isEmpty()) {
        setEmbedLink(QString());
        if (m_services.keychain) {
            try {
                auto setTask = m_services.keychain->set(QStringLiteral("embedPassword"), std::nullopt);
                co_await setTask;
            } catch (const std::exception &) {
                // The item may already be gone or the keyring may be locked; nothing depends on it.
            }
            if (!self)
                co_return;
        }
    }

    // A sign-out whose deletion of the saved login was not confirmed: that login is not restored.
    const bool signedOut = signOutPending();
    // A pending sign-out leaves nobody remembered, so the steps below restore no saved lists and
    // start no refresh.
    if (signedOut)
        resumeSignOut();
    const std::optional<User> remembered = signedOut ? std::nullopt : lastUser();
    if (const auto saved = savedWorkspaces(); remembered && saved && ownsSavedLists(*remembered)) {
        setWorkspaces(saved->workspaces);
        saveWorkspaces();
        setActiveWorkspaceId(saved->active);
        syncTelemetry();
        saveWorkspaces();
        if (m_activeWorkspaceId) {
            if (const auto lists = savedLists(*m_activeWorkspaceId)) {
                m_orgLists.insert(*m_activeWorkspaceId, OrgLists{lists->accounts, lists->templates});
                applyOrgLists(*m_activeWorkspaceId);
            }
        }
    }

    if (!m_payload && m_services.api && remembered) {
        // Decoding a large organisation's cached dashboard takes a while; the launch puts the remembered
        // line in the tray first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return;
    }
    if (!m_payload && m_services.api) {
        // The empty account string asks for the figures of all accounts. Without picks they are
        // shown as they are; with account picks alone they are cut down locally. With a platform
        // pick nothing from this cache is shown here.
        if (const auto cached = m_services.api->cachedPayload(period(), QString(), lineTemplateValue(), templateCards())) {
            std::optional<Payload> shown;
            if (effectiveAccounts().isEmpty())
                shown = cached->payload;
            else if (platformIds().isEmpty())
                shown = LocalScope::apply(cached->payload, accountSet(), m_roasBaselines);
            if (shown) {
                setPayload(shown);
                setSourcesTable(embeddedTable(*shown));
                setUpdatedAt(cached->computedAt);
            }
        }
    }

    // The service's word on the login counts only while nobody signed in or out meanwhile.
    const auto take = [this](const UserCheck &answer, int session) {
        if (answer.outcome == UserCheck::Undecided || m_session != session)
            return false;
        if (!answer.user) {
            if (m_user)
                endSession();
            return true;
        }
        if (answer.user != m_user)
            adoptUser(*answer.user);
        return true;
    };

    if (m_services.api && signedOut) {
        setPayload(std::nullopt);
    } else if (m_services.api) {
        // Started before the refresh so that both run at the same time; the remembered user's
        // figures don't wait for the login check.
        auto check = checkUser();
        if (remembered) {
            setUser(remembered);
            syncTelemetry();
            rememberUser();
            startAlerts();
            const int session = m_session;
            auto refreshing = refresh(true);
            const UserCheck answer = co_await check;
            if (!self)
                co_return;
            if (take(answer, session) && m_session != session && m_user) {
                // Another user than the remembered one: their own figures.
                startAlerts();
                // If the first refresh is still running, this only sets the flags, and that
                // refresh makes the second run before it finishes, so waiting for it below covers
                // both.
                refresh(true);
            }
            co_await refreshing;
        } else {
            const int session = m_session;
            const UserCheck answer = co_await check;
            if (!self)
                co_return;
            if (take(answer, session)) {
                if (m_user) {
                    startAlerts();
                    co_await refresh(true);
                } else {
                    setPayload(std::nullopt);
                }
            }
        }
        if (!self)
            co_return;
    } else if (remembered) {
        setUser(remembered);
        rememberUser();
    }

    schedule();
    prefetch();
    setRestoring(false);
    // Capped at 120000 ms: a launch of 150000 is reported as 120000.
    telemetry().launchCompleted(std::min<qint64>(started.elapsed(), 120'000));
}

// Fetches the current period's figures, and the lists on request or when no workspace is active.
// Lists already known are renewed beside the figures; otherwise the figures wait, since workspace
// and picks decide what to ask for. If the cache key changes during the fetch, the result stays in
// the cache and isn't shown.
QCoro::Task<void> Store::refresh(bool lists)
{
    if (!connected() || !m_services.api)
        co_return;
    if (m_loading || m_selecting) {
        // One more run, with the lists when either request wanted them (a sign-in during the last
        // refresh of the user before does).
        m_refreshAgain = true;
        m_refreshAgainLists = m_refreshAgainLists || lists;
        co_return;
    }
    QPointer<Store> self(this);
    setLoading(true);
    const int started = m_switches;
    const int session = m_session;

    std::exception_ptr failure;
    std::optional<QCoro::Task<void>> listsTask;
    try {
        if (lists || !m_activeWorkspaceId) {
            if (m_activeWorkspaceId && m_orgLists.contains(*m_activeWorkspaceId)) {
                // The lambda has no captures because the lambda object is gone after this
                // statement, while the parameters live on in the coroutine. If the lists changed
                // the scope, another run is requested.
                listsTask = [](QPointer<Store> store, int started) -> QCoro::Task<void> {
                    const QString before = store->key(store->effectiveAccounts());
                    auto loading = store->loadLists(started);
                    co_await loading;
                    if (store && store->key(store->effectiveAccounts()) != before)
                        store->m_refreshAgain = true;
                }(this, started);
            } else {
                auto loading = loadLists(started);
                co_await loading;
                if (!self)
                    throw CancellationError();
            }
        }

        const QString keyBefore = key(effectiveAccounts());
        if (!m_sourcesTable)
            setSourcesLoading(true);
        loadChart(true);
        auto fetchPickTask = fetchPick(period(), started);
        const Pick pick = co_await fetchPickTask;
        if (!self)
            throw CancellationError();
        setSourcesLoading(false);
        const QString keyNow = key(effectiveAccounts());
        // Signed out meanwhile (the login check at launch said nobody): the figures are not to be shown.
        if (keyNow == keyBefore && connected() && m_session == session) {
            // Equal figures aren't set again, except while a workspace switch is on display, which
            // has to be brought to an end.
            if (pick.payload != m_payload || pick.table != m_sourcesTable || m_switchingWorkspace) {
                setPayload(pick.payload);
                setSourcesTable(pick.table);
                setSwitchingWorkspace(false);
            }
            const auto entry = m_cache.constFind(keyNow);
            setUpdatedAt(entry == m_cache.constEnd() ? std::nullopt : std::optional<QDateTime>(entry->at));
            setError(std::nullopt);
        }
    } catch (...) {
        // Kept for later, because co_await isn't allowed in a handler and the lists task still has
        // to be waited for. A failure of the figures wins over one of the lists.
        failure = std::current_exception();
    }
    if (listsTask) {
        try {
            co_await *listsTask;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // A failure of the session before (a 401 for the user who signed out) says nothing of this one.
    if (failure && m_session == session)
        showFailure(failure);

    setSourcesLoading(false);
    // Has to come before the extra run below, which would otherwise find m_loading set and only
    // queue itself again.
    setLoading(false);
    if (!m_refreshAgain) {
        if (connected())
            loadChart(false);
        setSwitchingWorkspace(false);
        setScopeChanging(false);
        if (!m_prefetching)
            emit fetchesSettled();
        co_return;
    }
    // Read and cleared before the run, which would otherwise find the old request still set and
    // repeat.
    const bool withLists = m_refreshAgainLists;
    m_refreshAgain = false;
    m_refreshAgainLists = false;
    auto again = refresh(withLists);
    co_await again;
}

void Store::showFailure(std::exception_ptr failure)
{
    // Rethrowing lets the handlers sort the failure by type. A cancellation stays silent, an
    // unauthorized answer ends or expires the session, and other failures become the error text.
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
    } catch (const APIError &error) {
        // A login that ended with the last run (the demo keeps it in memory only) is no expiry: the
        // remembered user is simply signed out.
        if (error.isUnauthorized() && error.sentNoCookie)
            endSession();
        else if (error.isUnauthorized())
            expireSession();
        else
            setError(error.description());
    } catch (const Failure &error) {
        setError(error.description());
    } catch (const std::exception &error) {
        setError(QString::fromUtf8(error.what()));
    }
}

// Works out the payload and sources table of one period and caches them. The figures of all
// accounts are requested in either case; with picks, the scoped figures are derived from them
// locally if LocalScope can do it, and asked of the service if not. CancellationError is thrown
// once the Store is gone or the switch count differs from the one passed in. A prefetch ignores
// the result and relies on the cache entry.
QCoro::Task<Store::Pick> Store::fetchPick(QString period, int started)
{
    // The Store, and the API with it, may be gone whenever this resumes: a Store gone ends the fetch at
    // its next step, touching nothing of either.
    const QPointer<Store> self(this);
    const QString accounts = effectiveAccounts();
    const QSet<QString> accountIds = accountSet();
    const QString scopedKey = key(accounts, period);
    const QString allKey = key(QString(), period);
    const std::optional<QString> line = lineTemplateValue();
    const std::optional<QString> cards = templateCards();
    const QUrl base = baseURL();
    const LocalScope::Baselines baselines = m_roasBaselines;
    API *api = m_services.api;

    auto tableTask = orNone(api->sourcesTable(base, period, accounts));

    std::optional<QCoro::Task<std::optional<Payload>>> scopedTask;
    if (!accounts.isEmpty()) {
        std::optional<Payload> cachedAll;
        if (const auto entry = m_cache.constFind(allKey); entry != m_cache.constEnd())
            cachedAll = entry->payload;
        // A forecast from the cached figures: if there are none, or they can't be cut down to the
        // picks, the scoped request starts now and runs beside the one for all accounts. The work
        // gets copies, so the pool thread doesn't touch the Store.
        auto deciding = inBackground([=] { return !cachedAll || !LocalScope::apply(cachedAll, accountIds, baselines); });
        const bool serverNeeded = co_await deciding;
        if (!self || m_switches != started)
            throw CancellationError();
        if (serverNeeded)
            scopedTask = orNone(api->payload(base, period, accounts, line, cards));
    }

    auto payloadTask = api->payload(base, period, QString(), line, cards);
    const Payload all = co_await payloadTask;
    if (!self || m_switches != started)
        throw CancellationError();

    Payload result = all;
    if (!accounts.isEmpty()) {
        auto recolouring = inBackground([=]() -> std::optional<SourcesTablePayload> {
            if (!all.dashboard || !all.dashboard->sourcesTable)
                return std::nullopt;
            return LocalScope::recolor(*all.dashboard->sourcesTable, baselines);
        });
        const std::optional<SourcesTablePayload> allTable = co_await recolouring;
        if (!self || m_switches != started)
            throw CancellationError();
        // Cached under the all-accounts key too, so that showCached can derive another pick from
        // it without a request.
        m_cache.insert(allKey, CacheEntry{all, allTable, now()});

        auto deriving = inBackground([=] { return LocalScope::apply(all, accountIds, baselines); });
        const std::optional<Payload> local = co_await deriving;
        if (!self || m_switches != started)
            throw CancellationError();
        // The forecast can be wrong: if the cached figures could be cut down and the new ones
        // can't, scopedTask is empty and the request is made only now. The same happens when the
        // earlier request brought nothing. A failure here goes on to the caller.
        if (local) {
            result = *local;
        } else {
            std::optional<Payload> scoped;
            if (scopedTask)
                scoped = co_await *scopedTask;
            if (!self || m_switches != started)
                throw CancellationError();
            if (scoped) {
                result = *scoped;
            } else {
                auto payloadTask = api->payload(base, period, accounts, line, cards);
                Payload fetched = co_await payloadTask;
                result = std::move(fetched);
            }
        }
    }

    const std::optional<SourcesTablePayload> fetchedTable = co_await tableTask;
    auto colouring = inBackground([=]() -> std::optional<SourcesTablePayload> {
        // The table fetched for the scope wins when it differs from the embedded one; without a
        // fetched table the embedded one is used.
        const std::optional<SourcesTablePayload> embedded =
            result.dashboard ? result.dashboard->sourcesTable : std::nullopt;
        // The payload usually carries this very table: keep its copy, not a second one for every period.
        const std::optional<SourcesTablePayload> &source =
            fetchedTable && fetchedTable != embedded ? fetchedTable : embedded;
        if (!source)
            return std::nullopt;
        return LocalScope::recolor(*source, baselines);
    });
    const std::optional<SourcesTablePayload> table = co_await colouring;

    if (!self || m_switches != started)
        throw CancellationError();
    m_cache.insert(scopedKey, CacheEntry{result, table, now()});
    co_return Pick{result, table};
}

void Store::forgetOld()
{
    const QDateTime at = now();
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (ageSeconds(it->at, at) >= cacheLifetimeSeconds)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

// Shows the best figures at hand and returns their time, or runs onMiss and returns nothing. It
// looks for the exact scope first, then for the all-accounts figures in memory or in the API's
// cache, and derives the picks from those if it can.
std::optional<QDateTime> Store::showCached(const std::function<void()> &onMiss)
{
    forgetOld();
    const QString accounts = effectiveAccounts();
    const QString current = key(accounts);
    const QString all = key(QString());

    if (!m_cache.contains(current)) {
        if (!m_cache.contains(all) && m_services.api) {
            const auto cached = m_services.api->cachedPayload(period(), QString(), lineTemplateValue(), templateCards());
            if (cached && ageSeconds(cached->computedAt, now()) < cacheLifetimeSeconds)
                m_cache.insert(all, CacheEntry{cached->payload, embeddedTable(cached->payload), cached->computedAt});
        }
        if (!accounts.isEmpty()) {
            if (const auto entry = m_cache.constFind(all); entry != m_cache.constEnd()) {
                // A copy, because the insert below may move the entries and leave the iterator
                // dangling.
                const CacheEntry base = *entry;
                if (const auto local = LocalScope::apply(withTable(base.payload, base.table), accountSet(), m_roasBaselines)) {
                    std::optional<SourcesTablePayload> table;
                    if (local->dashboard)
                        table = local->dashboard->sourcesTable;
                    // The derived entry takes the age of its source: figures fetched 200 seconds
                    // ago stay 200 seconds old and aren't taken for new.
                    m_cache.insert(current, CacheEntry{*local, table, base.at});
                }
            }
        }
    }

    const auto hit = m_cache.constFind(current);
    if (hit == m_cache.constEnd()) {
        if (onMiss)
            onMiss();
        return std::nullopt;
    }
    const CacheEntry entry = *hit;
    setPayload(entry.payload);
    setSourcesTable(entry.table);
    setUpdatedAt(entry.at);
    setScopeChanging(false);
    setSwitchingWorkspace(false);
    // While a chart save is on its way, the chart on screen is the changed one, newer than any cached.
    if (const auto chart = m_chartCache.constFind(chartKey(period()));
        chart != m_chartCache.constEnd() && chartVisible() && m_chartSaving == 0)
        showChart(chart->chart);
    return entry.at;
}

// Fresh cached figures need only the chart; after a miss or an old entry a refresh follows. The
// switching indicator is set again because showCached turns it off on an old hit too.
QCoro::Task<void> Store::pickChanged(bool workspace, std::function<void()> onMiss)
{
    const std::optional<QDateTime> at = showCached(onMiss);
    if (at && ageSeconds(*at, now()) < refreshIntervalSeconds()) {
        loadChart(false);
        co_return;
    }
    if (workspace)
        setSwitchingWorkspace(true);
    co_await refresh(false);
}

// Without a known update time the figures count as stale. The lists are fetched along if they
// never loaded or are older than a refresh interval.
QCoro::Task<void> Store::refreshIfStale()
{
    if (m_loading)
        co_return;
    const QDateTime at = now();
    if (m_updatedAt && ageSeconds(*m_updatedAt, at) < staleAfterSeconds)
        co_return;
    auto refreshTask = refresh(!m_listsAt || ageSeconds(*m_listsAt, at) > refreshIntervalSeconds());
    co_await refreshTask;
}

// Builds the timer anew, so calling this again picks up a changed interval, and leaves none
// running while not connected.
void Store::schedule()
{
    delete m_timer;
    m_timer = nullptr;
    if (!connected())
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(std::chrono::seconds(refreshIntervalSeconds()));
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
}

// Ticks are skipped while the screens are asleep, but the timer runs on, so the first tick after
// waking refreshes.
QCoro::Task<void> Store::tick()
{
    if (m_screensAsleep)
        co_return;
    auto refreshTask = refresh(!m_listsAt || ageSeconds(*m_listsAt, now()) > listsLifetimeSeconds);
    co_await refreshTask;
}

void Store::prefetch()
{
    if (!connected() || m_prefetching || m_selecting || !m_services.api)
        return;
    // Set before the pass, which runs up to its first suspension within this call and clears the
    // flag at its end.
    m_prefetching = true;
    prefetchPass();
}

// Fetches the other periods one after another, so that picking one can be answered from the cache.
// A changed connection, workspace or scope stops the pass. It leaves the loop with break, so that
// m_prefetching is still cleared; otherwise no later prefetch would start.
QCoro::Task<void> Store::prefetchPass()
{
    QPointer<Store> self(this);
    const int started = m_switches;
    const auto scope = [this] {
        return QStringList{effectiveAccounts(), lineTemplateValue().value_or(QString()), templateCards().value_or(QString())};
    };
    const QStringList snapshot = scope();

    for (const QString &period : prefetchPeriods) {
        if (!self)
            co_return;
        if (period == this->period())
            continue;
        if (!connected() || m_switches != started || scope() != snapshot)
            break;
        if (const auto entry = m_cache.constFind(key(effectiveAccounts(), period));
            entry != m_cache.constEnd() && ageSeconds(entry->at, now()) < refreshIntervalSeconds())
            continue;
        std::optional<QCoro::Task<void>> chart;
        // The chart loads beside the figures and is waited for before the next period, even when
        // the figures failed.
        if (chartVisible())
            chart = fetchChart(period);
        try {
            auto fetchPickTask = fetchPick(period, started);
            co_await fetchPickTask;
        } catch (...) {
            // A period that fails to prefetch is simply fetched when picked.
        }
        if (chart)
            co_await *chart;
    }
    if (!self)
        co_return;
    m_prefetching = false;
    // A refresh still running emits the signal itself when it ends, now that m_prefetching is
    // false.
    if (!m_loading)
        emit fetchesSettled();
}
