#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariant>

// A StatusNotifierWatcher and host on its own bus connection, as a desktop's tray would run them.
class FakeTrayHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeTrayHost(const QString &connectionName = QStringLiteral("fake-tray-host"));
    ~FakeTrayHost() override;

    bool start();
    // As GNOME's AppIndicator extension runs it: from gnome-shell's own connection.
    bool startAsGnomeShell();
    void stop();

    QStringList items() const { return registrations; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Calls on the last registered item, answered while the caller's own event loop keeps running.
    QVariant itemProperty(const QString &name,
                          const QString &interface = QStringLiteral("org.kde.StatusNotifierItem"));
    QDBusMessage callItem(const QString &method, const QVariantList &arguments = {},
                          const QString &path = QStringLiteral("/StatusNotifierItem"),
                          const QString &interface = QStringLiteral("org.kde.StatusNotifierItem"));

    QStringList registrations;
    QStringList labels; // every XAyatanaNewLabel seen

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString &service);

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString &service);
    void itemRegistered(const QString &service);
    void labelChanged(const QString &label);

private slots:
    void onNewLabel(const QString &label, const QString &guide);

private:
    QDBusConnection m_connection;
    QString m_connectionName;
};
