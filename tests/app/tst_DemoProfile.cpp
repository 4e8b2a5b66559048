#include "../platform/FakeTrayHost.h"
#include "../support/FilesUnder.h"
#include "../support/SignInPage.h"
#include "../support/TestPaths.h"
#include "platform/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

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

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The middle of the widest bright bar in a screen area: the popup's "Sign in with browser" pill,
// which no other part of the signed-out popup resembles. Null when there is none.
QPoint brightBar(const QRect &area)
{
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage();
    int top = -1, bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        int bright = 0, first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightnessF() > 0.85) {
                ++bright;
                last = x;
                if (first < 0) first = x;
            }
        if (bright < 150) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return {};
    return area.topLeft() + QPoint((left + right) / 2, (top + bottom) / 2);
}

// A left click at a point of the screen, delivered to the top window there as the X server would.
bool clickAt(const QPoint &point)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto free = [](void *reply) { std::free(reply); };
    std::unique_ptr<xcb_query_tree_reply_t, decltype(free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), free);
    if (!tree) return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // Children come bottom to top.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]),
                                            nullptr),
            free);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), free);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const QRect frame(geometry->x, geometry->y, geometry->width, geometry->height);
        if (!frame.contains(point)) continue;
        for (const auto [type, state] :
             {std::pair{XCB_BUTTON_PRESS, 0}, {XCB_BUTTON_RELEASE, XCB_BUTTON_MASK_1}}) {
            xcb_button_press_event_t event{};
            event.response_type = type;
            event.detail = 1;
            event.time = XCB_CURRENT_TIME;
            event.root = root;
            event.event = children[i];
            event.root_x = point.x();
            event.root_y = point.y();
            event.event_x = point.x() - frame.x();
            event.event_y = point.y() - frame.y();
            event.state = state;
            event.same_screen = 1;
            // No event mask: the event goes to the client that made the window.
            xcb_send_event(connection, false, children[i], 0, reinterpret_cast<const char *>(&event));
        }
        xcb_flush(connection);
        return true;
    }
    return false;
}

QByteArray fetch(QNetworkAccessManager &network, const QUrl &url, const QByteArray &form = {},
                 QByteArray *location = nullptr)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    std::unique_ptr<QNetworkReply> reply(form.isNull() ? network.get(request) : network.post(request, form));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(10000)) return {};
    if (location) *location = reply->rawHeader("Location");
    return reply->readAll();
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
        // app's link handler and icons.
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
        const QHash<QString, QByteArray> before = filesUnder(home.path(), QStringLiteral("runtime"));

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

        // The browser: records what it is asked to open.
        QTemporaryDir browser;
        writeFile(browser.filePath(QStringLiteral("xdg-open")),
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        QVERIFY(QFile::setPermissions(browser.filePath(QStringLiteral("xdg-open")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcess demo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           browser.path() + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("MARLOWFIN_SANDBOX"), besideTest(SANDBOX_EXECUTABLE));
        // The graphics driver's shader cache belongs to no profile; it would only blur the comparison.
        environment.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
        demo.setProcessEnvironment(environment);
        demo.setProcessChannelMode(QProcess::ForwardedChannels);
        demo.start(besideTest(MENUBAR_EXECUTABLE), {QStringLiteral("--demo")});
        QVERIFY(demo.waitForStarted());

        // The demo runs beside the real app, with its own item in the tray.
        QTRY_VERIFY_WITH_TIMEOUT(!host.registrations.isEmpty(), 20000);
        QCOMPARE(demo.state(), QProcess::Running);
        QCOMPARE(handedToRealApp, 0);
        QTRY_COMPARE_WITH_TIMEOUT(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                                  QStringLiteral("Marlowfin"), 15000);

        // Sign in as a user does: open the popup from the tray, press "Sign in with browser" and approve
        // on the sandbox's page; the desktop then starts the program with the link.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint trayClick(screen.center().x(), screen.top() + 4);
        host.callItem(QStringLiteral("Activate"), {trayClick.x(), trayClick.y()});
        const QRect below(trayClick, QSize(480, 400));
        QPoint button;
        QTRY_VERIFY_WITH_TIMEOUT(!(button = brightBar(below)).isNull(), 15000);
        QVERIFY(clickAt(button));
        const QString opened = browser.filePath(QStringLiteral("opened"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(opened).size() > 0, 15000);
        QFile openedFile(opened);
        QVERIFY(openedFile.open(QIODevice::ReadOnly));
        const QUrl page(QString::fromUtf8(openedFile.readLine()).trimmed());
        QCOMPARE(page.path(), QStringLiteral("/native-auth"));

        QNetworkAccessManager network;
        const QString shown = QString::fromUtf8(fetch(network, page));
        QByteArray callback;
        fetch(network, page.resolved(QUrl(QStringLiteral("/native-auth/approve"))),
              signInApproval(shown), &callback);
        QVERIFY2(callback.startsWith("marlowfin-menubar://auth"), callback.constData());

        QProcess link;
        link.setProcessEnvironment(environment);
        link.setProcessChannelMode(QProcess::ForwardedChannels);
        link.start(besideTest(MENUBAR_EXECUTABLE), {QString::fromUtf8(callback)});
        QVERIFY(link.waitForFinished(15000));
        QCOMPARE(link.exitCode(), 0);

        // Signed in: the demo's item shows the figures.
        static const QRegularExpression figures(QStringLiteral("\\d"));
        QTRY_VERIFY_WITH_TIMEOUT(!host.labels.isEmpty() && host.labels.last().contains(figures), 20000);
        QCOMPARE(demo.state(), QProcess::Running);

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
        // Only the link went to the real app as well, which ignores a sign-in it did not start.
        QCOMPARE(handedToRealApp, 1);

        // Every file of the real profile is as it was; what the demo wrote lies in its own profile.
        const QHash<QString, QByteArray> after = filesUnder(home.path(), QStringLiteral("runtime"));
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
        // The demo's snapshot scope went to its own settings.
        QSettings demoSettings(config + QStringLiteral("/marlowfin/marlowfin-menubar-demo.conf"),
                               QSettings::IniFormat);
        QVERIFY(demoSettings.contains(QStringLiteral("marlowfin.snapshot.scope")));
        bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        bus.unregisterObject(QStringLiteral("/"));
    }
};

QTEST_MAIN(tst_DemoProfile)
#include "tst_DemoProfile.moc"
