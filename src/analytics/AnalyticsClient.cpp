/*
 * Collects events in memory and posts them as JSON batches, one request at a time. A captured
 * event gets its id, merged properties and time, passes the optional hook and joins the queue.
 * Reaching `flushAt` starts a drain at once, otherwise a single timed wake does so later. During a
 * drain each finished request starts the next until the queue is empty. Calls that change the
 * user, groups or registered properties take effect even before `setup()`, but events captured
 * before it are dropped.
 */
#include "analytics/AnalyticsClient.h"

#include "BuildConfig.h"
#include "backend/ReplyLimit.h"
#include "state/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QUuid>

namespace {

// Serves both as the random id of a user not yet identified and as the unique id of each event.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AnalyticsClient::AnalyticsClient(QNetworkAccessManager *network, const Clock *clock, QObject *parent)
    : QObject(parent), m_network(network), m_clock(clock ? clock : &Clock::system()), m_distinctId(newId())
{}

AnalyticsClient::~AnalyticsClient()
{
    // Aborting makes the reply emit `finished`, so its handler is disconnected first: it would
    // otherwise run on a client being destroyed. That handler also frees the reply, hence the
    // explicit deletion here.
    if (m_inFlight) {
        m_inFlight->disconnect(this);
        m_inFlight->abort();
        m_inFlight->deleteLater();
    }
}

void AnalyticsClient::setup(Config config)
{
    m_config = std::move(config);
    // A batch size of 0 would take nothing from the queue and keep a drain posting empty batches,
    // and a queue limit of 0 would remove from an empty list.
    m_config.flushAt = std::max(1, m_config.flushAt);
    m_config.maxQueueSize = std::max(1, m_config.maxQueueSize);
    m_config.maxBatchSize = std::max(1, m_config.maxBatchSize);
    m_setUp = true;
}

void AnalyticsClient::capture(const QString &event, const QVariantMap &properties)
{
    if (!m_setUp) return;
    AnalyticsEvent captured;
    captured.name = event;
    captured.distinctId = m_distinctId;
    // Later inserts overwrite equal names, so registered properties win over standard ones, and
    // those passed by the caller win over everything.
    captured.properties = standardProperties();
    captured.properties.insert(m_registered);
    if (!m_groups.isEmpty()) captured.properties.insert(QStringLiteral("$groups"), m_groups);
    captured.properties.insert(properties);
    captured.timestamp = m_clock->now();
    captured.uuid = newId();
    if (m_config.beforeSend) {
        const std::optional<AnalyticsEvent> kept = m_config.beforeSend(captured);
        if (!kept) return;
        enqueue(*kept);
    } else {
        enqueue(captured);
    }
}

void AnalyticsClient::identify(const QString &distinctId)
{
    if (distinctId.isEmpty() || (m_identified && distinctId == m_distinctId)) return;
    // The previous id is kept before it is replaced, as the event goes out under the new one.
    // `m_identified` is set before the capture because the standard properties report it.
    const QString anonymous = m_distinctId;
    m_distinctId = distinctId;
    m_identified = true;
    capture(QStringLiteral("$identify"), {{QStringLiteral("$anon_distinct_id"), anonymous}});
}

void AnalyticsClient::group(const QString &type, const QString &key)
{
    // Stored first, so the event announcing the group already carries it.
    m_groups.insert(type, key);
    capture(QStringLiteral("$groupidentify"), {{QStringLiteral("$group_type"), type},
                                               {QStringLiteral("$group_key"), key},
                                               {QStringLiteral("$group_set"), QVariantMap()}});
}

void AnalyticsClient::registerProperty(const QString &name, const QVariant &value)
{
    m_registered.insert(name, value);
}

// Events already queued keep the id and properties they were captured with.
void AnalyticsClient::reset()
{
    m_distinctId = newId();
    m_identified = false;
    m_groups.clear();
    m_registered.clear();
}

void AnalyticsClient::flush()
{
    // With a request in flight `sendNext()` returns at once; `m_draining` then makes that
    // request's handler go on with the queue.
    cancelFlush();
    m_draining = true;
    sendNext();
}

void AnalyticsClient::discard()
{
    // The queue and the drain flag are cleared before the abort, because the reply's handler looks
    // at both and would otherwise send the next batch.
    m_queue.clear();
    m_draining = false;
    cancelFlush();
    if (m_inFlight) m_inFlight->abort();
}

void AnalyticsClient::enqueue(const AnalyticsEvent &event)
{
    if (m_queue.size() >= m_config.maxQueueSize) m_queue.removeFirst();
    m_queue.append(event);
    if (m_queue.size() >= m_config.flushAt)
        flush();
    else
        scheduleFlush();
}

void AnalyticsClient::scheduleFlush()
{
    // A timed flush exists only while events wait, so an idle client keeps no timer.
    if (m_flushWake || m_draining) return;
    // The object stands for the pending wake: `cancelFlush()` deletes it to call the wake off.
    m_flushWake = new QObject(this);
    m_clock->wakeAfter(m_config.flushInterval, m_flushWake, [this] {
        // The pointer is cleared before `flush()`, whose `cancelFlush()` would otherwise delete
        // the object while its own callback runs.
        std::exchange(m_flushWake, nullptr)->deleteLater();
        flush();
    });
}

void AnalyticsClient::cancelFlush()
{
    delete std::exchange(m_flushWake, nullptr);
}

void AnalyticsClient::sendNext()
{
    if (m_inFlight) return;
    if (m_queue.isEmpty()) {
        m_draining = false;
        return;
    }
    // With 120 events waiting and a batch size of 50, a drain sends 50, 50 and 20. Events leave
    // the queue before the request is posted.
    const qsizetype count = std::min<qsizetype>(m_config.maxBatchSize, m_queue.size());
    QJsonArray batch;
    for (qsizetype i = 0; i < count; ++i)
        batch.append(m_queue.at(i).toJson());
    m_queue.remove(0, count);

    QUrl url = m_config.host;
    // A host path of "/ingest" becomes "/ingest/batch/", and a missing path becomes "/batch/".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("batch/"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(30'000);
    // The batch and its key go to the configured host only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    const QJsonObject body{
        {QStringLiteral("api_key"), m_config.projectKey},
        {QStringLiteral("batch"), batch},
        {QStringLiteral("sent_at"), m_clock->now().toUTC().toString(Qt::ISODateWithMs)},
    };
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    m_inFlight = reply;
    // Only the status is read; an answer that never ends must not hold the queue or fill memory.
    ReplyLimit::watch(reply, std::chrono::seconds(60), 64 * 1024);
    connect(reply, &QNetworkReply::finished, this, [this, reply, count] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // Cleared before the signal and the next send, as `sendNext()` does nothing while a
        // request is recorded.
        if (m_inFlight == reply) m_inFlight = nullptr;
        emit batchFinished(int(count), delivered);
        if (m_draining)
            sendNext();
        else if (!m_queue.isEmpty())
            scheduleFlush();
    });
}

QVariantMap AnalyticsClient::standardProperties() const
{
    return {
        {QStringLiteral("$lib"), QStringLiteral("marlowfin-qt")},
        {QStringLiteral("$lib_version"), QString::fromLatin1(BuildConfig::version)},
        {QStringLiteral("$app_name"), QStringLiteral("Marlowfin")},
        {QStringLiteral("$app_version"), QString::fromLatin1(BuildConfig::version)},
        {QStringLiteral("$os_name"), QStringLiteral("Linux")},
        {QStringLiteral("$os_version"), QSysInfo::productVersion()},
        {QStringLiteral("$device_type"), QStringLiteral("Desktop")},
        // Person profiles only for identified users.
        {QStringLiteral("$process_person_profile"), m_identified},
    };
}
