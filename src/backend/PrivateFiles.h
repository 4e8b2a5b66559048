#pragma once

#include <QString>

class QSettings;

// The files that hold the user's server, picks and sign-in state: readable by this user only.
class PrivateFiles {
public:
    // The settings of `application`, as `new QSettings(organization, application)` opens them, with the
    // file made private first. The caller owns it.
    static QSettings *settings(const QString &organization, const QString &application);

    // Makes `path` a file only its owner can read and write (0600), creating it empty when missing,
    // and each folder on the way that is missing too, as 0700. Folders already there stay as they are.
    static bool makePrivate(const QString &path);
};
