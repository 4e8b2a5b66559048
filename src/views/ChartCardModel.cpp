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
    // The last chart stays in the model while the card is hidden, so it comes back as it was.
    if (chart) m_trend.setData(chart->data);
    const bool shown = chart && m_store.chartVisible();
    if (shown == m_shown) return;
    m_shown = shown;
    emit shownChanged();
}
