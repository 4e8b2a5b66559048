#pragma once

#include "alerts/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Notifications through the desktop's org.freedesktop.Notifications service on the session bus. No
// service on the bus reads as NoService; a service that answers with an error reads as blocked.
class FreedesktopNotifications : public NotificationCenter {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString appName = QStringLiteral("Marlowfin");
    // Sound from the freedesktop sound theme, where the service plays sounds at all.
    static inline const QString soundName = QStringLiteral("message-new-instant");
    // Notifications remembered for clicks and replacement; the oldest are forgotten past this, since
    // a desktop need not say when one goes.
    static constexpr int maxTracked = 100;

    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command &) const = default;
    };

    // `desktopEntry` names the app's .desktop file (and its icon); `currentDesktop` is
    // XDG_CURRENT_DESKTOP, which picks the notification settings to open.
    explicit FreedesktopNotifications(
        QDBusConnection bus = QDBusConnection::sessionBus(),
        const QString &desktopEntry = QStringLiteral("marlowfin-menubar"),
        const QString &currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        QObject *parent = nullptr);

    QCoro::Task<Authorization> authorization() override;
    QCoro::Task<bool> post(Content content) override;
    bool playsSounds() const override;
    bool canOpenSettings() const override { return m_settings.has_value(); }
    bool openSettings() override;

    // Closes every notification of ours still on screen, waiting at most `bound` for the service. Run
    // at quit: services hand a click only to the connection that posted, so a notification left
    // behind would open nothing.
    void withdrawAll(std::chrono::milliseconds bound = std::chrono::milliseconds(1000));

    // The command that opens the notification settings of the desktops named in `currentDesktop`
    // (colon-separated, most specific first), among the programs `installed` finds; none when unknown.
    static std::optional<Command> settingsCommand(const QString &currentDesktop,
                                                  const std::function<bool(const QString &)> &installed);

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    struct Posted {
        QUrl url; // the page a click opens (empty: the dashboard)
        QString alertId;
    };

    void remember(uint id, const Posted &posted);
    void forget(uint id);

    // The service's capabilities, read once per service instance; nothing when no service answers.
    // `absent` tells whether that was because no service is there.
    QCoro::Task<std::optional<QStringList>> capabilities(bool *absent = nullptr);

    QDBusConnection m_bus;
    QString m_desktopEntry;
    std::optional<Command> m_settings;
    QDBusServiceWatcher m_watcher;
    std::optional<QStringList> m_capabilities;
    // Our notifications still on screen, oldest first in `m_order`; an alert posted again replaces its own.
    QHash<uint, Posted> m_posted;
    QHash<QString, uint> m_byAlert;
    QList<uint> m_order;
};
