/*
 * Sends D-Bus signals from a second bus connection and checks which signals LogindPowerEvents
 * emits for them. The first half turns the screen saver on and off, the second announces a sleep
 * and its end. Signals from one connection arrive in the order they were sent, so waiting for the
 * last of a group also shows what the earlier ones did, and the counts are read only after such a
 * wait.
 */
#include "platform/LogindPowerEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// Signals as the screen saver and logind send them, from a bus connection of their own.
class tst_LogindPowerEvents : public QObject {
    Q_OBJECT

    static void emitSignal(QDBusConnection &bus, const QString &path, const QString &interface,
                           const QString &name, bool value)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message << value;
        // A failure here returns from this helper only. It is recorded, but the calling test runs
        // on.
        QVERIFY(bus.send(message));
    }

private slots:
    void screenSaverAndSleepReachTheStore()
    {
        QDBusConnection desktop =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        QVERIFY(desktop.isConnected());
        // Owning the name lets a subscription that asks for org.freedesktop.login1 as its sender
        // match what this connection sends.
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
        // The session bus stands in for the system bus too.
        LogindPowerEvents events(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        QSignalSpy slept(&events, &PowerEvents::displaysSlept);
        QSignalSpy woke(&events, &PowerEvents::displaysWoke);
        QSignalSpy computerWoke(&events, &PowerEvents::computerWoke);

        emitSignal(desktop, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
                   true);
        QVERIFY(slept.wait());
        // GNOME repeats the change under its own name: still one event.
        emitSignal(desktop, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
        emitSignal(desktop, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", false);
        // By the time the change to false has arrived, GNOME's repeated true has been handled too,
        // so the count of one below really covers it.
        QVERIFY(woke.wait());
        QCOMPARE(slept.count(), 1);

        emitSignal(desktop, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                   true);
        // logind sends true before the computer sleeps and false once it is back. Only the second
        // is a wake, hence one event for the two signals.
        emitSignal(desktop, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                   false);
        QVERIFY(computerWoke.wait());
        QCOMPARE(computerWoke.count(), 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }
};

QTEST_GUILESS_MAIN(tst_LogindPowerEvents)
#include "tst_LogindPowerEvents.moc"
