#pragma once

#include "analytics/AnalyticsEvent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;

// A small client for the product-analytics service: events wait in memory (never on disk) and go out
// in JSON batches to the ingestion path. A batch that fails is dropped: analytics never retries.
class AnalyticsClient : public QObject {
    Q_OBJECT
public:
    using BeforeSend = std::function<std::optional<AnalyticsEvent>(const AnalyticsEvent &)>;

    struct Config {
        QString projectKey;
        QUrl host; // batches go to its "batch/" path
        int flushAt = 10;
        std::chrono::milliseconds flushInterval{15'000};
        int maxQueueSize = 200; // the oldest events give way
        int maxBatchSize = 50;
        // Sees every event as it is captured; what it returns is queued, none drops the event.
        BeforeSend beforeSend;
    };

    // Without a clock the system clock times the flushes.
    explicit AnalyticsClient(QNetworkAccessManager *network, const Clock *clock = nullptr,
                             QObject *parent = nullptr);
    ~AnalyticsClient() override;

    // Nothing is captured before the client is set up.
    void setup(Config config);
    bool isSetUp() const { return m_setUp; }

    void capture(const QString &event, const QVariantMap &properties = {});
    // Later events belong to `distinctId`.
    void identify(const QString &distinctId);
    // Later events carry the group of `type` in "$groups".
    void group(const QString &type, const QString &key);
    // A property every later event carries.
    void registerProperty(const QString &name, const QVariant &value);
    // Forgets the user, groups and registered properties; later events are anonymous.
    void reset();
    // Sends everything queued, batch after batch.
    void flush();
    // Drops the queue and the batch on its way.
    void discard();

    qsizetype queued() const { return m_queue.size(); }
    QString distinctId() const { return m_distinctId; }

signals:
    // A batch of `events` left; `delivered` when the service took it.
    void batchFinished(int events, bool delivered);

private:
    void enqueue(const AnalyticsEvent &event);
    void scheduleFlush();
    void cancelFlush();
    void sendNext();
    QVariantMap standardProperties() const;

    QNetworkAccessManager *m_network;
    const Clock *m_clock;
    Config m_config;
    bool m_setUp = false;
    QList<AnalyticsEvent> m_queue;
    QPointer<QNetworkReply> m_inFlight;
    QObject *m_flushWake = nullptr; // alive while a timed flush is due
    bool m_draining = false;
    QString m_distinctId;
    bool m_identified = false;
    QVariantMap m_groups;
    QVariantMap m_registered;
};
