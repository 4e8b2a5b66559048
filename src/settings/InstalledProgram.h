#pragma once

#include <QString>

// The file that is this program for the sign-in link handler, the login item and the updater. Inside an
// AppImage that is the AppImage, not the executable in its mount folder (gone once the app quits, and
// re-creatable by another local user); but $APPIMAGE is inherited by every program another AppImage
// starts, so it counts only when it can be ours.
class InstalledProgram {
public:
    struct Environment {
        QString executable; // the running program's file
        QString appDir;     // $APPDIR, the AppImage's mount folder
        QString appImage;   // $APPIMAGE
    };

    // The running process's.
    static Environment current();
    // The AppImage only when the executable lies inside $APPDIR and $APPIMAGE is a regular file this user
    // owns; otherwise the executable.
    static QString path(const Environment &environment);
    static QString path();
};
