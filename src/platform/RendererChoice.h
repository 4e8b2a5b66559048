#pragma once

#include <QString>

// Qt Quick draws through OpenGL by default. Where OpenGL is itself drawn by the processor (llvmpipe in a
// virtual machine, under Xvfb or on a machine without a driver), its pipeline costs tens of megabytes and
// a slower first frame for what Qt Quick's own software renderer draws directly; there the app uses that.
// The choice is read from the machine and the display without loading a graphics driver, which would
// keep its memory for the life of the process.
class RendererChoice {
public:
    struct Facts {
        bool renderNode = false;      // a /dev/dri/renderD* device, which a hardware driver needs
        bool directRendering = false; // the display offers DRI3 or DRI2, without which GLX draws in software
        QString alwaysSoftware;       // Mesa's LIBGL_ALWAYS_SOFTWARE
        QString galliumDriver;        // Mesa's GALLIUM_DRIVER
    };

    static bool preferSoftware(const Facts &facts);

    // This machine and the application's display; call after the application object exists.
    static Facts read();

    // The user picked a backend through Qt's own variables; theirs holds.
    static bool userChose();
};
