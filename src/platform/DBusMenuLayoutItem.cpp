/*
 * Converts a menu tree to and from D-Bus by recursion: each child travels inside a variant whose
 * content is again a node for these same operators.
 */
#include "platform/DBusMenuLayoutItem.h"

#include <QDBusVariant>

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is stated up front, so an item without children still gives a typed, empty
    // array.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // A reused item would otherwise keep its old children ahead of the new ones.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant wrapped;
        argument >> wrapped;
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(wrapped.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}
