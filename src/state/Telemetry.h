#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// Usage analytics as the Store reports to it. The default does nothing.
class Telemetry {
public:
    virtual ~Telemetry() = default;
    virtual void start(const QUrl &base) { Q_UNUSED(base) }
    virtual void identify(const std::optional<QString> &userId, const std::optional<QString> &workspaceId,
                          const std::optional<QString> &audience)
    {
        Q_UNUSED(userId) Q_UNUSED(workspaceId) Q_UNUSED(audience)
    }
    virtual void capture(const QString &event, const QVariantMap &properties = {})
    {
        Q_UNUSED(event) Q_UNUSED(properties)
    }
    virtual void launchCompleted(qint64 restoreMilliseconds) { Q_UNUSED(restoreMilliseconds) }
};
