/*
 * Shows the preferences' grid as a list model without keeping a copy: rows, roles and channels are
 * read from m_preferences on each call. A new grid becomes a model reset, a single switch a
 * dataChanged for its topic.
 */
#include "views/NotificationGridModel.h"

#include "alerts/NotificationPreferencesModel.h"

NotificationGridModel::NotificationGridModel(NotificationPreferencesModel &preferences, QObject *parent)
    : QAbstractListModel(parent), m_preferences(preferences)
{
    connect(&preferences, &NotificationPreferencesModel::gridChanged, this, [this] {
        // Nothing happens between the two calls because no rows are stored here; they just make
        // views read again.
        beginResetModel();
        endResetModel();
        emit channelsChanged();
    });
    connect(&preferences, &NotificationPreferencesModel::switchChanged, this,
            [this](const QString &topic, const QString &) { switchChanged(topic); });
}

int NotificationGridModel::rowCount(const QModelIndex &parent) const
{
    const auto &grid = m_preferences.grid();
    // No rows before a grid exists, and none below a topic, as a flat list requires.
    return parent.isValid() || !grid ? 0 : int(grid->topics.size());
}

QVariant NotificationGridModel::data(const QModelIndex &index, int role) const
{
    const auto &grid = m_preferences.grid();
    // Checks the row against rowCount(), so the at() below stays in range.
    if (!grid || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NotificationPreferences::Topic &topic = grid->topics.at(index.row());
    switch (role) {
    case KeyRole:
        return topic.key;
    case LabelRole:
        return topic.label;
    case DescriptionRole:
        return topic.description;
    case SwitchesRole: {
        QVariantList switches;
        // Same order as channels(), so the view can match a switch to its column by position.
        for (const NotificationPreferences::Channel &channel : grid->channels)
            switches.append(m_preferences.isOn(topic.key, channel.key));
        return switches;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationGridModel::roleNames() const
{
    return {
        {KeyRole, "key"}, {LabelRole, "label"}, {DescriptionRole, "description"}, {SwitchesRole, "switches"}};
}

QVariantList NotificationGridModel::channels() const
{
    QVariantList list;
    if (const auto &grid = m_preferences.grid())
        for (const NotificationPreferences::Channel &channel : grid->channels)
            list.append(
                QVariantMap{{QStringLiteral("key"), channel.key}, {QStringLiteral("label"), channel.label}});
    return list;
}

void NotificationGridModel::switchChanged(const QString &topic)
{
    const auto &grid = m_preferences.grid();
    if (!grid) return;
    // Finds the row by key, since the signal carries no index. An unknown topic announces nothing.
    for (int row = 0; row < grid->topics.size(); ++row)
        if (grid->topics.at(row).key == topic) emit dataChanged(index(row), index(row), {SwitchesRole});
}
