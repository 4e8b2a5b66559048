#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

// The topic × channel grid of alert switches, drawn entirely from what the service sends.
struct NotificationPreferences {
    struct Topic {
        QString key;
        QString label;
        QString description;

        const QString &id() const { return key; }

        static Topic fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Topic &) const = default;
    };

    struct Channel {
        QString key;
        QString label;

        const QString &id() const { return key; }

        static Channel fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Channel &) const = default;
    };

    QList<Topic> topics;
    QList<Channel> channels;
    QMap<QString, QMap<QString, bool>> values; // topic key → channel key → on

    // Off when the topic or the channel has no entry.
    bool isOn(const QString &topic, const QString &channel) const;

    static NotificationPreferences fromJson(const QJsonValue &value, const QString &path = {});
    static NotificationPreferences fromJson(const QByteArray &json);

    bool operator==(const NotificationPreferences &) const = default;
};
