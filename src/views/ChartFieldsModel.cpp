/*
 * Feeds the chart field picker from the Store's current chart and hands toggles back to the Store.
 * No state is kept here: the getters read the chart on each call, and chartChanged refreshes the
 * bindings.
 */
#include "views/ChartFieldsModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/FieldSections.h"

#include <QTimer>

ChartFieldsModel::ChartFieldsModel(QObject *parent) : ChartFieldsModel(AppState::shared().store(), parent) {}

ChartFieldsModel::ChartFieldsModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&store, &Store::chartChanged, this, &ChartFieldsModel::changed);
}

bool ChartFieldsModel::available() const
{
    return m_store.chart().has_value();
}

QVariantList ChartFieldsModel::sections() const
{
    if (!m_store.chart()) return {};
    return FieldSections::toVariant(FieldSections::chartFields(m_store.chart()->options));
}

QStringList ChartFieldsModel::selected() const
{
    return m_store.chart() ? m_store.chart()->selected : QStringList();
}

int ChartFieldsModel::limit() const
{
    return Store::maxChartFields;
}

// The key is copied for the deferred call, and a model destroyed before the timer fires drops it.
void ChartFieldsModel::toggle(const QString &key)
{
    // After the press has been handled: the change rebuilds the row that was pressed.
    QTimer::singleShot(0, this, [this, key] { m_store.toggleChartField(key); });
}
