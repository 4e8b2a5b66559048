#include "views/ChartCardModel.h"

#include "state/Store.h"
#include "views/AppState.h"

ChartCardModel::ChartCardModel(QObject *parent) : ChartCardModel(AppState::shared().store(), parent) {}

ChartCardModel::ChartCardModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    for (auto signal : {&Store::chartChanged, &Store::showChartChanged, &Store::templatesChanged,
                        &Store::dashboardTemplateChanged})
        connect(&store, signal, this, &ChartCardModel::update);
    update();
}

void ChartCardModel::update()
{
    const auto &chart = m_store.chart();
    // Without a chart (another organisation, a failed load) the card goes; the next chart starts
    // with every series shown. The last chart's data stays while the card is hidden by the settings.
    if (chart)
        m_trend.setData(chart->data);
    else
        m_trend.showAll();
    const bool shown = chart && m_store.chartVisible();
    if (shown == m_shown) return;
    m_shown = shown;
    emit shownChanged();
}
