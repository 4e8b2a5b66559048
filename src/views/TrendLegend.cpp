/*
 * Offers the chart's series to a view as a flat list model. `setEntries` compares the new entries
 * with the stored ones and sends the smallest notice that fits: none, a change for single rows, or
 * a full reset when the keys or their order differ.
 */
#include "views/TrendLegend.h"

void TrendLegend::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries) return;
    // The sizes are compared first because `std::equal` would otherwise read past the end of a
    // shorter stored list.
    const bool sameRows = entries.size() == m_entries.size() &&
                          std::equal(entries.begin(), entries.end(), m_entries.begin(),
                                     [](const Entry &a, const Entry &b) { return a.key == b.key; });
    if (!sameRows) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i) == m_entries.at(i)) continue;
        // Stored before the signal, since a view may call `data` while handling it.
        m_entries[i] = entries.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int TrendLegend::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TrendLegend::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case KeyRole:
        return entry.key;
    case LabelRole:
        return entry.label;
    case ColorRole:
        return entry.color;
    case BarRole:
        return entry.bar;
    case RightRole:
        return entry.right;
    case HiddenRole:
        return entry.hidden;
    case ToolTipRole:
        // Names what a toggle would do, not the current state: a hidden series reads "Show".
        return (entry.hidden ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + entry.label;
    }
    return {};
}

QHash<int, QByteArray> TrendLegend::roleNames() const
{
    // QML delegates refer to these names, so renaming one breaks them.
    return {{KeyRole, "key"},         {LabelRole, "label"},   {ColorRole, "color"},    {BarRole, "bar"},
            {RightRole, "rightAxis"}, {HiddenRole, "hidden"}, {ToolTipRole, "toolTip"}};
}
