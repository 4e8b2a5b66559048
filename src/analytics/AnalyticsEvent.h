#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// One event as the analytics client queues and sends it.
struct AnalyticsEvent {
    QString name;
    QString distinctId;
    QVariantMap properties;
    QDateTime timestamp;
    QString uuid;

    // The form the ingestion service takes inside a batch.
    QJsonObject toJson() const;

    bool operator==(const AnalyticsEvent &) const = default;
};
