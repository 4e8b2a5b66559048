#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// One desktop alert. Identified by `id`, which also identifies the system notification.
struct DesktopNotification {
    QString id;
    QString workspaceId;
    QString workspaceName;
    QString topic;
    QString severity;
    QString title;
    QString body;
    std::optional<QString> href; // absolute or relative to the web origin
    qint64 createdAt = 0;

    static DesktopNotification fromJson(const QJsonValue &value, const QString &path = {});
    static DesktopNotification fromJson(const QByteArray &json);

    bool operator==(const DesktopNotification &) const = default;
};
