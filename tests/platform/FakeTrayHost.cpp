/*
 * Plays the desktop's side of the tray protocol on a bus connection of its own. The watcher object
 * is exported from construction on, but its well-known name is held only between start() and
 * stop(). Items that register are recorded and their label signals collected, and itemProperty()
 * and callItem() then address the latest of them.
 */
#include "FakeTrayHost.h"

#include <QDBusVariant>

FakeTrayHost::FakeTrayHost(const QString &connectionName)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
      m_connectionName(connectionName)
{
    m_connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                QDBusConnection::ExportAllProperties |
                                    QDBusConnection::ExportScriptableSlots |
                                    QDBusConnection::ExportScriptableSignals);
}

FakeTrayHost::~FakeTrayHost()
{
    stop();
    m_connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeTrayHost::start()
{
    return m_connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

bool FakeTrayHost::startAsGnomeShell()
{
    // The shell's name is claimed first, so it is already there when the watcher appears; if that
    // fails, start() is not tried.
    return m_connection.registerService(QStringLiteral("org.gnome.Shell")) && start();
}

void FakeTrayHost::stop()
{
    m_connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    m_connection.unregisterService(QStringLiteral("org.gnome.Shell"));
}

void FakeTrayHost::RegisterStatusNotifierItem(const QString &service)
{
    // A service registering twice in a row keeps its one label subscription, yet is recorded again
    // below.
    if (registrations.isEmpty() || registrations.last() != service)
        m_connection.connect(service, QStringLiteral("/StatusNotifierItem"),
                             QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("XAyatanaNewLabel"),
                             this, SLOT(onNewLabel(QString, QString)));
    registrations.append(service);
    emit StatusNotifierItemRegistered(service);
    emit itemRegistered(service);
}

void FakeTrayHost::RegisterStatusNotifierHost(const QString &service)
{
    Q_UNUSED(service)
}

void FakeTrayHost::onNewLabel(const QString &label, const QString &guide)
{
    Q_UNUSED(guide)
    labels.append(label);
    emit labelChanged(label);
}

QVariant FakeTrayHost::itemProperty(const QString &name, const QString &interface)
{
    const QDBusMessage reply =
        callItem(QStringLiteral("Get"), {interface, name}, QStringLiteral("/StatusNotifierItem"),
                 QStringLiteral("org.freedesktop.DBus.Properties"));
    // An error reply, a timeout included, gives an invalid QVariant.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QDBusMessage FakeTrayHost::callItem(const QString &method, const QVariantList &arguments, const QString &path,
                                    const QString &interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(registrations.value(registrations.size() - 1), path,
                                                       interface, method);
    call.setArguments(arguments);
    // BlockWithGui keeps the event loop running, so an item living in this same process can
    // answer; a plain block would wait out the 5000 ms.
    return m_connection.call(call, QDBus::BlockWithGui, 5000);
}
