#pragma once

#include "analytics/AnalyticsEvent.h"
#include "analytics/TelemetryIdentity.h"
#include "backend/InteractionIdSource.h"
#include "state/Telemetry.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QVariantMap>
#include <optional>

class AnalyticsClient;
class Clock;
class QNetworkAccessManager;
class QSettings;

// Reports a small, fixed set of usage events to the analytics service, and only when the user agreed:
// sharing is off until they switch it on. Every event passes the sanitizer before it is queued. Any
// thread may call; all state sits behind one lock, never held while the client runs.
class UsageTelemetry : public QObject, public Telemetry, public InteractionIdSource {
    Q_OBJECT
    // A project key is configured for this service, so sharing can be switched on.
    Q_PROPERTY(bool usageSharingAvailable READ usageSharingAvailable NOTIFY usageSharingAvailableChanged)
    Q_PROPERTY(bool shareUsageStatistics READ shareUsageStatistics WRITE setShareUsageStatistics NOTIFY
                   shareUsageStatisticsChanged)

public:
    enum class Activity { Interactive, Background };

    struct Services {
        QSettings *settings = nullptr;            // required: holds the user's choice
        QNetworkAccessManager *network = nullptr; // one of its own when none
        const Clock *clock = nullptr;             // the system clock when none
        // The deployment's key and the host it is meant for; the environment's key wins over both.
        QString builtInKey = {};
        QString productionHost = {};
    };

    static inline const QString keyVariable = QStringLiteral("MARLOWFIN_POSTHOG_KEY");
    static inline const QString shareSetting = QStringLiteral("shareUsageStatistics");
    static constexpr qint64 interactionLifetimeMs = 5000;

    // Services without a key or host take the deployment's.
    explicit UsageTelemetry(Services services, QObject *parent = nullptr);
    ~UsageTelemetry() override;

    // On the app's settings file.
    static UsageTelemetry &shared();

    bool usageSharingAvailable() const;
    bool shareUsageStatistics() const;
    // Off stops events at once and drops what waits to be sent.
    void setShareUsageStatistics(bool on);

    // Telemetry
    void start(const QUrl &base) override;
    void identify(const std::optional<QString> &userId, const std::optional<QString> &workspaceId,
                  const std::optional<QString> &audience) override;
    void filtersChanged(const QString &kind, int count) override;
    void dateRange(const QString &preset, const std::optional<QString> &from,
                   const std::optional<QString> &to, const QDateTime &now) override;
    void columns(std::optional<int> count) override;
    void launchCompleted(qint64 restoreMilliseconds) override;
    void setActive(bool active) override;
    void screen(Feature feature) override;
    void screenReady() override;

    // "app_started", once per process.
    void launchReady();
    // Sends what waits now, rather than at the next 10 events or 15 seconds.
    void flush();

    // The id of the latest interaction while it is younger than 5 seconds.
    std::optional<QString> currentInteractionId() const override;

    // The before-send hook: the event as it may leave, or none.
    std::optional<AnalyticsEvent> sanitize(const AnalyticsEvent &event) const;

    // 0 for a non-finite value, else the value rounded and held to 0...maximum.
    static int clamp(double value, int maximum);
    static QString featureValue(Feature feature);
    static QString activityValue(Activity activity);
    // The properties of "date_range_changed", or none for a preset that is not reported.
    static std::optional<QVariantMap> dateRangeProperties(const QString &preset,
                                                          const std::optional<QString> &from,
                                                          const std::optional<QString> &to,
                                                          const QDateTime &now);

signals:
    void usageSharingAvailableChanged();
    void shareUsageStatisticsChanged();

private:
    struct Wanted {
        std::optional<QString> userId;
        std::optional<QString> workspace;
        std::optional<QString> audience;
    };
    struct Pending {
        Feature feature;
        QDateTime at;
        bool first;
    };
    struct Interaction {
        QString id;
        QDateTime at;
    };

    void track(const QString &event, QVariantMap properties, std::optional<Activity> activity, bool choice);
    void applyIdentity();
    QString projectKey(const QUrl &base) const;
    QDateTime now() const;
    // Runs `call` on the client's thread.
    void onClient(std::function<void(AnalyticsClient &)> call);

    Services m_services;
    AnalyticsClient *m_client;

    mutable QMutex m_lock;
    bool m_started = false;
    bool m_share = false;
    QDateTime m_launchedAt;
    Wanted m_wanted;
    std::optional<TelemetryIdentity> m_identity;
    bool m_active = false;
    std::optional<Feature> m_feature;
    std::optional<Pending> m_pending;
    bool m_launching = true;
    bool m_launchReported = false;
    std::optional<int> m_restoreMs;
    std::optional<Interaction> m_interaction;
};
