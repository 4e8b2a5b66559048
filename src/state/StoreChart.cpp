#include "state/Store.h"

#include "backend/API.h"

#include <QPointer>

bool Store::chartVisible() const
{
    if (!showChart())
        return false;
    const QString chosen = dashboardTemplate();
    for (const auto &dashboard : m_templates) {
        if (dashboard.id != chosen)
            continue;
        if (dashboard.layout)
            return std::any_of(dashboard.layout->begin(), dashboard.layout->end(), [](const DashboardTemplate::LayoutRow &row) {
                return row.items.contains(QStringLiteral("chart"));
            });
        if (dashboard.hiddenSections)
            return !dashboard.hiddenSections->contains(QStringLiteral("chart"));
        return true;
    }
    return true;
}

QString Store::chartKey(const QString &period) const
{
    return QStringList{m_activeWorkspaceId.value_or(QString()), period, effectiveAccounts()}.join(QLatin1Char('|'));
}

void Store::showChart(const std::optional<DashboardChart> &chart) { setChart(chart); }

QCoro::Task<void> Store::loadChart(bool force)
{
    if (!connected() || !chartVisible()) {
        setChart(std::nullopt);
        co_return;
    }
    if (m_selecting)
        co_return;
    const QString period = this->period();
    if (const auto entry = m_chartCache.constFind(chartKey(period)); entry != m_chartCache.constEnd()) {
        showChart(entry->chart);
        if (!force && entry->at.secsTo(now()) < refreshIntervalSeconds())
            co_return;
    }
    co_await fetchChart(period);
}

QCoro::Task<void> Store::fetchChart(QString period)
{
    if (!m_services.api)
        co_return;
    QPointer<Store> self(this);
    const QString key = chartKey(period);
    const int saves = m_chartSaves;
    const QString loadingKey = key + QLatin1Char('#') + QString::number(saves);
    if (m_chartsLoading.contains(loadingKey))
        co_return;
    m_chartsLoading.insert(loadingKey);

    std::optional<DashboardChart> chart;
    bool failed = false;
    try {
        DashboardChart answer = co_await m_services.api->chart(baseURL(), period, effectiveAccounts());
        chart = std::move(answer);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (m_chartSaves == saves) {
        if (!failed)
            m_chartCache.insert(key, ChartEntry{chart, now()});
        else if (!m_chartCache.contains(key))
            m_chartCache.insert(key, ChartEntry{std::nullopt, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)});
    }
    if (key == chartKey(this->period()) && chartVisible())
        showChart(m_chartCache.value(key).chart);
    m_chartsLoading.remove(loadingKey);
}
