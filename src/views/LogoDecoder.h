#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Turns a downloaded logo into pixels. The bytes come from hosts the service names and are not
// trusted: only the formats a logo comes in are read, and a picture is refused on the size in its
// header before a pixel is allocated.
struct LogoDecoder {
    // PNG, JPEG, GIF, WebP, BMP and ICO up to `maxSide` pixels a side, and SVG drawn sharp at
    // `svgSize` on its longer side.
    static std::optional<QImage> decode(const QByteArray &bytes);
    static constexpr int svgSize = 128;
    static constexpr int maxSide = 4096;
};
