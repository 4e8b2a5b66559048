#include "../platform/FakeTrayHost.h"
#include "../support/QuickProbes.h"
#include "../support/RecordingBrowser.h"
#include "../support/SignInPage.h"
#include "../support/TestPaths.h"
#include "../support/Tickers.h"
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

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

using namespace QuickProbes;

// The whole shell against the sandbox service on the platform the app runs on: the tray item opens the
// popup, the sign-in goes through the service's page and comes back through a second launch of the real
// program; signing out from the settings page and in again brings the figures back.
class tst_ShellSignIn : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;
    QTemporaryDir m_dir;
    QString m_runtime;
    std::unique_ptr<QSettings> m_settings;
    QNetworkAccessManager m_network;
    std::unique_ptr<SnapshotClient> m_snapshots;
    std::unique_ptr<API> m_api;
    RecordingBrowser m_browser;
    PowerEvents m_power;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    FakeTrayHost m_host;
    std::unique_ptr<StatusItem> m_item;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<AppDelegate> m_delegate;

    QQuickWindow *popup() const { return m_menuBar->panel(); }

    // Opens the popup from the tray, under the item.
    void openFromTheTray()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint click(screen.x() + screen.width() / 2, screen.y() + 4);
        // A click while the popup is still on screen closes it instead.
        QTRY_VERIFY(!popup() || !popup()->isVisible());
        QSignalSpy revealed(m_menuBar.get(), &MenuBarController::revealed);
        m_host.callItem(QStringLiteral("Activate"), {click.x(), click.y()});
        // Within a moment of the popup losing focus the tray swallows a click (it was the click that
        // closed it); on a busy machine that moment can reach this one, so click again as a user would.
        if (!revealed.wait(MenuBarController::refocusGraceMs * 2) && !m_menuBar->opening() &&
            !m_menuBar->isOpen())
            m_host.callItem(QStringLiteral("Activate"), {click.x(), click.y()});
        QTRY_VERIFY(!revealed.isEmpty());
        QCOMPARE(popup()->geometry().topLeft(), QPoint(click.x(), click.y() + 1 + 5));
        QVERIFY(QTest::qWaitForWindowExposed(popup()));
    }

    // "Sign in with browser", the service's page, and the link handed over by a second launch. Without
    // a browser, the user copies the page's link from the popup into one.
    void signInThroughTheService(bool withoutBrowser = false)
    {
        QTRY_VERIFY(find(popup()->contentItem(), QStringLiteral("connectView")));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = find(popup()->contentItem(), QStringLiteral("signInButton"))));
        QTRY_VERIFY(shownOpacity(button) == 1);
        const qsizetype opened = m_browser.opened.size();
        m_browser.fails = withoutBrowser;
        click(popup(), button);
        m_browser.fails = false;
        QTRY_COMPARE(m_browser.opened.size(), opened + 1);
        const QUrl page = m_browser.opened.last();
        QCOMPARE(page.path(), QStringLiteral("/native-auth"));
        if (withoutBrowser) {
            QTRY_VERIFY(find(popup()->contentItem(), QStringLiteral("signInLinkBox")));
            QVERIFY(shownTexts(popup()).contains(
                QStringLiteral("No browser could be opened. Open this link in a browser to sign in:")));
            QQuickItem *link = find(popup()->contentItem(), QStringLiteral("signInLink"));
            QVERIFY(link);
            QCOMPARE(QUrl(link->property("text").toString()), page);
            QQuickItem *copy = find(popup()->contentItem(), QStringLiteral("copySignInLinkButton"));
            QVERIFY(copy);
            QTRY_VERIFY(QRectF(QPointF(0, 0), popup()->size())
                            .contains(copy->mapRectToScene(QRectF(0, 0, copy->width(), copy->height()))));
            click(popup(), copy);
            QTRY_COMPARE(QUrl(QGuiApplication::clipboard()->text()), page);
        } else {
            QVERIFY(!find(popup()->contentItem(), QStringLiteral("signInLinkBox")));
        }

        // The user continues on the page; the service sends the browser back to the app's link.
        const SandboxProcess::Response shown = m_sandbox.request("GET", page.path() + u'?' + page.query());
        QCOMPARE(shown.status, 200);
        const SandboxProcess::Response approved = m_sandbox.request(
            "POST", QStringLiteral("/native-auth/approve"), signInApproval(QString::fromUtf8(shown.body)),
            {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(approved.status, 302);
        const QString callback = QString::fromUtf8(approved.header("Location"));
        QVERIFY(callback.startsWith(QStringLiteral("marlowfin-menubar://auth")));

        // The desktop starts the program with the link; it hands it over to us and exits.
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.start(besideTest(MENUBAR_EXECUTABLE), {callback});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_store->connected(), 15000);
        QVERIFY(m_store->signInLink().isEmpty());
    }

    // The dashboard page shows the payload's figures, readable inside the window.
    void seeTheFigures()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_store->payload() && m_store->payload()->dashboard && !m_store->loading(),
                                 15000);
        QTRY_VERIFY(find(popup()->contentItem(), QStringLiteral("dashboardPage")));
        QStringList values;
        for (const Payload::Tile &tile : m_store->payload()->dashboard->tiles)
            values.append(tile.value);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QQuickItem *page = find(popup()->contentItem(), QStringLiteral("dashboardPage"));
                const QStringList texts = shownTexts(popup(), page);
                return std::count_if(values.cbegin(), values.cend(),
                                     [&](const QString &v) { return texts.contains(v); }) >= 2;
            }(),
            10000);
        QVERIFY(!shownTexts(popup()).contains(QStringLiteral("Sign in with browser")));
    }

private slots:
    // A QML error leaves the popup without its views; never let one pass unnoticed.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:"))); }

    void initTestCase()
    {
        QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString()));
        QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));

        m_settings.reset(new QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_settings->setValue(QStringLiteral("serverURL"), m_sandbox.baseUrl().toString());
        m_snapshots.reset(
            new SnapshotClient(&m_network, m_dir.filePath(QStringLiteral("snapshots")), m_settings.get()));
        m_api.reset(new API(&m_network, m_snapshots.get()));
        m_store.reset(new Store(Store::Services{.settings = m_settings.get(),
                                                .api = m_api.get(),
                                                .snapshots = m_snapshots.get(),
                                                .browser = &m_browser,
                                                .power = &m_power}));
        m_state.reset(new AppState(*m_store));
        AppState::setShared(m_state.get());
        m_engine.reset(new QQmlEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QVERIFY(m_host.start());
        m_item.reset(new StatusItem);
        m_menuBar.reset(new MenuBarController(*m_state, *m_item, *m_engine));
        m_instance.reset(
            new SingleInstance(QDir(m_runtime).filePath(QStringLiteral("marlowfin-menubar.socket"))));
        QCOMPARE(m_instance->claim({}), SingleInstance::Role::Primary);
        MenuBarController *menuBar = m_menuBar.get();
        AppState *state = m_state.get();
        m_delegate.reset(new AppDelegate({.menuBar = [menuBar] { menuBar->install(); }}, [state](QUrl url) {
            return state->handleCallback(std::move(url));
        }));
        connect(m_instance.get(), &SingleInstance::urlsReceived, m_delegate.get(), &AppDelegate::openURLs);
        m_delegate->applicationDidFinishLaunching();

        QTRY_VERIFY(m_item->registered());
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->restoring(), 15000);
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_instance.reset();
        m_menuBar.reset();
        m_item.reset();
        m_engine.reset();
        AppState::setShared(nullptr);
        m_state.reset();
        m_store.reset();
    }

    void signInThroughTheTrayAndASecondLaunch()
    {
        QCOMPARE(m_host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                 QStringLiteral("Marlowfin"));
        openFromTheTray();
        if (QTest::currentTestFailed()) return;
        QVERIFY(find(popup()->contentItem(), QStringLiteral("connectView")));
        QVERIFY(saveScreenshot(popup(), besideTest(SCREENSHOTS_DIR), QStringLiteral("popup-signed-out.png")));

        signInThroughTheService();
        if (QTest::currentTestFailed()) return;

        // Signed in: the tray item shows the payload's line.
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->lines().isEmpty() && !m_store->loading(), 15000);
        const QString title = m_store->title();
        QVERIFY(title != QStringLiteral("Marlowfin"));
        QTRY_COMPARE(m_host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(), m_store->title());
        QVERIFY(m_store->lines().first().startsWith(title.chopped(title.endsWith(QChar(0x2026)) ? 1 : 0)));

        // The popup now shows the dashboard page with its figures, then Escape closes it.
        seeTheFigures();
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE(popup()->width(), qRound(m_menuBar->popover()->mainWidth()));
        QVERIFY(popup()->width() >= 600);
        QVERIFY(saveScreenshot(popup(), besideTest(SCREENSHOTS_DIR), QStringLiteral("popup-signed-in.png")));
        QTest::keyClick(popup(), Qt::Key_Escape);
        QTRY_VERIFY(!popup()->isVisible());
        QVERIFY(!m_menuBar->frame()->ticking());
        // Closed with nothing loading: nothing may keep waking the app up.
        QTRY_COMPARE(Tickers::find({popup(), m_store.get(), m_state.get(), m_menuBar.get()}), QStringList());
    }

    // Signing out tears the signed-in pages down while the popup is on screen; the app must survive it
    // and show the same organisation's figures after the next sign-in.
    void signOutFromSettingsAndInAgain()
    {
        QVERIFY(m_store->connected());
        openFromTheTray();
        if (QTest::currentTestFailed()) return;
        seeTheFigures();
        if (QTest::currentTestFailed()) return;

        QQuickItem *settings = find(popup()->contentItem(), QStringLiteral("settingsButton"));
        QVERIFY(settings);
        click(popup(), settings);
        QQuickItem *signOut = nullptr;
        QQuickItem *accountTab = nullptr;
        QTRY_VERIFY((accountTab = find(popup()->contentItem(), QStringLiteral("settingsTab Account"))));
        QTRY_VERIFY(shownOpacity(accountTab) == 1);
        click(popup(), accountTab);
        QTRY_VERIFY((signOut = find(popup()->contentItem(), QStringLiteral("signOutButton"))));
        QTRY_VERIFY(shownOpacity(signOut) == 1);
        click(popup(), signOut);
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->connected(), 15000);
        QTRY_VERIFY(shownTexts(popup()).contains(QStringLiteral("Not signed in.")));
        QTRY_COMPARE(m_host.itemProperty(QStringLiteral("XAyatanaLabel")).toString(),
                     QStringLiteral("Marlowfin"));

        QQuickItem *done = find(popup()->contentItem(), QStringLiteral("settingsDoneButton"));
        QVERIFY(done);
        // The page changed height on signing out; the popup follows it before the button can be reached.
        QTRY_VERIFY(QRectF(QPointF(0, 0), popup()->size())
                        .contains(done->mapRectToScene(QRectF(0, 0, done->width(), done->height()))));
        click(popup(), done);
        QTRY_VERIFY(shownTexts(popup()).contains(QStringLiteral("Sign in with browser")));
        QVERIFY(popup()->isVisible());

        signInThroughTheService(true);
        if (QTest::currentTestFailed()) return;
        seeTheFigures();
        if (QTest::currentTestFailed()) return;
        QVERIFY(!shownTexts(popup()).contains(QStringLiteral("Not signed in.")));
        QVERIFY(popup()->isVisible());
    }

    // With no private runtime folder for the socket, a copy started with a link could not finish the
    // sign-in the link belongs to: it says so and exits instead of running beside the first one.
    void linkWithNowhereToGoIsRefused()
    {
        QTemporaryDir dir;
        // A file where the runtime folder, and Qt's fallback for it, would go.
        const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), blocker);
        environment.insert(QStringLiteral("TMPDIR"), blocker);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launch.setProcessEnvironment(environment);
        launch.start(besideTest(MENUBAR_EXECUTABLE),
                     {QStringLiteral("marlowfin-menubar://auth?code=c&state=s")});
        QVERIFY(launch.waitForFinished(15000));
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 1);
        const QString error = QString::fromUtf8(launch.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("Cannot pass the link to the running Marlowfin")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("config"))));
    }
};

QTEST_MAIN(tst_ShellSignIn)
#include "tst_ShellSignIn.moc"
