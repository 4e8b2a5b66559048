// Logos as any host may send them. Whatever the bytes, a picture that decodes is within the size a
// logo may take: `maxSide` a side, and an SVG drawn at most `svgSize`.
#include "views/LogoDecoder.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // SVG text needs fonts, and fonts need an application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QImage> image = LogoDecoder::decode(bytes);
    if (!image) return 0;
    const bool svg = bytes.trimmed().startsWith('<');
    const int limit = svg ? LogoDecoder::svgSize : LogoDecoder::maxSide;
    if (image->isNull() || image->width() > limit || image->height() > limit) {
        std::fprintf(stderr, "decoded to %d × %d\n", image->width(), image->height());
        std::abort();
    }
    return 0;
}
