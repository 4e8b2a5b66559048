/*
 * Shapes the payload's sources into lists for QML. Each getter reads the Store afresh, and the
 * model itself keeps only the ids of expanded rows. Three Store signals and toggle() all end in
 * the one changed signal, on which QML reads the properties again.
 */
#include "views/SourcesTableModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/SourcesTable.h"

namespace {

// Null when the payload, its dashboard or the sources are absent. Otherwise it points at data
// inside the payload, not a copy, so use it within the call and don't keep it.
const Payload::Sources *sources(const Store &store)
{
    const auto &payload = store.payload();
    if (!payload || !payload->dashboard || !payload->dashboard->sources) return nullptr;
    return &*payload->dashboard->sources;
}

} // namespace

SourcesTableModel::SourcesTableModel(QObject *parent) : SourcesTableModel(AppState::shared().store(), parent)
{}

SourcesTableModel::SourcesTableModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    // The braced list needs one common pointer type, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&Store::payloadChanged, &Store::sourcesTableChanged, &Store::sourcesLoadingChanged})
        connect(&store, signal, this, &SourcesTableModel::changed);
}

bool SourcesTableModel::available() const
{
    const Payload::Sources *table = sources(m_store);
    // A table without rows counts as unavailable too.
    return table && !table->rows.isEmpty() && !m_store.sourcesTable() && !m_store.sourcesLoading();
}

QStringList SourcesTableModel::labels() const
{
    QStringList labels;
    if (const Payload::Sources *table = sources(m_store)) {
        for (const Payload::Column &column : table->columns)
            labels << column.label;
    }
    return labels;
}

QVariantList SourcesTableModel::lines() const
{
    QVariantList lines;
    const Payload::Sources *table = sources(m_store);
    if (!table) return lines;
    // The same id set drives both the expansion here and the "expanded" flag below, so the two
    // agree.
    for (const SourcesTable::Line &line : SourcesTable::lines(table->rows, m_expanded)) {
        const SourcesTable::Row &row = line.row;
        lines.append(QVariantMap{{QStringLiteral("id"), row.id},
                                 {QStringLiteral("name"), row.name},
                                 {QStringLiteral("depth"), line.depth},
                                 {QStringLiteral("values"), QStringList(row.values)},
                                 {QStringLiteral("expandable"), line.expandable()},
                                 {QStringLiteral("expanded"), m_expanded.contains(row.id)},
                                 {QStringLiteral("rest"), row.rest},
                                 {QStringLiteral("symbol"), SourcesTable::symbol(row.id, row.channel)},
                                 {QStringLiteral("tint"), SourcesTable::tint(row.channel)}});
    }
    return lines;
}

QStringList SourcesTableModel::totals() const
{
    const Payload::Sources *table = sources(m_store);
    return table ? QStringList(table->totals) : QStringList();
}

void SourcesTableModel::toggle(const QString &id)
{
    // Ids are not checked against the rows and are not dropped when the payload changes, so a row
    // that comes back with the same id is still expanded.
    if (m_expanded.contains(id))
        m_expanded.remove(id);
    else
        m_expanded.insert(id);
    emit changed();
}
