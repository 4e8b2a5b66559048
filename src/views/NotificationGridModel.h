#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class NotificationPreferencesModel;

// The alert switches as rows for the view: one row per topic, with one switch per channel in the
// grid's order. A flipped switch changes only its row, so the other check boxes stay as they are.
class NotificationGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes with NotificationsSettingsState")
    // [{key, label}] in column order.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DescriptionRole, SwitchesRole };

    explicit NotificationGridModel(NotificationPreferencesModel &preferences, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList channels() const;

signals:
    void channelsChanged();

private:
    void switchChanged(const QString &topic);

    NotificationPreferencesModel &m_preferences;
};
