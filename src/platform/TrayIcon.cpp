/*
 * Draws the tray glyph from one SVG resource and chooses how to colour it. The text colour a tray
 * announces gives a Panel, the Panel gives a Style, and render() recolours the glyph's alpha mask
 * for that Style. Separate helpers decide whether the icon shows beside its label, escape the
 * tooltip, and copy the SVG into an icon theme folder.
 */
#include "platform/TrayIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextDocument>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb hands out replies as malloc'ed blocks that the caller frees; with this deleter the early
// returns below release them too.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

const QString kSource = QStringLiteral(":/marlowfin/MenuIcon.svg");

// The glyph's shape: only its alpha counts.
QImage mask(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before the glyph is blended
    // in.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(kSource);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage tinted(const QImage &shape, const QColor &colour)
{
    QImage image = shape;
    QPainter painter(&image);
    // SourceIn scales the fill by the alpha already in the image, so soft edges stay soft and
    // empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

TrayIcon::Style TrayIcon::styleFor(Panel panel)
{
    switch (panel) {
    case Panel::Light:
        return Style::Dark;
    case Panel::Dark:
        return Style::Light;
    case Panel::Unknown:
        break;
    }
    return Style::Outlined;
}

TrayIcon::Panel TrayIcon::panelForText(const QColor &text)
{
    if (!text.isValid()) return Panel::Unknown;
    // White text has lightness 1.0, which means a dark panel and, through styleFor(), the light
    // glyph; black text leads to the dark one.
    return text.lightnessF() >= 0.5 ? Panel::Dark : Panel::Light;
}

TrayIcon::Panel TrayIcon::xembedPanel()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) return Panel::Unknown;
    const auto atom = [connection](const QByteArray &name) {
        // The true asks for existing atoms only: a name that no client has interned comes back as
        // none, and nothing is created on the server.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, true, name.size(), name.constData()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // The tray of the display's screen, as Qt's own tray icon docks there (":0.1" is screen 1).
    const QByteArray display = qgetenv("DISPLAY");
    // In ":0.1" the dot at 2 follows the colon at 0, which gives screen 1. ":0" has no dot, and
    // dots in a host name come before the colon, so both give screen 0.
    const qsizetype dot = display.lastIndexOf('.');
    const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    const xcb_atom_t colours = atom("_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE) return Panel::Unknown;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_NONE) return Panel::Unknown;
    // The 12 here counts 32-bit values, four colours of three channels; the 12 in the check below
    // counts bytes, just enough for the foreground's three channels.
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, owner->owner, colours, XCB_ATOM_CARDINAL, 0, 12),
        nullptr));
    // Foreground, error, warning and success colours, 16 bits a channel; the foreground is the text.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 12)
        return Panel::Unknown;
    const auto *rgb = static_cast<const quint32 *>(xcb_get_property_value(property.get()));
    return panelForText(QColor::fromRgba64(ushort(rgb[0]), ushort(rgb[1]), ushort(rgb[2])));
}

bool TrayIcon::hostDrawsLabel(const QString &desktop)
{
    static const QStringList labelled = {QStringLiteral("GNOME"), QStringLiteral("Unity")};
    // A GNOME-based session lists GNOME after its own name ("ubuntu:GNOME").
    const QStringList names = desktop.split(u':', Qt::SkipEmptyParts);
    for (const QString &name : names)
        if (labelled.contains(name, Qt::CaseInsensitive)) return true;
    return false;
}

bool TrayIcon::iconVisible(bool wanted, bool hostDrawsLabel, bool hasLabel)
{
    // The icon hides in one case: the user does not want it, the host draws labels, and there is a
    // label to draw.
    return wanted || !hostDrawsLabel || !hasLabel;
}

QColor TrayIcon::colour(Style style)
{
    // Adwaita's text colours: what symbolic icons take on light and on dark panels.
    return style == Style::Dark ? QColor(0x2e, 0x34, 0x36) : QColor(Qt::white);
}

QString TrayIcon::toolTip(const QString &line)
{
    // Converting an empty line would still produce paragraph tags, so the tooltip would no longer
    // count as empty.
    if (line.isEmpty()) return {};
    return Qt::convertFromPlainText(line);
}

QImage TrayIcon::render(Style style, int size)
{
    const QImage shape = mask(size);
    if (style != Style::Outlined) return tinted(shape, colour(style));

    // The dark outline is the shape stamped around itself; the light glyph goes on top.
    const QImage outline = tinted(shape, colour(Style::Dark));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The outline grows with the glyph: 1 pixel at size 22, 2 at 32, 4 at 64. At width 1 the loops
    // stamp the shape 8 times, skipping the centre.
    const int width = std::max(1, size / 16);
    for (int dx = -width; dx <= width; ++dx)
        for (int dy = -width; dy <= width; ++dy)
            if (dx || dy) painter.drawImage(dx, dy, outline);
    painter.drawImage(0, 0, tinted(shape, colour(Style::Light)));
    return image;
}

QByteArray TrayIcon::symbolicSvg()
{
    QFile file(kSource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TrayIcon::themeFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(themeRelativePath());
}

QString TrayIcon::themeRelativePath()
{
    return QStringLiteral("icons/hicolor/scalable/apps/") + themeName + QStringLiteral(".svg");
}

bool TrayIcon::install(const QString &dataFolder)
{
    const QByteArray wanted = symbolicSvg();
    const QString path = themeFile(dataFolder);
    QFile current(path);
    // An identical file is left untouched, so repeated calls do not rewrite it.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted) return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    // QSaveFile writes to a temporary file and renames it on commit(), so a short write leaves the
    // previous icon in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wanted) == wanted.size() && file.commit();
}
