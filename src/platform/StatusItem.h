#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>

class DBusMenu;
class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;
class QWindow;
class StatusNotifierItem;

// The app's item in the tray. Served as a StatusNotifierItem whenever a StatusNotifierWatcher runs
// (registering again each time the watcher comes back or changes hands); otherwise Qt's XEmbed tray icon
// stands in, with the status line as its tooltip.
class StatusItem : public QObject {
    Q_OBJECT
public:
    enum class MenuAction { Open, Refresh, Settings, Quit };
    Q_ENUM(MenuAction)

    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString menuPath = QStringLiteral("/MenuBar");
    // GNOME Shell's own name: its AppIndicator extension serves the watcher from the same connection.
    static inline const QString gnomeShellService = QStringLiteral("org.gnome.Shell");

    explicit StatusItem(QDBusConnection connection = QDBusConnection::sessionBus(),
                        QObject *parent = nullptr);
    ~StatusItem() override;

    void install();

    // Both touch the item only when the value changes.
    void setTitle(const QString &title);
    void setIconShown(bool shown);

    QString title() const { return m_title; }
    // What the user asked for; the icon may stay regardless, see iconVisible().
    bool iconShown() const { return m_iconShown; }
    // Whether the item shows its icon: also with "Show icon" off where the host draws no label.
    bool iconVisible() const;
    // Registered with a watcher, as opposed to using the fallback or nothing.
    bool registered() const { return m_registered; }
    QString serviceName() const { return m_serviceName; }
    // Where the fallback icon sits on screen, when it is in use and the tray has docked it.
    QRect fallbackGeometry() const;
    // The fallback icon is shown but the tray has not docked it yet, so its place is not known.
    bool fallbackDocking() const;

signals:
    // `anchor` is the item's place on screen as far as known; a null rectangle when unknown.
    void activated(QRect anchor);
    void menuTriggered(StatusItem::MenuAction action);
    // The host opened the item's menu.
    void menuOpened();
    void registeredChanged();
    // The docked fallback icon was shown, moved or resized.
    void fallbackGeometryChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerWithWatcher();
    void identifyHost();
    void setRegistered(bool registered);
    void updateFallback();
    // The window Qt hands the XEmbed tray to embed, once there is one.
    QWindow *fallbackWindow() const;
    void updateIcon();

    QDBusConnection m_connection;
    QString m_serviceName;
    StatusNotifierItem *m_item = nullptr;
    DBusMenu *m_menu = nullptr;
    QDBusServiceWatcher *m_watcher = nullptr;
    QPointer<QSystemTrayIcon> m_fallback;
    mutable QPointer<QWindow> m_fallbackWindow; // the window Qt hands the tray to embed
    QMenu *m_fallbackMenu = nullptr;
    QString m_title;
    bool m_iconShown = true;
    bool m_hostDrawsLabel = false;
    // The watcher is GNOME's AppIndicator extension, which opens any menu on a left click.
    bool m_hostIsGnomeShell = false;
    QElapsedTimer m_lastClick;
    QString m_iconThemePath;
    bool m_registered = false;
    bool m_installed = false;
};
