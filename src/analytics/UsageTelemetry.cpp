/*
 * Turns what happens in the app into named usage events and hands them to an AnalyticsClient.
 * Events go through track, which drops them unless a project key was found, sharing is on and an
 * identity is in force; it adds the common properties and passes them on through onClient. The
 * client gets sanitize as its before-send hook, which reads identity and popup state afresh.
 * identify only records who is wanted, and applyIdentity derives the identity in force from that
 * and the two flags, so start, identify and the sharing switch may come in any order.
 */
#include "analytics/UsageTelemetry.h"

#include "BuildConfig.h"
#include "analytics/AnalyticsClient.h"
#include "analytics/TelemetrySanitizer.h"
#include "backend/PrivateFiles.h"
#include "state/Clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <cmath>

namespace {

const QString kRangePreset = QStringLiteral("range_preset");

// Each test relies on those above it having failed: 8 fails the first two and gives "8-14", 366
// falls through to the last. Zero or less would give "1", but dateRangeProperties asks only for
// positive counts.
QString bucket(qint64 days)
{
    if (days <= 1) return QStringLiteral("1");
    if (days <= 7) return QStringLiteral("2-7");
    if (days <= 14) return QStringLiteral("8-14");
    if (days <= 30) return QStringLiteral("15-30");
    if (days <= 90) return QStringLiteral("31-90");
    if (days <= 365) return QStringLiteral("91-365");
    return QStringLiteral("366+");
}

} // namespace

UsageTelemetry::UsageTelemetry(Services services, QObject *parent) : QObject(parent), m_services(services)
{
    if (!m_services.network) m_services.network = new QNetworkAccessManager(this);
    if (m_services.builtInKey.isEmpty())
        m_services.builtInKey = QString::fromLatin1(BuildConfig::analyticsKey);
    // Only the host is kept, because projectKey compares hosts and ignores scheme, port and path.
    if (m_services.productionHost.isEmpty())
        m_services.productionHost = QUrl(QString::fromLatin1(BuildConfig::webOrigin)).host();
    m_client = new AnalyticsClient(m_services.network, m_services.clock, this);
    m_share = m_services.settings && m_services.settings->value(shareSetting, false).toBool();
    // A first value; start sets it again when it goes ahead, so startup_ms counts from there.
    m_launchedAt = now();
}

UsageTelemetry::~UsageTelemetry()
{
    // Only the installed instance removes itself, so destroying another one does not take away a
    // source still in use.
    if (InteractionIdSource::installed() == this) InteractionIdSource::install(nullptr);
}

UsageTelemetry &UsageTelemetry::shared()
{
    // Lives until the process ends, like every shared instance.
    static UsageTelemetry *instance = new UsageTelemetry(
        {.settings = PrivateFiles::settings(QStringLiteral("marlowfin"), QCoreApplication::applicationName())});
    return *instance;
}

bool UsageTelemetry::usageSharingAvailable() const
{
    QMutexLocker locker(&m_lock);
    return m_started;
}

bool UsageTelemetry::shareUsageStatistics() const
{
    QMutexLocker locker(&m_lock);
    return m_share;
}

void UsageTelemetry::setShareUsageStatistics(bool on)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_share == on) return;
        m_share = on;
        if (!on) {
            // Besides stopping track, this makes a later switch-on look like a change to
            // applyIdentity. Were the identity kept, it would return early there and the client,
            // reset below, would never be told the user again.
            m_identity.reset();
            m_interaction.reset();
        }
    }
    if (m_services.settings) m_services.settings->setValue(shareSetting, on);
    if (on) {
        applyIdentity();
    } else {
        onClient([](AnalyticsClient &client) {
            client.discard();
            client.reset();
        });
    }
    // Emitted with the lock released: a slot that reads the property takes the same non-recursive
    // mutex and would otherwise block for good.
    emit shareUsageStatisticsChanged();
}

QString UsageTelemetry::projectKey(const QUrl &base) const
{
    // A variable that is set but empty counts as well: the key is then empty and start does
    // nothing.
    if (qEnvironmentVariableIsSet(qPrintable(keyVariable)))
        return qEnvironmentVariable(qPrintable(keyVariable));
    // The deployment's key is for its own service only, never for a server the user typed in.
    if (base.host().compare(m_services.productionHost, Qt::CaseInsensitive) == 0 && !base.host().isEmpty())
        return m_services.builtInKey;
    return {};
}

// Takes effect once. A call that finds no key changes nothing, so a later call with another base
// can still succeed; after the first success m_started turns further calls away.
void UsageTelemetry::start(const QUrl &base)
{
    const QString key = projectKey(base).trimmed();
    if (key.isEmpty()) return;
    {
        QMutexLocker locker(&m_lock);
        if (m_started) return;
        m_started = true;
        m_launchedAt = now();
    }
    QUrl host = base;
    // Puts the endpoint below the base path: "/app" and "/app/" both become "/app/ingest", and an
    // empty path becomes "/ingest".
    QString path = host.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    host.setPath(path + QStringLiteral("ingest"));
    host.setQuery(QString());
    host.setFragment(QString());
    AnalyticsClient::Config config;
    config.projectKey = key;
    config.host = host;
    config.beforeSend = [this](const AnalyticsEvent &event) { return sanitize(event); };
    // Setup must be handed over before applyIdentity adds its reset and identify calls; calls made
    // from one thread reach the client in the order given.
    onClient([config](AnalyticsClient &client) { client.setup(config); });
    emit usageSharingAvailableChanged();
    applyIdentity();
}

void UsageTelemetry::identify(const std::optional<QString> &userId, const std::optional<QString> &workspaceId,
                              const std::optional<QString> &audience)
{
    {
        QMutexLocker locker(&m_lock);
        m_wanted = {userId, workspaceId, audience};
    }
    applyIdentity();
}

// Brings the client in line with m_wanted, m_started and m_share. It runs after any of them
// changes, and returns early when the resulting identity is the one already in force.
void UsageTelemetry::applyIdentity()
{
    std::optional<TelemetryIdentity> next;
    Wanted wanted;
    {
        QMutexLocker locker(&m_lock);
        wanted = m_wanted;
        const bool on = m_started && m_share;
        // An empty user id counts as signed out. A missing workspace becomes an empty string,
        // which skips the group call below.
        if (on && wanted.userId && !wanted.userId->isEmpty())
            next = TelemetryIdentity{*wanted.userId, wanted.workspace.value_or(QString())};
        if (next == m_identity) return;
        // Until the client forgot the previous user, no event may pass as theirs or the next one's.
        m_identity.reset();
    }
    onClient([](AnalyticsClient &client) { client.reset(); });
    if (!next) return;
    {
        QMutexLocker locker(&m_lock);
        m_identity = next;
    }
    // The \z matters because $ would also accept a trailing newline. "beta_user" passes, "Team 1"
    // does not; a value that fails is left out while the user is still identified.
    static const QRegularExpression audiencePattern(QStringLiteral(R"(^[a-z_]{1,24}\z)"));
    const bool withAudience = wanted.audience && audiencePattern.match(*wanted.audience).hasMatch();
    // Everything is captured by value, since the call may run after this method has returned.
    onClient([next, withAudience, audience = wanted.audience.value_or(QString())](AnalyticsClient &client) {
        client.identify(next->userId);
        if (!next->workspace.isEmpty()) client.group(QStringLiteral("workspace"), next->workspace);
        if (withAudience) client.registerProperty(QStringLiteral("traffic_type"), audience);
    });
}

// With `choice` set, an interactive event opens a new interaction, whose id is sent along and then
// offered by currentInteractionId. When no activity is given, the popup decides: open means
// interactive, closed means background.
void UsageTelemetry::track(const QString &event, QVariantMap properties, std::optional<Activity> activity,
                           bool choice)
{
    // An invalid value means "not known", and the property is left out altogether. erase returns
    // the next position, so the iterator advances by itself only past entries that stay.
    for (auto it = properties.begin(); it != properties.end();) {
        if (it->isValid())
            ++it;
        else
            it = properties.erase(it);
    }
    {
        QMutexLocker locker(&m_lock);
        if (!m_started || !m_share || !m_identity) return;
        // A feature given by the caller wins: screenReady names the screen it measured, which may
        // no longer be the current one. Before the first screen the value is "other".
        if (!properties.contains(QStringLiteral("feature")))
            properties.insert(QStringLiteral("feature"),
                              m_feature ? featureValue(*m_feature) : QStringLiteral("other"));
        const Activity kind = activity.value_or(m_active ? Activity::Interactive : Activity::Background);
        if (choice && kind == Activity::Interactive) {
            const QString id = QUuid::createUuid().toString(QUuid::Id128);
            m_interaction = Interaction{id, now()};
            properties.insert(QStringLiteral("interaction_id"), id);
        }
        properties.insert(QStringLiteral("activity_kind"), activityValue(kind));
    }
    properties.insert(QStringLiteral("telemetry_version"), TelemetrySanitizer::telemetryVersion);
    onClient([event, properties](AnalyticsClient &client) { client.capture(event, properties); });
}

void UsageTelemetry::filtersChanged(const QString &kind, int count)
{
    track(QStringLiteral("filters_changed"),
          {{QStringLiteral("filter_kind"), kind}, {QStringLiteral("filter_count"), clamp(count, 1000)}},
          std::nullopt, true);
}

// A preset that yields no properties sends no event and so opens no interaction either.
void UsageTelemetry::dateRange(const QString &preset, const std::optional<QString> &from,
                               const std::optional<QString> &to, const QDateTime &now)
{
    if (const auto properties = dateRangeProperties(preset, from, to, now))
        track(QStringLiteral("date_range_changed"), *properties, std::nullopt, true);
}

// A missing count goes in as an invalid QVariant, which track removes; the event is still sent,
// without column_count.
void UsageTelemetry::columns(std::optional<int> count)
{
    track(QStringLiteral("columns_changed"),
          {{QStringLiteral("column_count"), count ? QVariant(std::clamp(*count, 0, 1000)) : QVariant()}},
          std::nullopt, true);
}

// The restore time must be stored before launchReady reads it. If screenReady has already reported
// the launch, it is no longer sent.
void UsageTelemetry::launchCompleted(qint64 restoreMilliseconds)
{
    {
        QMutexLocker locker(&m_lock);
        m_restoreMs = clamp(double(restoreMilliseconds), 120'000);
    }
    launchReady();
}

// Reached from launchCompleted and from the first screen's screenReady; whichever comes first
// reports. The flag is set before track decides, so a launch dropped there is not reported later.
void UsageTelemetry::launchReady()
{
    QVariantMap properties;
    {
        QMutexLocker locker(&m_lock);
        if (m_launchReported) return;
        m_launchReported = true;
        // Held to two minutes; if the clock was set back, the negative difference becomes 0.
        properties.insert(QStringLiteral("startup_ms"), clamp(double(m_launchedAt.msecsTo(now())), 120'000));
        if (m_restoreMs) properties.insert(QStringLiteral("session_restore_ms"), *m_restoreMs);
    }
    properties.insert(QStringLiteral("platform"), TelemetrySanitizer::client);
    track(QStringLiteral("app_started"), properties, std::nullopt, false);
}

void UsageTelemetry::setActive(bool active)
{
    QMutexLocker locker(&m_lock);
    m_active = active;
}

void UsageTelemetry::screen(Feature feature)
{
    bool first;
    {
        QMutexLocker locker(&m_lock);
        // exchange clears the flag as it reads it, so only the first screen sees true.
        first = std::exchange(m_launching, false);
        m_feature = feature;
        // Replaces a screen still waiting for screenReady, so one left before it was ready gets no
        // timing.
        m_pending = Pending{feature, now(), first};
    }
    // The screen shown at launch was not the user's choice.
    track(QStringLiteral("feature_viewed"), {}, std::nullopt, !first);
}

void UsageTelemetry::screenReady()
{
    std::optional<Pending> pending;
    {
        QMutexLocker locker(&m_lock);
        // Taking the entry out makes a second call for the same screen, or one without any screen,
        // send nothing.
        pending = std::exchange(m_pending, std::nullopt);
    }
    if (!pending) return;
    if (pending->first) launchReady();
    track(QStringLiteral("screen_timing"),
          {{QStringLiteral("feature"), featureValue(pending->feature)},
           {QStringLiteral("duration_ms"), clamp(double(pending->at.msecsTo(now())), 60'000)},
           {QStringLiteral("transition"),
            pending->first ? QStringLiteral("launch") : QStringLiteral("navigate")}},
          std::nullopt, false);
}

void UsageTelemetry::flush()
{
    onClient([](AnalyticsClient &client) { client.flush(); });
}

std::optional<QString> UsageTelemetry::currentInteractionId() const
{
    QMutexLocker locker(&m_lock);
    // An id 4999 ms old is still returned, one of 5000 ms is not. The expired entry stays until
    // the next choice replaces it or sharing is switched off.
    if (!m_interaction || m_interaction->at.msecsTo(now()) >= interactionLifetimeMs) return std::nullopt;
    return m_interaction->id;
}

std::optional<AnalyticsEvent> UsageTelemetry::sanitize(const AnalyticsEvent &event) const
{
    // State is copied under the lock and filtered after its release, so filtering does not hold up
    // threads that report events.
    std::optional<TelemetryIdentity> identity;
    bool active;
    {
        QMutexLocker locker(&m_lock);
        identity = m_identity;
        active = m_active;
    }
    return TelemetrySanitizer::sanitize(event, identity, active);
}

int UsageTelemetry::clamp(double value, int maximum)
{
    // NaN would pass through std::clamp, and converting it to int is undefined. Clamping as a
    // double, before the cast, also keeps a value such as 1e12 from overflowing.
    if (!std::isfinite(value)) return 0;
    return int(std::clamp(std::round(value), 0.0, double(maximum)));
}

QString UsageTelemetry::featureValue(Feature feature)
{
    switch (feature) {
    case Feature::Home:
        return QStringLiteral("home");
    case Feature::Manager:
        return QStringLiteral("manager");
    case Feature::Automation:
        return QStringLiteral("automation");
    case Feature::More:
        return QStringLiteral("more");
    case Feature::Menubar:
        return QStringLiteral("menubar");
    case Feature::AutomationRuns:
        return QStringLiteral("automation/runs");
    case Feature::AutomationEditor:
        return QStringLiteral("automation/editor");
    case Feature::Settings:
        return QStringLiteral("settings");
    case Feature::Billing:
        return QStringLiteral("settings/billing");
    case Feature::Team:
        return QStringLiteral("settings/team");
    }
    return QStringLiteral("other");
}

QString UsageTelemetry::activityValue(Activity activity)
{
    return activity == Activity::Interactive ? QStringLiteral("interactive") : QStringLiteral("background");
}

// A known preset gives its name and length, "custom" with unusable dates gives the name alone, and
// an unknown preset gives none.
std::optional<QVariantMap> UsageTelemetry::dateRangeProperties(const QString &preset,
                                                               const std::optional<QString> &from,
                                                               const std::optional<QString> &to,
                                                               const QDateTime &now)
{
    static const QHash<QString, int> fixed = {
        {QStringLiteral("today"), 1},    {QStringLiteral("yesterday"), 1}, {QStringLiteral("last_7"), 7},
        {QStringLiteral("last_14"), 14}, {QStringLiteral("last_30"), 30},
    };
    std::optional<qint64> days;
    const QDate today = now.toLocalTime().date();
    if (const auto found = fixed.constFind(preset); found != fixed.constEnd()) {
        days = *found;
    } else if (preset == QLatin1String("this_month")) {
        // Counts the month so far, today included: 12 on the 12th.
        days = today.day();
    } else if (preset == QLatin1String("last_month")) {
        // The day before the 1st lies in the previous month, across years too: in January it is 31
        // December, in March 2024 it is 29 February, giving 29.
        days = QDate(today.year(), today.month(), 1).addDays(-1).daysInMonth();
    } else if (preset == QLatin1String("custom")) {
        const QString format = QStringLiteral("yyyy-MM-dd");
        const QDate first = from ? QDate::fromString(*from, format) : QDate();
        const QDate last = to ? QDate::fromString(*to, format) : QDate();
        // Both ends count, hence the 1: 1 to 7 March is 7 days. Missing, malformed or reversed
        // dates leave the length unset.
        if (first.isValid() && last.isValid() && last >= first) days = first.daysTo(last) + 1;
    } else {
        return std::nullopt;
    }
    QVariantMap properties{{kRangePreset, preset}};
    if (days && *days > 0) {
        properties.insert(QStringLiteral("range_days"), int(std::min<qint64>(*days, 3660)));
        properties.insert(QStringLiteral("range_bucket"), bucket(*days));
    }
    return properties;
}

QDateTime UsageTelemetry::now() const
{
    return (m_services.clock ? *m_services.clock : Clock::system()).now();
}

// Runs the call at once when already on the client's thread, otherwise queues it there. Callers
// must have released m_lock: a direct call may come back through sanitize, which locks it again.
void UsageTelemetry::onClient(std::function<void(AnalyticsClient &)> call)
{
    QMetaObject::invokeMethod(m_client, [client = m_client, call = std::move(call)] { call(*client); });
}
