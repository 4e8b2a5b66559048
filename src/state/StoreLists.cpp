/*
 * Loads the workspaces and the accounts and templates of the active one, and switches between
 * workspaces. Adopting a workspace uses lists held in memory, then saved ones, and the service's
 * answer replaces them later. m_switches counts switches: a load remembers the count it started
 * with and drops its answers once the count has moved on. A switch is shown at once, confirmed by
 * the service afterwards and rolled back if refused, with m_selecting holding back refreshes in
 * the meantime.
 */
#include "backend/API.h"
#include "backend/ServiceRequest.h"
#include "backend/SnapshotClient.h"
#include "records/CancellationError.h"
#include "state/BrowserOpener.h"
#include "state/LocalScope.h"
#include "state/OrNone.h"
#include "state/SettingsValues.h"
#include "state/Store.h"
#include "state/Telemetry.h"

#include <QPointer>
#include <QSettings>
#include <algorithm>

namespace {

// Followed by a workspace id; the value is a list of two strings, the account picks and the
// platform picks.
const QString kAccountPicksPrefix = QStringLiteral("accountPicks:");

} // namespace

// The caller passes the switch count it began with. CancellationError ends a load that has been
// overtaken; showFailure drops it without a message.
QCoro::Task<void> Store::loadLists(int started)
{
    // A Store gone meanwhile ends the load at its next step.
    const QPointer<Store> self(this);
    const QUrl base = baseURL();
    auto workspacesTask = m_services.api->workspaces(base);
    WorkspaceList list = co_await workspacesTask;
    if (!self)
        throw CancellationError();

    const QString legacy = legacyWorkspaceId();
    if (!legacy.isEmpty()) {
        // A legacy id that is listed but not current is selected on the service, and is forgotten
        // only once that worked. If it is current already or no longer listed, there is nothing to
        // carry over.
        const bool listed = std::any_of(list.workspaces.begin(), list.workspaces.end(),
                                        [&](const Workspace &w) { return w.workspaceId == legacy; });
        if (listed && list.currentWorkspaceId != legacy) {
            try {
                auto selectWorkspaceTask = m_services.api->selectWorkspace(base, legacy);
                list = co_await selectWorkspaceTask;
                if (self)
                    setLegacyWorkspaceId(QString());
            } catch (...) {
                // Tried again on the next load.
            }
            if (!self)
                throw CancellationError();
        } else {
            setLegacyWorkspaceId(QString());
        }
    }

    if (m_switches != started)
        throw CancellationError();
    if (list.workspaces != m_workspaces) {
        setWorkspaces(list.workspaces);
        saveWorkspaces();
    }
    // Must come before the lists are loaded, since loadOrgLists reads the active workspace.
    adoptWorkspace(list.currentWorkspaceId);

    // QCoro starts a task when it is called, so this request runs beside the lists and is only
    // waited for afterwards.
    auto budget = loadBudgetProgress();
    co_await loadOrgLists(false);
    co_await budget;
    // Lists dropped for a switch or a sign-out are not fresh.
    if (!self || m_switches != started)
        throw CancellationError();
    m_listsAt = now();
}

QCoro::Task<void> Store::loadBudgetProgress()
{
    const QPointer<Store> self(this);
    const int started = m_switches;
    auto budget = orNone(m_services.api->budgetProgress(baseURL()));
    const std::optional<BudgetProgressSetting> setting = co_await budget;
    if (self && setting && m_switches == started)
        updateBudgetProgress(setting->enabled);
}

// Fetches accounts, templates and the sync setting side by side for the workspace active at the
// start. With reconcile, a changed cache key leads to figures for the new scope; callers that see
// to the figures themselves pass false.
QCoro::Task<void> Store::loadOrgLists(bool reconcile)
{
    const QPointer<Store> self(this);
    const std::optional<QString> workspaceId = m_activeWorkspaceId;
    const int started = m_switches;
    const QString keyBefore = key(effectiveAccounts());
    const QUrl base = baseURL();

    auto accountsTask = orNone(m_services.api->accounts(base));
    auto templatesTask = orNone(m_services.api->templates(base));
    auto syncTask = orNone(m_services.api->templateSync(base));
    const std::optional<AdAccountList> accounts = co_await accountsTask;
    const std::optional<DashboardTemplateList> templates = co_await templatesTask;
    const std::optional<TemplateSyncSetting> sync = co_await syncTask;

    if (!self || !workspaceId || m_switches != started)
        co_return;
    // A list that didn't arrive keeps the one already held. Only when both arrived does the
    // workspace count as loaded; otherwise the next switch to it asks again.
    const OrgLists held = m_orgLists.value(*workspaceId);
    m_orgLists.insert(*workspaceId, OrgLists{accounts ? accounts : held.accounts, templates ? templates : held.templates});
    if (accounts && templates)
        m_listsLoaded.insert(*workspaceId);
    saveLists(*workspaceId);
    applyOrgLists(*workspaceId);
    if (sync)
        applyTemplateSync(*sync);

    // Applying the lists may have dropped picks, leaving figures of another scope on screen. A
    // running refresh is asked for one more round.
    if (reconcile && key(effectiveAccounts()) != keyBefore) {
        if (m_loading)
            m_refreshAgain = true;
        else
            pickChanged(false);
    }
}

// Moves the local state to another workspace. The order matters: the old picks are saved while the
// old id is still active, and the new picks are restored before applyOrgLists prunes them against
// the account list. Without a previous workspace the present picks stay as they are.
void Store::adoptWorkspace(const std::optional<QString> &workspaceId)
{
    if (workspaceId == m_activeWorkspaceId)
        return;
    QSettings &settings = *m_services.settings;
    if (m_activeWorkspaceId) {
        settings.setValue(kAccountPicksPrefix + *m_activeWorkspaceId, QStringList{accountIds(), platformIds()});
        const QStringList picks =
            workspaceId ? SettingsValues::accountPicks(settings.value(kAccountPicksPrefix + *workspaceId))
                        : QStringList();
        setAccountIds(picks.value(0));
        setPlatformIds(picks.value(1));
    }

    setActiveWorkspaceId(workspaceId);
    syncTelemetry();
    saveWorkspaces();
    setChart(std::nullopt);

    if (workspaceId) {
        if (!m_orgLists.contains(*workspaceId)) {
            if (const auto saved = savedLists(*workspaceId))
                m_orgLists.insert(*workspaceId, OrgLists{saved->accounts, saved->templates});
        }
        if (applyOrgLists(*workspaceId))
            return;
    }
    // Nothing known of this organisation yet: nothing of the previous one colours its figures.
    setAccounts({});
    setTemplates({});
    updateTemplateSync(std::nullopt);
    setStageMarks(QStringLiteral("bars"));
    setRoasBaselines(std::nullopt);
}

// Returns false only if nothing at all is held for the workspace. An entry with one list missing
// clears that part and still counts as held.
bool Store::applyOrgLists(const QString &workspaceId)
{
    const auto held = m_orgLists.constFind(workspaceId);
    if (held == m_orgLists.constEnd())
        return false;
    const OrgLists lists = *held;
    if (lists.accounts)
        keepAccounts(*lists.accounts);
    else
        setAccounts({});
    if (lists.templates) {
        if (!hasChosenDashboardTemplate() && lists.templates->mobileDefault)
            setDashboardTemplate(*lists.templates->mobileDefault);
        setTemplates(lists.templates->templates);
    } else {
        setTemplates({});
    }
    return true;
}

// Picks the list doesn't know are removed: 3, 1, 9 against accounts 1, 2, 3 become "1,3". They are
// sorted because a QSet has no fixed order. If all picks are known, the stored text stays
// untouched.
void Store::keepAccounts(const AdAccountList &list)
{
    setAccounts(list.accounts);
    // Both belong to this organisation: a list without them must not keep another organisation's.
    const QString marks = list.stageMarks.value_or(QStringLiteral("bars"));
    if (marks != m_stageMarks)
        setStageMarks(marks);
    if (list.roasBaselines != m_roasBaselines) {
        setRoasBaselines(list.roasBaselines);
        if (m_sourcesTable)
            setSourcesTable(LocalScope::recolor(*m_sourcesTable, m_roasBaselines));
    }

    QSet<QString> known;
    for (const auto &account : list.accounts)
        known.insert(account.id);
    const QSet<QString> picked = selectedAccounts();
    QStringList kept;
    for (const auto &id : picked)
        if (known.contains(id))
            kept.append(id);
    if (kept.size() != picked.size()) {
        std::sort(kept.begin(), kept.end());
        setAccountIds(kept.join(QLatin1Char(',')));
    }
}

// Follows the synced template only if it is known, so m_templates has to be set before this call;
// "web" is accepted without being listed.
void Store::applyTemplateSync(const TemplateSyncSetting &setting)
{
    updateTemplateSync(setting);
    if (!setting.enabled || !setting.templateId || *setting.templateId == dashboardTemplate())
        return;
    const QString id = *setting.templateId;
    const bool known = id == QLatin1String("web") ||
                       std::any_of(m_templates.begin(), m_templates.end(),
                                   [&](const DashboardTemplate &t) { return t.id == id; });
    if (!known)
        return;
    setDashboardTemplate(id);
    setLineIndex(0);
}

QCoro::Task<void> Store::selectWorkspace(QString workspaceId)
{
    // One switch at a time: the service holds whichever answered last, and a second switch's rollback
    // could only guess which that is. The organisation menu stays closed meanwhile.
    if (!connected() || workspaceId == m_activeWorkspaceId || !m_services.api || m_selecting)
        co_return;
    QPointer<Store> self(this);
    const int session = m_session;
    telemetry().filtersChanged(QStringLiteral("organization"), 1);
    ++m_switches;
    setSwitchingWorkspace(true);
    const std::optional<QString> previous = m_activeWorkspaceId;
    // A refused switch must leave the other organisation's saved picks as they were.
    const QString picksKey = kAccountPicksPrefix + workspaceId;
    const QVariant picksBefore = m_services.settings->value(picksKey);
    // Set before adopting, because loadChart and refresh hold back while it is true.
    m_selecting = true;
    adoptWorkspace(workspaceId);

    const auto clear = [this] {
        setPayload(std::nullopt);
        setSourcesTable(std::nullopt);
    };
    if (!showCached(clear))
        setSwitchingWorkspace(true);

    std::optional<WorkspaceList> answer;
    QString failure;
    try {
        auto selectWorkspaceTask = m_services.api->selectWorkspace(baseURL(), workspaceId);
        WorkspaceList list = co_await selectWorkspaceTask;
        answer = std::move(list);
    } catch (const Failure &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Signed out (or in as someone else) meanwhile: nothing of this switch is kept, nor rolled back.
    if (!self || m_session != session)
        co_return;

    // The switch's own refresh, or the rollback's, stands in for any asked for meanwhile.
    if (!m_loading) {
        m_refreshAgain = false;
        m_refreshAgainLists = false;
    }
    if (!answer) {
        // Cleared before pickChanged, whose refresh would otherwise only be queued.
        m_selecting = false;
        ++m_switches;
        adoptWorkspace(previous);
        // Adopting the previous workspace has just saved picks under the refused one. An invalid
        // value means there was no entry before, so the key is removed rather than written.
        if (picksBefore.isValid())
            m_services.settings->setValue(picksKey, picksBefore);
        else
            m_services.settings->remove(picksKey);
        setError(failure);
        auto pickTask = pickChanged(false);
        co_await pickTask;
        if (self)
            setSwitchingWorkspace(false);
        co_return;
    }

    m_selecting = false;
    setWorkspaces(answer->workspaces);
    saveWorkspaces();
    adoptWorkspace(answer->currentWorkspaceId);
    ++m_switches;
    loadBudgetProgress();

    // With no lists held, the figures wait for them, since the picks depend on the accounts. With
    // older lists the switch goes on, and loadOrgLists corrects the scope if needed.
    if (!m_listsLoaded.contains(workspaceId)) {
        if (!m_orgLists.contains(workspaceId))
            co_await loadOrgLists(false);
        else
            loadOrgLists(true);
        if (!self)
            co_return;
    }
    auto pickChangedTask = pickChanged(true, clear);
    co_await pickChangedTask;
}

void Store::setWorkspaceBinding(const QString &workspaceId) { selectWorkspace(workspaceId); }

void Store::openDashboard()
{
    if (m_services.browser)
        m_services.browser->open(ServiceRequest::url(baseURL(), QStringLiteral("dashboard")));
}
