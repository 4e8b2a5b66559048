/*
 * Turns D-Bus signals from logind and the screen saver into PowerEvents signals: the constructor
 * subscribes on each bus that is connected, and the two slots translate what arrives.
 */
#include "platform/LogindPowerEvents.h"

LogindPowerEvents::LogindPowerEvents(QDBusConnection system, QDBusConnection session, QObject *parent)
    : PowerEvents(parent)
{
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(prepareForSleep(bool)));
    // The empty service name in both subscriptions matches any sender, so it does not matter which
    // program provides the screen saver.
    if (session.isConnected()) {
        // Desktops publish the screen saver under the freedesktop name, GNOME also under its own.
        session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActiveChanged(bool)));
        session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"),
                        QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActiveChanged(bool)));
    }
}

void LogindPowerEvents::prepareForSleep(bool starting)
{
    // logind sends true before going to sleep and false after resuming, so only false means a
    // wake.
    if (!starting) emit computerWoke();
}

void LogindPowerEvents::screenSaverActiveChanged(bool active)
{
    // Both names may announce the same change.
    if (active == m_screenSaverActive) return;
    // The state starts as false, so a first "inactive" emits nothing; true, true, false gives one
    // displaysSlept and one displaysWoke.
    m_screenSaverActive = active;
    if (active)
        emit displaysSlept();
    else
        emit displaysWoke();
}
