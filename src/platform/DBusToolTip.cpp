/*
 * Converts a tooltip to and from a D-Bus structure of icon name, pixmaps, title and description;
 * writer and reader must keep this same order.
 */
#include "platform/DBusToolTip.h"

QDBusArgument &operator<<(QDBusArgument &argument, const DBusToolTip &tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.iconPixmaps << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.iconPixmaps >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}
