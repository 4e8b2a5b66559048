/*
 * Holds one menu event as a plain value; QtDBus can apply these operators to it inside a variant
 * only after qDBusRegisterMetaType has run for the type.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QMetaType>
#include <QString>

// One entry of a dbusmenu EventGroup call: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

Q_DECLARE_METATYPE(DBusMenuEvent)
