#include "platform/RendererChoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

bool RendererChoice::preferSoftware(const QString &glRenderer)
{
    if (glRenderer.trimmed().isEmpty()) return true;
    // Mesa's llvmpipe, softpipe and older swrast, Google's SwiftShader, and Windows' and Apple's fallbacks.
    static const QLatin1String names[] = {
        QLatin1String("llvmpipe"),
        QLatin1String("softpipe"),
        QLatin1String("software rasterizer"),
        QLatin1String("swiftshader"),
        QLatin1String("microsoft basic render driver"),
        QLatin1String("apple software renderer"),
    };
    for (const QLatin1String name : names)
        if (glRenderer.contains(name, Qt::CaseInsensitive)) return true;
    return false;
}

QString RendererChoice::currentRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

bool RendererChoice::userChose()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}
