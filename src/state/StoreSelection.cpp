/*
 * Applies the user's picks of period, accounts, platforms and templates to the Store, along with
 * two settings kept on the service. A pick is written through the setters first and ends by
 * awaiting pickChanged, which therefore sees the new values. The settings change locally first and
 * are put back if the request fails. A reply is applied only if the Store still exists and
 * m_switches has not moved since the request began.
 */
#include "state/Store.h"

#include "backend/API.h"
#include "state/Telemetry.h"

#include <QPointer>
#include <algorithm>

namespace {

// QSet has no fixed order, so sorting makes equal sets give equal strings: {b, a} and {a, b} both
// become "a,b".
QString sortedJoin(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list.join(QLatin1Char(','));
}

} // namespace

std::optional<std::pair<QString, QString>> Store::customRange(const QString &period)
{
    // Skipping empty parts makes a half-filled range fail the size test: "custom:A:B" yields A and
    // B, while "custom::B" has two parts and yields nothing. The two ends are not checked to be
    // dates.
    const QStringList parts = period.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts.first() != QLatin1String("custom"))
        return std::nullopt;
    return std::pair{parts.at(1), parts.at(2)};
}

// A scope change that shows the popup's "changing" state while nothing cached can be shown.
QCoro::Task<void> Store::scopeChanged()
{
    auto pickChangedTask = pickChanged(false, [this] { setScopeChanging(true); });
    co_await pickChangedTask;
}

QCoro::Task<void> Store::selectTimeframe(QString period)
{
    if (const auto range = customRange(period))
        telemetry().dateRange(QStringLiteral("custom"), range->first, range->second, now());
    else
        telemetry().dateRange(period, std::nullopt, std::nullopt, now());
    setTimeframe(period);
    setPeriod(period);
    auto pickTask = pickChanged(false);
    co_await pickTask;
}

QCoro::Task<void> Store::toggleAccount(std::optional<QString> accountId)
{
    QSet<QString> ids = selectedAccounts();
    if (accountId) {
        // remove() tells whether the id was there, so one call decides the toggle: from {a, b}, b
        // leaves {a} and c gives {a, b, c}.
        if (!ids.remove(*accountId))
            ids.insert(*accountId);
    } else {
        // No id means all accounts, so the platform picks are emptied too: the "All accounts" row
        // is checked only when both sets are empty.
        ids.clear();
        setPlatformIds(QString());
    }
    setAccountIds(sortedJoin(ids));
    telemetry().filtersChanged(QStringLiteral("ad_account"), int(std::min<qsizetype>(ids.size(), 1000)));
    co_await scopeChanged();
}

QCoro::Task<void> Store::togglePlatform(QString platformId)
{
    QSet<QString> platforms = selectedPlatforms();
    if (platforms.remove(platformId)) {
        // Switching a platform off also drops the picks of its own accounts, which would otherwise
        // go on narrowing the scope. Switching one on leaves the account picks alone.
        QSet<QString> ids = selectedAccounts();
        for (const auto &account : m_accounts)
            if (account.platform == platformId)
                ids.remove(account.id);
        setAccountIds(sortedJoin(ids));
    } else {
        platforms.insert(platformId);
    }
    setPlatformIds(sortedJoin(platforms));
    telemetry().filtersChanged(QStringLiteral("platform"), int(std::min<qsizetype>(platforms.size(), 1000)));
    co_await scopeChanged();
}

QString Store::accountsLabel() const
{
    const QSet<QString> picked = selectedAccounts();
    // Account picks win over platform picks. Ids that match no entry of m_accounts are passed
    // over, and the label then falls back to the platforms.
    const auto first = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const AdAccount &account) { return picked.contains(account.id); });
    if (first != m_accounts.end()) {
        const qsizetype count = accountSet().size();
        return count == 1 ? first->name : QString::number(count) + QStringLiteral(" accounts");
    }
    const QSet<QString> platforms = selectedPlatforms();
    if (!platforms.isEmpty()) {
        QStringList labels;
        for (const auto &group : platformGroups())
            if (platforms.contains(group.id))
                labels.append(group.label);
        if (!labels.isEmpty())
            return labels.join(QStringLiteral(" + "));
    }
    return QStringLiteral("All accounts");
}

QCoro::Task<void> Store::selectTemplate(QString templateId)
{
    const auto chosen = std::find_if(m_templates.begin(), m_templates.end(),
                                     [&](const DashboardTemplate &t) { return t.id == templateId; });
    std::optional<int> tiles;
    if (chosen != m_templates.end()) {
        int count = 0;
        for (const auto &row : chosen->rows)
            count += int(row.size());
        tiles = std::clamp(count, 0, 1000);
    }
    telemetry().columns(tiles);

    setDashboardTemplate(templateId);
    setLineIndex(0);
    if (m_templateSync && m_templateSync->enabled) {
        updateTemplateSync(TemplateSyncSetting{true, templateId});
        // Not awaited, so the pick below does not wait for the service. The lambda object dies
        // with this statement while its coroutine may still be suspended, so its inputs are
        // parameters, which are copied into the coroutine frame; captures would dangle.
        [](QPointer<Store> store, QUrl base, QString id, int started) -> QCoro::Task<void> {
            if (!store)
                co_return;
            try {
                auto templateSyncTask = store->m_services.api->templateSync(base, std::nullopt, id);
                TemplateSyncSetting answer = co_await templateSyncTask;
                // The setting is the organisation's: another one's answer is not shown.
                if (store && store->m_switches == started)
                    store->updateTemplateSync(answer);
            } catch (...) {
                // The service keeps its own choice; the next list load reconciles.
            }
        }(this, baseURL(), templateId, m_switches);
    }
    auto pickTask = pickChanged(false);
    co_await pickTask;
}

QCoro::Task<void> Store::selectLineTemplate(QString lineTemplateId)
{
    setLineTemplate(lineTemplateId);
    setLineIndex(0);
    auto pickTask = pickChanged(false);
    co_await pickTask;
}

QCoro::Task<void> Store::setTemplateSync(bool enabled)
{
    QPointer<Store> self(this);
    const int started = m_switches;
    const std::optional<TemplateSyncSetting> previous = m_templateSync;
    const QString chosen = dashboardTemplate();
    if (enabled)
        updateTemplateSync(TemplateSyncSetting{true, chosen});
    else
        updateTemplateSync(TemplateSyncSetting{false, previous ? previous->templateId : std::nullopt});
    // Stays empty when the request throws, which selects the rollback to previous at the end.
    std::optional<TemplateSyncSetting> answer;
    try {
        auto syncing = m_services.api->templateSync(
            baseURL(), enabled, enabled ? std::optional<QString>(chosen) : std::nullopt);
        TemplateSyncSetting fetched = co_await syncing;
        answer = std::move(fetched);
    } catch (...) {
    }
    // Both the answer and the rollback belong to the organisation the change was made in.
    if (self && m_switches == started)
        updateTemplateSync(answer ? answer : previous);
}

QCoro::Task<void> Store::setBudgetProgress(bool enabled)
{
    QPointer<Store> self(this);
    const int started = m_switches;
    updateBudgetProgress(enabled);
    bool failed = false;
    try {
        auto budgetProgressTask = m_services.api->budgetProgress(baseURL(), enabled);
        co_await budgetProgressTask;
    } catch (...) {
        failed = true;
    }
    // The rollback is the opposite of the requested value: a failed request for true ends at
    // false, the old state when the call flipped it.
    if (self && failed && m_switches == started)
        updateBudgetProgress(!enabled);
}
