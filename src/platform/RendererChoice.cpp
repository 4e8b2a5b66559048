/*
 * Decides whether Qt Quick should use its software renderer instead of OpenGL. read() gathers the
 * facts from the device folder, the X connection and the environment, and preferSoftware() judges
 * those facts alone. userChose() is a separate question that preferSoftware() does not consider.
 */
#include "platform/RendererChoice.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Mesa's reading of a boolean variable.
bool mesaTrue(const QString &value)
{
    static const QStringList yes = {QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("yes"),
                                    QStringLiteral("y")};
    // Case and surrounding blanks are ignored: " TRUE " counts, while "on", "0" and an unset
    // variable do not.
    return yes.contains(value.trimmed(), Qt::CaseInsensitive);
}

bool hasExtension(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, uint16_t(std::strlen(name)), name),
                                  nullptr),
        &std::free);
    // A failed query gives a null reply, which counts as the extension being absent.
    return reply && reply->present;
}

} // namespace

bool RendererChoice::preferSoftware(const Facts &facts)
{
    if (mesaTrue(facts.alwaysSoftware)) return true;
    static const QStringList processorDrivers = {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                                 QStringLiteral("swr")};
    if (processorDrivers.contains(facts.galliumDriver.trimmed(), Qt::CaseInsensitive)) return true;
    // Staying with OpenGL takes both a render node and direct rendering; either one missing
    // selects software.
    return !facts.renderNode || !facts.directRendering;
}

RendererChoice::Facts RendererChoice::read()
{
    Facts facts;
    // Render nodes are device files, which QDir lists only with the System filter. A missing
    // folder gives an empty list, so false.
    facts.renderNode =
        !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    // Without an application object or on another platform the connection stays null, and
    // directRendering then becomes true.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // Another platform (Wayland) cannot be asked as cheaply; Qt's own default holds there.
    facts.directRendering =
        !connection || hasExtension(connection, "DRI3") || hasExtension(connection, "DRI2");
    facts.alwaysSoftware = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE");
    facts.galliumDriver = qEnvironmentVariable("GALLIUM_DRIVER");
    return facts;
}

bool RendererChoice::userChose()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}
