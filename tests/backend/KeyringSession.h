#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The environment of a keyring that touches only a temporary folder: the daemon's own, and the
// private bus's activation environment, so that nothing the bus starts on demand can reach the
// user's real keyrings. Only for the private D-Bus session of scripts/test-session.
struct KeyringSession {
    QTemporaryDir home;

    static bool inTestSession()
    {
        return qEnvironmentVariable("MARLOWFIN_TEST_SESSION") == QLatin1String("1");
    }

    QMap<QString, QString> variables() const
    {
        return {{QStringLiteral("HOME"), home.path()},
                {QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data"))},
                {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))},
                {QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache"))},
                {QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run"))}};
    }

    // Points bus activation at the temporary home. True on success.
    bool confineActivation() const
    {
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        qDBusRegisterMetaType<QMap<QString, QString>>();
        call << QVariant::fromValue(variables());
        return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
    }
};
