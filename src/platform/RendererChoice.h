#pragma once

#include <QString>

// Qt Quick draws through OpenGL by default. Where OpenGL is itself drawn by the processor (llvmpipe in a
// virtual machine, Xvfb, a machine without a driver), its pipeline costs tens of megabytes and a slower
// first frame for what Qt Quick's own software renderer draws directly; there the app uses that.
class RendererChoice {
public:
    // By the display's GL_RENDERER: a processor-side rasteriser, or no OpenGL at all (empty).
    static bool preferSoftware(const QString &glRenderer);

    // The GL_RENDERER of the display's default OpenGL context; empty when there is none.
    static QString currentRenderer();

    // The user picked a backend through Qt's own variables; theirs holds.
    static bool userChose();
};
