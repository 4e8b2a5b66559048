#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QVariantMap>

// One menu item's properties as GetGroupProperties answers them: (ia{sv}).
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item);

Q_DECLARE_METATYPE(DBusMenuItem)
