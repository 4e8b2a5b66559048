#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class UsageTelemetry;

// The user's choice about usage statistics, as the settings show it.
class UsageSharing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // A project key is configured, so there is something to switch on.
    Q_PROPERTY(bool usageSharingAvailable READ usageSharingAvailable NOTIFY usageSharingAvailableChanged)
    Q_PROPERTY(bool shareUsageStatistics READ shareUsageStatistics WRITE setShareUsageStatistics NOTIFY
                   shareUsageStatisticsChanged)

public:
    explicit UsageSharing(UsageTelemetry &telemetry, QObject *parent = nullptr);

    // The instance QML gets; the one on `UsageTelemetry::shared()` unless another was installed.
    static UsageSharing &shared();
    static void setShared(UsageSharing *sharing);
    static UsageSharing *create(QQmlEngine *, QJSEngine *);

    bool usageSharingAvailable() const;
    bool shareUsageStatistics() const;
    void setShareUsageStatistics(bool on);

signals:
    void usageSharingAvailableChanged();
    void shareUsageStatisticsChanged();

private:
    UsageTelemetry &m_telemetry;
};
