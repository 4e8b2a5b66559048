#include "app/AppDelegate.h"
#include "app/DemoSandbox.h"
#include "app/MenuBarController.h"
#include "app/SettingsWindow.h"
#include "app/SingleInstance.h"
#include "backend/SecretStore.h"
#include "backend/SecretStoreKeychain.h"
#include "platform/DesktopBrowserOpener.h"
#include "platform/DesktopEntry.h"
#include "platform/KeyringSecretStore.h"
#include "platform/LogindPowerEvents.h"
#include "platform/StatusItem.h"
#include "platform/TrayIcon.h"
#include "settings/AutostartEntry.h"
#include "settings/FileSwapInstaller.h"
#include "settings/Updater.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <optional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

const QString kAppName = QStringLiteral("marlowfin-menubar");
const QString kDemoProfile = kAppName + QStringLiteral("-demo");

// Headless mode for scripts and tiling bars: the status line as the tray item would show it.
int printStatus(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kAppName);
    // The login cookie lives in the keyring; without it the service would answer "signed out".
    KeyringSecretStore secrets;
    SecretStore::install(&secrets);
    Store &store = Store::shared();
    // Restore includes one refresh; a service that does not answer must not hang a status bar.
    constexpr int patienceMs = 20'000;
    bool printed = false;
    const auto print = [&store, &printed] {
        if (std::exchange(printed, true))
            return;
        QTextStream(stdout) << store.title() << Qt::endl;
        QCoreApplication::exit(0);
    };
    if (!store.restoring())
        return print(), 0;
    QObject::connect(&store, &Store::restoringChanged, &store, print, Qt::SingleShotConnection);
    QTimer::singleShot(patienceMs, &store, print);
    return QCoreApplication::exec();
}

// The popup has to be placed next to the tray item, which Wayland does not let a client do; where
// XWayland is there, run on it instead.
void preferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

QList<QUrl> urlArguments(const QStringList &arguments)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
        else
            QTextStream(stderr) << "Ignoring an argument that is not a URL: " << argument << Qt::endl;
    }
    return urls;
}

// The file a self-update replaces: the AppImage the program runs from, or the program itself.
QString updateTarget()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    return appImage.isEmpty() ? QCoreApplication::applicationFilePath() : appImage;
}

int runGui(int argc, char *argv[], const QList<QUrl> &urls, bool demo, bool settingsWindow)
{
    preferX11();
    QApplication app(argc, argv);
    // The application's name is the profile: the demo's settings, snapshot cache and instance socket
    // are named after it, apart from the user's own.
    QCoreApplication::setApplicationName(demo ? kDemoProfile : kAppName);
    QGuiApplication::setDesktopFileName(kAppName);
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::defaultSocketPath());
    // The desktop starts this program, without --demo, with every sign-in link, the demo's included.
    // A running demo takes the links too; each instance ignores a sign-in it did not start.
    if (!demo && !urls.isEmpty() &&
        SingleInstance(SingleInstance::defaultSocketPath(kDemoProfile)).send(urls)) {
        instance.send(urls);
        return 0;
    }
    switch (instance.claim(urls, settingsWindow ? SingleInstance::Request::Settings
                                                : SingleInstance::Request::Urls)) {
    case SingleInstance::Role::Secondary:
        if (demo)
            QTextStream(stderr) << "Marlowfin is already running; opened its popup instead." << Qt::endl;
        return 0;
    case SingleInstance::Role::Failed:
        QTextStream(stderr) << "No private runtime folder: sign-in links cannot reach this instance"
                            << Qt::endl;
        break;
    case SingleInstance::Role::Primary:
        break;
    }

    // The sign-in link handler and the tray's symbolic icon go to the user's data folder. The demo
    // leaves an installed app's files alone and writes them only where there are none, so that its
    // sign-in can come back at all.
    const DesktopEntry entry(DesktopEntry::defaultFolder(), QCoreApplication::applicationFilePath());
    if (!demo || !QFileInfo::exists(entry.path())) {
        QString entryError;
        if (entry.ensure(&entryError))
            entry.registerHandler();
        else if (!entryError.isEmpty())
            QTextStream(stderr) << "Cannot register the sign-in link handler: " << entryError << Qt::endl;
    }
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if ((!demo || !QFileInfo::exists(TrayIcon::themeFile(dataFolder))) && !TrayIcon::install(dataFolder))
        QTextStream(stderr) << "Cannot install the tray icon under " << dataFolder << Qt::endl;

    // Same file as the snapshot client's (SnapshotClient::shared), which saves its scope there.
    auto *settings = new QSettings(QStringLiteral("marlowfin"), QCoreApplication::applicationName());
    DemoSandbox sandbox;
    QUrl demoBase;
    if (demo) {
        QString error;
        const std::optional<QUrl> base = sandbox.start(DemoSandbox::locate(), &error);
        if (!base) {
            QTextStream(stderr) << error << Qt::endl;
            return 1;
        }
        demoBase = *base;
        settings->setValue(QStringLiteral("serverURL"), base->toString());
        QTextStream(stderr) << "Demo against the sandbox at " << base->toString() << Qt::endl;
    }

    // The demo never touches the keyring: on a machine without one, the first write would have the
    // desktop ask for a new keyring's password. Its login lasts as long as the demo runs.
    std::optional<KeyringSecretStore> secrets;
    if (!demo) {
        secrets.emplace();
        SecretStore::install(&*secrets);
    }
    SecretStoreKeychain keychain(secrets ? &*secrets : nullptr);
    DesktopBrowserOpener browser;
    LogindPowerEvents power;
    // The demo must not make the user's session start the demo at login.
    AutostartEntry loginItem(
        demo ? QDir(QDir::tempPath()).filePath(kDemoProfile + QStringLiteral("-autostart"))
             : AutostartEntry::defaultFolder(),
        updateTarget());
    Store::setSharedServices({.settings = settings,
                              .keychain = &keychain,
                              .browser = &browser,
                              .power = &power,
                              .loginItem = &loginItem});

    AppState &state = AppState::shared();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    StatusItem item;
    MenuBarController menuBar(state, item, engine);
    SettingsWindow settingsView(engine);

    QNetworkAccessManager updateNetwork;
    // The demo updates a throw-away copy of the program from the sandbox's feed, and stays running.
    FileSwapInstaller installer(!demo);
    QTemporaryDir demoInstall;
    Updater::Services updates;
    updates.config = Updater::configured(QStandardPaths::locateAll(
        QStandardPaths::GenericConfigLocation, QStringLiteral("marlowfin-menubar/updates.conf")));
    updates.target = updateTarget();
    if (demo) {
        updates.config = {demoBase.resolved(QUrl(QStringLiteral("updates/appcast.xml"))), sandbox.updateKey()};
        updates.target = demoInstall.filePath(kAppName);
        QFile::copy(QCoreApplication::applicationFilePath(), updates.target);
    }
    updates.network = &updateNetwork;
    updates.installer = &installer;
    // In use: the app is the active one, or one of its windows (the popup, the settings) is on screen.
    updates.inUse = [] {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive) return true;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) return true;
        return false;
    };
    updates.automatically = [&state] { return state.store().automaticallyUpdate(); };
    Updater::setSharedServices(updates);

    // The demo checks only when asked, so the update waits in the dashboard instead of going in at launch.
    AppDelegate delegate({.updater = [demo] { if (!demo) Updater::shared().start(); },
                          .store = [&state] { Q_UNUSED(state.store()) },
                          .telemetry = {},
                          .menuBar = [&menuBar] { menuBar.install(); },
                          .notifications = {}},
                         [&state](QUrl url) { return state.handleCallback(std::move(url)); });
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::showRequested, &menuBar, [&menuBar] { menuBar.show(); });
    QObject::connect(&instance, &SingleInstance::settingsRequested, &settingsView, &SettingsWindow::show);
    QObject::connect(&menuBar, &MenuBarController::settingsRequested, &settingsView, &SettingsWindow::show);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &sandbox, &DemoSandbox::stop);

    QTimer::singleShot(0, &delegate, [&delegate, urls] {
        delegate.applicationDidFinishLaunching();
        delegate.openURLs(urls);
    });
    if (settingsWindow) QTimer::singleShot(0, &settingsView, &SettingsWindow::show);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Marlowfin's dashboard in the system tray."));
    parser.addHelpOption();
    const QCommandLineOption printStatusOption(QStringLiteral("print-status"),
                                               QStringLiteral("Print the status line and exit."));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Run against a local sandbox service, with a separate demo profile."));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Open the settings window."));
    parser.addOption(printStatusOption);
    parser.addOption(demoOption);
    parser.addOption(settingsOption);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("marlowfin-menubar:// links to open."),
                                 QStringLiteral("[url...]"));
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText().replace(QStringLiteral("<executable_name>"), kAppName);
        return 0;
    }
    if (parser.isSet(printStatusOption)) return printStatus(argc, argv);
    return runGui(argc, argv, urlArguments(parser.positionalArguments()), parser.isSet(demoOption),
                  parser.isSet(settingsOption));
}
