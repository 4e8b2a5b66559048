#pragma once

#include "../platform/FakeTrayHost.h"
#include "../support/HeldClock.h"
#include "../support/RecordingBrowser.h"
#include "app/MenuBarController.h"
#include "platform/StatusItem.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

// The popup as the tray opens it, over a Store of its own with a private settings file.
struct PopupShell {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    RecordingBrowser browser;
    HeldClock clock; // the popup's graces hold still however slowly the test runs
    Store store{{.settings = &settings, .browser = &browser, .clock = &clock}};
    AppState state{store};
    QQmlEngine engine;
    FakeTrayHost host;
    StatusItem item;
    MenuBarController controller{state, item, engine};

    // Without the StatusNotifier host the item falls back to an XEmbed tray icon, where a tray runs.
    explicit PopupShell(bool notifierHost = true)
    {
        clock.at = QDateTime::currentDateTimeUtc();
        AppState::setShared(&state);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (notifierHost) host.start();
        controller.install();
    }
    ~PopupShell() { AppState::setShared(nullptr); }
};
