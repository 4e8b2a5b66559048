#include "app/PopupSurface.h"

PopupSurface PopupSurface::forPlatform(const QString &platformName)
{
    // "wayland", "wayland-egl", "wayland-brcm": all Qt Wayland clients.
    if (!platformName.startsWith(QLatin1String("wayland"))) return {};
    return {
        .flags = Qt::Tool | Qt::FramelessWindowHint, .placeable = false, .fixedSize = true, .fades = false};
}
