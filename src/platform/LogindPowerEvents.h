#pragma once

#include "state/PowerEvents.h"

#include <QDBusConnection>

// Sleep and display state from the desktop: logind's PrepareForSleep on the system bus (the computer
// woke) and the screen saver's ActiveChanged on the session bus (the displays slept or woke).
class LogindPowerEvents : public PowerEvents {
    Q_OBJECT
public:
    explicit LogindPowerEvents(QDBusConnection system = QDBusConnection::systemBus(),
                               QDBusConnection session = QDBusConnection::sessionBus(),
                               QObject *parent = nullptr);

private slots:
    void prepareForSleep(bool starting);
    void screenSaverActiveChanged(bool active);

private:
    bool m_screenSaverActive = false;
};
