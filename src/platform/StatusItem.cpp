#include "platform/StatusItem.h"

#include "platform/DBusMenu.h"
#include "platform/StatusNotifierItem.h"
#include "platform/TrayIcon.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {

constexpr int kOpen = 1, kRefresh = 2, kSettings = 3, kSeparator = 4, kQuit = 5;

constexpr int kSizes[] = {16, 22, 24, 32, 48};

QList<DBusImage> iconPixmaps(TrayIcon::Style style)
{
    QList<DBusImage> images;
    for (int size : kSizes)
        images.append(DBusImage::fromImage(TrayIcon::render(style, size)));
    return images;
}

QIcon fallbackIcon(TrayIcon::Style style)
{
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(QPixmap::fromImage(TrayIcon::render(style, size)));
    return icon;
}

} // namespace

StatusItem::StatusItem(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    static int instances = 0;
    m_serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++instances);

    m_menu = new DBusMenu({{kOpen, tr("Open")},
                           {kRefresh, tr("Refresh")},
                           {kSettings, tr("Settings")},
                           {kSeparator, {}, true},
                           {kQuit, tr("Quit")}},
                          this);
    connect(m_menu, &DBusMenu::triggered, this, [this](int id) {
        switch (id) {
        case kOpen:
            emit menuTriggered(MenuAction::Open);
            break;
        case kRefresh:
            emit menuTriggered(MenuAction::Refresh);
            break;
        case kSettings:
            emit menuTriggered(MenuAction::Settings);
            break;
        case kQuit:
            emit menuTriggered(MenuAction::Quit);
            break;
        default:
            break;
        }
    });

    connect(m_menu, &DBusMenu::opened, this, &StatusItem::menuOpened);

    m_item = new StatusNotifierItem(QStringLiteral("marlowfin-menubar"), QStringLiteral("Marlowfin"),
                                    QDBusObjectPath(menuPath), this);
    m_hostDrawsLabel = TrayIcon::hostDrawsLabel(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    updateIcon();
    connect(m_item, &StatusNotifierItem::activated, this, [this](QPoint position) {
        // GNOME's extension sends each click of a double click; the second would close the popup again.
        if (m_hostIsGnomeShell) {
            if (m_lastClick.isValid() &&
                m_lastClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
                return;
            m_lastClick.start();
        }
        // Hosts that do not know where the click was send 0, 0.
        emit activated(position.isNull() ? QRect() : QRect(position, QSize(1, 1)));
    });
}

StatusItem::~StatusItem()
{
    if (m_installed) {
        m_connection.unregisterObject(StatusNotifierItem::objectPath);
        m_connection.unregisterObject(menuPath);
        m_connection.unregisterService(m_serviceName);
    }
    delete m_fallback;
    delete m_fallbackMenu;
}

void StatusItem::install()
{
    if (m_installed) return;
    m_installed = true;
    // Hosts that find the symbolic icon draw it in the panel's own text colour.
    const QString relative = TrayIcon::themeRelativePath();
    const QString themed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (!themed.isEmpty())
        m_iconThemePath = themed.left(themed.size() - relative.size()) + QStringLiteral("icons");
    updateIcon();
    if (m_connection.isConnected()) {
        m_connection.registerObject(StatusNotifierItem::objectPath, m_item,
                                    QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportScriptableSlots |
                                        QDBusConnection::ExportScriptableSignals);
        m_connection.registerObject(menuPath, m_menu,
                                    QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportScriptableSlots |
                                        QDBusConnection::ExportScriptableSignals);
        m_connection.registerService(m_serviceName);

        // A new owner may be another desktop's host, which wants the item arranged differently.
        m_watcher = new QDBusServiceWatcher(watcherService, m_connection,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &owner) {
                    if (owner.isEmpty())
                        setRegistered(false);
                    else
                        registerWithWatcher();
                });
        // With a watcher, the fallback waits for its answer: asking Qt whether a tray exists would
        // query the same watcher again, synchronously.
        if (m_connection.interface() && m_connection.interface()->isServiceRegistered(watcherService)) {
            registerWithWatcher();
            return;
        }
    }
    updateFallback();
}

void StatusItem::identifyHost()
{
    QDBusConnectionInterface *bus = m_connection.interface();
    const QString watcher = bus ? bus->serviceOwner(watcherService).value() : QString();
    m_hostIsGnomeShell = !watcher.isEmpty() && watcher == bus->serviceOwner(gnomeShellService).value();
    // That host opens a menu on a left click whenever there is one, whatever ItemIsMenu says. Without
    // one, the click reaches Activate and so the popup, which offers Settings and Quit as well.
    m_item->setMenu(QDBusObjectPath(m_hostIsGnomeShell ? QStringLiteral("/") : menuPath));
    m_item->setActivateAnsweredCancelled(m_hostIsGnomeShell);
    m_hostDrawsLabel =
        m_hostIsGnomeShell || TrayIcon::hostDrawsLabel(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    updateIcon();
}

void StatusItem::registerWithWatcher()
{
    // The host reads the item's properties once it learns of it, so they are settled first.
    identifyHost();
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                       watcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        if (reply->isError())
            qWarning("The tray host refused the status item: %s", qPrintable(reply->error().message()));
        setRegistered(!reply->isError());
    });
}

void StatusItem::setRegistered(bool registered)
{
    if (registered == m_registered) return;
    m_registered = registered;
    updateFallback();
    emit registeredChanged();
}

void StatusItem::updateFallback()
{
    // The XEmbed icon needs widgets and a tray that speaks XEmbed.
    const bool wanted = !m_registered && m_installed &&
                        qobject_cast<QApplication *>(QCoreApplication::instance()) &&
                        QSystemTrayIcon::isSystemTrayAvailable();
    if (!wanted) {
        if (m_fallback) m_fallback->hide();
        return;
    }
    if (!m_fallback) {
        m_fallbackMenu = new QMenu;
        m_fallbackMenu->addAction(tr("Open"), this, [this] { emit menuTriggered(MenuAction::Open); });
        m_fallbackMenu->addAction(tr("Refresh"), this, [this] { emit menuTriggered(MenuAction::Refresh); });
        m_fallbackMenu->addAction(tr("Settings"), this, [this] { emit menuTriggered(MenuAction::Settings); });
        m_fallbackMenu->addSeparator();
        m_fallbackMenu->addAction(tr("Quit"), this, [this] { emit menuTriggered(MenuAction::Quit); });
        // XEmbed trays show no symbolic icons; the tray's text colour, where it tells, picks the glyph.
        m_fallback = new QSystemTrayIcon(fallbackIcon(TrayIcon::styleFor(TrayIcon::xembedPanel())));
        m_fallback->setContextMenu(m_fallbackMenu);
        connect(m_fallback, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick)
                        emit activated(fallbackGeometry());
                });
    }
    m_fallback->setToolTip(TrayIcon::toolTip(m_title));
    m_fallback->show();
    fallbackWindow();
}

QRect StatusItem::fallbackGeometry() const
{
    if (!m_fallback || !m_fallback->isVisible() || fallbackDocking()) return {};
    return m_fallback->geometry();
}

bool StatusItem::fallbackDocking() const
{
    // Qt maps the icon's window only once the tray has embedded it; before, it reports the icon at the
    // screen's origin.
    const QWindow *window = fallbackWindow();
    return m_fallback && m_fallback->isVisible() && window && !window->isExposed();
}

QWindow *StatusItem::fallbackWindow() const
{
    if (!m_fallback) return nullptr;
    if (!m_fallbackWindow) {
        // Qt's X11 platform knows the icon's window by this name too; a tray that comes back gets a new one.
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->objectName() == QLatin1String("QSystemTrayIconSysWindow")) {
                m_fallbackWindow = window;
                window->installEventFilter(const_cast<StatusItem *>(this));
                break;
            }
        }
    }
    return m_fallbackWindow;
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fallbackWindow) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            if (m_fallbackWindow->isExposed()) emit fallbackGeometryChanged();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StatusItem::setTitle(const QString &title)
{
    if (title == m_title) return;
    m_title = title;
    m_item->setLabel(title);
    if (m_fallback) m_fallback->setToolTip(TrayIcon::toolTip(title));
    updateIcon();
}

void StatusItem::setIconShown(bool shown)
{
    if (shown == m_iconShown) return;
    m_iconShown = shown;
    updateIcon();
}

bool StatusItem::iconVisible() const
{
    return TrayIcon::iconVisible(m_iconShown, m_hostDrawsLabel, !m_title.isEmpty());
}

void StatusItem::updateIcon()
{
    // The XEmbed icon has nothing else to show, so it always keeps its image.
    if (!iconVisible()) {
        // Without any icon GNOME's extension draws its "loading" glyph in its place; a transparent one
        // leaves the label alone.
        static const QList<DBusImage> blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return QList<DBusImage>{DBusImage::fromImage(image)};
        }();
        m_item->setIcon({}, {}, blank);
        return;
    }
    // Which panel lies behind a StatusNotifierItem is the host's secret: the outlined glyph reads on both.
    static const QList<DBusImage> pixmaps = iconPixmaps(TrayIcon::styleFor(TrayIcon::Panel::Unknown));
    m_item->setIcon(m_iconThemePath.isEmpty() ? QString() : TrayIcon::themeName, m_iconThemePath, pixmaps);
}
