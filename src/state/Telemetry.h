#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// Usage analytics as the Store and the menu bar report to it. The default does nothing.
class Telemetry {
public:
    // The screen the user is on.
    enum class Feature {
        Home,
        Manager,
        Automation,
        More,
        Menubar,
        AutomationRuns,
        AutomationEditor,
        Settings,
        Billing,
        Team,
    };

    virtual ~Telemetry() = default;
    virtual void start(const QUrl &base) { Q_UNUSED(base) }
    virtual void identify(const std::optional<QString> &userId, const std::optional<QString> &workspaceId,
                          const std::optional<QString> &audience)
    {
        Q_UNUSED(userId)
        Q_UNUSED(workspaceId)
        Q_UNUSED(audience)
    }
    // "organization", "ad_account" or "platform", with how many are picked.
    virtual void filtersChanged(const QString &kind, int count)
    {
        Q_UNUSED(kind)
        Q_UNUSED(count)
    }
    // A preset key, or "custom" with its two days.
    virtual void dateRange(const QString &preset, const std::optional<QString> &from,
                           const std::optional<QString> &to, const QDateTime &now)
    {
        Q_UNUSED(preset)
        Q_UNUSED(from)
        Q_UNUSED(to)
        Q_UNUSED(now)
    }
    // Tiles of the chosen dashboard template; none for an unknown template.
    virtual void columns(std::optional<int> count) { Q_UNUSED(count) }
    virtual void launchCompleted(qint64 restoreMilliseconds) { Q_UNUSED(restoreMilliseconds) }

    // The popup is open: events then count as the user's own.
    virtual void setActive(bool active) { Q_UNUSED(active) }
    // A screen was shown; `screenReady` follows once it is laid out.
    virtual void screen(Feature feature) { Q_UNUSED(feature) }
    virtual void screenReady() {}
};
