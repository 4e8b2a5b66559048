/*
 * Plays the desktop's notification service for tests and keeps what it was asked to show in public
 * fields that a test reads and changes directly. After start() the bus routes calls for the
 * service name to the scriptable slots, and click() sends a signal the other way. Calls from the
 * bus are handled in the event loop of the thread this object lives in, so a test has to let that
 * loop run before it looks at `notifications`.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A desktop's notification service on a bus connection of its own: it notes every Notify call and
// sends ActionInvoked as a click on a notification would. With `refuse` set it answers every call with
// an error, as a service does that the user turned off for this app.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        uint id = 0;
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        // The id the caller asked to replace, 0 for a new notification.
        uint replacesId = 0;
    };

    static inline const QString name = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    explicit FakeNotificationServer(QStringList capabilities = {QStringLiteral("actions"),
                                                                QStringLiteral("body")})
        : capabilities(std::move(capabilities)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("notification-server")))
    {}
    ~FakeNotificationServer() override
    {
        stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
    }

    bool start()
    {
        // The object is registered before the name, so a client that sees the name appear can
        // already call it.
        return m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots) &&
               m_bus.registerService(name);
    }
    void stop()
    {
        m_bus.unregisterService(name);
        m_bus.unregisterObject(path);
    }

    bool click(uint id, const QString &action = QStringLiteral("default"))
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, name, QStringLiteral("ActionInvoked"));
        signal << id << action;
        return m_bus.send(signal);
    }

    QStringList capabilities;
    bool refuse = false;
    QList<Notification> notifications;
    int replaced = 0;

public slots:
    Q_SCRIPTABLE QStringList GetCapabilities()
    {
        // Once an error reply is sent, Qt does not send the returned list.
        if (refuse) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Notifications are off"));
        return capabilities;
    }

    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &icon,
                             const QString &summary, const QString &body, const QStringList &actions,
                             const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(timeout)
        QVariantMap plain;
        // Values in a D-Bus map can arrive wrapped in QDBusVariant; unwrapped, a test can read
        // them with a plain toString().
        for (auto it = hints.begin(); it != hints.end(); ++it)
            plain.insert(it.key(),
                         it->canConvert<QDBusVariant>() ? it->value<QDBusVariant>().variant() : *it);
        // As a desktop does: a notification still on screen is replaced in place.
        for (Notification &shown : notifications)
            if (replacesId != 0 && shown.id == replacesId) {
                shown = {replacesId, appName, icon, summary, body, actions, plain, replacesId};
                ++replaced;
                return replacesId;
            }
        notifications.append({++m_lastId, appName, icon, summary, body, actions, plain, replacesId});
        return m_lastId;
    }

    Q_SCRIPTABLE void CloseNotification(uint id)
    {
        // An unknown id removes nothing and is no error.
        notifications.removeIf([id](const Notification &shown) { return shown.id == id; });
    }

private:
    QDBusConnection m_bus;
    // Raised before use, so the first id is 101, well clear of the 0 that means nothing to
    // replace.
    uint m_lastId = 100;
};
