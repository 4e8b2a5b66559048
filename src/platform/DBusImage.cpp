/*
 * Repacks an image as rows of four-byte pixels without gaps and carries it over D-Bus as a
 * structure. Both stream operators must keep the same field order, because the signature depends
 * on it.
 */
#include "platform/DBusImage.h"

#include <QtEndian>

DBusImage DBusImage::fromImage(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    DBusImage out{image.width(), image.height(), {}};
    // Widened before multiplying, so the product isn't computed in int. A 22 by 22 image takes
    // 1936 bytes.
    out.pixels.resize(qsizetype(image.width()) * image.height() * 4);
    auto *target = reinterpret_cast<quint32 *>(out.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        // The pixel 0xFF102030 becomes the bytes FF 10 20 30 on any host.
        for (int x = 0; x < image.width(); ++x)
            *target++ = qToBigEndian(line[x]);
    }
    return out;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}
