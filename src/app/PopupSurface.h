#pragma once

#include <QString>
#include <Qt>

// How the popup's window is made on a windowing system. On X11 the app places a frameless utility window
// next to the tray item and fades it in once it has its size. Wayland places top-level windows itself
// and sets no window opacity; tiling compositors (sway) float a window only when its size is fixed.
struct PopupSurface {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    bool placeable = true;  // the app may move it next to the tray item
    bool fixedSize = false; // its minimum and maximum size follow the size it takes
    bool fades = true;      // transparent while it takes its size

    static PopupSurface forPlatform(const QString &platformName);

    bool operator==(const PopupSurface &) const = default;
};
