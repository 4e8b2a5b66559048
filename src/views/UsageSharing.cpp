/*
 * Relays the user's choice and its availability between QML and the telemetry object, which holds
 * the state; only calls and signals are forwarded here. QML and C++ share one instance through
 * `g_shared`.
 */
#include "views/UsageSharing.h"

#include "analytics/UsageTelemetry.h"

#include <QJSEngine>

namespace {

UsageSharing *g_shared = nullptr;

} // namespace

UsageSharing::UsageSharing(UsageTelemetry &telemetry, QObject *parent)
    : QObject(parent), m_telemetry(telemetry)
{
    connect(&telemetry, &UsageTelemetry::usageSharingAvailableChanged, this,
            &UsageSharing::usageSharingAvailableChanged);
    connect(&telemetry, &UsageTelemetry::shareUsageStatisticsChanged, this,
            &UsageSharing::shareUsageStatisticsChanged);
}

UsageSharing &UsageSharing::shared()
{
    // Made on first use, so another instance has to be installed before that to take its place
    // from the start.
    if (!g_shared) g_shared = new UsageSharing(UsageTelemetry::shared());
    return *g_shared;
}

void UsageSharing::setShared(UsageSharing *sharing)
{
    g_shared = sharing;
}

UsageSharing *UsageSharing::create(QQmlEngine *, QJSEngine *)
{
    UsageSharing *sharing = &shared();
    // The object has no parent, so without this the QML engine could delete it while `g_shared`
    // still points to it.
    QJSEngine::setObjectOwnership(sharing, QJSEngine::CppOwnership);
    return sharing;
}

bool UsageSharing::usageSharingAvailable() const
{
    return m_telemetry.usageSharingAvailable();
}

bool UsageSharing::shareUsageStatistics() const
{
    return m_telemetry.shareUsageStatistics();
}

void UsageSharing::setShareUsageStatistics(bool on)
{
    m_telemetry.setShareUsageStatistics(on);
}
