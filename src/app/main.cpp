#include "alerts/NotificationPreferencesModel.h"
#include "alerts/Notifier.h"
#include "analytics/UsageTelemetry.h"
#include "app/AppDelegate.h"
#include "app/DemoSandbox.h"
#include "app/MenuBarController.h"
#include "app/ReadOnlyProfile.h"
#include "app/SettingsWindow.h"
#include "app/SingleInstance.h"
#include "app/StatusPublisher.h"
#include "app/StatusWatch.h"
#include "backend/Perf.h"
#include "backend/PrivateFiles.h"
#include "backend/SecretStore.h"
#include "backend/SecretStoreKeychain.h"
#include "platform/AutostartEntry.h"
#include "platform/DesktopBrowserOpener.h"
#include "platform/DesktopEntry.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/KeyringSecretStore.h"
#include "platform/LogindPowerEvents.h"
#include "platform/RendererChoice.h"
#include "platform/StatusItem.h"
#include "platform/TerminationSignals.h"
#include "platform/TrayIcon.h"
#include "settings/FileSwapInstaller.h"
#include "settings/InstallLocation.h"
#include "settings/InstalledProgram.h"
#include "settings/Updater.h"
#include "state/StatusFormat.h"
#include "state/Store.h"
#include "views/AppState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <utility>

Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {

const QString kAppName = QStringLiteral("marlowfin-menubar");
const QString kDemoProfile = kAppName + QStringLiteral("-demo");
constexpr int prepareDelayMs = 3000;
// How long `--changed-from` waits for a change before printing the same status again.
constexpr int changePatienceMs = 10 * 60 * 1000;

// The status for scripts and tiling bars, as the tray item would show it: once, or on every change.
int watchStatus(int argc, char *argv[], const QString &profile, const StatusFormat &format,
                std::optional<int> onceWithinMs, const std::optional<QString> &changedFrom)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(profile);
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &app, &QCoreApplication::quit);
    // A panel's command runner can end without ending its commands (the shell quits or crashes): a
    // command waiting for a change ends with it instead of waiting for nobody.
    if (changedFrom) prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The login cookie lives in the keyring, which the demo never uses.
    std::optional<KeyringSecretStore> keyring;
    if (profile == kAppName) keyring.emplace();
    // Read where the app keeps them; the engine works on copies and leaves the originals to the app.
    const QString settingsFile = QSettings(QStringLiteral("marlowfin"), profile).fileName();
    const QString cacheFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/snapshots");
    QTextStream out(stdout);
    StatusWatch watch(SingleInstance::defaultSocketPath(), format, out, [&] {
        return ReadOnlyProfile::open(settingsFile, cacheFolder, keyring ? &*keyring : nullptr);
    });
    if (!onceWithinMs) {
        watch.follow();
        return QCoreApplication::exec();
    }
    QObject::connect(&watch, &StatusWatch::done, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (changedFrom)
        watch.next(*changedFrom, changePatienceMs);
    else
        watch.once(*onceWithinMs);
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

int runGui(int argc, char *argv[], const QList<QUrl> &urls, bool demo, bool settingsWindow, bool openPopup)
{
    preferX11();
    QApplication app(argc, argv);
    // The application's name is the profile: the demo's settings, snapshot cache and instance socket
    // are named after it, apart from the user's own.
    QCoreApplication::setApplicationName(demo ? kDemoProfile : kAppName);
    QGuiApplication::setDesktopFileName(kAppName);
    QApplication::setQuitOnLastWindowClosed(false);
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &app, &QCoreApplication::quit);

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
    case SingleInstance::Role::Failed: {
        const QString socket = instance.socketPath();
        const QString why =
            socket.isEmpty() ? QStringLiteral("there is no private runtime folder ($XDG_RUNTIME_DIR) for its socket")
            : !SingleInstance::inPrivateFolder(socket)
                ? QStringLiteral("the folder of its socket, %1, must be yours and closed to others")
                      .arg(QFileInfo(socket).absolutePath())
                : QStringLiteral("its socket %1 cannot be reached or taken over").arg(socket);
        // A second copy would not know the sign-in this link finishes, and would leave the first one waiting.
        if (!urls.isEmpty()) {
            QTextStream(stderr) << "Cannot pass the link to the running Marlowfin: " << why << "." << Qt::endl;
            return 1;
        }
        QTextStream(stderr) << "Sign-in links cannot reach this instance: " << why << "." << Qt::endl;
        break;
    }
    case SingleInstance::Role::Primary:
        break;
    }
    if (!RendererChoice::userChose() && RendererChoice::preferSoftware(RendererChoice::read())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qCDebug(Perf::log) << "OpenGL would be drawn by the processor here: Qt Quick draws with its software renderer";
    }

    // A system install's package brings the sign-in link handler and the tray's symbolic icon. Other
    // builds put them into the user's data folder; the demo leaves an installed app's files alone and
    // writes them only where the desktop finds none, so that its sign-in can come back at all.
    const bool systemInstall = !demo && InstallLocation::current().isSystem();
    const DesktopEntry entry(DesktopEntry::defaultFolder(), InstalledProgram::path());
    const bool entryFound =
        !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopEntry::fileName).isEmpty();
    if (!systemInstall && (!demo || !entryFound)) {
        QString entryError;
        if (entry.ensure(&entryError))
            entry.registerHandler();
        else if (!entryError.isEmpty())
            QTextStream(stderr) << "Cannot register the sign-in link handler: " << entryError << Qt::endl;
    }
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool iconFound =
        !QStandardPaths::locate(QStandardPaths::GenericDataLocation, TrayIcon::themeRelativePath()).isEmpty();
    if (!systemInstall && (!demo || !iconFound) && !TrayIcon::install(dataFolder))
        QTextStream(stderr) << "Cannot install the tray icon under " << dataFolder << Qt::endl;

    // Same file as the snapshot client's (SnapshotClient::shared), which saves its scope there.
    auto *settings = PrivateFiles::settings(QStringLiteral("marlowfin"), QCoreApplication::applicationName());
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
        QTextStream(stderr) << "Demo against the sandbox at " << base->toString() << Qt::endl
                            << "Send a desktop alert: curl -X POST -H 'x-control-token: "
                            << sandbox.controlToken() << "' -d '{\"title\": \"Test alert\"}' "
                            << base->toString() << "_control/alert" << Qt::endl;
        QTextStream(stderr) << "Usage statistics it received: curl -H 'x-control-token: "
                            << sandbox.controlToken() << "' "
                            << sandbox.controlUrl(QStringLiteral("ingest")).toString() << Qt::endl;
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
    FreedesktopNotifications notifications(QDBusConnection::sessionBus(), kAppName);
    Notifier::setSharedServices({.settings = settings,
                                 .center = &notifications,
                                 .browser = &browser,
                                 .power = &power,
                                 .preferences = &NotificationPreferencesModel::shared()});
    // Usage statistics keep the user's choice about them in the app's settings file.
    UsageTelemetry &telemetry = UsageTelemetry::shared();
    InteractionIdSource::install(&telemetry);
    // The demo must not make the user's session start the demo at login: its entry stays in the demo
    // profile's own folder, not in a shared one such as /tmp that another user could prepare.
    AutostartEntry loginItem(demo ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                        .filePath(QStringLiteral("autostart"))
                                  : AutostartEntry::defaultFolder(),
                             systemInstall ? InstallLocation::programName : InstalledProgram::path());
    Store::setSharedServices({.settings = settings,
                              .keychain = &keychain,
                              .browser = &browser,
                              .power = &power,
                              .alerts = &Notifier::shared(),
                              .telemetry = &telemetry,
                              .loginItem = &loginItem});

    AppState &state = AppState::shared();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    StatusItem item;
    MenuBarController menuBar(state, item, engine);
    menuBar.setTelemetry(&telemetry);
    SettingsWindow settingsView(engine);

    QNetworkAccessManager updateNetwork;
    // The demo updates a throw-away copy of the program from the sandbox's feed, and stays running.
    FileSwapInstaller installer(!demo);
    QTemporaryDir demoInstall;
    Updater::Services updates;
    updates.config = Updater::configured(QStandardPaths::locateAll(
        QStandardPaths::GenericConfigLocation, QStringLiteral("marlowfin-menubar/updates.conf")));
    updates.target = InstalledProgram::path();
    updates.systemInstall = systemInstall;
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
                          .telemetry = [&state, &telemetry] { telemetry.start(state.store().baseURL()); },
                          .menuBar = [&menuBar] { menuBar.install(); },
                          .notifications = [] { Notifier::shared().refreshAuthorization(); }},
                         [&state](QUrl url) { return state.handleCallback(std::move(url)); });
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::showRequested, &menuBar, [&menuBar] { menuBar.show(); });
    QObject::connect(&instance, &SingleInstance::toggleRequested, &menuBar, [&menuBar] { menuBar.toggle(); });
    QObject::connect(&instance, &SingleInstance::refreshRequested, &state, [&state] { state.refresh(); });
    // Made on the first watcher, so that launching keeps its order.
    std::unique_ptr<StatusPublisher> publisher;
    QObject::connect(&instance, &SingleInstance::watchRequested, &menuBar,
                     [&publisher, &state](QLocalSocket *socket) {
                         if (!publisher) publisher = std::make_unique<StatusPublisher>(state.store());
                         publisher->addWatcher(socket);
                     });
    // The permission may have changed in the desktop's settings since it was last read.
    QObject::connect(&menuBar, &MenuBarController::willShow, &menuBar,
                     [] { Notifier::shared().refreshAuthorization(); });
    QObject::connect(&instance, &SingleInstance::settingsRequested, &settingsView, &SettingsWindow::show);
    QObject::connect(&menuBar, &MenuBarController::settingsRequested, &settingsView, &SettingsWindow::show);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &sandbox, &DemoSandbox::stop);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &notifications,
                     [&notifications] { notifications.withdrawAll(); });

    QTimer::singleShot(0, &delegate, [&delegate, &menuBar, urls, openPopup] {
        delegate.applicationDidFinishLaunching();
        delegate.openURLs(urls);
        if (openPopup) menuBar.show();
    });
    // Building the views takes longer than a click should; done once the launch has settled.
    QTimer::singleShot(prepareDelayMs, &menuBar, &MenuBarController::prepare);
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
    const QCommandLineOption watchOption(
        QStringLiteral("watch"),
        QStringLiteral("Print the status line, and again on every change, until stopped."));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("How to print the status: %1 (default plain).")
                                              .arg(StatusFormat::names().join(QStringLiteral(", "))),
                                          QStringLiteral("format"), QStringLiteral("plain"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral(
            "With --print-status and nothing cached: seconds to wait for the service (default 2)."),
        QStringLiteral("seconds"), QStringLiteral("2"));
    const QCommandLineOption changedFromOption(
        QStringLiteral("changed-from"),
        QStringLiteral("With --print-status --format json: wait until the running app's status has another "
                       "tag than this one, then print it (state \"not-running\" while no app runs)."),
        QStringLiteral("tag"));
    const QCommandLineOption toggleOption(
        QStringLiteral("toggle"), QStringLiteral("Open or close the popup (starting the app if needed)."));
    const QCommandLineOption refreshOption(QStringLiteral("refresh"),
                                           QStringLiteral("Ask the running app to refresh its figures."));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Run against a local sandbox service, with a separate demo profile."));
    const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Open the settings window."));
    parser.addOptions({printStatusOption, watchOption, formatOption, timeoutOption, changedFromOption,
                       toggleOption, refreshOption, settingsOption, demoOption});
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("marlowfin-menubar:// links to open."),
                                 QStringLiteral("[url...]"));
    const auto fail = [](const QString &message) {
        QTextStream(stderr) << message << Qt::endl;
        return 2;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText().replace(QStringLiteral("<executable_name>"), kAppName);
        return 0;
    }

    const bool demo = parser.isSet(demoOption);
    const QString profile = demo ? kDemoProfile : kAppName;
    const bool status = parser.isSet(printStatusOption) || parser.isSet(watchOption);
    if (!status && (parser.isSet(formatOption) || parser.isSet(timeoutOption)))
        return fail(QStringLiteral("--format and --timeout go with --print-status or --watch."));
    if (parser.isSet(changedFromOption) && (!parser.isSet(printStatusOption) || parser.isSet(watchOption) ||
                                            parser.value(formatOption) != QLatin1String("json")))
        return fail(QStringLiteral("--changed-from goes with --print-status --format json."));
    if (status) {
        // A click on the status reaches the app of the same profile.
        const std::optional<StatusFormat> format = StatusFormat::parse(
            parser.value(formatOption),
            demo ? StatusFormat::program + QStringLiteral(" --demo") : StatusFormat::program);
        if (!format)
            return fail(
                QStringLiteral("Unknown format \"%1\": use one of %2.")
                    .arg(parser.value(formatOption), StatusFormat::names().join(QStringLiteral(", "))));
        bool number = false;
        const double timeout = parser.value(timeoutOption).toDouble(&number);
        if (!number || !(timeout >= 0) || timeout > 3600)
            return fail(QStringLiteral("--timeout takes a number of seconds from 0 to 3600."));
        const std::optional<int> once =
            parser.isSet(watchOption) ? std::nullopt : std::optional<int>(int(timeout * 1000));
        const std::optional<QString> changedFrom =
            parser.isSet(changedFromOption) ? std::optional(parser.value(changedFromOption)) : std::nullopt;
        return watchStatus(argc, argv, profile, *format, once, changedFrom);
    }
    if (parser.isSet(refreshOption) || parser.isSet(toggleOption)) {
        bool delivered = false;
        {
            QCoreApplication app(argc, argv);
            SingleInstance running(SingleInstance::defaultSocketPath(profile));
            delivered = running.request(parser.isSet(refreshOption) ? QStringLiteral("refresh")
                                                                    : QStringLiteral("toggle"));
        }
        if (delivered) return 0;
        if (parser.isSet(refreshOption)) {
            QTextStream(stderr) << "Marlowfin is not running." << Qt::endl;
            return 1;
        }
    }
    return runGui(argc, argv, urlArguments(parser.positionalArguments()), demo, parser.isSet(settingsOption),
                  parser.isSet(toggleOption));
}
