#include "../platform/FakeTrayHost.h"
#include "platform/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the desktop keyring (Secret Service) and notes every call it gets.
class RecordingKeyring : public QDBusVirtualObject {
public:
    QStringList calls;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls.append(message.interface() + u'.' + message.member());
        connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("locked")));
        return true;
    }
};

// Every file under the home folder but the runtime folder's sockets, by path relative to it.
QHash<QString, QByteArray> filesUnder(const QString &folder)
{
    QHash<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (QDir(folder).relativeFilePath(path).startsWith(QStringLiteral("runtime/"))) continue;
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// `make run`'s demo as the program runs it, beside a user's real profile.
class tst_DemoProfile : public QObject {
    Q_OBJECT

private slots:
    void demoLeavesTheRealProfileAlone()
    {
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        const QString cache = home.filePath(QStringLiteral("cache"));
        const QString data = home.filePath(QStringLiteral("data"));
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));

        // The real profile: settings with a saved snapshot scope, a cached snapshot, the installed
        // app's link handler and icon.
        {
            QSettings real(config + QStringLiteral("/marlowfin/marlowfin-menubar.conf"),
                           QSettings::IniFormat);
            real.setValue(QStringLiteral("serverURL"), QStringLiteral("https://app.example.com"));
            real.setValue(QStringLiteral("marlowfin.snapshot.scope"), QStringLiteral("u_real:w_real"));
            real.setValue(QStringLiteral("showIcon"), false);
        }
        writeFile(cache + QStringLiteral("/marlowfin-menubar/snapshots/0123abcd.json"), "{\"real\":true}");
        QVERIFY(
            DesktopEntry(data + QStringLiteral("/applications"), QStringLiteral("/usr/bin/marlowfin-menubar"))
                .ensure());
        writeFile(data + QStringLiteral("/icons/hicolor/scalable/apps/marlowfin-menubar-symbolic.svg"),
                  "<svg xmlns='http://www.w3.org/2000/svg'/>");
        writeFile(config + QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\nx-scheme-handler/marlowfin-menubar=marlowfin-menubar.desktop\n");
        const QHash<QString, QByteArray> before = filesUnder(home.path());

        // The real app runs: it owns the real instance socket.
        QLocalServer realApp;
        QVERIFY(realApp.listen(runtime + QStringLiteral("/marlowfin-menubar.socket")));
        int handedToRealApp = 0;
        connect(&realApp, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *socket = realApp.nextPendingConnection()) {
                ++handedToRealApp;
                socket->deleteLater();
            }
        });

        // The desktop's keyring and tray, on this suite's own bus.
        QDBusConnection bus = QDBusConnection::sessionBus();
        RecordingKeyring keyring;
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
        FakeTrayHost host;
        QVERIFY(host.start());

        QProcess demo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("MARLOWFIN_SANDBOX"), QStringLiteral(SANDBOX_EXECUTABLE));
        demo.setProcessEnvironment(environment);
        demo.setProcessChannelMode(QProcess::ForwardedChannels);
        demo.start(QStringLiteral(MENUBAR_EXECUTABLE), {QStringLiteral("--demo")});
        QVERIFY(demo.waitForStarted());

        // The demo runs beside the real app, with its own item in the tray.
        QTRY_VERIFY_WITH_TIMEOUT(!host.registrations.isEmpty(), 20000);
        QCOMPARE(demo.state(), QProcess::Running);
        QCOMPARE(handedToRealApp, 0);
        QTRY_COMPARE_WITH_TIMEOUT(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                                  QStringLiteral("Marlowfin"), 15000);

        // Refresh, then quit, from the tray's menu.
        const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
        const auto menuClick = [&](int id) {
            return host.callItem(
                QStringLiteral("Event"),
                {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u},
                QStringLiteral("/MenuBar"), dbusmenu);
        };
        QCOMPARE(menuClick(2).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(menuClick(5).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(demo.state(), QProcess::NotRunning, 15000);
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(demo.exitCode(), 0);

        QCOMPARE(keyring.calls, QStringList());
        QCOMPARE(handedToRealApp, 0);

        // Every file of the real profile is as it was; what the demo wrote lies in its own profile.
        const QHash<QString, QByteArray> after = filesUnder(home.path());
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            QVERIFY2(after.contains(it.key()), qPrintable(it.key() + QStringLiteral(" is gone")));
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
        }
        static const QStringList demoProfile = {
            QStringLiteral("config/marlowfin/marlowfin-menubar-demo.conf"),
            QStringLiteral("cache/marlowfin-menubar-demo/")};
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            if (before.contains(it.key())) continue;
            const bool inDemoProfile =
                std::any_of(demoProfile.begin(), demoProfile.end(),
                            [&](const QString &place) { return it.key().startsWith(place); });
            QVERIFY2(inDemoProfile,
                     qPrintable(it.key() + QStringLiteral(" was written outside the demo profile")));
        }
        QVERIFY(after.contains(QStringLiteral("config/marlowfin/marlowfin-menubar-demo.conf")));
        bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        bus.unregisterObject(QStringLiteral("/"));
    }
};

QTEST_MAIN(tst_DemoProfile)
#include "tst_DemoProfile.moc"
