/*
 * Presents the funnel table's column options and picked keys to QML straight from the Store,
 * without a copy of its own. Toggles go to the Store, and its sourcesTableChanged signal has QML
 * read both again.
 */
#include "views/TableColumnsModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/FieldSections.h"

#include <QTimer>

TableColumnsModel::TableColumnsModel(QObject *parent) : TableColumnsModel(AppState::shared().store(), parent)
{}

TableColumnsModel::TableColumnsModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&store, &Store::sourcesTableChanged, this, &TableColumnsModel::changed);
}

QVariantList TableColumnsModel::sections() const
{
    const auto &table = m_store.sourcesTable();
    // A table may exist without column options; the picker is then empty.
    if (!table || !table->columnOptions) return {};
    return FieldSections::toVariant(FieldSections::tableColumns(*table->columnOptions));
}

QStringList TableColumnsModel::selected() const
{
    const auto &table = m_store.sourcesTable();
    return table && table->picked ? *table->picked : QStringList();
}

// The key is captured by value because the reference may be gone when the timer fires, and passing
// this as context drops the call if the model is destroyed first.
void TableColumnsModel::toggle(const QString &key)
{
    // After the press has been handled: the change rebuilds the row that was pressed.
    QTimer::singleShot(0, this, [this, key] { m_store.toggleSourceColumn(key); });
}
