#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// The tray item's glyph, and the choices that keep it readable: panels come light and dark, and not
// every host draws the item's text label.
class TrayIcon {
public:
    // The symbolic icon in the icon theme; hosts that load it paint it in the panel's text colour.
    static inline const QString themeName = QStringLiteral("marlowfin-menubar-symbolic");

    enum class Panel { Unknown, Light, Dark };
    enum class Style { Light, Dark, Outlined };

    // Light on dark panels, dark on light ones; where the panel is unknown, a light glyph with a dark
    // outline, which reads on either.
    static Style styleFor(Panel panel);
    // The panel behind the tray as its text colour tells (light text sits on a dark panel); Unknown
    // for an invalid colour.
    static Panel panelForText(const QColor &text);

    // The panel of the XEmbed tray on this X display, from the text colour it announces
    // (_NET_SYSTEM_TRAY_COLORS, which GNOME's, Xfce's and MATE's trays set); Unknown without one.
    static Panel xembedPanel();

    // Whether the desktop's tray ($XDG_CURRENT_DESKTOP, colon-separated) draws the item's label
    // beside its icon: GNOME's and Unity's indicator hosts do; KDE's and the XEmbed trays do not.
    static bool hostDrawsLabel(const QString &desktop);
    // Whether the icon shows: as the user wants it, but never leaving the item blank where the host
    // draws no label, or where the label is empty.
    static bool iconVisible(bool wanted, bool hostDrawsLabel, bool hasLabel);

    // The XEmbed icon's tooltip showing `line` as typed: Qt renders tooltips that look like markup as
    // rich text, so the line goes in escaped, inside markup of its own.
    static QString toolTip(const QString &line);

    // The glyph at `size` pixels, on a transparent background.
    static QImage render(Style style, int size);
    static QColor colour(Style style);

    // The symbolic icon's file: its text, and where it goes under a data folder.
    static QByteArray symbolicSvg();
    static QString themeFile(const QString &dataFolder);
    // The same file relative to a data folder, as icon lookups take it.
    static QString themeRelativePath();
    // Writes the symbolic icon under `dataFolder` (the user's $XDG_DATA_HOME) when missing or
    // different. False when it could not be written.
    static bool install(const QString &dataFolder);
};
