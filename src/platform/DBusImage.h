#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>

// One icon size as StatusNotifierItem hosts read it: (iiay), ARGB32 in network byte order.
struct DBusImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    static DBusImage fromImage(const QImage &image);
    bool operator==(const DBusImage &) const = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusImage &image);

Q_DECLARE_METATYPE(DBusImage)
