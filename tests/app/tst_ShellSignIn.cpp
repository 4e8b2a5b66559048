#include "../platform/FakeTrayHost.h"
#include "SandboxProcess.h"
#include "app/AppDelegate.h"
#include "app/MenuBarController.h"
#include "app/Popover.h"
#include "app/PopupFrame.h"
#include "app/SingleInstance.h"
#include "backend/API.h"
#include "backend/SnapshotClient.h"
#include "platform/StatusItem.h"
#include "state/BrowserOpener.h"
#include "state/PowerEvents.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

class RecordingBrowser : public BrowserOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

QString unescapeHtml(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == objectName && child->isVisible()) return child;
        if (QQuickItem *found = findItem(child, objectName)) return found;
    }
    return nullptr;
}

void saveScreenshot(QQuickWindow *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QDir(QStringLiteral(SCREENSHOTS_DIR)).filePath(name)));
}

} // namespace

// The whole shell against the sandbox service: the tray item opens the popup, the sign-in goes
// through the service's page and comes back through a second launch of the real program.
class tst_ShellSignIn : public QObject {
    Q_OBJECT

private slots:
    // A QML error leaves the popup without its views; never let one pass unnoticed.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:"))); }

    void signInThroughTheTrayAndASecondLaunch()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.isRunning(), qPrintable(sandbox.errorString()));
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("runtime"));
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));

        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("serverURL"), sandbox.baseUrl().toString());
        QNetworkAccessManager network;
        SnapshotClient snapshots(&network, dir.filePath(QStringLiteral("snapshots")), &settings);
        API api(&network, &snapshots);
        RecordingBrowser browser;
        PowerEvents power;
        Store store(Store::Services{.settings = &settings,
                                    .api = &api,
                                    .snapshots = &snapshots,
                                    .browser = &browser,
                                    .power = &power});
        AppState state(store);
        AppState::setShared(&state);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        FakeTrayHost host;
        QVERIFY(host.start());
        StatusItem item;
        MenuBarController menuBar(state, item, engine);
        SingleInstance instance(QDir(runtime).filePath(QStringLiteral("marlowfin-menubar.socket")));
        QCOMPARE(instance.claim({}), SingleInstance::Role::Primary);
        AppDelegate delegate({.menuBar = [&menuBar] { menuBar.install(); }},
                             [&state](QUrl url) { return state.handleCallback(std::move(url)); });
        connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openURLs);
        delegate.applicationDidFinishLaunching();

        QTRY_VERIFY(item.registered());
        QTRY_VERIFY_WITH_TIMEOUT(!store.restoring(), 15000);
        QCOMPARE(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), QStringLiteral("Marlowfin"));

        // Open the popup from the tray, under the item.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint click(screen.x() + screen.width() / 2, screen.y() + 4);
        QSignalSpy revealed(&menuBar, &MenuBarController::revealed);
        host.callItem(QStringLiteral("Activate"), {click.x(), click.y()});
        QVERIFY(revealed.wait());
        QQuickWindow *popup = menuBar.panel();
        QCOMPARE(popup->geometry().topLeft(), QPoint(click.x(), click.y() + 1 + 5));
        QVERIFY(findItem(popup->contentItem(), QStringLiteral("connectView")));
        saveScreenshot(popup, QStringLiteral("popup-signed-out.png"));

        // "Sign in with browser" opens the service's sign-in page.
        QQuickItem *button = findItem(popup->contentItem(), QStringLiteral("signInButton"));
        QVERIFY(button);
        QTest::mouseClick(popup, Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_COMPARE(browser.opened.size(), 1);
        const QUrl page = browser.opened.first();
        QCOMPARE(page.path(), QStringLiteral("/native-auth"));

        // The user continues on the page; the service sends the browser back to the app's link.
        const SandboxProcess::Response shown = sandbox.request("GET", page.path() + u'?' + page.query());
        QCOMPARE(shown.status, 200);
        QUrlQuery form;
        static const QRegularExpression hidden(QStringLiteral("name=\"([a-z_]+)\" value=\"([^\"]*)\""));
        for (auto it = hidden.globalMatch(QString::fromUtf8(shown.body)); it.hasNext();) {
            const auto match = it.next();
            form.addQueryItem(match.captured(1),
                              QString::fromLatin1(QUrl::toPercentEncoding(unescapeHtml(match.captured(2)))));
        }
        const SandboxProcess::Response approved = sandbox.request(
            "POST", QStringLiteral("/native-auth/approve"), form.toString(QUrl::FullyEncoded).toUtf8(),
            {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(approved.status, 302);
        const QString callback = QString::fromUtf8(approved.header("Location"));
        QVERIFY(callback.startsWith(QStringLiteral("marlowfin-menubar://auth")));

        // The desktop starts the program with the link; it hands it over to us and exits.
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(MENUBAR_EXECUTABLE), {callback});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);

        // Signed in: the tray item shows the payload's line.
        QTRY_VERIFY_WITH_TIMEOUT(store.connected(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!store.lines().isEmpty() && !store.loading(), 15000);
        QVERIFY(store.title() != QStringLiteral("Marlowfin"));
        QTRY_COMPARE(host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), store.title());
        QVERIFY(store.lines().first().startsWith(
            store.title().chopped(store.title().endsWith(QChar(0x2026)) ? 1 : 0)));

        // The popup now shows the dashboard page, then Escape closes it.
        QTRY_VERIFY(findItem(popup->contentItem(), QStringLiteral("dashboardPage")));
        QTRY_COMPARE(popup->width(), qRound(menuBar.popover()->mainWidth()));
        QVERIFY(popup->width() >= 600);
        saveScreenshot(popup, QStringLiteral("popup-signed-in.png"));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        QVERIFY(!menuBar.frame()->ticking());
        AppState::setShared(nullptr);
    }
};

QTEST_MAIN(tst_ShellSignIn)
#include "tst_ShellSignIn.moc"
