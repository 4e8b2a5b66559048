/*
 * Sorts the bytes into SVG or raster and returns an image, or nullopt for whatever it refuses. SVG
 * is painted onto a transparent canvas; the rest goes through QImageReader, with checks on format
 * and size before decoding and on the result after it.
 */
#include "views/LogoDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

bool looksLikeSvg(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(1024).trimmed();
    // An XML prolog is enough, since the svg tag may lie beyond the first 1024 bytes; the
    // renderer's isValid() then decides.
    return head.startsWith('<') && (head.contains("<svg") || head.startsWith("<?xml"));
}

} // namespace

std::optional<QImage> LogoDecoder::decode(const QByteArray &bytes)
{
    if (looksLikeSvg(bytes)) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid()) return std::nullopt;
        QSizeF size = renderer.defaultSize();
        if (size.isEmpty()) size = QSizeF(svgSize, svgSize);
        // A 200 by 50 drawing becomes 128 by 32. One of 1000 by 1 rounds to a height of 0 and is
        // refused below.
        size.scale(svgSize, svgSize, Qt::KeepAspectRatio);
        if (size.toSize().isEmpty()) return std::nullopt;
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    static const QList<QByteArray> formats = {"png", "jpeg", "gif", "webp", "bmp", "ico"};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // In megabytes: a header claiming more is refused before anything is allocated.
    reader.setAllocationLimit(64);
    if (!formats.contains(reader.format())) return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) return std::nullopt;
    QImage image = reader.read();
    // A GIF's header gives its first frame; the picture takes the size of its logical screen.
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) return std::nullopt;
    return image;
}
