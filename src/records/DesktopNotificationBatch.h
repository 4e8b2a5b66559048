#pragma once

#include "records/DesktopNotification.h"

#include <QList>

// Answer of "notifications.desktop": the alerts after the requested cursor, in posting order.
struct DesktopNotificationBatch {
    QList<DesktopNotification> notifications;
    qint64 cursor = 0; // sent as "after" on the next poll
    qint64 now = 0;

    static DesktopNotificationBatch fromJson(const QJsonValue &value, const QString &path = {});
    static DesktopNotificationBatch fromJson(const QByteArray &json);

    bool operator==(const DesktopNotificationBatch &) const = default;
};
