/*
 * Holds a tray tooltip as a value with its D-Bus operators; the defaulted comparison covers all
 * four fields, so a changed pixmap alone makes two tooltips differ.
 */
#pragma once

#include "platform/DBusImage.h"

#include <QString>

// A StatusNotifierItem tooltip: (sa(iiay)ss).
struct DBusToolTip {
    QString iconName;
    QList<DBusImage> iconPixmaps;
    QString title;
    QString description;

    bool operator==(const DBusToolTip &) const = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusToolTip &tip);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusToolTip &tip);

Q_DECLARE_METATYPE(DBusToolTip)
