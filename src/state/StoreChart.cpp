/*
 * Loads, caches and edits the dashboard chart, and edits the column choice of the sources table. A
 * load shows the cached chart for the current workspace, period and accounts, then fetches a new
 * one when that entry is old or missing. Both kinds of edit change the screen first, save through
 * the API afterwards and can be rolled back if the save fails. Coroutines may resume after the
 * Store is gone or the session has changed, so save and session counters taken before a suspension
 * are compared after it.
 */
#include "state/Store.h"

#include "backend/API.h"
#include "state/LocalScope.h"

#include <QPointer>
#include <algorithm>

// The setting comes first, then the chosen template. A layout decides alone when there is one:
// some row must list "chart". Without a layout the hidden sections decide. A template with neither
// shows the chart, and so does a chosen template that m_templates doesn't hold.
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

// Names the scope a chart belongs to: workspace w1, period p and accounts a,b give "w1|p|a,b".
// Without an active workspace the first part is empty. The cache, the duplicate check and the
// rollback all compare these keys.
QString Store::chartKey(const QString &period) const
{
    return QStringList{m_activeWorkspaceId.value_or(QString()), period, effectiveAccounts()}.join(QLatin1Char('|'));
}

void Store::showChart(const std::optional<DashboardChart> &chart) { setChart(chart); }

// Shows the cached chart whatever its age, then decides whether to fetch. Without force and with
// an interval of 300 seconds, an entry 299 seconds old is kept and one of 300 is fetched again.
// With no entry, the chart on screen stays until the fetch answers.
QCoro::Task<void> Store::loadChart(bool force)
{
    if (!connected() || !chartVisible()) {
        setChart(std::nullopt);
        co_return;
    }
    // A save on its way reloads the chart when it lands; until then the changed chart stays.
    if (m_selecting || m_chartSaving > 0)
        co_return;
    const QString period = this->period();
    if (const auto entry = m_chartCache.constFind(chartKey(period)); entry != m_chartCache.constEnd()) {
        showChart(entry->chart);
        if (!force && entry->at.secsTo(now()) < refreshIntervalSeconds())
            co_return;
    }
    auto fetchChartTask = fetchChart(period);
    co_await fetchChartTask;
}

// Caches the answer for one period, but shows it only if its scope is still the current one on
// arrival, so a prefetch of another period doesn't replace the chart on screen.
QCoro::Task<void> Store::fetchChart(QString period)
{
    if (!m_services.api)
        co_return;
    QPointer<Store> self(this);
    const QString key = chartKey(period);
    const int saves = m_chartSaves;
    const int session = m_session;
    // The counters are part of the key so that a reload after a save isn't mistaken for an older
    // request still on its way. Key "w1|p|a" after 2 saves in session 1 becomes "w1|p|a#2#1".
    const QString loadingKey = key + QLatin1Char('#') + QString::number(saves) + QLatin1Char('#') + QString::number(session);
    if (m_chartsLoading.contains(loadingKey))
        co_return;
    m_chartsLoading.insert(loadingKey);

    std::optional<DashboardChart> chart;
    bool failed = false;
    try {
        auto chartTask = m_services.api->chart(baseURL(), period, effectiveAccounts());
        DashboardChart answer = co_await chartTask;
        chart = std::move(answer);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // After a newer save the answer is obsolete, and so is the cached entry: showing either would
    // undo the change on screen until the save's own reload arrives.
    if (m_chartSaves == saves && m_session == session) {
        // A failed fetch keeps an older entry if there is one. Otherwise it stores an empty chart
        // dated 1970, which counts as stale, so the next load tries again.
        if (!failed)
            m_chartCache.insert(key, ChartEntry{chart, now()});
        else if (!m_chartCache.contains(key))
            m_chartCache.insert(key, ChartEntry{std::nullopt, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)});
        if (key == chartKey(this->period()) && chartVisible())
            showChart(m_chartCache.value(key).chart);
    }
    m_chartsLoading.remove(loadingKey);
}

// Shows the changed chart at once, saves the change, and reloads or rolls back unless a newer save
// has started meanwhile.
QCoro::Task<void> Store::saveChart(QJsonObject changes, std::optional<QStringList> series, DashboardChart previous,
                                   QString failurePrefix)
{
    QPointer<Store> self(this);
    // Each save takes the next number. After two quick edits numbered 1 and 2, edit 1 finds
    // m_chartSaves at 2 when it lands and leaves the reload or rollback to edit 2.
    const int saves = ++m_chartSaves;
    const int session = m_session;
    ++m_chartSaving;
    const QString shownFor = chartKey(period());
    QString failure;
    try {
        auto saving = m_services.api->setFields(baseURL(), series, std::nullopt,
                                                changes.isEmpty() ? std::nullopt : std::optional<QJsonObject>(changes));
        co_await saving;
    } catch (const Failure &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || m_session != session)
        co_return;
    --m_chartSaving;
    if (m_chartSaves != saves)
        co_return;
    if (!failure.isNull()) {
        // The previous chart belongs to the scope it was shown for.
        if (chartKey(period()) == shownFor)
            showChart(previous);
        setError(failurePrefix + failure);
        co_return;
    }
    // Entries for other periods and scopes were drawn before the change as well, so none is kept.
    m_chartCache.clear();
    // Charts fetched while the save was on its way may predate it: their answers are dropped, and the
    // reload below is not taken for one of them.
    ++m_chartSaves;
    co_await loadChart(true);
}

// Adding beyond maxChartFields does nothing, while removing works at any count, down to none. A
// removed field disappears at once; an added one gets its series with the reload, unless the data
// already holds it.
QCoro::Task<void> Store::toggleChartField(QString fieldKey)
{
    if (!m_chart || !m_services.api)
        co_return;
    const DashboardChart previous = *m_chart;
    QStringList selected = previous.selected;
    if (!selected.removeOne(fieldKey)) {
        if (selected.size() >= maxChartFields)
            co_return;
        selected.append(fieldKey);
    }

    // The choice follows the order of the options, with keys the options don't list kept at the
    // end. With options a, b, c and c selected, adding a gives a, c.
    QStringList ordered;
    for (const auto &option : previous.options)
        if (selected.contains(option.key))
            ordered.append(option.key);
    for (const auto &key : selected)
        if (!ordered.contains(key))
            ordered.append(key);

    DashboardChart changed = previous;
    changed.selected = ordered;
    // Each day's values run parallel to the series, so both are cut with the same indexes.
    // Dropping b from series a, b, c keeps indexes 0 and 2, and a day of 5, 7, 9 becomes 5, 9. A
    // day shorter than the series is padded with empty values.
    QList<qsizetype> kept;
    changed.data.series.clear();
    for (qsizetype i = 0; i < previous.data.series.size(); ++i) {
        if (ordered.contains(previous.data.series.at(i).key)) {
            kept.append(i);
            changed.data.series.append(previous.data.series.at(i));
        }
    }
    for (auto &day : changed.data.points) {
        QList<std::optional<double>> values;
        for (const qsizetype i : kept)
            values.append(i < day.values.size() ? day.values.at(i) : std::nullopt);
        day.values = values;
    }
    showChart(changed);
    auto saveChartTask = saveChart({}, ordered, previous, QStringLiteral("Couldn't save the chart fields: "));
    co_await saveChartTask;
}

// An absent argument leaves that setting alone. Only the supplied ones are sent, while the full
// display is worked out here for the screen, from the current display or else from defaults.
QCoro::Task<void> Store::setChartSetting(std::optional<QString> type, std::optional<QString> palette,
                                         std::optional<bool> values, std::optional<bool> grid, std::optional<bool> smooth)
{
    if (!m_chart || !m_services.api)
        co_return;
    QJsonObject changes;
    if (type)
        changes.insert(QStringLiteral("type"), *type);
    if (palette)
        changes.insert(QStringLiteral("palette"), *palette);
    if (values)
        changes.insert(QStringLiteral("values"), *values);
    if (grid)
        changes.insert(QStringLiteral("grid"), *grid);
    if (smooth)
        changes.insert(QStringLiteral("smooth"), *smooth);
    if (changes.isEmpty())
        co_return;

    const DashboardChart previous = *m_chart;
    const std::optional<TrendChartDisplay> current = previous.data.display;
    TrendChartDisplay display;
    display.type = type.value_or(current ? current->type : QStringLiteral("line"));
    display.palette = palette ? palette : (current ? current->palette : std::nullopt);
    display.values = values ? values : (current ? current->values : std::nullopt);
    display.grid = grid.value_or(current ? current->grid : true);
    display.smooth = smooth.value_or(current ? current->smooth : true);
    if (current && *current == display)
        co_return;

    DashboardChart changed = previous;
    changed.data.display = display;
    if (type)
        for (auto &series : changed.data.series)
            series.kind = *type;
    // Colours repeat when the palette is shorter than the series: with 3 colours, the series at
    // index 3 gets colour 0 again.
    if (palette && *palette != QLatin1String("default")) {
        const auto found = std::find_if(previous.palettes.begin(), previous.palettes.end(),
                                        [&](const DashboardChart::Palette &p) { return p.key == *palette; });
        if (found != previous.palettes.end() && !found->colors.isEmpty())
            for (qsizetype i = 0; i < changed.data.series.size(); ++i)
                changed.data.series[i].color = found->colors.at(i % found->colors.size());
    }
    showChart(changed);
    auto saveChartTask = saveChart(changes, std::nullopt, previous, QStringLiteral("Couldn't save the chart settings: "));
    co_await saveChartTask;
}

QCoro::Task<void> Store::toggleSourceColumn(QString columnKey)
{
    const QString spend = QStringLiteral("spend");
    if (!m_sourcesTable || columnKey == spend || !m_services.api)
        co_return;
    QPointer<Store> self(this);
    const SourcesTablePayload previous = *m_sourcesTable;

    // No stored pick stands for all columns, so the pick is written out in full before one is
    // removed. With columns clicks and roas, toggling clicks leaves spend, roas.
    QStringList picked;
    if (previous.picked) {
        picked = *previous.picked;
    } else {
        picked.append(spend);
        for (const auto &group : previous.groups)
            for (const auto &column : group.columns)
                picked.append(column.key);
    }
    if (!picked.removeAll(columnKey))
        picked.append(columnKey);

    QStringList ordered{spend};
    const QList<SourcesTablePayload::ColumnOption> options = previous.columnOptions.value_or(QList<SourcesTablePayload::ColumnOption>{});
    for (const auto &option : options)
        if (picked.contains(option.key) && !ordered.contains(option.key))
            ordered.append(option.key);
    for (const auto &key : picked)
        if (!ordered.contains(key))
            ordered.append(key);

    SourcesTablePayload changed = previous;
    changed.picked = ordered;
    setSourcesTable(changed);
    const int saves = ++m_columnSaves;
    const int session = m_session;
    // Scope and baselines are copied before the first suspension, because the user may change the
    // pick while the save runs.
    const QString cacheKey = key(effectiveAccounts());
    const QString period = this->period();
    const QString accounts = effectiveAccounts();
    const LocalScope::Baselines baselines = m_roasBaselines;
    const QUrl base = baseURL();

    QString failure;
    std::optional<SourcesTablePayload> table;
    try {
        auto setFieldsTask = m_services.api->setFields(base, std::nullopt, ordered, std::nullopt);
        co_await setFieldsTask;
        if (self && m_columnSaves == saves && m_session == session) {
            auto sourcesTableTask = m_services.api->sourcesTable(base, period, accounts);
            std::optional<SourcesTablePayload> fetched = co_await sourcesTableTask;
            if (fetched)
                table = LocalScope::recolor(*fetched, baselines);
        }
    } catch (const Failure &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || m_columnSaves != saves || m_session != session)
        co_return;
    if (!failure.isNull()) {
        // The previous table belongs to the scope it was shown for.
        if (key(effectiveAccounts()) == cacheKey)
            setSourcesTable(previous);
        setError(QStringLiteral("Couldn't save the table columns: ") + failure);
        co_return;
    }
    if (key(effectiveAccounts()) != cacheKey)
        co_return;
    // The sources are tried in order: this scope's cached payload, the payload on screen, then the
    // changed table itself, so there is a table to set below in every case.
    if (!table) {
        // No table of its own: keep the one the payload embeds, as a refresh does, with the new columns.
        const auto entry = m_cache.constFind(cacheKey);
        if (entry != m_cache.constEnd())
            table = embeddedTable(entry->payload);
        if (!table && m_payload)
            table = embeddedTable(*m_payload);
        if (!table)
            table = changed;
        table->picked = ordered;
    }
    // The other entries still have the old columns and are dropped. This scope's entry keeps its
    // payload and time, so it doesn't look fresher than its figures are.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it.key() == cacheKey) {
            it->table = table;
            ++it;
        } else {
            it = m_cache.erase(it);
        }
    }
    setSourcesTable(table);
}
