#pragma once

#include "state/Store.h"

#include <QSettings>
#include <QTemporaryDir>

// A Store of its own on an empty settings file, as at a first launch; wait for `restoring` to end.
struct FreshStore {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Store store{{&settings}};
};
